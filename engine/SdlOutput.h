// The sound device, through SDL2's callback API at the file's own rate (SDL converts to the
// device's). One device buffer is counted as the output's latency.
#pragma once

#include "engine/Output.h"

#include <SDL2/SDL.h>
#include <string>

namespace vox {

class CSdlOutput : public COutput {
public:
    CSdlOutput(CFrameFeed& feed, std::string diskPath);
    ~CSdlOutput() override;
    bool Open(long rate) override;
    bool Lost() override;

private:
    static void Callback(void* self, Uint8* stream, int bytes);

    CFrameFeed& m_feed;
    std::string m_diskPath;
    SDL_AudioDeviceID m_device = 0;
};

} // namespace vox
