/*
 * Feeds each sample block to the engine library's analyser and draws the returned bands as a bar
 * graph. Create makes the analyser, the handler owns it from then on, and the destructor returns
 * it through the same library.
 */
#include "player/feedback/SpectrumHandler.h"

#include "playback/EngineLibrary.h"

#include <algorithm>

CSpectrumHandler::CSpectrumHandler(CFeedbackWindow& window, const CEngineLibrary& library,
                                   VoxFftAnalyzer* analyzer)
    : m_library(library), m_analyzer(analyzer), m_surface(window),
      m_graph(m_surface, 32, 4, 1, 32) {}

std::unique_ptr<CSpectrumHandler> CSpectrumHandler::Create(CFeedbackWindow& window,
                                                           const CEngineLibrary& library) {
    VoxFftAnalyzer* analyzer = nullptr;
    // A handler is built only with a working analyser, so OnSamples and the destructor need no
    // null test.
    if (!library.fftNew || library.fftNew(&analyzer) != 0 || !analyzer) {
        return nullptr;
    }
    return std::unique_ptr<CSpectrumHandler>(new CSpectrumHandler(window, library, analyzer));
}

CSpectrumHandler::~CSpectrumHandler() {
    m_library.fftDelete(m_analyzer);
}

void CSpectrumHandler::OnSamples(const VoxSampleBlock& block) {
    const int count = std::min<int>(block.samples, 64);
    m_library.fftSetSamples(m_analyzer, block.data, count);
    m_library.fftGetSpectrum(m_analyzer, m_spectrum, 32);
    // The lowest band, mostly the music's constant part, is never shown.
    for (size_t i = 1; i < 32; ++i) {
        // Band 1 goes to bar 0 and band 31 to bar 30; a band value of 200 becomes 100.
        m_graph.Update(i - 1, m_spectrum[i] / 2u);
    }
    m_graph.Draw();
    m_surface.Show();
}
