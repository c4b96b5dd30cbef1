/*
 * Connects a feedback module, reached through a table of function pointers, to the player's sample
 * stream. Register fills that table and SelectHandler names the handler; StartFeeding needs both
 * before it can create one. From then on Feed converts float frames to 8-bit blocks and passes
 * them to the module's event function. Started and Stopped keep a running flag that outlives
 * handlers, so one created in mid-playback is started too.
 */
#include "engine/FeedbackHost.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdlib>
#include <dlfcn.h>

namespace vox {

// These records cross a binary boundary to the module, so a shifted field must fail the build.
static_assert(offsetof(VoxModuleInfo, name) == 8 && offsetof(VoxModuleInfo, description) == 263);
static_assert(offsetof(VoxSampleBlock, channels) == 12 && offsetof(VoxSampleBlock, samples) == 14 &&
              offsetof(VoxSampleBlock, data) == 16);

CFeedbackHost::CFeedbackHost(VoxPlayer* player) : m_player(player) {
    m_services.get_environment = &CFeedbackHost::GetEnvironment;
}

CFeedbackHost::~CFeedbackHost() {
    DestroyHandler();
}

void CFeedbackHost::SetEnvironment(const std::string& name, void* value) {
    m_environment[name] = value;
}

// A static function fits the plain function pointer in m_services; `context` is the host pointer
// that StartFeeding passes to create.
int CFeedbackHost::GetEnvironment(void* context, const char* name, void** value) {
    auto* self = static_cast<CFeedbackHost*>(context);
    if (!self || !name || !value) {
        return VOX_ERROR_INVALID;
    }
    const auto it = self->m_environment.find(name);
    if (it == self->m_environment.end()) {
        return VOX_ERROR_NOT_FOUND;
    }
    *value = it->second;
    return VOX_OK;
}

int CFeedbackHost::Register(const std::string& text) {
    constexpr std::string_view kPrefix = "function@";
    // Takes 1 to 16 characters after the prefix, as many hex digits as a 64-bit address can have.
    if (!text.starts_with(kPrefix) || text.size() == kPrefix.size() ||
        text.size() > kPrefix.size() + 16) {
        return VOX_ERROR_INVALID;
    }
    char* end = nullptr;
    const unsigned long long address = std::strtoull(text.c_str() + kPrefix.size(), &end, 16);
    if (*end != '\0' || address == 0) {
        return VOX_ERROR_INVALID;
    }
    // Only an address inside a loaded program or library is called: a stray number in the
    // command must not send the engine's thread to a random place.
    void* entryAddress = reinterpret_cast<void*>(static_cast<uintptr_t>(address));
    Dl_info info{};
    if (dladdr(entryAddress, &info) == 0) {
        return VOX_ERROR_INVALID;
    }
    auto entry = reinterpret_cast<VoxFeedbackModuleEntry>(entryAddress);
    VoxFeedbackModule module{};
    // The low eight bits of the version may differ: 0x0203 and 0x0207 match, 0x0203 and 0x0303 do
    // not.
    if (entry(&module) != 0 || (module.api_version >> 8) != (VOX_ENGINE_API_VERSION >> 8)) {
        return VOX_ERROR_VERSION;
    }
    if (!module.probe || !module.create || !module.destroy || !module.event) {
        return VOX_ERROR_INVALID;
    }
    // Must come before m_module is replaced, because the old handler is stopped and destroyed
    // through the old module's functions. A failed registration returns earlier and leaves the old
    // module and handler in place.
    DestroyHandler();
    m_module = module;
    m_registered = true;
    return VOX_OK;
}

int CFeedbackHost::StartFeeding() {
    if (!m_registered || m_handlerName.empty()) {
        return VOX_ERROR_INVALID;
    }
    // The old handler goes before the probe, so if probe or create fails, no handler is left and
    // Feed does nothing.
    DestroyHandler();
    if (m_module.probe(m_handlerName.c_str()) != 0) {
        return VOX_ERROR_NOT_FOUND;
    }
    void* handler = nullptr;
    const int result =
        m_module.create(&handler, m_handlerName.c_str(), m_player, this, &m_services);
    if (result != 0) {
        return result;
    }
    m_handler = handler;
    m_handlerMade = true;
    if (m_running && m_module.start) {
        m_module.start(m_handler);
    }
    return VOX_OK;
}

// The flag is set even without a handler, for StartFeeding to read later. A repeated call does not
// start the handler twice.
void CFeedbackHost::Started() {
    if (!m_running && m_handlerMade && m_module.start) {
        m_module.start(m_handler);
    }
    m_running = true;
}

void CFeedbackHost::Stopped() {
    if (m_running && m_handlerMade && m_module.stop) {
        m_module.stop(m_handler);
    }
    m_running = false;
}

void CFeedbackHost::Feed(const float* frames, size_t count, int channels, uint32_t frequency,
                         uint32_t positionMs) {
    if (!Feeding()) {
        return;
    }
    // `frames` is interleaved stereo whatever the stream has, so a mono stream is read from the
    // left channel alone.
    channels = channels == 1 ? 1 : 2;
    m_samples.resize(count * size_t(channels));
    // At 100 percent, 1.0 becomes 127. At 400 percent the scale is 508, so 0.5 gives 254 and is
    // clamped to 127.
    const float scale = 127.0f * float(m_gainPercent) / 100.0f;
    for (int channel = 0; channel < channels; ++channel) {
        for (size_t i = 0; i < count; ++i) {
            const float value = std::round(frames[i * 2 + size_t(channel)] * scale);
            // Channels are stored one after the other, not interleaved: with 576 frames, left
            // fills 0..575 and right 576..1151.
            m_samples[size_t(channel) * count + i] =
                static_cast<int8_t>(std::clamp(value, -128.0f, 127.0f));
        }
    }
    VoxSampleBlock block{};
    block.type = 0;
    block.frequency = frequency;
    block.position = positionMs;
    block.channels = static_cast<uint16_t>(channels);
    block.samples = static_cast<uint16_t>(count);
    // Points into m_samples, which the next Feed overwrites.
    block.data = m_samples.data();
    m_module.event(m_handler, &block);
}

void CFeedbackHost::DestroyHandler() {
    if (!m_handlerMade) {
        return;
    }
    // A running handler gets stop before destroy. m_running stays as it is, so a successor is
    // started at once.
    if (m_running && m_module.stop) {
        m_module.stop(m_handler);
    }
    m_module.destroy(m_handler);
    m_handler = nullptr;
    m_handlerMade = false;
}

} // namespace vox
