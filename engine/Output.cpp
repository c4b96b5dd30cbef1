#include "engine/Output.h"

#include "engine/NullOutput.h"
#include "engine/PulseOutput.h"
#include "engine/SdlOutput.h"

#include <cstdlib>
#include <string_view>

namespace vox {

namespace {

// A sound server is played to directly unless the user chose one of SDL's drivers other than
// its PulseAudio one.
bool PulseWanted() {
    const char* driver = std::getenv("SDL_AUDIODRIVER");
    return !driver || !*driver || std::string_view(driver) == "pulseaudio";
}

} // namespace

std::unique_ptr<COutput> OpenOutput(const SEngineOptions& options, CFrameFeed& feed, long rate) {
    if (options.output == EOutputKind::Default && PulseWanted()) {
        auto server = std::make_unique<CPulseOutput>(feed);
        if (server->Open(rate)) {
            return server;
        }
    }
    if (options.output != EOutputKind::Null) {
        auto device = std::make_unique<CSdlOutput>(
            feed, options.output == EOutputKind::Disk ? options.diskPath : std::string());
        if (device->Open(rate)) {
            return device;
        }
    }
    const EClockKind clock =
        options.output == EOutputKind::Null ? options.clock : EClockKind::Realtime;
    auto silent = std::make_unique<CNullOutput>(feed, clock);
    silent->Open(rate);
    return silent;
}

} // namespace vox
