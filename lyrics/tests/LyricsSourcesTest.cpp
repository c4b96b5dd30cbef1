#include "lyrics/LyricsSources.h"
#include "lyrics/CodePage.h"
#include "lyrics/Id3v2Tag.h"
#include "lyrics/TagRecord.h"
#include "lyrics/tests/Lines.h"
#include "lyrics/tests/TestFiles.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sys/stat.h>

using namespace lyrics;
namespace fs = std::filesystem;

namespace {

const fs::path kFixtures = VOX_FIXTURES;

// GoogleTest builds a new fixture object for each test, so m_folder is constructed anew and tests
// share no state through it.
class LyricsSources : public ::testing::Test {
protected:
    // copy_file throws if the target exists, so a test must give every copy its own name.
    std::string Song(const std::string& fixture, const std::string& name) {
        fs::copy_file(kFixtures / fixture, m_dir / name);
        return m_dir / name;
    }
    void Write(const std::string& name, const std::string& bytes) {
        testfiles::Spit(m_dir / name, bytes);
    }

    // Must stay declared before m_dir: members are initialised in declaration order, and m_dir
    // takes its value from this one.
    testfiles::TempFolder m_folder;
    const fs::path m_dir = m_folder.path();
};

} // namespace

// The own block beats a SYLT frame, which beats a .lrc file.
TEST_F(LyricsSources, SourcesInOrder) {
    CLyricsDocument synced;
    synced.lines = testlines::Ms({{567, *Utf8ToCp949("싱크")}});
    const std::string tag = RenderId3v2("", synced).value();
    const auto withTag = [this, &tag](const char* fixture, const std::string& name) {
        const std::string song = Song(fixture, name);
        testfiles::Spit(song, tag + testfiles::Slurp(song));
        return song;
    };
    const std::string lrc = "[00:01.00]from the lrc\n";
    const struct {
        std::string song;
        LyricsSource source;
        std::vector<CSyncLine> first;
    } cases[] = {
        {withTag("legacy.mp3", "all.mp3"), LyricsSource::Block,
         testlines::Tenths({{"10", *Utf8ToCp949("하나 둘 셋")}})},
        {withTag("untagged.mp3", "sylt.mp3"), LyricsSource::Sylt, synced.lines},
        {Song("id3v2.mp3", "lrc.mp3"), LyricsSource::Lrc, testlines::Ms({{1000, "from the lrc"}})},
    };
    for (const auto& c : cases) {
        Write(fs::path(c.song).stem().string() + ".lrc", lrc);
        const CTimedLyrics lyrics = LoadTimedLyrics(c.song);
        EXPECT_EQ(lyrics.source, c.source) << c.song;
        ASSERT_FALSE(lyrics.lines.empty()) << c.song;
        EXPECT_EQ(lyrics.lines.front(), c.first.front()) << c.song;
    }
}

// A peer's milliseconds survive an open and a save, and the next ones: the block keeps tenths,
// the SYLT frame beside it the milliseconds, which the lines take back while the frame still
// holds the block's lines. A frame changed elsewhere leaves the block's times.
TEST_F(LyricsSources, MillisecondsSurviveOpenAndSave) {
    const std::string song = Song("untagged.mp3", "ms.mp3");
    CLyricsDocument peer;
    peer.lines = testlines::Ms({{1234, "one"}, {5678, "two"}, {5699, "three"}});
    testfiles::Spit(song, RenderId3v2("", peer).value() + testfiles::Slurp(song));
    for (int round = 0; round < 2; ++round) {
        const CTimedLyrics opened = LoadTimedLyrics(song);
        EXPECT_EQ(opened.lines, peer.lines) << round;
        ASSERT_TRUE(SaveSong(song, {opened.header, opened.lines}));
        EXPECT_EQ(ReadSongTail(song).Document().lines,
                  testlines::Tenths({{"12", "one"}, {"56", "two"}, {"56", "three"}}));
        EXPECT_EQ(ReadId3v2(song)->lines, peer.lines) << round;
    }
    const struct {
        const char* name;
        std::vector<CSyncLine> sylt;
    } changed[] = {
        {"a time moved to another tenth",
         testlines::Ms({{1234, "one"}, {5778, "two"}, {5699, "three"}})},
        {"a line fewer", testlines::Ms({{1234, "one"}, {5678, "two"}})},
    };
    const std::string audio = testfiles::Slurp(song).substr(ReadId3v2(song)->size);
    for (const auto& c : changed) {
        CLyricsDocument other;
        other.lines = c.sylt;
        testfiles::Spit(song, RenderId3v2("", other).value() + audio);
        EXPECT_EQ(LoadTimedLyrics(song).lines,
                  testlines::Tenths({{"12", "one"}, {"56", "two"}, {"56", "three"}}))
            << c.name;
    }
}

