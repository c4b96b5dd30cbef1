// Reading and rendering the ID3v2 tag at a song's start. Tags are made with TagLib's own Tag
// class, apart from the code under test, which only walks frames.
#include "lyrics/Id3v2Tag.h"
#include "lyrics/tests/Lines.h"

#include "lyrics/CodePage.h"
#include "lyrics/LyricsSources.h"
#include "lyrics/SongFile.h"

#include "lyrics/tests/TestFiles.h"

#include <taglib/attachedpictureframe.h>
#include <taglib/commentsframe.h>
#include <taglib/id3v2tag.h>
#include <taglib/privateframe.h>
#include <taglib/relativevolumeframe.h>
#include <taglib/synchronizedlyricsframe.h>
#include <taglib/textidentificationframe.h>
#include <taglib/unsynchronizedlyricsframe.h>

#include <gtest/gtest.h>

#include <filesystem>

using namespace lyrics;
namespace ID3v2 = TagLib::ID3v2;
using TagLib::ByteVector;
using TagLib::String;

namespace {

// The fixtures are only read. A test that needs a changed or broken file writes its own into a
// TempFolder, so the shared songs stay the same for the next test.
const std::filesystem::path kFixtures = VOX_FIXTURES;

// value() throws when no converted text came back, so a test string that CP949 cannot hold stops
// the test instead of being compared as wrong bytes.
std::string Cp949(std::string_view utf8) {
    return Utf8ToCp949(utf8).value();
}

// A text of the suite's bytes as TagLib holds a Latin-1 marked frame's text.
String Latin1(std::string_view bytes) {
    // Each byte becomes the character of the same number, so rendering the text as Latin-1 gives
    // the CP949 bytes back: 가 is B0 A1 in CP949 and is held here as U+00B0 U+00A1. Passing the
    // Korean text as Unicode would not do, since TagLib turns a Latin-1 frame into a Unicode one
    // when its text has characters beyond Latin-1.
    return String(ByteVector(bytes.data(), static_cast<unsigned int>(bytes.size())),
                  String::Latin1);
}

// Takes over the frames: the local tag deletes them when it goes out of scope, so each must come
// fresh from new and must not be used after the call. Rendering as 2.3 also makes TagLib rewrite
// what that version lacks, such as UTF-8 text, which becomes UTF-16.
std::string TagOf(std::initializer_list<ID3v2::Frame*> frames, ID3v2::Version version = ID3v2::v3) {
    ID3v2::Tag tag;
    for (ID3v2::Frame* frame : frames)
        tag.addFrame(frame);
    const ByteVector bytes = tag.render(version);
    // The length is passed along because the tag holds zero bytes, in its header for one, where a
    // plain C string would end.
    return std::string(bytes.data(), bytes.size());
}

ID3v2::Frame* Text(const char* id, const String& text, String::Type encoding) {
    // Exactly four bytes are taken from the name, so a shorter one must not be passed. The caller
    // owns the frame until TagOf adds it to a tag.
    auto* frame = new ID3v2::TextIdentificationFrame(ByteVector(id, 4), encoding);
    frame->setText(text);
    return frame;
}

ID3v2::Frame* Sylt(const char* language, ID3v2::SynchronizedLyricsFrame::TimestampFormat format,
                   std::initializer_list<std::pair<unsigned int, String>> entries,
                   String::Type encoding = String::UTF16) {
    auto* frame = new ID3v2::SynchronizedLyricsFrame(encoding);
    frame->setLanguage(ByteVector(language, 3));
    frame->setTimestampFormat(format);
    ID3v2::SynchronizedLyricsFrame::SynchedTextList list;
    // The entries go in as listed, unsorted, so a test can store times out of order and check that
    // the reading sorts them.
    for (const auto& [time, text] : entries)
        list.append({time, text});
    frame->setSynchedText(list);
    return frame;
}

constexpr auto kMs = ID3v2::SynchronizedLyricsFrame::AbsoluteMilliseconds;
// The same stored number means another moment in each unit: 100 is a tenth of a second in
// milliseconds, but about 2.6 s when it counts MPEG frames of 44.1 kHz layer III.
constexpr auto kFrames = ID3v2::SynchronizedLyricsFrame::AbsoluteMpegFrames;

TEST(Id3v2Tag, TitlesMarkedLatin1ReadAsCp949OnlyWhenTheyAreKorean) {
    struct Case {
        const char* name;
        String text;
        String::Type encoding;
        std::string shown; // UTF-8
    };
    // The accented names fail as Korean for different reasons. Café ends in E9, a CP949 lead byte
    // with no trail byte after it. In Björk, F6 is followed by the letter r (72), and leads that
    // high take trail bytes from A1 up. Ålesund does form a valid pair, so validity alone cannot
    // decide. The UTF-16 cases show that text marked as Unicode is taken as it stands.
    const Case cases[] = {
        {"CP949 marked Latin-1", Latin1(Cp949("사랑의 노래")), String::Latin1, "사랑의 노래"},
        {"CP949 with ASCII", Latin1(Cp949("Love 사랑해 (Live)")), String::Latin1,
         "Love 사랑해 (Live)"},
        {"Latin-1 ending in an accent", String("Café", String::UTF8), String::Latin1, "Café"},
        // Å followed by an ASCII letter is a valid CP949 character, but no Korean text.
        {"Latin-1 valid as CP949", String("Ålesund", String::UTF8), String::Latin1, "Ålesund"},
        {"Latin-1 inside a word", String("Björk", String::UTF8), String::Latin1, "Björk"},
        {"ASCII", String("Plain"), String::Latin1, "Plain"},
        {"UTF-16", String("노래", String::UTF8), String::UTF16, "노래"},
        {"UTF-16 holding Latin-1 letters", String("Ålesund", String::UTF8), String::UTF16,
         "Ålesund"},
    };
    for (const Case& c : cases) {
        // Title and artist carry the same text, so both fields must apply the same rule. The audio
        // is left empty because text fields do not depend on the stream.
        const auto read = ParseId3v2(
            TagOf({Text("TIT2", c.text, c.encoding), Text("TPE1", c.text, c.encoding)}), "");
        ASSERT_TRUE(read) << c.name;
        EXPECT_EQ(read->title, c.shown) << c.name;
        EXPECT_EQ(read->artist, c.shown) << c.name;
    }
}

TEST(Id3v2Tag, ReadsTheTextFields) {
    auto* comment = new ID3v2::CommentsFrame(String::UTF16);
    comment->setLanguage("kor");
    comment->setText(String("좋은 곡", String::UTF8));
    auto* described = new ID3v2::CommentsFrame(String::Latin1);
    described->setLanguage("eng");
    described->setDescription("iTunNORM");
    described->setText("00000 0000");
    // The described comment goes in first, so a reader that took the first comment frame would
    // return its digits and fail. The date is longer than a year, and rendering as 2.3 splits it
    // into a year and a day frame; only 2003 may come back. The genre is stored as a number in
    // brackets and must be read as its name.
    const std::string tag = TagOf({Text("TALB", Latin1(Cp949("첫 앨범")), String::Latin1),
                                   Text("TDRC", "2003-05-01", String::Latin1),
                                   Text("TCON", "(116)", String::Latin1), described, comment});
    const auto read = ParseId3v2(tag, "");
    ASSERT_TRUE(read);
    EXPECT_EQ(read->version, 3u);
    // The size covers the whole rendered tag: its ten header bytes, the frames and any padding
    // TagLib adds after them.
    EXPECT_EQ(read->size, static_cast<std::int64_t>(tag.size()));
    EXPECT_EQ(read->album, "첫 앨범");
    EXPECT_EQ(read->year, "2003");
    EXPECT_EQ(read->genre, "Ballad");
    EXPECT_EQ(read->comment, "좋은 곡"); // not the described one before it
    EXPECT_FALSE(read->hasSyncedLyrics);
    EXPECT_FALSE(read->hasPlainLyrics);
}

TEST(Id3v2Tag, SyncedLyricsInEitherTimeUnit) {
    // Only the MPEG frames case needs this stream, to learn how long a frame lasts. The
    // millisecond cases get it too and must not be changed by it.
    const std::string audio = testfiles::Slurp(kFixtures / "untagged.mp3");
    // 44.1 kHz MPEG-1 layer III: 1152 samples a frame, 26.12 ms.
    struct Case {
        const char* name;
        std::string tag;
        std::vector<CSyncLine> lines;
    };
    using testlines::Ms;
    // Frame times are cut to whole milliseconds, not rounded: 383 frames × 1152 samples / 44100 Hz
    // is 10004.9 ms and is expected as 10004. Entries come back sorted by time, and a character
    // CP949 lacks becomes a question mark. In the syllable case a line takes the time of its first
    // piece, and the line break at the head of a later piece starts the next line, so "Hel" and
    // "lo" become one line at 1000.
    const Case cases[] = {
        {"milliseconds, Korean chosen over the first, kept exactly",
         TagOf({Sylt("eng", kMs, {{1000, "one"}}),
                Sylt("kor", kMs, {{12345, String("둘째", String::UTF8)}, {0, "first"}})}),
         Ms({{0, "first"}, {12345, Cp949("둘째")}})},
        {"MPEG frames", TagOf({Sylt("eng", kFrames, {{100, "a"}, {383, "b"}})}),
         Ms({{2612, "a"}, {10004, "b"}})},
        {"no Korean: the first", TagOf({Sylt("eng", kMs, {{567, "x"}}), Sylt("jpn", kMs, {})}),
         Ms({{567, "x"}})},
        {"CP949 marked Latin-1",
         TagOf({Sylt("kor", kMs, {{2000, Latin1(Cp949("가사 한 줄"))}}, String::Latin1)}),
         Ms({{2000, Cp949("가사 한 줄")}})},
        {"characters CP949 lacks",
         TagOf({Sylt("kor", kMs, {{2000, String("Ça 노래", String::UTF8)}})}),
         Ms({{2000, "?a " + Cp949("노래")}})},
        {"timed syllables joined into lines",
         TagOf({Sylt("kor", kMs, {{1000, "Hel"}, {1500, "lo"}, {2000, "\nwor"}, {2500, "ld\n"}})}),
         Ms({{1000, "Hello"}, {2000, "world"}})},
    };
    for (const Case& c : cases) {
        const auto read = ParseId3v2(c.tag, audio);
        ASSERT_TRUE(read) << c.name;
        EXPECT_TRUE(read->hasSyncedLyrics) << c.name;
        EXPECT_EQ(read->lines, c.lines) << c.name;
    }
    // Without the stream, frames cannot be turned into time.
    EXPECT_FALSE(ParseId3v2(cases[1].tag, "")->hasSyncedLyrics);
}

TEST(Id3v2Tag, PlainLyricsEndLinesInCrLf) {
    auto* uslt = new ID3v2::UnsynchronizedLyricsFrame(String::UTF8);
    uslt->setLanguage("kor");
    uslt->setText(String("첫 줄\n둘째 줄\r\n셋째", String::UTF8));
    // Rendered as 2.4 so that the frame stays UTF-8, which 2.3 does not have. The text mixes a
    // lone LF with a CR LF: the first must gain a CR, and the second must not get another.
    const auto read = ParseId3v2(TagOf({uslt}, ID3v2::v4), "");
    ASSERT_TRUE(read);
    EXPECT_EQ(read->version, 4u);
    EXPECT_TRUE(read->hasPlainLyrics);
    EXPECT_EQ(read->plainText, Cp949("첫 줄\r\n둘째 줄\r\n셋째"));
}

// A reading of some parts gives those parts as the whole reading does, and nothing of the others.
TEST(Id3v2Tag, PartsReadAsTheWholeTagReadsThem) {
    // Builds new frames on each call, since TagOf deletes the ones it is given. The tag holds text
    // fields, synced lyrics and plain lyrics together, so that leaving out one part can be told
    // from its being absent.
    const auto tagOf = [](ID3v2::Version version) {
        auto* comment = new ID3v2::CommentsFrame(String::UTF16);
        comment->setLanguage("kor");
        comment->setText(String("좋은 곡", String::UTF8));
        auto* uslt = new ID3v2::UnsynchronizedLyricsFrame(String::UTF16);
        uslt->setLanguage("kor");
        uslt->setText(String("가사", String::UTF8));
        return TagOf({Text("TIT2", Latin1(Cp949("봄 노래")), String::Latin1),
                      Text("TPE1", "Artist", String::UTF16), Text("TALB", "Album", String::Latin1),
                      Text("TCON", "(13)", String::Latin1), comment, uslt,
                      Sylt("kor", kMs, {{1000, String("하나", String::UTF8)}, {2000, "two"}}),
                      Text("TDRC", "1999", String::Latin1)}, // written as TYER into 2.3
                     version);
    };
    for (const ID3v2::Version version : {ID3v2::v3, ID3v2::v4}) {
        const std::string tag = tagOf(version);
        // Makes sure the two rounds really differ: the year sits under another frame name in each
        // version, and the reader has to find it under both.
        ASSERT_NE(tag.find(version == ID3v2::v3 ? "TYER" : "TDRC"), std::string::npos);
        const auto whole = ParseId3v2(tag, "");
        ASSERT_TRUE(whole);
        ASSERT_EQ(whole->year, "1999");
        // Every part must be there in the whole reading. Otherwise an empty field would match a
        // left-out one below, and the comparison would prove nothing.
        ASSERT_TRUE(whole->hasSyncedLyrics && whole->hasPlainLyrics && !whole->title.empty());
        // Three bits give all eight combinations, from nothing (0) to everything (7). What to
        // expect is taken from the named members of parts, so it does not depend on which bit set
        // which member.
        for (unsigned mask = 0; mask < 8; ++mask) {
            const CId3v2Parts parts{(mask & 1) != 0, (mask & 2) != 0, (mask & 4) != 0};
            const auto read = ParseId3v2(tag, "", parts);
            ASSERT_TRUE(read) << mask;
            // Starts as a copy of the whole reading and loses what was not asked for. Version and
            // size are not cleared, so they must be reported even when no part is wanted.
            CId3v2Lyrics expected = *whole;
            if (!parts.textFields)
                expected.title = expected.artist = expected.album = expected.year = expected.genre =
                    expected.comment = "";
            if (!parts.syncedLyrics) {
                expected.hasSyncedLyrics = false;
                expected.lines.clear();
            }
            if (!parts.plainLyrics) {
                expected.hasPlainLyrics = false;
                expected.plainText.clear();
            }
            EXPECT_EQ(read->version, expected.version);
            EXPECT_EQ(read->size, expected.size);
            // The extra parentheses keep the commas inside the braces from being taken as
            // separators of the macro's arguments.
            EXPECT_EQ((std::vector<std::string>{read->title, read->artist, read->album, read->year,
                                                read->genre, read->comment}),
                      (std::vector<std::string>{expected.title, expected.artist, expected.album,
                                                expected.year, expected.genre, expected.comment}))
                << "version " << version << ", parts " << mask;
            EXPECT_EQ(read->hasSyncedLyrics, expected.hasSyncedLyrics) << mask;
            EXPECT_EQ(read->lines, expected.lines) << mask;
            EXPECT_EQ(read->hasPlainLyrics, expected.hasPlainLyrics) << mask;
            EXPECT_EQ(read->plainText, expected.plainText) << mask;
        }
    }
}

TEST(Id3v2Tag, HeadsThatAreNoTag) {
    const std::string tag = TagOf({Text("TIT2", "t", String::Latin1)});
    EXPECT_EQ(Id3v2TagSize(tag), static_cast<std::int64_t>(tag.size()));
    EXPECT_EQ(Id3v2TagSize(""), 0);
    EXPECT_EQ(Id3v2TagSize("ID3"), 0);
    // The size bytes of a tag carry seven bits each, so their top bit must be clear; here the
    // first is 80. The explicit length of 10 keeps the zero bytes in the string.
    EXPECT_EQ(Id3v2TagSize(std::string("ID3\x03\0\0\x80\0\0\0", 10)), 0); // not synchsafe
    EXPECT_EQ(Id3v2TagSize(std::string("ID3\x05\0\0\0\0\0\x10", 10)), 0); // unknown version
    EXPECT_EQ(Id3v2TagSize(testfiles::Slurp(kFixtures / "untagged.mp3")), 0);

    testfiles::TempFolder dir;
    // A tag claiming more bytes than the file holds is no tag.
    testfiles::Spit(dir.path() / "cut.mp3", tag.substr(0, tag.size() - 1));
    EXPECT_FALSE(ReadId3v2((dir.path() / "cut.mp3").string()));
    EXPECT_FALSE(ReadId3v2((dir.path() / "missing.mp3").string()));
    // Nor is one claiming more than a tag is read for, however large the file.
    const auto huge = dir.path() / "huge.mp3";
    // The size bytes 20 00 00 01 mean 0x20 << 21, which is 64 MiB, plus 1. With the ten header
    // bytes the tag claims 64 MiB + 11. Id3v2TagSize still reports that number; it is ReadId3v2
    // that refuses it.
    const std::string hugeHead("ID3\x03\0\0\x20\0\0\x01", 10);
    EXPECT_EQ(Id3v2TagSize(hugeHead), (std::int64_t{64} << 20) + 11);
    testfiles::Spit(huge, hugeHead);
    // Grown to 80 MiB, the file is longer than the tag claims to be, so the refusal must come from
    // the size limit and not from a cut-off file.
    std::filesystem::resize_file(huge, std::uintmax_t{80} << 20);
    EXPECT_FALSE(ReadId3v2(huge.string()));
    EXPECT_FALSE(ReadId3v2((kFixtures / "untagged.mp3").string()));
    const auto front = ReadId3v2((kFixtures / "id3v2.mp3").string());
    ASSERT_TRUE(front);
    EXPECT_EQ(front->title, "Front Title");
    EXPECT_EQ(front->artist, "Front Artist");

    // An extended header claiming more than the whole tag: nothing is read beyond the tag.
    std::string extended("ID3\x03\0\x40\0\0\0\x20", 10);
    // The six header bytes and 26 filler bytes make up exactly the 32 (0x20) that the tag header
    // declares. The flag 40 announces an extended header, whose own size field is all FF.
    extended += std::string("\xFF\xFF\xFF\xFF\0\0", 6) + std::string(26, '\xFF');
    const auto read = ParseId3v2(extended, "");
    ASSERT_TRUE(read);
    EXPECT_EQ(read->title, "");
}

TEST(Id3v2Tag, ShownTitlesComeFromTheSuiteFirst) {
    testfiles::TempFolder dir;
    const std::filesystem::path korean = dir.path() / "korean.mp3";
    // This song has a tag of CP949 text marked Latin-1 and no block of the suite, so its titles
    // can come from the ID3v2 tag alone.
    testfiles::Spit(korean, TagOf({Text("TIT2", Latin1(Cp949("봄 노래")), String::Latin1),
                                   Text("TPE1", Latin1(Cp949("김가수")), String::Latin1)}) +
                                testfiles::Slurp(kFixtures / "untagged.mp3"));
    struct Titles {
        std::string title, artist, album;
        bool operator==(const Titles&) const = default;
    };
    struct Case {
        std::filesystem::path song;
        Titles titles;
    };
    const Case cases[] = {
        {kFixtures / "legacy.mp3", {"시험 노래", "김가수", "첫 앨범"}},
        {kFixtures / "id3v2-legacy.mp3", {"시험 노래", "김가수", "첫 앨범"}}, // block over ID3v2
        {kFixtures / "id3v1.mp3", {"Other Title", "Other Artist", "Other Album"}},
        {kFixtures / "id3v2.mp3", {"Front Title", "Front Artist", ""}},
        {korean, {"봄 노래", "김가수", ""}},
        {kFixtures / "untagged.mp3", {}},
    };
    for (const Case& c : cases) {
        const std::string path = c.song.string();
        const CLyricsHeader h = LoadTimedLyrics(path).header;
        // The header holds its texts in CP949, so they are turned into UTF-8 to match the expected
        // strings. Comparing all three as one value shows the whole set when one differs.
        EXPECT_EQ((Titles{Cp949ToUtf8(h.title), Cp949ToUtf8(h.artist), Cp949ToUtf8(h.album)}),
                  c.titles)
            << path;
    }
}

// A tag with the given frames' bytes: header (version, flags) and a synchsafe size.
std::string RawTag(char version, char flags, const std::string& frames) {
    // The text starts as a std::string because adding a char to a bare literal would move a
    // pointer. The zero after the version is the revision byte.
    std::string tag = std::string("ID3") + version + '\0' + flags;
    // Writes the length in four groups of seven bits, highest first: 200 bytes become 00 00 01 48.
    // The ten header bytes are not counted, as the format asks.
    for (int shift = 21; shift >= 0; shift -= 7)
        tag += static_cast<char>((frames.size() >> shift) & 0x7F);
    return tag + frames;
}

TEST(Id3v2Tag, RenderedTagsTheFramesCannotAllBeToldApartAreKept) {
    CLyricsDocument doc;
    doc.header.title = "New";
    doc.lines = testlines::Tenths({{"10", "line"}});
    const std::string title = TagOf({Text("TIT2", "Old", String::Latin1)});
    const std::string frame = title.substr(10, 14); // TIT2, 4 size bytes, 2 flags, 4 of text
    ASSERT_TRUE(frame.starts_with("TIT2"));
    // Both must come back byte for byte, without the new title from doc: the save leaves such a
    // tag alone instead of risking frames it cannot separate.
    const std::string kept[] = {
        RawTag(3, 0, frame + "\x01garbage"), // bytes after the frames that are no frame
        RawTag(4, '\x80', frame),            // 2.4 with every frame unsynchronised
    };
    for (const std::string& old : kept)
        EXPECT_EQ(RenderId3v2(old, doc), old);

    // A 2.2 tag becomes 2.4, with the frames TagLib carries over.
    const std::string v22 = RawTag(
        2, 0, std::string("TT2\0\0\x04\0Old", 10) + std::string("TCM\0\0\x09\0Composer", 15));
    // Frames of 2.2 have three-letter names, three size bytes and no flags, so the title takes 3 +
    // 3 + 4 = 10 bytes and the composer 3 + 3 + 9 = 15. After the save they must stand under
    // four-letter names, with the title replaced.
    const auto rendered = RenderId3v2(v22, doc);
    ASSERT_TRUE(rendered);
    const auto read = ParseId3v2(*rendered, "");
    ASSERT_TRUE(read);
    EXPECT_EQ(read->version, 4u);
    EXPECT_EQ(read->title, "New");
    EXPECT_NE(rendered->find("TCOM"), std::string::npos);
    EXPECT_EQ(rendered->find("TT2"), std::string::npos);
}

// A frame TagLib cannot read as what its name says (here an encrypted SYLT) is another
// program's: not read, and kept as it is by a save.
TEST(Id3v2Tag, FramesTagLibCannotReadAreKeptUnread) {
    std::string tag = TagOf({Sylt("kor", kMs, {{1000, "secret"}})});
    ASSERT_EQ(tag.substr(10, 4), "SYLT");
    // The tag header takes 10 bytes and the frame's flags are its ninth and tenth bytes, so index
    // 19 is the second flag byte. The lyrics themselves stay readable; only the flag says
    // otherwise.
    tag[10 + 9] = '\x40'; // 2.3's encryption flag
    const auto read = ParseId3v2(tag, "");
    ASSERT_TRUE(read);
    EXPECT_FALSE(read->hasSyncedLyrics);

    CLyricsDocument doc;
    doc.lines = testlines::Tenths({{"10", "a"}});
    const auto rendered = RenderId3v2(tag, doc);
    ASSERT_TRUE(rendered);
    // Reads the frame's size from its two low bytes, which is enough for a frame this small. In
    // 2.3 these are plain big-endian bytes, not groups of seven bits.
    const std::size_t size =
        (static_cast<unsigned char>(tag[16]) << 8) | static_cast<unsigned char>(tag[17]);
    // The search covers the ten bytes of frame header and the whole body, so a changed flag or
    // size would also fail it.
    EXPECT_NE(rendered->find(tag.substr(10, 10 + size)), std::string::npos);
    // The saved tag now has two SYLT frames, and the reading must pass over the encrypted one and
    // return the new lines. They are read without a stream, so they must have been stored in
    // milliseconds.
    EXPECT_EQ(ParseId3v2(*rendered, "")->lines, doc.lines);
}

} // namespace
