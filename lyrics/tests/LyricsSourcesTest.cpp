#include "lyrics/LyricsSources.h"
#include "lyrics/CodePage.h"
#include "lyrics/tests/TestFiles.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sys/stat.h>

using namespace lyrics;
namespace fs = std::filesystem;

namespace {

const fs::path kFixtures = VOX_FIXTURES;

class LyricsSources : public ::testing::Test {
protected:
    std::string Song(const std::string& fixture, const std::string& name) {
        fs::copy_file(kFixtures / fixture, m_dir / name);
        return m_dir / name;
    }
    void Write(const std::string& name, const std::string& bytes) {
        testfiles::Spit(m_dir / name, bytes);
    }

    testfiles::TempFolder m_folder;
    const fs::path m_dir = m_folder.path();
};

} // namespace

TEST_F(LyricsSources, TheOwnBlockComesBeforeAnLrcFile) {
    const std::string song = Song("legacy.mp3", "song.mp3");
    Write("song.lrc", "[00:01.00]from the lrc\n");
    const CTimedLyrics lyrics = LoadTimedLyrics(song);
    EXPECT_EQ(lyrics.source, LyricsSource::Block);
    ASSERT_EQ(lyrics.lines.size(), 3u);
    EXPECT_EQ(lyrics.lines[0], (CSyncLine{"10", *Utf8ToCp949("하나 둘 셋")}));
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
        EXPECT_EQ(lyrics.lines, (std::vector<CSyncLine>{{"10", *Utf8ToCp949("하나")},
                                                        {"25", *Utf8ToCp949("둘")}}))
            << c.song;
    }
}

TEST_F(LyricsSources, NothingWhenNoSourceHoldsLines) {
    const std::string song = Song("untagged.mp3", "song.mp3");
    EXPECT_EQ(LoadTimedLyrics(song).source, LyricsSource::None);
    Write("song.lrc", "[ti:only tags]\nno stamps\n");
    EXPECT_EQ(LoadTimedLyrics(song).source, LyricsSource::None);
    // Another base name does not count.
    fs::remove(m_dir / "song.lrc");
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
    EXPECT_EQ(LoadTimedLyrics(song).source, LyricsSource::None);
    Write("song.LRC", "[00:01.00]x\n");
    EXPECT_EQ(LoadTimedLyrics(song).source, LyricsSource::Lrc);
    Write("song.LRC", "[00:01.00]x\n" + std::string(kMaxLrcSize, ' '));
    EXPECT_EQ(LoadTimedLyrics(song).source, LyricsSource::None);
}