// Other programs' SYLT frames in every text encoding give every line, and a save writes every
// line back (before, a Latin-1 frame gave its first line and empty ones, which a save then
// wrote over the lyrics).
TEST_F(LyricsSources, SyltFramesInEveryEncodingKeepEveryLine) {
    const auto english =
        testlines::Ms({{1230, "First line"}, {3570, "Second line"}, {6990, "Third line"}});
    auto korean = english;
    korean.push_back({CTime::FromMs(9010), *Utf8ToCp949("넷째 줄")});
    const struct {
        const char* fixture;
        const std::vector<CSyncLine>& lines;
    } cases[] = {
        {"kid3-latin1.id3", english},  {"mutagen-latin1.id3", english},
        {"mutagen-utf16.id3", korean}, {"mutagen-utf16be.id3", korean},
        {"mutagen-utf8.id3", korean},  {"utf16-descriptor-bom.id3", korean},
        {"utf16-no-bom.id3", korean},
    };
    const std::string audio = testfiles::Slurp(kFixtures / "untagged.mp3");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fixture);
        const std::string song = m_dir / "song.mp3";
        testfiles::Spit(song, testfiles::Slurp(kFixtures / "sylt" / c.fixture) + audio);
        const CTimedLyrics opened = LoadTimedLyrics(song);
        EXPECT_EQ(opened.source, LyricsSource::Sylt);
        EXPECT_EQ(opened.lines, c.lines);
        ASSERT_TRUE(SaveSong(song, {opened.header, opened.lines}));
        EXPECT_EQ(ReadId3v2(song)->lines, c.lines);
        EXPECT_EQ(LoadTimedLyrics(song).lines, c.lines);
    }
}

TEST_F(LyricsSources, AnLrcFileBesideTheSongInAnyOfItsSpellings) {
    const struct {
        const char* song;
        const char* lrc;
    } cases[] = {
        {"a.mp3", "a.lrc"},
        {"b.MP3", "b.LRC"},
        {"c.mp3", "c.Lrc"},
        {"d.e.mp3", "d.e.lrc"}, // only the last extension is replaced
        {"noextension", "noextension.lrc"},
    };
    for (const auto& c : cases) {
        const std::string song = Song("id3v1.mp3", c.song);
        Write(c.lrc, "\xEF\xBB\xBF[ti:x]\n[00:02.50]둘\n[00:01.00]하나\n");
        const CTimedLyrics lyrics = LoadTimedLyrics(song);
        EXPECT_EQ(lyrics.source, LyricsSource::Lrc) << c.song;
        EXPECT_EQ(lyrics.lines,
                  testlines::Ms({{1000, *Utf8ToCp949("하나")}, {2500, *Utf8ToCp949("둘")}}))
            << c.song;
    }
}

TEST_F(LyricsSources, NothingWhenNoSourceHoldsLines) {
    const std::string song = Song("untagged.mp3", "song.mp3");
    EXPECT_EQ(LoadTimedLyrics(song).source, LyricsSource::None);
    // A readable .lrc without a single stamped line counts as no source, despite its tag.
    Write("song.lrc", "[ti:only tags]\nno stamps\n");
    EXPECT_EQ(LoadTimedLyrics(song).source, LyricsSource::None);
    // Another base name does not count.
    fs::remove(m_dir / "song.lrc");
    // The .lrc extension replaces .mp3 rather than following it, and letter case may vary in the
    // extension but not in the base name.
    Write("song.mp3.lrc", "[00:01.00]x\n");
    Write("Song.lrc", "[00:01.00]x\n");
    EXPECT_EQ(LoadTimedLyrics(song).source, LyricsSource::None);
    // A song that cannot be read has none, whatever lies beside it.
    Write("gone.lrc", "[00:01.00]x\n");
    EXPECT_EQ(LoadTimedLyrics((m_dir / "gone.mp3").string()).source, LyricsSource::None);
}

