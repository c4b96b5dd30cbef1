// Runs the built liro on generated files and compares bytes.

#include "LiroRun.h"

#include "lyrics/CodePage.h"
#include "lyrics/Id3v2Tag.h"
#include "lyrics/LyricsSources.h"
#include "lyrics/Markup.h"
#include "lyrics/SongFile.h"
#include "lyrics/tests/Lines.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <sys/stat.h>

using namespace lyrics;

namespace fs = std::filesystem;

namespace {

using lirotest::kFixtures;
using lirotest::Result;
using testfiles::Slurp;
using testfiles::Spit;

// The untagged fixture's JSON line when nothing is stored in it.
const std::string kUntaggedShow =
    R"({"tagged":false,"audio_length":16508,"tag":null,"block":false,)"
    R"("header":null,"lines":[],"unsynced":null})"
    "\n";

// The raw string leaves \r\n as a JSON escape, so it is liro's JSON reader that turns it into a
// line break. Starts are strings of tenths of a second: "12" is shown as 1200 ms and "250" means
// 25 s.
const std::string kDocument =
    R"({"header":{"artist":"가수","title":"새 노래","album":"앨범","year":"2003","genre":"Ballad",)"
    R"("comment":"하나\r\n둘","editor":"편집자","artist_url":"http://x/"},)"
    R"("lines":[{"start":"12","text":"첫 줄"},{"start":"250","text":"<b>둘째</b> 줄"}]})";

using Liro = lirotest::LiroFolder;
using lyrics::SaveFailure;
using lyrics::SaveFailureText;

} // namespace

// A single song prints without the "file" and "source" keys that a folder or several songs get, so
// the two forms of output are checked in separate tests.
TEST_F(Liro, ShowsFilesAsTheLibraryReadsThem) {
    EXPECT_EQ(Run({"show", kFixtures / "untagged.mp3"}).out, kUntaggedShow);

    // "tag" holds the raw ID3v1 fields with their padding: in CP949 the title is 9 bytes of
    // prefix, 9 of text and 12 spaces, which fills the 30-byte field. "header" comes from the
    // block, without prefix or padding. The audio length equals the untagged song's, so block and
    // tag are not counted in it.
    const Result legacy = Run({"show", kFixtures / "legacy.mp3"});
    EXPECT_EQ(legacy.code, 0);
    EXPECT_EQ(
        legacy.out,
        R"({"tagged":true,"audio_length":16508,"tag":{"title":"[VOXLIRO]시험 노래)" +
            std::string(12, ' ') +
            R"(",)"
            R"("artist":"김가수                        ","album":"첫 앨범                       ",)"
            R"("year":"2002","comment":"첫째 줄\r\n둘째 줄)" +
            std::string(12, ' ') +
            R"(","track":0,)"
            R"("genre":"Ballad"},"block":true,"header":{"artist":"김가수","title":"시험 노래",)"
            R"("album":"첫 앨범","year":"2002","genre":"Ballad","comment":"첫째 줄\r\n둘째 줄",)"
            R"("editor":"편집자","artist_url":"http://example.com/"},"lines":[{"start":"10","ms":1000,)"
            R"("text":"하나 둘 셋"},{"start":"25","ms":2500,"text":"<b>굵은</b> 가사"},)"
            R"({"start":"41","ms":4100,"text":"마지막 줄"}],"unsynced":null})"
            "\n");

    // With one song the failure goes to standard error and standard output stays empty. With
    // several songs the same failure is a JSON line on standard output.
    const Result missing = Run({"show", m_dir / "missing.mp3"});
    EXPECT_EQ(missing.code, 1);
    EXPECT_EQ(missing.out, "");
    EXPECT_EQ(missing.err, "liro: " + (m_dir / "missing.mp3").string() + ": not a readable file\n");
}

