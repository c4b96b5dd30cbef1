#include "engine/SdlAudio.h"

#include <string_view>
#include <vector>

namespace vox {

CSdlAudio& CSdlAudio::Instance() {
    static CSdlAudio audio;
    return audio;
}

CSdlAudio::~CSdlAudio() {
    // At exit, after the last player: SDL gives back what its drivers hold.
    if (m_started && m_open == 0) {
        SDL_AudioQuit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
}

bool CSdlAudio::UseDriver(const char* name) {
    if (m_started && (!name || m_driver == name)) {
        return true;
    }
    if (SDL_WasInit(SDL_INIT_AUDIO) == 0 && SDL_InitSubSystem(SDL_INIT_AUDIO) == 0 && !name) {
        m_started = true;
    } else {
        SDL_AudioQuit();
        m_started = SDL_AudioInit(name) == 0;
    }
    const char* current = m_started ? SDL_GetCurrentAudioDriver() : nullptr;
    m_driver = current ? current : "";
    return m_started;
}

SDL_AudioDeviceID CSdlAudio::TryOpen(const SDL_AudioSpec& want, SDL_AudioSpec& have) {
    const SDL_AudioDeviceID device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (device != 0) {
        ++m_open;
    }
    return device;
}

SDL_AudioDeviceID CSdlAudio::Open(const SDL_AudioSpec& want, SDL_AudioSpec& have,
                                  const std::string& diskPath) {
    std::lock_guard lock(m_mutex);
    if (!diskPath.empty()) {
        // The driver is the process's: switch only when no other device depends on it.
        if (m_driver != "disk" && m_open > 0) {
            return 0;
        }
        SDL_setenv("SDL_DISKAUDIOFILE", diskPath.c_str(), 1);
        m_started = false; // (re)start the driver so that it writes to this file
        return UseDriver("disk") ? TryOpen(want, have) : 0;
    }
    if (UseDriver(nullptr) && m_driver != "disk") {
        if (const SDL_AudioDeviceID device = TryOpen(want, have)) {
            return device;
        }
    }
    if (m_open > 0) {
        return 0;
    }
    std::vector<std::string> drivers;
    for (int i = 0; i < SDL_GetNumAudioDrivers(); ++i) {
        const std::string_view name = SDL_GetAudioDriver(i);
        if (name != "disk" && name != "dummy" && name != m_driver) {
            drivers.emplace_back(name);
        }
    }
    drivers.emplace_back("dummy");
    for (const std::string& name : drivers) {
        if (UseDriver(name.c_str())) {
            if (const SDL_AudioDeviceID device = TryOpen(want, have)) {
                return device;
            }
        }
    }
    return 0;
}

void CSdlAudio::Close(SDL_AudioDeviceID device) {
    std::lock_guard lock(m_mutex);
    SDL_CloseAudioDevice(device);
    --m_open;
}

bool CSdlAudio::Stopped(SDL_AudioDeviceID device) {
    std::lock_guard lock(m_mutex);
    return SDL_GetAudioDeviceStatus(device) == SDL_AUDIO_STOPPED;
}

} // namespace vox
