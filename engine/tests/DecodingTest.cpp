// Decoding: what reaches the decoder, exact lengths and seeks, and the equalizer's effect.
#include "EngineTestSupport.h"

#include "engine/EqualizerCurve.h"
#include "engine/MpegSource.h"
#include "lyrics/Mp3Tail.h"
#include "lyrics/TagRecord.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <sys/stat.h>
#include <unistd.h>

using namespace lyrics;

using namespace voxtest;
using vox::CMpegSource;

namespace {

std::vector<float> DecodeAll(CMpegSource& source) {
    std::vector<float> all;
    std::vector<float> chunk(4096 * 2);
    while (size_t frames = source.Read(chunk.data(), 4096)) {
        all.insert(all.end(), chunk.begin(), chunk.begin() + long(frames * 2));
    }
    return all;
}

// Root mean square of one channel (0 left, 1 right), skipping the first frames.
double Rms(const std::vector<float>& frames, int channel, size_t skip = 4096) {
    double sum = 0;
    size_t count = 0;
    for (size_t i = skip; i * 2 + 1 < frames.size(); ++i) {
        sum += double(frames[i * 2 + size_t(channel)]) * frames[i * 2 + size_t(channel)];
        ++count;
    }
    return count ? std::sqrt(sum / double(count)) : 0;
}

double Db(double ratio) {
    return 20 * std::log10(ratio);
}

// A copy of `audio` with a lyrics tail of `markup` and a tag, laid out as the lyrics library
// writes them.
std::string WithTail(CScratch& scratch, const std::string& audio, const std::string& markup) {
    const std::string tag = BuildTagRecord(
        {.artist = "artist", .title = "title", .album = "album", .year = "2024", .genre = "Pop"});
    return scratch.Write("tailed.mp3", audio + markup + SizeTrailer(markup.size()) + tag);
}

// Bytes this process has read so far, from any file.
int64_t BytesRead() {
    std::ifstream io("/proc/self/io");
    std::string key;
    int64_t value = 0;
    while (io >> key >> value) {
        if (key == "rchar:") {
            return value;
        }
    }
    return -1;
}

} // namespace

// Tails, tags and junk around the audio never reach the decoder: every variant decodes to the
// very same samples as the bare audio.
TEST(Decoding, OnlyTheAudioPartIsDecoded) {
    CScratch scratch;
    const std::string audio = ReadBytes(Fixture("untagged.mp3"));
    const std::vector<float> plain = DecodeFile(Fixture("untagged.mp3"));
    ASSERT_EQ(plain.size(), 2u * 88200);

    // A long tail full of bytes that look like frame headers.
    std::string markup = "<lyrics>";
    while (markup.size() < 300000) {
        markup += "\xFF\xFB\x90\x64 \xB0\xA1\xBB\xE7 line\r\n";
    }
    const std::string tailed = WithTail(scratch, audio, markup);

    // A huge ID3v2 tag in front (3 MB, mostly padding).
    std::string id3 = "ID3\x03";
    id3 += std::string(2, '\0');
    const uint32_t size = 3 << 20;
    for (int shift = 21; shift >= 0; shift -= 7) {
        id3 += char((size >> shift) & 0x7F);
    }
    id3 += std::string(size, '\0');
    const std::string huge = scratch.Write("huge-id3v2.mp3", id3 + audio);

    for (const std::string& path : {Fixture("legacy.mp3"), Fixture("id3v2-legacy.mp3"),
                                    Fixture("id3v1.mp3"), Fixture("id3v2.mp3"), tailed, huge}) {
        SCOPED_TRACE(path);
        auto source = CMpegSource::Open(path);
        ASSERT_TRUE(source);
        EXPECT_EQ(source->LengthFrames(), 88200);
        EXPECT_EQ(source->LengthMs(), 2000);
        EXPECT_EQ(DecodeAll(*source), plain);
    }
}

// Damage ends or skips cleanly: a cut file stops where the audio stops, zeros in the middle are
// read through.
TEST(Decoding, DamagedFilesDecodeWhatIsThere) {
    CScratch scratch;
    const std::string audio = ReadBytes(Fixture("untagged.mp3"));
    const std::string cut = scratch.Write("cut.mp3", audio.substr(0, audio.size() * 6 / 10));
    const std::string holed = scratch.Write(
        "holed.mp3", audio.substr(0, 8000) + std::string(200000, '\0') + audio.substr(8000));
    for (const std::string& path : {cut, holed}) {
        SCOPED_TRACE(path);
        auto source = CMpegSource::Open(path);
        ASSERT_TRUE(source);
        const std::vector<float> frames = DecodeAll(*source);
        EXPECT_GT(frames.size(), 2u * 44100);
        EXPECT_EQ(source->Read(nullptr, 0), 0u);
        std::vector<float> more(64);
        EXPECT_EQ(source->Read(more.data(), 32), 0u); // stays at the end
    }
}