// Many songs in one run: a folder is searched for songs (any letter case of .mp3, in
// subfolders too, in path order), each gets one line naming its file and where its lines came
// from, and a song that cannot be read gets a line of its own and the exit status 1.
TEST_F(Liro, ShowsManySongsAndFolders) {
    fs::create_directories(m_dir / "album" / "disc 2");
    const auto put = [this](const fs::path& to, const char* fixture) {
        fs::copy_file(kFixtures / fixture, m_dir / to);
    };
    put("album/a.mp3", "legacy.mp3");
    put("album/disc 2/b.MP3", "untagged.mp3");
    // An .lrc file with the song's stem beside it supplies the lines when the song itself has
    // none; c.mp3 has no such file and shows "none".
    Write("album/disc 2/b.lrc", "[00:01.00]하나\n");
    put("album/c.mp3", "untagged.mp3");
    Write("album/notes.txt", "not a song");
    put("album/\xFF.mp3", "untagged.mp3");
    put("album/q\"\\\x01\xE2\x82.mp3", "untagged.mp3"); // quote, backslash, control, cut

    // Counts only text that ends in a newline. A last line without one would be dropped here, and
    // the size check below would then fail.
    const auto linesOf = [](const std::string& out) {
        std::vector<std::string> lines;
        for (std::size_t at = 0, end; (end = out.find('\n', at)) != std::string::npos; at = end + 1)
            lines.push_back(out.substr(at, end - at));
        return lines;
    };
    const std::string album = m_dir / "album";
    // The order is by the bytes of the path below the folder: a, c, "disc 2/b", q, then the name
    // starting with 0xFF. That order fixes the indexes used below, and notes.txt gets no line.
    const Result folder = Run({"show", album});
    ASSERT_EQ(folder.code, 0) << folder.err;
    const std::vector<std::string> lines = linesOf(folder.out);
    // An ASSERT rather than an EXPECT, because the checks below index up to lines[4].
    ASSERT_EQ(lines.size(), 5u) << folder.out;
    // Builds the start of a song's line. Where the rest does not matter it is compared with
    // rfind(prefix, 0), which can match only at position 0 and so tests for a prefix.
    const auto head = [&album](const std::string& name) {
        return R"({"file":")" + album + "/" + name + R"(","tagged":)";
    };
    EXPECT_EQ(lines[0].rfind(head("a.mp3") + "true", 0), 0u) << lines[0];
    EXPECT_NE(
        lines[0].find(R"("source":"block","lines":[{"start":"10","ms":1000,"text":"하나 둘 셋"})"),
        std::string::npos);
    EXPECT_EQ(lines[1], head("c.mp3") +
                            R"(false,"audio_length":16508,"tag":null,"block":false,)"
                            R"("header":null,"source":"none","lines":[],"unsynced":null})");
    EXPECT_EQ(
        lines[2],
        head("disc 2/b.MP3") +
            R"(false,"audio_length":16508,"tag":null,"block":false,)"
            R"("header":null,"source":"lrc","lines":[{"start":"10","ms":1000,"text":"하나"}],"unsynced":null})");
    // Names are escaped as JSON asks; what is not UTF-8 in them shows as one U+FFFD a sequence.
    EXPECT_EQ(lines[3].rfind(head(R"(q\"\\\u0001)"
                                  "\xEF\xBF\xBD.mp3"),
                             0),
              0u)
        << lines[3];
    EXPECT_EQ(lines[4].rfind(head("\xEF\xBF\xBD.mp3"), 0), 0u) << lines[4];

    // Files and folders mixed; an unreadable one does not stop the others.
    const Result mixed = Run({"show", m_dir / "missing.mp3", album + "/c.mp3"});
    // The exit status covers the whole run, so one bad song makes it 1 although c.mp3 is printed
    // just as in the folder run. The path has to be spelled as album + "/c.mp3" for the two lines
    // to be equal.
    EXPECT_EQ(mixed.code, 1);
    EXPECT_EQ(linesOf(mixed.out),
              (std::vector<std::string>{R"({"file":")" + (m_dir / "missing.mp3").string() +
                                            R"(","error":"not a readable file"})",
                                        lines[1]}));
}

