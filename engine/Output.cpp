/*
 * Tries the device the options name and, if its Open fails, destroys it before a null output takes
 * over the feed.
 */
#include "engine/Output.h"

#include "engine/NullOutput.h"
#include "engine/SdlOutput.h"

namespace vox {

std::unique_ptr<COutput> OpenOutput(const SEngineOptions& options, CFrameFeed& feed, long rate) {
    if (options.output != EOutputKind::Null) {
        auto device = std::make_unique<CSdlOutput>(
            feed, options.output == EOutputKind::Disk ? options.diskPath : std::string());
        if (device->Open(rate)) {
            return device;
        }
    }
    // options.clock counts only when the null output was asked for; a fallback ignores it.
    const EClockKind clock =
        options.output == EOutputKind::Null ? options.clock : EClockKind::Realtime;
    auto silent = std::make_unique<CNullOutput>(feed, clock);
    silent->Open(rate);
    return silent;
}

} // namespace vox
