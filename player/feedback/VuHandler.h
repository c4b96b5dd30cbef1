#pragma once
// "sample-vu": two level meters across the feedback window, channel 1 above, channel 2 below (a
// mono block fills both), each the block's loudest sample, falling back gently, with a mark at
// the recent peak.

#include "player/feedback/FeedbackHandler.h"
#include "player/feedback/FeedbackSurface.h"

class CFeedbackWindow;

class CVuHandler : public CFeedbackHandler {
public:
    explicit CVuHandler(CFeedbackWindow& window);

    void OnSamples(const VoxSampleBlock& block) override;

    const CFeedbackSurface& Surface() const { return m_surface; }
    // The meter's length in pixels for channel 0 or 1.
    unsigned Level(int channel) const { return m_meters[channel].level; }

private:
    struct Meter {
        unsigned level = 0;
        unsigned peak = 0;
        unsigned hold = 0; // blocks the peak mark still stands still
    };

    CFeedbackSurface m_surface;
    Meter m_meters[2];
};