// Ties three commands together: the saved file must be a new ID3v2 tag, the old audio, the block
// made from what compose prints, and the 128 bytes tag prints. A change to how save builds either
// trailing part must show in compose or tag too.
TEST_F(Liro, SaveWritesWhatComposeAndTagPrint) {
    const std::string song = Copy("id3v2.mp3");
    const std::string audio = Slurp(song);
    const std::string doc = Write("doc.json", kDocument);

    const Result saved = Run({"save", song, doc});
    EXPECT_EQ(saved.code, 0) << saved.err;
    EXPECT_EQ(saved.out, song + " 로 저장하였습니다.\n");
    const Result markup = Run({"compose", doc});
    const Result tag = Run({"tag", doc});
    // An ID3v1 tag is exactly 128 bytes, so this also shows that the command adds no newline to
    // its binary output.
    ASSERT_EQ(tag.out.size(), 128u);
    // The ID3v2 tag in front is written anew; the audio after it stays.
    const std::string now = Slurp(song);
    // The old and new ID3v2 tags may differ in size, so each file is cut by its own tag's size
    // before the audio is compared.
    const auto oldTag = static_cast<std::size_t>(Id3v2TagSize(audio));
    const auto newTag = static_cast<std::size_t>(Id3v2TagSize(now));
    ASSERT_GT(newTag, 0u);
    EXPECT_EQ(ReadId3v2(song)->title, "새 노래");
    EXPECT_EQ(now.substr(newTag),
              audio.substr(oldTag) + lyrics::WrittenBlock(markup.out) + tag.out);
    // The markup is CP949, where each of these Hangul syllables takes two bytes: 6 + 8 + 8 for the
    // opening tags, 4 for the name and 9 for the closing tag make 35.
    EXPECT_EQ(markup.out.substr(0, 35), *Utf8ToCp949("<liro><header><artist>가수</artist>"));

    // What show prints of it reads back as the same document.
    const Result shown = Run({"show", song});
    EXPECT_NE(shown.out.find(R"("header":{"artist":"가수","title":"새 노래")"), std::string::npos);
    EXPECT_NE(shown.out.find(R"("lines":[{"start":"12","ms":1200,"text":"첫 줄"},{"start":"250")"),
              std::string::npos);
    // The audio length counts the ID3v2 tag in front but not the block and ID3v1 tag behind, hence
    // new tag size plus old file size minus old tag size.
    EXPECT_NE(
        shown.out.find(R"("audio_length":)" + std::to_string(newTag + audio.size() - oldTag) + ","),
        std::string::npos);

    // A song without an ID3v2 tag gets one, unless told not to.
    for (const bool add : {true, false}) {
        // A fresh copy for each pass, removed at the end of it; otherwise the second pass would
        // start with the ID3v2 tag the first one added.
        const std::string bare = Copy("untagged.mp3");
        const std::vector<std::string> args =
            add ? std::vector<std::string>{"save", bare, doc}
                : std::vector<std::string>{"save", "--no-id3v2", bare, doc};
        EXPECT_EQ(Run(args).code, 0);
        EXPECT_EQ(ReadId3v2(bare).has_value(), add);
        fs::remove(bare);
    }

    // Lines from the first untimed one on are left out, and the message says how many.
    const std::string gap =
        Write("gap.json", R"({"lines":[{"start":"1","text":"a"},{"start":"","text":"b"},)"
                          R"({"start":"30","text":"c"},{"start":"","text":"d"}]})");
    const Result partly = Run({"save", song, gap});
    EXPECT_EQ(partly.code, 0) << partly.err;
    EXPECT_EQ(partly.out.rfind(song + " 로 저장하였습니다.\n시작시간이 없는 2번째 줄부터 3줄은 "
                                      "저장하지 않았습니다.",
                               0),
              0u)
        << partly.out;
    EXPECT_EQ(lyrics::ReadSongTail(song).Document().lines.size(), 1u);

    // A name CP949 cannot hold: whole in the ID3v2 tag, its closest form in the block, and the
    // message says so once.
    const std::string foreign =
        Write("foreign.json",
              R"({"header":{"artist":"Björk","title":"Café"},"lines":[{"start":"1","text":"a"}]})");
    const Result named = Run({"save", song, foreign});
    // Comparing the whole output shows that both fields share one sentence instead of getting one
    // each.
    EXPECT_EQ(named.out, song + " 로 저장하였습니다.\nheader.artist, header.title: 가사 블록과 "
                                "ID3v1 태그에는 CP949에 없는 글자를 가장 가까운 글자로 바꿔 "
                                "저장했습니다. ID3v2 태그에는 그대로 저장했습니다.\n");
    EXPECT_EQ(ReadId3v2(song)->artist, "Björk");
    EXPECT_EQ(ReadId3v2(song)->title, "Café");
    EXPECT_EQ(lyrics::ReadSongTail(song).Document().header.artist, "Bjork");
}

