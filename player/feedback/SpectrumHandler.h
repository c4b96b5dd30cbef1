#pragma once
// "sample-spectrum": the engine library's analyser over the first 64 samples of channel 1 of each
// block, its bands 1 to 31 as bars of a 32-bar graph, the picture shown on the feedback window.

#include "player/feedback/BarGraph.h"
#include "player/feedback/FeedbackHandler.h"
#include "player/feedback/FeedbackSurface.h"

#include <cstdint>
#include <memory>

class CEngineLibrary;
class CFeedbackWindow;

class CSpectrumHandler : public CFeedbackHandler {
public:
    // Null when the library cannot make an analyser. The library must outlive the handler.
    static std::unique_ptr<CSpectrumHandler> Create(CFeedbackWindow& window,
                                                    const CEngineLibrary& library);
    ~CSpectrumHandler() override;

    void OnSamples(const VoxSampleBlock& block) override;

    const CBarGraph& Graph() const { return m_graph; }
    const CFeedbackSurface& Surface() const { return m_surface; }

private:
    CSpectrumHandler(CFeedbackWindow& window, const CEngineLibrary& library,
                     VoxFftAnalyzer* analyzer);

    const CEngineLibrary& m_library;
    VoxFftAnalyzer* m_analyzer;
    CFeedbackSurface m_surface;
    CBarGraph m_graph;
    uint8_t m_spectrum[32] = {};
};
