// SDL's audio subsystem is one per process: its driver is chosen once for all players. This keeps
// that choice, and falls back at open time when the first driver has no device: through the other
// drivers SDL offers and finally to `dummy`, which plays silently in real time. The `disk` driver
// is used only when asked for, since it writes a file.
#pragma once

#include <SDL2/SDL.h>
#include <mutex>
#include <string>

namespace vox {

class CSdlAudio {
public:
    static CSdlAudio& Instance();
    ~CSdlAudio();

    // Opens a device for `want` (no format changes allowed: SDL converts); 0 on failure.
    // A non-empty `diskPath` asks for the disk driver writing raw samples there.
    SDL_AudioDeviceID Open(const SDL_AudioSpec& want, SDL_AudioSpec& have,
                           const std::string& diskPath);
    void Close(SDL_AudioDeviceID device);
    bool Stopped(SDL_AudioDeviceID device);

private:
    CSdlAudio() = default;
    bool UseDriver(const char* name);
    SDL_AudioDeviceID TryOpen(const SDL_AudioSpec& want, SDL_AudioSpec& have);

    std::mutex m_mutex;
    bool m_started = false;
    int m_open = 0;
    std::string m_driver;
};

} // namespace vox