TEST_F(Liro, ParseReadsFilesAndStandardInput) {
    // The block's text is raw CP949, so it goes to parse unconverted, once through a file and once
    // through standard input.
    const std::string block = ReadSongTail(kFixtures / "legacy.mp3").blockText;
    const std::string file = Write("block.txt", block);
    const Result fromFile = Run({"parse", file});
    const Result fromStdin = Run({"parse"}, block);
    EXPECT_EQ(fromFile.code, 0);
    EXPECT_EQ(fromFile.out, fromStdin.out);
    // The output is UTF-8, where the three syllables take 9 bytes: 21 before the name, 9 for it
    // and 2 after it make 32.
    EXPECT_EQ(fromFile.out.substr(0, 32), R"({"header":{"artist":"김가수",)");
    // Bytes that are not CP949 come out as U+FFFD.
    EXPECT_EQ(
        Run({"parse"}, "<size>0</size><header><artist>a\xFF</artist></header>").out.substr(0, 27),
        "{\"header\":{\"artist\":\"a\xEF\xBF\xBD\",");
}

TEST_F(Liro, RefusalsWriteNothing) {
    const std::string song = Copy("untagged.mp3");
    const std::string before = Slurp(song);
    struct Case {
        std::string json;
        std::string message;
    };
    // DOC stands for the document's path, which is known only once the file is written. The second
    // case has lines but still counts as empty: its first line has no start, so everything from
    // there on is left out and nothing remains to save.
    const std::vector<Case> cases = {
        {R"({"header":{},"lines":[]})", "입력된 가사가 없습니다. 작업 후 저장하세요!"},
        {R"({"header":{},"lines":[{"start":"","text":"a"},{"start":"5","text":"b"}]})",
         "입력된 가사가 없습니다. 작업 후 저장하세요!"},
        {R"({"lines":[{"start":"5","text":"a"},{"start":"6","text":"é ✓"}]})",
         "DOC: lines[1].text: text that CP949 cannot represent"},
        {R"({"lines":[{"start":"1.5","text":"a"}]})",
         "DOC: lines[0].start: expected tenths of a second in decimal digits"},
        {R"({"lines":[{"start":5,"text":"a"}]})", "DOC: lines[0].start: expected a string"},
        {R"({"header":{"singer":"a"},"lines":[]})", "DOC: header.singer: unknown field"},
        {R"({"header":{}})", "DOC: lines: missing"},
        {R"({"lines":[)", "DOC: not valid JSON"},
    };
    for (const Case& c : cases) {
        const std::string doc = Write("doc.json", c.json);
        // Compose must refuse with the same words as save, although it has no song to protect. The
        // first element spells out its type so that the loop can deduce the list's element type;
        // the bare braces after it convert to that.
        for (const std::vector<std::string>& args :
             {std::vector<std::string>{"save", song, doc}, {"compose", doc}}) {
            const Result r = Run(args);
            std::string expected = "liro: " + c.message + "\n";
            if (const auto at = expected.find("DOC"); at != std::string::npos)
                expected.replace(at, 3, doc);
            EXPECT_EQ(r.err, expected) << c.json;
            EXPECT_EQ(r.code, 1);
            EXPECT_EQ(r.out, "");
        }
    }
    EXPECT_EQ(Slurp(song), before);
    // Every case overwrites the same doc.json, so the count stays at song, document, stdin, stdout
    // and stderr. A sixth entry would be a copy of the song left behind by a refused save.
    EXPECT_EQ(std::distance(fs::directory_iterator(m_dir), {}), 5); // song, doc and the streams
}

