// ReplayGain values as other programs leave them (mp3gain's APE items, TXXX and RVA2 frames
// written by mutagen), and the one factor a player takes from them.
#include "lyrics/ReplayGain.h"
#include "lyrics/Mp3Tail.h"
#include "lyrics/RegularFile.h"
#include "lyrics/TagRecord.h"

#include "TestFiles.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fcntl.h>

using namespace lyrics;
namespace fs = std::filesystem;

namespace {

const fs::path kFolder = fs::path(VOX_FIXTURES) / "replaygain";

CReplayGain Read(const fs::path& path) {
    CRegularFile file(AT_FDCWD, path.string(), O_RDONLY);
    EXPECT_TRUE(file.Valid()) << path;
    return ReadReplayGain(file);
}

void ExpectValue(const std::optional<double>& value, std::optional<double> expected,
                 const char* what) {
    ASSERT_EQ(value.has_value(), expected.has_value()) << what;
    if (expected) {
        EXPECT_NEAR(*value, *expected, 1e-4) << what;
    }
}

} // namespace

TEST(ReplayGain, ValuesOtherProgramsWrote) {
    struct SCase {
        const char* file;
        std::optional<double> trackGain, trackPeak, albumGain, albumPeak;
    };
    const SCase cases[] = {
        {"plain.mp3", {}, {}, {}, {}},
        {"mp3gain.mp3", -8.34, 0.475681, {}, {}},
        // mp3gain -r changed the frames' gains by -9 dB; the items hold what is left.
        {"mp3gain-applied.mp3", 0.69, 0.168179, {}, {}},
        {"txxx.mp3", -6.0, 0.5, 9.0, 0.7},
        {"rva2.mp3", -3.0, 0.5, {}, {}},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.file);
        const CReplayGain gain = Read(kFolder / c.file);
        ExpectValue(gain.trackGain, c.trackGain, "track gain");
        ExpectValue(gain.trackPeak, c.trackPeak, "track peak");
        ExpectValue(gain.albumGain, c.albumGain, "album gain");
        ExpectValue(gain.albumPeak, c.albumPeak, "album peak");
    }
}

// mp3gain puts its tag before a 128-byte tag, and the suite's block goes before both: the items
// are found behind either.
TEST(ReplayGain, ApeItemsBehindOtherTailParts) {
    const std::string song = testfiles::Slurp(kFolder / "mp3gain.mp3");
    const std::string tag = BuildTagRecord({.artist = "a", .title = "t"});
    const std::string markup = "<lyrics><line time=\"1\">x</line></lyrics>";
    testfiles::TempFolder folder;
    const fs::path tagged = folder.path() / "tagged.mp3";
    testfiles::Spit(tagged, song + tag);
    EXPECT_NEAR(Read(tagged).trackGain.value_or(0), -8.34, 1e-4);
    const std::size_t apeStart = song.find("APETAGEX"); // the tag's header
    ASSERT_NE(apeStart, std::string::npos);
    const fs::path blocked = folder.path() / "blocked.mp3";
    testfiles::Spit(blocked,
                    song.substr(0, apeStart) + WrittenBlock(markup) + song.substr(apeStart) + tag);
    EXPECT_NEAR(Read(blocked).trackGain.value_or(0), -8.34, 1e-4);
}

TEST(ReplayGain, TextValues) {
    const std::pair<const char*, std::optional<double>> cases[] = {
        {"-5.270000 dB", -5.27},
        {"+0.75 dB", 0.75},
        {"0.476147", 0.476147},
        {" -3 db", -3.0},
        {"1.5dB", 1.5},
        {"", {}},
        {"loud", {}},
        {"2 dB!", {}},
        {"nan", {}},
        {"1e999", {}},
    };
    for (const auto& [text, expected] : cases)
        ExpectValue(ParseGainValue(text), expected, text);
}

TEST(ReplayGain, FactorChosenGainAndPeakGuard) {
    const CReplayGain both{-6.0, 0.5, 9.0, 0.7};
    const CReplayGain trackOnly{-6.0, {}, {}, {}};
    const CReplayGain albumOnly{{}, {}, 2.0, {}};
    const CReplayGain absurd{400.0, {}, {}, {}};
    struct SCase {
        CReplayGain gain;
        EReplayGainMode mode;
        double db;
    };
    const SCase cases[] = {
        {both, EReplayGainMode::Track, -6.0},
        {both, EReplayGainMode::Off, 0.0},
        {both, EReplayGainMode::Album, 20 * std::log10(1 / 0.7)}, // +9 dB held by the peak
        {trackOnly, EReplayGainMode::Album, -6.0},
        {albumOnly, EReplayGainMode::Track, 2.0},
        {CReplayGain{}, EReplayGainMode::Track, 0.0},
        {absurd, EReplayGainMode::Track, 51.0},
    };
    for (const SCase& c : cases)
        EXPECT_NEAR(20 * std::log10(ReplayGainFactor(c.gain, c.mode)), c.db, 1e-9);
}

// Broken APE tags give nothing rather than reading past their bytes.
TEST(ReplayGain, BrokenApeTags) {
    const std::string song = testfiles::Slurp(kFolder / "mp3gain.mp3");
    const std::string whole = song.substr(song.find("APETAGEX"));
    EXPECT_NEAR(ParseApeReplayGain(whole).trackGain.value_or(0), -8.34, 1e-4);
    std::string huge = whole;
    huge[whole.size() - 32 + 16] = '\x7f'; // an item count far beyond the items
    EXPECT_NEAR(ParseApeReplayGain(huge).trackGain.value_or(0), -8.34, 1e-4);
    std::string oversized = whole;
    oversized[whole.size() - 32 + 14] = '\x7f'; // a size beyond the bytes given
    EXPECT_TRUE(ParseApeReplayGain(oversized).Empty());
    EXPECT_TRUE(ParseApeReplayGain(whole.substr(40)).Empty());
}