// What lies after the audio costs nothing to skip: a size trailer claiming a 1 GB block is not
// read, and 1 GB of zeros after the last frame ends the search for another frame soon.
TEST(Decoding, LongTailsAreNotRead) {
    CScratch scratch;
    const std::string audio = ReadBytes(Fixture("untagged.mp3"));
    const int64_t gigabyte = int64_t(1) << 30;
    const std::string zeros = scratch.Write("zeros.mp3", audio);
    ASSERT_EQ(truncate(zeros.c_str(), off_t(audio.size()) + gigabyte), 0);
    const std::string lying = scratch.Write("lying.mp3", audio);
    ASSERT_EQ(truncate(lying.c_str(), off_t(audio.size()) + gigabyte), 0);
    std::ofstream(lying, std::ios::binary | std::ios::app) << SizeTrailer(size_t(gigabyte));
    for (const std::string& path : {zeros, lying}) {
        SCOPED_TRACE(path);
        const int64_t before = BytesRead();
        auto source = CMpegSource::Open(path);
        ASSERT_TRUE(source);
        EXPECT_EQ(source->LengthFrames(), 88200);
        EXPECT_EQ(DecodeAll(*source).size(), 2u * 88200);
        EXPECT_LT(BytesRead() - before, int64_t(16) << 20);
    }
}

// A FIFO (no writer on the other end) or a folder is refused at once, without blocking.
TEST(Decoding, SpecialFilesAreRefused) {
    CScratch scratch;
    const std::string fifo = scratch.Path("fifo.mp3");
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    EXPECT_FALSE(CMpegSource::Open(fifo));
    EXPECT_FALSE(CMpegSource::Open(scratch.Path("")));
}

TEST(Decoding, SeeksAreSampleExact) {
    for (const char* name : {"tone.mp3", "mono_vbr.mp3"}) {
        SCOPED_TRACE(name);
        const std::vector<float> plain = DecodeFile(Data(name));
        auto source = CMpegSource::Open(Data(name));
        ASSERT_TRUE(source);
        for (int64_t frame : {int64_t(0), int64_t(1), int64_t(1000), int64_t(22050), int64_t(30001),
                              source->LengthFrames() - 100}) {
            source->Seek(frame);
            std::vector<float> got(2048 * 2);
            got.resize(source->Read(got.data(), 2048) * 2);
            ASSERT_FALSE(got.empty());
            for (size_t i = 0; i < got.size(); ++i) {
                ASSERT_NEAR(got[i], plain[size_t(frame) * 2 + i], 1e-4) << "frame " << frame;
            }
        }
        source->Seek(source->LengthFrames() + 5000); // past the end: at the end
        std::vector<float> nothing(64);
        EXPECT_EQ(source->Read(nothing.data(), 32), 0u);
        source->Seek(0); // and back after the end
        EXPECT_GT(source->Read(nothing.data(), 32), 0u);
    }
}

TEST(Decoding, FlatEqualizerIsPlainDecoding) {
    const std::vector<float> plain = DecodeFile(Data("tone.mp3"));
    auto source = CMpegSource::Open(Data("tone.mp3"));
    ASSERT_TRUE(source);
    const vox::SEqualizerFactors flat = vox::EqualizerFactors({});
    source->SetEqualizer(flat.data());
    const std::vector<float> equalized = DecodeAll(*source);
    ASSERT_EQ(equalized.size(), plain.size());
    for (size_t i = 0; i < plain.size(); ++i) {
        ASSERT_NEAR(equalized[i], plain[i], 1e-6);
    }
}

// The 440 Hz tone lies in band 0. Its level follows the byte mapping (byte * 12/127 dB, the
// curve lowered by its largest boost), on each channel separately.
TEST(Decoding, EqualizerBandsSetTheLevel) {
    const std::vector<float> plain = DecodeFile(Data("tone.mp3"));
    struct SCase {
        int8_t leftBand0, rightBand0, elsewhere;
        double leftDb, rightDb;
    };
    const double step = 12.0 / 127;
    const SCase cases[] = {
        {-53, -53, 88, (-53 - 88) * step, (-53 - 88) * step}, // the treble preset's ends
        {30, 0, 0, 0, -30 * step},                            // a boost becomes headroom
        {0, -100, 0, 0, -100 * step},
    };
    for (const SCase& c : cases) {
        vox::SEqualizerBytes bytes;
        bytes.fill(c.elsewhere);
        bytes[0] = c.leftBand0;
        bytes[32] = c.rightBand0;
        auto source = CMpegSource::Open(Data("tone.mp3"));
        ASSERT_TRUE(source);
        source->SetEqualizer(vox::EqualizerFactors(bytes).data());
        const std::vector<float> equalized = DecodeAll(*source);
        EXPECT_NEAR(Db(Rms(equalized, 0) / Rms(plain, 0)), c.leftDb, 0.5);
        EXPECT_NEAR(Db(Rms(equalized, 1) / Rms(plain, 1)), c.rightDb, 0.5);
    }
}