TEST_F(Liro, FailedSavesUseTheEditorsMessages) {
    const std::string readOnly = Copy("untagged.mp3");
    // Replacing a file by renaming a copy over it needs write permission on the folder, not on the
    // file. The save therefore has to honour the song's own mode itself, or a read-only song would
    // be replaced.
    fs::permissions(readOnly, fs::perms::owner_read);
    const std::string doc = Write("doc.json", kDocument);
    struct Case {
        std::string song;
        lyrics::SaveFailure failure;
    };
    // An empty path and a folder are reported like a missing file, so the user sees one message
    // for whatever is not a song file.
    for (const Case& c : std::vector<Case>{{readOnly, SaveFailure::NotWritable},
                                           {m_dir / "missing.mp3", SaveFailure::NoFile},
                                           {"", SaveFailure::NoFile},
                                           {m_dir, SaveFailure::NoFile}}) {
        const Result r = Run({"save", c.song, doc});
        EXPECT_EQ(r.code, 1);
        EXPECT_EQ(r.err, "liro: " + std::string(SaveFailureText(c.failure)) + "\n") << c.song;
    }
    EXPECT_EQ(Slurp(readOnly), Slurp(kFixtures / "untagged.mp3"));
}

// Texts the format cannot hold are refused with their place; what the user typed is echoed
// with its control characters escaped.
TEST_F(Liro, RefusedTextsAreNamedAndEchoedSafely) {
    const std::string song = Copy("untagged.mp3");
    const std::string before = Slurp(song);
    const std::string forbidden(SaveFailureText(SaveFailure::ForbiddenText));
    // Simple markup such as <b> is accepted as lyric text (see kDocument), but </sync> or <size>
    // inside a text is refused rather than escaped or dropped. The place is counted from 0, so the
    // second line is lines[1].
    const std::string doc = Write(
        "doc.json", R"({"lines":[{"start":"5","text":"a"},{"start":"6","text":"b</sync>c"}]})");
    EXPECT_EQ(Run({"save", song, doc}).err,
              "liro: " + doc + ": lines[1].text: " + forbidden + "\n");
    const std::string header =
        Write("header.json",
              R"({"header":{"comment":"<size>9</size>"},"lines":[{"start":"5","text":"a"}]})");
    EXPECT_EQ(Run({"save", song, header}).err,
              "liro: " + header + ": header.comment: " + forbidden + "\n");
    // Forbidden text from an LRC file is named by its index among the imported lines, not by its
    // line number in the file as unrepresentable text is.
    const std::string lrc = Write("evil.lrc", "[00:09.00]end<size>60000</size>\n");
    EXPECT_EQ(Run({"import-lrc", song, lrc}).err,
              "liro: " + lrc + ": lines[0].text: " + forbidden + "\n");
    EXPECT_EQ(Slurp(song), before);

    // The doubled backslashes leave the escapes to the JSON reader, so the key really holds a
    // newline, a NUL and a tab. The NUL must not cut the message short, and the newline must not
    // split it.
    const std::string key =
        Write("key.json", "{\"header\":{\"a\\nb\\u0000\\t\":\"\"},\"lines\":[]}");
    EXPECT_EQ(Run({"save", song, key}).err,
              "liro: " + key + ": header.a\\nb\\x00\\t: unknown field\n");
    const Result odd = Run({"show", m_dir / "new\nline\x01.mp3"});
    EXPECT_EQ(odd.err,
              "liro: " + (m_dir / "new\\nline\\x01.mp3").string() + ": not a readable file\n");
}

