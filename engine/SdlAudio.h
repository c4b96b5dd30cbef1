// SDL's audio subsystem is one per process: its driver is chosen once for all players. This keeps
// that choice, and falls back at open time when the first driver has no device: through the other
// drivers SDL offers and finally to `dummy`, which plays silently in real time. The `disk` driver
// is used only when asked for, since it writes a file. Drivers that failed, and the one that
// finally worked, are remembered for the life of the process: trying a missing sound server can
// take a long time, so it is done once. Opens run on the players' engine threads. The library
// itself is loaded with the first open.
#pragma once

#include <SDL2/SDL.h>
#include <mutex>
#include <set>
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
    void Start(SDL_AudioDeviceID device); // the callback begins to run
    void Close(SDL_AudioDeviceID device);
    bool Stopped(SDL_AudioDeviceID device);
    std::string Driver(); // the driver in use, empty before the first open
    // The buffer a PulseAudio server keeps behind the devices opened, in milliseconds; 0 through
    // any other driver.
    long ServerBufferMs();

private:
    CSdlAudio() = default;
    bool UseDriver(const char* name);
    SDL_AudioDeviceID TryOpen(const SDL_AudioSpec& want, SDL_AudioSpec& have);
    // Opens through the drivers not known to fail, `dummy` last; remembers what it learns.
    SDL_AudioDeviceID FallBack(const SDL_AudioSpec& want, SDL_AudioSpec& have);

    std::mutex m_mutex;
    bool m_started = false;
    int m_open = 0;
    std::string m_driver;
    std::string m_working;          // the driver that last opened a device (never `disk`)
    std::set<std::string> m_failed; // drivers that could not start or had no device
};

} // namespace vox
