#include "engine/SdlAudio.h"

#include <algorithm>
#include <cstdlib>
#include <dlfcn.h>
#include <optional>
#include <string_view>
#include <vector>

namespace vox {

namespace {

// SDL2 and the many libraries it pulls in (X11, Wayland, sound servers) are loaded with the first
// device, not with the engine: a program on the silent output never pays for them.
#define VOX_SDL_FUNCTIONS(X)                                                                       \
    X(AudioInit)                                                                                   \
    X(AudioQuit)                                                                                   \
    X(CloseAudioDevice)                                                                            \
    X(GetAudioDeviceStatus)                                                                        \
    X(GetAudioDriver)                                                                              \
    X(GetCurrentAudioDriver)                                                                       \
    X(GetNumAudioDrivers)                                                                          \
    X(InitSubSystem)                                                                               \
    X(LogGetPriority)                                                                              \
    X(LogSetPriority)                                                                              \
    X(OpenAudioDevice)                                                                             \
    X(PauseAudioDevice)                                                                            \
    X(QuitSubSystem)                                                                               \
    X(ResetHint)                                                                                   \
    X(SetHint)                                                                                     \
    X(WasInit)                                                                                     \
    X(setenv)

struct SSdl {
// A name pasted into identifiers cannot be parenthesised.
#define VOX_SDL_POINTER(name)                                                                      \
    decltype(&::SDL_##name) name = nullptr; // NOLINT(bugprone-macro-parentheses)
    VOX_SDL_FUNCTIONS(VOX_SDL_POINTER)
#undef VOX_SDL_POINTER
};

// The library's functions, or null when it cannot be loaded (then no device opens). Loaded once
// and kept for the life of the process.
// The sound server's buffer behind a device, in milliseconds.
constexpr const char* kServerBufferMs = "150";

const SSdl* Sdl() {
    static const std::optional<SSdl> sdl = []() -> std::optional<SSdl> {
        void* library = dlopen("libSDL2-2.0.so.0", RTLD_NOW | RTLD_LOCAL);
        if (!library) {
            return std::nullopt;
        }
        SSdl functions;
        bool complete = true;
#define VOX_SDL_LOAD(name)                                                                         \
    functions.name = reinterpret_cast<decltype(&::SDL_##name)>(dlsym(library, "SDL_" #name));      \
    complete = complete && functions.name;
        VOX_SDL_FUNCTIONS(VOX_SDL_LOAD)
#undef VOX_SDL_LOAD
        return complete ? std::optional(functions) : std::nullopt;
    }();
    return sdl ? &*sdl : nullptr;
}

} // namespace

CSdlAudio& CSdlAudio::Instance() {
    static CSdlAudio audio;
    return audio;
}

CSdlAudio::~CSdlAudio() {
    // At exit, after the last player: SDL gives back what its drivers hold.
    if (m_started && m_open == 0) {
        Sdl()->AudioQuit();
        Sdl()->QuitSubSystem(SDL_INIT_AUDIO);
    }
}

bool CSdlAudio::UseDriver(const char* name) {
    if (m_started && (!name || m_driver == name)) {
        return true;
    }
    const bool first = Sdl()->WasInit(SDL_INIT_AUDIO) == 0;
    if (first) {
        // The subsystem comes up with the named driver alone (SDL's own choice without a name):
        // until it is up, every start would otherwise try all of SDL's drivers again.
        if (name) {
            Sdl()->SetHint(SDL_HINT_AUDIODRIVER, name);
        }
        // Signals belong to the program: SDL's own handlers would swallow Ctrl-C and SIGTERM.
        Sdl()->SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
        // SDL2 asks a PulseAudio server for one callback's worth of buffer, so the server wakes
        // every few milliseconds; the client library's own setting asks for a buffer it can
        // sleep on (a user's own setting is kept). Dropping that buffer means closing the
        // stream, which SDL does once the server next asks for sound: the buffer is the longest
        // that keeps a seek, pause or stop about as quick as a 23 ms buffer played out
        // (bench/README.md).
        Sdl()->setenv("PULSE_LATENCY_MSEC", kServerBufferMs, 0);
        m_started = Sdl()->InitSubSystem(SDL_INIT_AUDIO) == 0;
        if (name) {
            Sdl()->ResetHint(SDL_HINT_AUDIODRIVER);
        }
    } else {
        Sdl()->AudioQuit();
        m_started = Sdl()->AudioInit(name) == 0;
    }
    const char* current = m_started ? Sdl()->GetCurrentAudioDriver() : nullptr;
    m_driver = current ? current : "";
    if (first && !name) {
        // SDL tried its drivers in order: those before the one it took could not start.
        for (int i = 0; i < Sdl()->GetNumAudioDrivers(); ++i) {
            const std::string_view driver = Sdl()->GetAudioDriver(i);
            if (driver == m_driver) {
                break;
            }
            if (driver != "disk" && driver != "dummy") {
                m_failed.emplace(driver);
            }
        }
    }
    return m_started;
}

SDL_AudioDeviceID CSdlAudio::TryOpen(const SDL_AudioSpec& want, SDL_AudioSpec& have) {
    const SDL_AudioDeviceID device = Sdl()->OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (device != 0) {
        ++m_open;
    }
    return device;
}

SDL_AudioDeviceID CSdlAudio::Open(const SDL_AudioSpec& want, SDL_AudioSpec& have,
                                  const std::string& diskPath) {
    std::lock_guard lock(m_mutex);
    if (!Sdl()) {
        return 0;
    }
    if (!diskPath.empty()) {
        // The driver is the process's: switch only when no other device depends on it.
        if (m_driver != "disk" && m_open > 0) {
            return 0;
        }
        Sdl()->setenv("SDL_DISKAUDIOFILE", diskPath.c_str(), 1);
        m_started = false; // (re)start the driver so that it writes to this file
        // The disk driver warns on every open that it is the disk driver: here it was asked for.
        const SDL_LogPriority before = Sdl()->LogGetPriority(SDL_LOG_CATEGORY_AUDIO);
        Sdl()->LogSetPriority(SDL_LOG_CATEGORY_AUDIO, SDL_NUM_LOG_PRIORITIES);
        const SDL_AudioDeviceID device = UseDriver("disk") ? TryOpen(want, have) : 0;
        Sdl()->LogSetPriority(SDL_LOG_CATEGORY_AUDIO, before);
        return device;
    }
    // The driver that worked before, or SDL's own choice the first time.
    if (UseDriver(m_working.empty() ? nullptr : m_working.c_str()) && m_driver != "disk") {
        if (const SDL_AudioDeviceID device = TryOpen(want, have)) {
            m_working = m_driver;
            return device;
        }
        if (m_working.empty()) {
            m_failed.insert(m_driver);
        }
    }
    // Other players still use the driver: it cannot be switched under them.
    return m_open > 0 ? 0 : FallBack(want, have);
}

SDL_AudioDeviceID CSdlAudio::FallBack(const SDL_AudioSpec& want, SDL_AudioSpec& have) {
    std::vector<std::string> drivers;
    for (int i = 0; i < Sdl()->GetNumAudioDrivers(); ++i) {
        const std::string name = Sdl()->GetAudioDriver(i);
        if (name != "disk" && name != "dummy" && name != m_driver && !m_failed.contains(name)) {
            drivers.push_back(name);
        }
    }
    drivers.emplace_back("dummy");
    for (const std::string& name : drivers) {
        if (UseDriver(name.c_str())) {
            if (const SDL_AudioDeviceID device = TryOpen(want, have)) {
                m_working = name;
                return device;
            }
        }
        if (name != m_working) {
            m_failed.insert(name);
        }
    }
    return 0;
}

void CSdlAudio::Start(SDL_AudioDeviceID device) {
    std::lock_guard lock(m_mutex);
    Sdl()->PauseAudioDevice(device, 0);
}

long CSdlAudio::ServerBufferMs() {
    std::lock_guard lock(m_mutex);
    const char* asked = m_driver == "pulseaudio" ? std::getenv("PULSE_LATENCY_MSEC") : nullptr;
    return asked ? std::max(0L, std::atol(asked)) : 0;
}

std::string CSdlAudio::Driver() {
    std::lock_guard lock(m_mutex);
    return m_driver;
}

void CSdlAudio::Close(SDL_AudioDeviceID device) {
    std::lock_guard lock(m_mutex);
    Sdl()->CloseAudioDevice(device);
    --m_open;
}

bool CSdlAudio::Stopped(SDL_AudioDeviceID device) {
    std::lock_guard lock(m_mutex);
    return Sdl()->GetAudioDeviceStatus(device) == SDL_AUDIO_STOPPED;
}

} // namespace vox