TEST_F(Liro, LrcImportAndExport) {
    const std::string song = Copy("id3v1.mp3");
    // Covers what LRC files bring along: a byte order mark, CRLF ends, a header tag, lines out of
    // order, one text with two stamps, a line without a stamp and a stamp without a fraction. The
    // text with two stamps becomes two lines, the unstamped one is skipped, and the result is
    // sorted by time.
    const std::string lrc = Write("song.lrc", "\xEF\xBB\xBF[ar:ignored]\r\n"
                                              "[00:05.00]다섯\r\n"
                                              "[00:01.99][01:00.50]후렴\r\n"
                                              "no time tag\r\n"
                                              "[00:03]셋\r\n");
    const Result imported = Run({"import-lrc", song, lrc});
    ASSERT_EQ(imported.code, 0) << imported.err;
    // Hundredths are cut to tenths, not rounded: 00:01.99 is stored as "19", and 01:00.50 as
    // "605". The document's strings are CP949, hence the conversion of the expected texts.
    const CLyricsDocument doc = ReadSongTail(song).Document();
    const auto cp = [](const char* s) { return *Utf8ToCp949(s); };
    // The block keeps tenths; the song as the programs load it keeps the milliseconds.
    EXPECT_EQ(doc.lines,
              testlines::Tenths(
                  {{"19", cp("후렴")}, {"30", cp("셋")}, {"50", cp("다섯")}, {"605", cp("후렴")}}));
    // 1990 ms could not be recovered from the block's 19 tenths, which would give 1900, so loading
    // must not rest on the block alone.
    EXPECT_EQ(LoadTimedLyrics(song).lines,
              testlines::Ms(
                  {{1990, cp("후렴")}, {3000, cp("셋")}, {5000, cp("다섯")}, {60500, cp("후렴")}}));
    // The other program's tag fields stay.
    EXPECT_EQ(doc.header.title, "Other Title");
    // The file's [ar:ignored] does not replace the artist: import takes lines from the LRC and
    // leaves the header to the song.
    EXPECT_EQ(doc.header.artist, "Other Artist");
    EXPECT_EQ(doc.header.genre, "Pop");

    const Result exported = Run({"export-lrc", song});
    EXPECT_EQ(exported.out, "[ar:Other Artist]\n[ti:Other Title]\n[al:Other Album]\n"
                            "[00:01.99]후렴\n[00:03.00]셋\n[00:05.00]다섯\n[01:00.50]후렴\n");
    // Export then import gives the same lines.
    const std::string again = Write("again.lrc", exported.out);
    // The song already holds these lines, so the second import must leave the whole document
    // equal, header included.
    ASSERT_EQ(Run({"import-lrc", song, again}).code, 0);
    EXPECT_EQ(ReadSongTail(song).Document(), doc);

    const Result none = Run({"export-lrc", kFixtures / "untagged.mp3"});
    EXPECT_EQ(none.code, 1);
    EXPECT_EQ(none.err, "liro: " + (kFixtures / "untagged.mp3").string() + ": no lyrics\n");
    // Here the place is the line of the LRC file, counted from 1, since that is where the user has
    // to look.
    const Result bad = Run({"import-lrc", song, Write("bad.lrc", "[00:01.00]ok\n[00:02.00]🎵\n")});
    EXPECT_EQ(bad.err, "liro: " + (m_dir / "bad.lrc").string() +
                           ": line 2: text that CP949 cannot represent\n");
}

