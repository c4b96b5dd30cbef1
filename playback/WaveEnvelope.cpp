/*
 * Reduces decoded stereo sound to peaks and mean squares that can be summed quickly over any span.
 * Add cuts the incoming frames into blocks at level 0, and Finish closes the last one and builds
 * the coarser levels by merging pairs. Finish must run once, after the last Add and before Span,
 * which walks the levels upwards from the finest.
 */
#include "playback/WaveEnvelope.h"

#include "engine/vox_engine.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr int64_t kReadFrames = 4608; // four MPEG frames' worth: a short step between looks

CWaveEnvelope::SLevel Merge(const CWaveEnvelope::SLevel& a, const CWaveEnvelope::SLevel& b) {
    return {std::max(a.peak, b.peak), (a.meanSquare + b.meanSquare) / 2};
}

} // namespace

std::unique_ptr<CWaveEnvelope> CWaveEnvelope::Compute(const std::string& path,
                                                      const std::atomic<bool>& cancel) {
    VoxDecoder* decoder = nullptr;
    int32_t rate = 0;
    int64_t frames = 0;
    if (vox_decoder_open(&decoder, path.c_str(), &rate, &frames) != VOX_OK) {
        return nullptr;
    }
    // The default constructor is private, so make_unique could not call it.
    std::unique_ptr<CWaveEnvelope> envelope(new CWaveEnvelope);
    envelope->m_rate = rate;
    envelope->m_levels.resize(1);
    envelope->m_levels[0].reserve(size_t(frames / kBlockFrames + 1));
    std::vector<float> block(size_t(kReadFrames) * 2);
    for (;;) {
        // Looked at before each read of up to 4608 frames, or 36 blocks. Relaxed order is enough
        // because the flag guards no other data.
        if (cancel.load(std::memory_order_relaxed)) {
            vox_decoder_delete(decoder);
            return nullptr;
        }
        const int64_t got = vox_decoder_read(decoder, block.data(), kReadFrames);
        if (got <= 0) {
            break;
        }
        envelope->Add(block.data(), size_t(got));
    }
    vox_decoder_delete(decoder);
    envelope->Finish();
    return envelope;
}

CWaveEnvelope::CWaveEnvelope(long rate, const std::vector<float>& frames) : m_rate(rate) {
    m_levels.resize(1);
    Add(frames.data(), frames.size() / 2);
    Finish();
}

// A block may span calls: its running values wait in m_filled, m_peak and m_squares. Two calls of
// 100 frames close one block of 128 and leave 72 in the next.
void CWaveEnvelope::Add(const float* frames, size_t count) {
    std::vector<SLevel>& blocks = m_levels[0];
    for (size_t i = 0; i < count;) {
        // The rest of the block being filled, in one run the compiler can vectorise.
        const size_t run = std::min<size_t>(count - i, size_t(kBlockFrames - m_filled));
        const float* samples = frames + i * 2;
        float peak = m_peak;
        float squares = 0;
        for (size_t k = 0; k < run * 2; ++k) {
            peak = std::max(peak, std::fabs(samples[k]));
            squares += samples[k] * samples[k];
        }
        m_peak = peak;
        m_squares += squares;
        m_filled += int64_t(run);
        i += run;
        if (m_filled == kBlockFrames) {
            blocks.push_back({m_peak, float(m_squares / double(2 * kBlockFrames))});
            m_filled = 0;
            m_peak = 0;
            m_squares = 0;
        }
    }
    m_frames += int64_t(count);
}

void CWaveEnvelope::Finish() {
    if (m_filled > 0) {
        // Divides by the samples really present, so a short tail is not diluted by silence.
        m_levels[0].push_back({m_peak, float(m_squares / double(2 * m_filled))});
        m_filled = 0;
    }
    // Coarser levels until one block covers the song.
    while (m_levels.back().size() > 1) {
        const std::vector<SLevel>& finer = m_levels.back();
        // Rounds up, so an odd last block moves up unmerged: 5 blocks give 3, then 2, then 1.
        std::vector<SLevel> coarser((finer.size() + 1) / 2);
        for (size_t i = 0; i < coarser.size(); ++i) {
            coarser[i] =
                2 * i + 1 < finer.size() ? Merge(finer[2 * i], finer[2 * i + 1]) : finer[2 * i];
        }
        // Comes last in the pass, because growing m_levels may invalidate the reference finer.
        m_levels.push_back(std::move(coarser));
    }
}

CWaveEnvelope::SLevel CWaveEnvelope::Span(double fromMs, double toMs) const {
    if (m_rate <= 0 || m_frames == 0) {
        return {};
    }
    const double from = std::max(0.0, fromMs * double(m_rate) / 1000);
    const double to = std::min(double(m_frames), toMs * double(m_rate) / 1000);
    // Also catches spans before the start: from is raised to 0 while to stays negative.
    if (from >= double(m_frames) || to < from) {
        return {};
    }
    // Whole blocks of the coarsest levels that fit, finer ones towards the edges (as in a
    // segment tree): about two blocks per level, the edges exact to a block of the finest level.
    auto first = std::min(m_levels[0].size() - 1, size_t(from / double(kBlockFrames)));
    // One past the last block, and at least first + 1, so a single moment still gets a block. At
    // 8000 Hz, 1504 ms is frame 12032, exactly block 94: rounding up gives 94, and the clamp makes
    // it 95.
    auto last =
        std::clamp(size_t(std::ceil(to / double(kBlockFrames))), first + 1, m_levels[0].size());
    SLevel sum{};
    double squares = 0;
    double weight = 0;
    const auto take = [&](const SLevel& block, double frames) {
        sum.peak = std::max(sum.peak, block.peak);
        squares += double(block.meanSquare) * frames;
        weight += frames;
    };
    // An odd first, or an odd last, marks a block whose parent would reach outside the span, so it
    // is taken here; the rest is left to the next level. Blocks 3 to 7 (first 3, last 8) become
    // block 3 of level 0 and block 1 of level 2.
    for (size_t level = 0; first < last; ++level) {
        const std::vector<SLevel>& blocks = m_levels[level];
        const double frames = double(kBlockFrames << level);
        if (first % 2 == 1) {
            take(blocks[first++], frames);
        }
        if (last % 2 == 1 && first < last) {
            take(blocks[--last], frames);
        }
        first /= 2;
        last /= 2;
    }
    // The weight is above zero, as the range starts with at least one block and empties only by
    // taking some.
    sum.meanSquare = float(squares / weight);
    return sum;
}
