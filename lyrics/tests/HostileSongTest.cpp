// Songs and lyrics files built to cost their readers time and memory: each is read (and saved)
// under an address-space limit far below what holding it the costly way needs.
#include "lyrics/Id3v2Tag.h"
#include "lyrics/Lrc.h"
#include "lyrics/LyricsSources.h"
#include "lyrics/SongFile.h"

#include "lyrics/tests/AddressSpaceLimit.h"
#include "lyrics/tests/HostileTags.h"
#include "lyrics/tests/Lines.h"
#include "lyrics/tests/TestFiles.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

using namespace lyrics;
using namespace hostile;
using testlimits::WithinAddressSpace;

namespace {

const std::filesystem::path kFixtures = VOX_FIXTURES;

CLyricsDocument NewSong() {
    CLyricsDocument doc;
    doc.header.title = "New";
    doc.lines = testlines::Ms({{1000, "a"}, {2500, "b"}});
    return doc;
}

// Whether the tag reads and renders under `extra` bytes of address space, the rendered tag
// keeping every one of `kept` byte for byte.
bool ReadsAndRenders(const std::string& tag, std::size_t extra,
                     const std::vector<std::string>& kept = {}) {
    return WithinAddressSpace(extra, [&] {
        if (!ParseId3v2(tag, ""))
            return false;
        const auto rendered = RenderId3v2(tag, NewSong());
        if (!rendered || ParseId3v2(*rendered, "")->title != "New")
            return false;
        for (const std::string& frame : kept)
            if (rendered->find(frame) == std::string::npos)
                return false;
        return true;
    });
}

// Chapters nested as deep as a 560 KB tag allows are other programs' frames: kept as they
// stand, never parsed level by level.
TEST(HostileSong, DeeplyNestedChaptersAreKeptByteForByte) {
    const std::string nested = NestedChapters(20000);
    const std::string tag = Tag(Latin1Text("TIT2", "Outer") + nested);
    const auto read = ParseId3v2(tag, "");
    ASSERT_TRUE(read);
    EXPECT_EQ(read->title, "Outer");
    const auto rendered = RenderId3v2(tag, NewSong());
    ASSERT_TRUE(rendered);
    EXPECT_NE(rendered->find(nested), std::string::npos);
    EXPECT_EQ(ParseId3v2(*rendered, "")->title, "New");
}

TEST(HostileSong, TagsReadAndRenderInMemoryLinearInTheirSize) {
    const std::string many = ManyTxxx(20000);
    const std::string hugeSylt = Frame("SYLT", std::string(kSyltHead) + EmptySyltEntries(1600000));
    const std::string bomb = Bomb("PRIV", 64 * kMiB);
    const std::string titleBomb = Bomb("TIT2", 64 * kMiB);
    struct Case {
        const char* name;
        std::string frames;
        std::vector<std::string> kept;
    };
    const Case cases[] = {
        {"20,000 TXXX frames", many, {many}},
        {"a SYLT of 1.6 million empty entries", hugeSylt, {hugeSylt}},
        {"an unread frame inflating to 64 MiB", bomb, {bomb}},
        {"four of them", bomb + bomb + bomb + bomb, {bomb + bomb + bomb + bomb}},
        {"a title inflating to 64 MiB", titleBomb + Latin1Text("TPE1", "A"), {}},
    };
    for (const Case& c : cases)
        EXPECT_TRUE(ReadsAndRenders(Tag(c.frames), 24 * kMiB, c.kept)) << c.name;
}

// The bounds stay far from real songs: a compressed title and a SYLT of 20,000 lines read.
TEST(HostileSong, CompressedFramesAndLongLyricsWithinTheBoundsAreRead) {
    std::string entries; // UTF-16 texts with a byte-order mark
    for (int i = 0; i < 20000; ++i) {
        entries += "\xFF\xFE";
        for (const char c : "line " + std::to_string(i))
            entries += std::string{c, '\0'};
        entries += std::string(2, '\0') + BigEndian(static_cast<std::size_t>(i) * 100);
    }
    const std::string tag =
        Tag(Compressed("TIT2", std::string("\0Compressed", 11)) + Latin1Text("TPE1", "A") +
            Frame("SYLT", std::string("\x01kor\x02\x01\xFF\xFE\0\0", 10) + entries) +
            Compressed("TALB", '\0' + std::string(3 * kMiB, 'x')) + Bomb("TCON", 64 * kMiB));
    const auto read = ParseId3v2(tag, "");
    ASSERT_TRUE(read);
    EXPECT_EQ(read->title, "Compressed");
    EXPECT_EQ(read->artist, "A");
    EXPECT_EQ(read->album, std::string(3 * kMiB, 'x'));
    EXPECT_EQ(read->genre, "");
    ASSERT_EQ(read->lines.size(), 20000u);
    EXPECT_EQ(read->lines.back(), (CSyncLine{CTime::FromMs(1999900), "line 19999"}));
}

// A 50 MB picture: a reading holds the tag once and for as long as it reads; a save holds the
// old tag and its own frames, and writes the kept ones from the old tag's buffer.
TEST(HostileSong, APictureIsNotCopiedByReadingOrSaving) {
    const testfiles::TempFolder folder;
    const std::filesystem::path song = folder.path() / "picture.mp3";
    const std::string picture = Picture(50 * kMiB);
    testfiles::Spit(song, Tag(Latin1Text("TIT2", "Old") + picture) +
                              testfiles::Slurp(kFixtures / "untagged.mp3"));
    const std::string path = song.string();
    EXPECT_TRUE(WithinAddressSpace(64 * kMiB, [&] {
        return ReadId3v2(path) && LoadTimedLyrics(path).header.title == "Old" &&
               ReadSongTail(path).Readable();
    }));
    EXPECT_TRUE(WithinAddressSpace(72 * kMiB, [&] { return bool(SaveSong(path, NewSong())); }));
    const std::string saved = testfiles::Slurp(song);
    EXPECT_NE(saved.find(picture), std::string::npos);
    EXPECT_EQ(ReadId3v2(path)->title, "New");
}

// 2,000 stamps on one text of 990 KB: the lines' texts are bounded in all.
TEST(HostileSong, ALongTextWithManyStampsIsBounded) {
    const std::string lrc = StampedLongText(2000, 990000);
    EXPECT_TRUE(WithinAddressSpace(64 * kMiB, [&] {
        const CLrc read = ReadLrc(lrc);
        std::size_t total = 0;
        for (const CLrcLine& line : read.lines)
            total += line.text.size();
        return total <= kMaxLrcText && read.lines.size() > 1 && read.lines[0].text == "first" &&
               LrcSyncLines(read).size() == read.lines.size();
    }));
}

} // namespace