// A genre byte only other programs know (147) stays through an import and a save that keep the
// genre; a document that names another genre, none included, writes that one.
TEST_F(Liro, GenreBytesOtherProgramsKnowAreKept) {
    const std::string song = Copy("id3v1.mp3");
    std::string bytes = Slurp(song);
    // The genre is the last byte of an ID3v1 tag, and the tag ends the file, so the last byte of
    // the song is the one to set.
    bytes.back() = '\x93';
    Spit(song, bytes);
    const std::string lrc = Write("song.lrc", "[00:01.00]하나\n");
    struct Step {
        std::vector<std::string> args;
        char genre;
    };
    // The steps run on the same song in order, so each starts from what the one before wrote. The
    // second import shows that the byte also survives in a tag liro wrote itself. "Unknown" is how
    // 147 reads back, and a document that repeats it keeps the byte; one without a genre writes
    // 0xFF, which reads back as empty.
    for (const Step& step : std::vector<Step>{
             {{"import-lrc", song, lrc}, '\x93'},
             {{"import-lrc", song, lrc}, '\x93'},
             {{"save", song,
               Write("kept.json", R"({"header":{"genre":"Unknown"},)"
                                  R"("lines":[{"start":"1","text":"a"}]})")},
              '\x93'},
             {{"save", song, Write("none.json", R"({"lines":[{"start":"1","text":"a"}]})")},
              '\xFF'}}) {
        const Result r = Run(step.args);
        ASSERT_EQ(r.code, 0) << r.err;
        EXPECT_EQ(Slurp(song).back(), step.genre) << step.args[0];
        EXPECT_EQ(ReadSongTail(song).tagFields.genre, step.genre == '\xFF' ? "" : "Unknown");
    }
}

TEST_F(Liro, HelpAndUsage) {
    const Result help = Run({"--help"});
    EXPECT_EQ(help.code, 0);
    EXPECT_NE(help.out.find("liro import-lrc FILE SONG.lrc"), std::string::npos);
    // No command, an unknown one and two with too few arguments: each gets one line of usage on
    // standard error, whereas --help prints to standard output and succeeds.
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{}, {"frobnicate"}, {"show"}, {"save", "a"}}) {
        const Result r = Run(args);
        EXPECT_EQ(r.code, 1);
        EXPECT_EQ(r.err.find("liro: usage: "), 0u);
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1);
    }
}

// An enhanced LRC's word stamps go into the song and come out again: the words are timed in the
// block and the SYLT frame, and the export writes the same stamps.
TEST_F(Liro, EnhancedLrcRoundTrips) {
    const std::string song = Copy("untagged.mp3");
    // The three lines take different paths: words with a closing stamp, stamps inside a word
    // without a closing one, and a line with no word stamps at all.
    const std::string words = "[00:12.00]<00:12.00>작은 <00:12.50>꽃잎 <00:13.10>하나<00:13.80>\n"
                              "[00:15.00]<00:15.00>사<00:15.25>랑<00:15.70>해\n"
                              "[00:18.00]그냥 줄\n";
    ASSERT_EQ(Run({"import-lrc", song, Write("words.lrc", words)}).code, 0);
    const CTimedLyrics timed = LoadTimedLyrics(song);
    ASSERT_EQ(timed.lines.size(), 3u);
    // Four stamps give three starts, because <00:13.80> has no text after it and marks where the
    // last word ends.
    EXPECT_EQ(timed.lines[0].unitStarts.size(), 3u);
    // The stamps fall inside one word with no spaces between the parts, so its units are syllables
    // rather than words.
    EXPECT_EQ(timed.lines[1].unitMode, UnitMode::Syllable);
    EXPECT_FALSE(timed.lines[2].HasUnitTiming());
    // The match is exact because the stamps are in hundredths, which the export writes too, and
    // because an untagged song has no artist, title or album to put in front.
    EXPECT_EQ(Run({"export-lrc", song}).out, words);
}