TEST_F(LyricsSources, SpecialAndOversizedLrcFilesAreNotRead) {
    const std::string song = Song("untagged.mp3", "song.mp3");
    // A FIFO in the .lrc's place is never waited on; the next spelling is still tried.
    ASSERT_EQ(::mkfifo((m_dir / "song.lrc").c_str(), 0600), 0);
    // Opening a FIFO for reading normally blocks until a writer appears, so a plain open would
    // hang the test here.
    EXPECT_EQ(LoadTimedLyrics(song).source, LyricsSource::None);
    Write("song.LRC", "[00:01.00]x\n");
    EXPECT_EQ(LoadTimedLyrics(song).source, LyricsSource::Lrc);
    // The valid 12-byte line plus kMaxLrcSize blanks is 12 bytes over the limit. The line would
    // parse, so None can come only from the size check.
    Write("song.LRC", "[00:01.00]x\n" + std::string(kMaxLrcSize, ' '));
    EXPECT_EQ(LoadTimedLyrics(song).source, LyricsSource::None);
}

// Opening a song whose lines come from a .lrc beside it: the file's [ti:], [ar:], [al:] and [by:]
// fill the header's empty fields, and a field the song has stays.
TEST_F(LyricsSources, AnLrcFileFillsEmptyFields) {
    const std::string song = Song("untagged.mp3", "titles.mp3");
    CLyricsDocument tagged;
    tagged.header.artist = *Utf8ToCp949("가수");
    testfiles::Spit(song, RenderId3v2("", tagged).value() + testfiles::Slurp(song));
    Write("titles.lrc", "[ti:Björk]\n[ar:다른 가수]\n[by:편집자]\n[00:01.00]하나\n");
    const CTimedLyrics opened = LoadTimedLyrics(song);
    EXPECT_EQ(opened.source, LyricsSource::Lrc);
    EXPECT_EQ(opened.header.title, "Bjork");
    EXPECT_EQ(opened.exact.title, "Björk");
    EXPECT_EQ(opened.header.artist, *Utf8ToCp949("가수"));
    EXPECT_EQ(opened.header.editor, *Utf8ToCp949("편집자"));
}

// The ID3v2 tag's fields fill what the block or the ID3v1 record leaves empty and give the
// whole text of what they hold cut or in their closest CP949 form; a value of their own stays.
TEST(Id3v2Fields, TakenWhereTheOldRecordsHoldLess) {
    const std::string title = "Bohemian Rhapsody (Remastered 2011)";
    const auto record = [](const std::string& titleBytes, const std::string& artistBytes) {
        // Another program's record: the bytes in the slots, no marker.
        std::string r = BuildTagRecord({});
        r.replace(3, 30, (titleBytes + std::string(30, '\0')).substr(0, 30));
        r.replace(33, 30, (artistBytes + std::string(30, '\0')).substr(0, 30));
        return DisplayTagFields(DecodeTagRecord(r));
    };
    const auto ours = [](const std::string& t) {
        CLyricsHeader h;
        h.title = t;
        return DisplayTagFields(DecodeTagRecord(BuildTagRecord(h))).title;
    };
    struct Case {
        const char* name;
        bool fromRecord;
        CLyricsHeader shown;
        CLyricsHeader header; // after
        CLyricsHeader exact;
    };
    const Case cases[] = {
        {"no block, no record",
         false,
         {},
         {.artist = "Bjork", .title = title},
         {.artist = "Björk"}},
        {"our record cut the title",
         true,
         {.artist = "Bjork", .title = ours(title)},
         {.artist = "Bjork", .title = title},
         {.artist = "Björk"}},
        {"another's record, Latin-1 bytes",
         true,
         {.artist = record(title, "Bj\xF6rk").artist, .title = record(title, "").title},
         {.artist = "Bjork", .title = title},
         {.artist = "Björk"}},
        {"the block's closest form",
         false,
         {.artist = "Bjork", .title = title},
         {.artist = "Bjork", .title = title},
         {.artist = "Björk"}},
        {"values of the user's own stay",
         false,
         {.artist = "Other", .title = "Mine"},
         {.artist = "Other", .title = "Mine"},
         {}},
        {"a cut the block did not make stays",
         false,
         {.artist = "Bjork", .title = ours(title)},
         {.artist = "Bjork", .title = ours(title)},
         {.artist = "Björk"}},
    };
    CId3v2Lyrics tag;
    tag.title = title;
    tag.artist = "Björk";
    for (const Case& c : cases) {
        CLyricsHeader header = c.shown;
        CLyricsHeader exact;
        TakeId3v2Fields(tag, c.fromRecord, header, exact);
        EXPECT_EQ(header, c.header) << c.name;
        EXPECT_EQ(exact, c.exact) << c.name;
    }
}
