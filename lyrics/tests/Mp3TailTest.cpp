// Other programs' APE tags and Lyrics3v2 blocks between the audio and the tag: found, and kept
// whole by a save, right before the tag with the suite's block before them.
#include "lyrics/Mp3Tail.h"
#include "lyrics/Markup.h"
#include "lyrics/SongFile.h"
#include "lyrics/TagRecord.h"
#include "lyrics/tests/Lines.h"
#include "lyrics/tests/TestFiles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

using namespace lyrics;
namespace fs = std::filesystem;

namespace {

const fs::path kFixtures = VOX_FIXTURES;

std::string Le32(std::uint32_t v) {
    std::string out;
    for (int i = 0; i < 4; ++i)
        out += static_cast<char>(v >> (8 * i) & 0xFF);
    return out;
}

// An APE tag with one item; version 2 may have a header, version 1 never has one.
std::string Ape(std::uint32_t version, bool header, const std::string& value = "-6.20 dB") {
    const std::string items = Le32(static_cast<std::uint32_t>(value.size())) + Le32(0) +
                              "REPLAYGAIN_TRACK_GAIN" + '\0' + value;
    const auto size = static_cast<std::uint32_t>(items.size() + 32);
    const auto part = [&](std::uint32_t flags) {
        return "APETAGEX" + Le32(version) + Le32(size) + Le32(1) + Le32(flags) +
               std::string(8, '\0');
    };
    constexpr std::uint32_t kHasHeader = 1u << 31, kIsHeader = 1u << 29;
    return (header ? part(kHasHeader | kIsHeader) : "") + items + part(header ? kHasHeader : 0);
}

std::string Lyrics3(const std::string& fields = "IND0000210EAL00005Album") {
    const std::string body = "LYRICSBEGIN" + fields;
    std::string size = std::to_string(body.size());
    return body + std::string(6 - size.size(), '0') + size + "LYRICS200";
}

std::string Block(const CLyricsDocument& doc) {
    return WrittenBlock(*ComposeMarkup(doc));
}

CLyricsDocument Doc(const char* text) {
    CLyricsDocument doc;
    doc.header.title = "Title";
    doc.lines = testlines::Ms({{1200, text}});
    return doc;
}

class Mp3Tail : public ::testing::Test {
protected:
    std::string Write(const std::string& bytes) {
        const std::string path = m_folder.path() / "song.mp3";
        testfiles::Spit(path, bytes);
        return path;
    }
    const std::string m_audio = testfiles::Slurp(kFixtures / "untagged.mp3");
    const std::string m_record = BuildTagRecord(CLyricsHeader{});
    testfiles::TempFolder m_folder;
};

} // namespace

