// Where decoded frames go: a sound device, or nowhere at a chosen pace. An output pulls from its
// feed on a thread of its own once opened, but for the silent ones at real-time pace and
// unthrottled: they take frames on the engine's thread (Serve), as they are handed over or when
// their pace says, so decoding never waits for a thread switch and one wake-up serves both.
#pragma once

#include "engine/EngineOptions.h"

#include <chrono>
#include <memory>
#include <optional>

namespace vox {

class CFrameFeed;

class COutput {
public:
    virtual ~COutput() = default;
    // Starts pulling stereo frames at `rate`; false when the output cannot run.
    virtual bool Open(long rate) = 0;
    // The device went away (unplugged) and needs opening again.
    virtual bool Lost() { return false; }
    // A device that queues sound ahead stops at once and drops what it holds (a seek, pause or
    // stop is heard now, not after the queue); false when there is no such queue. Resume starts
    // it again after a Drop.
    virtual bool Drop() { return false; }
    virtual void Resume() {}
    // The engine's thread, after handing frames over and before looking for room: an output
    // without a thread of its own takes what it is due here. Outputs with a thread do nothing.
    virtual void Serve() {}
    // When the engine's thread must serve the output next, while it plays; none for an output
    // that needs no moment of its own.
    virtual std::optional<std::chrono::steady_clock::time_point> ServeDue() const {
        return std::nullopt;
    }
    // Takes what falls due at ServeDue now, counted as heard from that moment on.
    virtual void ServeAhead() {}
};

// The output the options ask for, already open at `rate`. A device that cannot be opened falls
// back to a silent output at real-time pace, so the song still runs.
std::unique_ptr<COutput> OpenOutput(const SEngineOptions& options, CFrameFeed& feed, long rate);

} // namespace vox
