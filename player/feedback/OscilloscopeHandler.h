#pragma once
// "sample-oscilloscope": the block's waveform across the feedback window, the channels mixed,
// drawn as a connected line round the middle row.

#include "player/feedback/FeedbackHandler.h"
#include "player/feedback/FeedbackSurface.h"

class CFeedbackWindow;

class COscilloscopeHandler : public CFeedbackHandler {
public:
    explicit COscilloscopeHandler(CFeedbackWindow& window);

    void OnSamples(const VoxSampleBlock& block) override;

    const CFeedbackSurface& Surface() const { return m_surface; }

private:
    CFeedbackSurface m_surface;
};