TEST_F(Mp3Tail, OtherProgramsPartsAreFoundAroundTheBlock) {
    using Kind = CTailPart::Kind;
    const std::string block = Block(Doc("new"));
    const std::string old = Block(Doc("old"));
    const std::string apeV2 = Ape(2000, true), apeV2Bare = Ape(2000, false),
                      apeV1 = Ape(1000, false);
    const std::string lyrics3 = Lyrics3();
    const struct {
        const char* name;
        std::vector<std::string> tail; // after the audio, before the tag
        bool tagged;
        int block; // the index in `tail` of the block read, or -1
        std::vector<Kind> others;
    } cases[] = {
        {"APEv2 with header after the block", {block, apeV2}, true, 0, {Kind::Ape}},
        {"APEv2 without header, untagged", {block, apeV2Bare}, false, 0, {Kind::Ape}},
        {"APEv1", {block, apeV1}, true, 0, {Kind::Ape}},
        {"Lyrics3v2", {block, lyrics3}, true, 0, {Kind::Lyrics3}},
        {"APE and Lyrics3v2", {block, apeV2, lyrics3}, true, 0, {Kind::Ape, Kind::Lyrics3}},
        {"the block after the APE tag", {apeV2, block}, true, 1, {Kind::Ape}},
        {"an older block before the APE tag goes with the tail",
         {old, apeV2, block},
         true,
         2,
         {Kind::Ape}},
        {"an APE tag alone", {apeV2}, true, -1, {Kind::Ape}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string bytes = m_audio;
        std::vector<std::int64_t> starts;
        for (const std::string& part : c.tail) {
            starts.push_back(static_cast<std::int64_t>(bytes.size()));
            bytes += part;
        }
        if (c.tagged)
            bytes += m_record;
        const CSongTail tail = ReadSongTail(Write(bytes));
        ASSERT_TRUE(tail.Readable());
        EXPECT_EQ(tail.tagged, c.tagged);
        EXPECT_EQ(tail.audioLength, static_cast<std::int64_t>(m_audio.size()));
        EXPECT_EQ(tail.hasBlock, c.block >= 0);
        if (c.block >= 0) {
            // The markup begins after the header a save puts before it.
            EXPECT_EQ(tail.blockStart, starts[static_cast<std::size_t>(c.block)] + 10);
            EXPECT_EQ(tail.Document(), Doc("new"));
        }
        std::vector<Kind> kinds;
        for (const CTailPart& part : tail.others) {
            kinds.push_back(part.kind);
            // Each part is one of those put in, whole.
            const std::string found = bytes.substr(static_cast<std::size_t>(part.start),
                                                   static_cast<std::size_t>(part.Size()));
            EXPECT_NE(std::find(c.tail.begin(), c.tail.end(), found), c.tail.end());
        }
        EXPECT_EQ(kinds, c.others);
    }
}

// Sizes from the file are never trusted: a part that does not fit, or whose size field lies,
// is audio; a stack of parts is taken only kMaxTailParts deep.
TEST_F(Mp3Tail, SizeFieldsAreGuarded) {
    std::string huge = Ape(2000, false);
    huge.replace(huge.size() - 20, 4, Le32(0xFFFFFFFFu)); // far more than the file
    std::string small = Ape(2000, false);
    small.replace(small.size() - 20, 4, Le32(8)); // less than its own footer
    std::string headerless = Ape(2000, true);
    headerless.erase(0, 32); // the footer promises a header that is not there
    std::string lyrics3 = Lyrics3();
    lyrics3.replace(lyrics3.size() - 15, 6, "999999"); // beyond the file
    std::string unbegun = Lyrics3();
    unbegun.replace(0, 11, "LYRICSBEGIM");
    const struct {
        const char* name;
        std::string tail;
        std::size_t others;
        std::int64_t audio; // bytes of the tail counted as audio
    } cases[] = {
        {"APE size beyond the file", huge, 0, static_cast<std::int64_t>(huge.size())},
        {"APE size below its footer", small, 0, static_cast<std::int64_t>(small.size())},
        {"header promised, not there", headerless, 1, 0},
        {"Lyrics3v2 size beyond the file", lyrics3, 0, static_cast<std::int64_t>(lyrics3.size())},
        {"Lyrics3v2 without its beginning", unbegun, 0, static_cast<std::int64_t>(unbegun.size())},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const CSongTail tail = ReadSongTail(Write(m_audio + c.tail + m_record));
        ASSERT_TRUE(tail.Readable());
        EXPECT_EQ(tail.others.size(), c.others);
        EXPECT_EQ(tail.audioLength, static_cast<std::int64_t>(m_audio.size()) + c.audio);
    }
    std::string stacked = m_audio;
    for (int i = 0; i < kMaxTailParts + 3; ++i)
        stacked += Ape(1000, false);
    const CSongTail tail = ReadSongTail(Write(stacked + m_record));
    EXPECT_EQ(tail.others.size(), static_cast<std::size_t>(kMaxTailParts));
}

// A save keeps the APE tag and the Lyrics3v2 block whole right before the tag, its own block
// before them, however the song had them; the file does not grow from save to save.
TEST_F(Mp3Tail, ASaveKeepsThemWholeBeforeTheTag) {
    const std::string ape = Ape(2000, true), lyrics3 = Lyrics3();
    const std::string expected = Block(Doc("saved")) + ape + lyrics3;
    const std::vector<std::string> before = {
        ape + lyrics3,                                           // no block yet
        Block(Doc("old")) + ape + lyrics3,                       // the block where a save puts it
        ape + lyrics3 + Block(Doc("old")),                       // the block after them
        Block(Doc("older")) + ape + lyrics3 + Block(Doc("old")), // an older one before them too
    };
    for (const std::string& tail : before) {
        const std::string song = Write(m_audio + tail + m_record);
        CSaveOptions options;
        options.addId3v2 = false;
        for (int round = 0; round < 2; ++round) {
            ASSERT_TRUE(SaveSong(song, Doc("saved"), options));
            const std::string bytes = testfiles::Slurp(song);
            EXPECT_EQ(bytes.substr(0, m_audio.size()), m_audio);
            EXPECT_EQ(bytes.substr(m_audio.size()), expected + BuildTagRecord(Doc("saved").header));
            EXPECT_EQ(ReadSongTail(song).Document(), Doc("saved"));
        }
    }
}
