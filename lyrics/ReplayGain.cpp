/*
 * Collects a song's gain and peak values and turns them into one linear playback factor.
 * ReadReplayGain merges its sources in order of precedence, with FillFrom adding just the values
 * still lacking, so one result may mix several tags. ParseApeReplayGain walks the items of an APE
 * tag held in memory and hands their text to ParseGainValue. ReplayGainFactor works on the merged
 * values alone and reads no file.
 */
#include "lyrics/ReplayGain.h"

#include "lyrics/Id3v2Tag.h"
#include "lyrics/Mp3Tail.h"
#include "lyrics/RegularFile.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <string>

namespace lyrics {

namespace {

constexpr std::size_t kApeFooterSize = 32;
constexpr std::size_t kApeItemHead = 8; // value size and flags
// mp3gain's tag is a few hundred bytes; a tag holding pictures is not read for its gains.
constexpr std::int64_t kMaxApeTagSize = 256 * 1024;
constexpr double kMaxGainDb = 51.0;

// Needs at least four bytes in `bytes`. Starts from the last, most significant one: 20 01 00 00 in
// hex gives 0x120, which is 288.
std::uint32_t LittleEndian32(std::string_view bytes) {
    std::uint32_t value = 0;
    for (int i = 3; i >= 0; --i)
        value = (value << 8) | static_cast<unsigned char>(bytes[static_cast<std::size_t>(i)]);
    return value;
}

// Folds ASCII letters of `a` only, so `b` must be given in upper case.
bool SameLetters(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return (x >= 'a' && x <= 'z' ? char(x - 32) : x) == y;
           });
}

} // namespace

void CReplayGain::FillFrom(const CReplayGain& other) {
    if (!trackGain)
        trackGain = other.trackGain;
    if (!trackPeak)
        trackPeak = other.trackPeak;
    if (!albumGain)
        albumGain = other.albumGain;
    if (!albumPeak)
        albumPeak = other.albumPeak;
}

std::optional<double> ParseGainValue(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
        text.remove_prefix(1);
    // std::from_chars accepts a minus sign but no plus. For "+0.75 dB" it then reads 0.75 and
    // leaves " dB", which is trimmed to "dB" and accepted below.
    if (text.starts_with('+'))
        text.remove_prefix(1);
    double value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || !std::isfinite(value))
        return std::nullopt;
    std::string_view rest(end, static_cast<std::size_t>(text.data() + text.size() - end));
    while (!rest.empty() && (rest.front() == ' ' || rest.back() == ' ' || rest.back() == '\0')) {
        if (rest.front() == ' ')
            rest.remove_prefix(1);
        else
            rest.remove_suffix(1);
    }
    if (!rest.empty() && !SameLetters(rest, "DB"))
        return std::nullopt;
    return value;
}

CReplayGain ParseApeReplayGain(std::string_view tag) {
    CReplayGain gain;
    if (tag.size() < kApeFooterSize)
        return gain;
    const std::string_view footer = tag.substr(tag.size() - kApeFooterSize);
    if (!footer.starts_with("APETAGEX"))
        return gain;
    const std::uint32_t size = LittleEndian32(footer.substr(12)); // items and footer
    const std::uint32_t count = LittleEndian32(footer.substr(16));
    if (size < kApeFooterSize || size > tag.size())
        return gain;
    // Counted back from the end because `size` leaves out the header. In a 320-byte tag with a
    // 32-byte header, `size` is 288, so the items start at 32 and run for 256 bytes.
    std::string_view items = tag.substr(tag.size() - size, size - kApeFooterSize);
    for (std::uint32_t i = 0; i < count && items.size() > kApeItemHead; ++i) {
        const std::uint32_t valueSize = LittleEndian32(items);
        const std::uint32_t flags = LittleEndian32(items.substr(4));
        items.remove_prefix(kApeItemHead);
        const std::size_t keyEnd = items.find('\0');
        // `keyEnd` lies inside `items`, so the subtraction cannot wrap. A value running past the
        // items ends the walk, and the gains found before it are kept.
        if (keyEnd == std::string_view::npos || valueSize > items.size() - keyEnd - 1)
            break;
        const std::string_view key = items.substr(0, keyEnd);
        const std::string_view value = items.substr(keyEnd + 1, valueSize);
        items.remove_prefix(keyEnd + 1 + valueSize);
        if ((flags & 0x6) != 0) // binary data or an external link: no text
            continue;
        std::optional<double>* target =
            SameLetters(key, "REPLAYGAIN_TRACK_GAIN")   ? &gain.trackGain
            : SameLetters(key, "REPLAYGAIN_TRACK_PEAK") ? &gain.trackPeak
            : SameLetters(key, "REPLAYGAIN_ALBUM_GAIN") ? &gain.albumGain
            : SameLetters(key, "REPLAYGAIN_ALBUM_PEAK") ? &gain.albumPeak
                                                        : nullptr;
        // The first readable value wins; a repeated key counts only if the earlier text did not
        // parse.
        if (target && !*target)
            *target = ParseGainValue(value);
    }
    return gain;
}

CReplayGain ReadReplayGain(CRegularFile& file) {
    CReplayGain gain;
    CId3v2Parts parts;
    parts.textFields = parts.syncedLyrics = parts.plainLyrics = false;
    parts.replayGain = true;
    const auto id3 = ReadId3v2(file, parts);
    if (id3)
        gain = id3->replayGainText;
    // Runs even when the ID3v2 read gave nothing, and a failure here still keeps the gains already
    // found.
    if (const auto tail = LocateTail(file, file.Status().st_size)) {
        for (const CTailPart& part : tail->others) {
            std::string bytes;
            if (part.kind == CTailPart::Kind::Ape && part.Size() <= kMaxApeTagSize &&
                file.ReadAt(part.start, static_cast<std::size_t>(part.Size()), bytes))
                gain.FillFrom(ParseApeReplayGain(bytes));
        }
    }
    if (id3)
        gain.FillFrom(id3->replayGainRva2);
    return gain;
}

double ReplayGainFactor(const CReplayGain& gain, EReplayGainMode mode) {
    if (mode == EReplayGainMode::Off || gain.Empty())
        return 1.0;
    // Album mode uses the album gain if there is one; otherwise album is chosen only when the
    // track gain is missing. As Empty() was ruled out above, the gain dereferenced next exists.
    const bool album =
        mode == EReplayGainMode::Album ? gain.albumGain.has_value() : !gain.trackGain.has_value();
    const double db =
        std::clamp(*(album ? gain.albumGain : gain.trackGain), -kMaxGainDb, kMaxGainDb);
    // Taken from the same set as the gain, with no fallback to the other peak.
    const std::optional<double>& peak = album ? gain.albumPeak : gain.trackPeak;
    // For example, +6 dB gives about 1.995; with a peak of 0.8 the product is about 1.6, so the
    // factor drops to 1 / 0.8 = 1.25.
    double factor = std::pow(10.0, db / 20.0);
    // The peak guards against clipping: the loudest sample stays within full scale.
    if (peak && *peak > 0 && factor * *peak > 1.0)
        factor = 1.0 / *peak;
    return factor;
}

} // namespace lyrics
