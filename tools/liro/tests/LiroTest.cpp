// Runs the built liro on generated files and compares bytes.

#include "lyrics/CodePage.h"
#include "lyrics/Markup.h"
#include "lyrics/Mp3Tail.h"

#include "lyrics/tests/TestFiles.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <sys/wait.h>
#include <unistd.h>

using namespace lyrics;

namespace fs = std::filesystem;

namespace {

using testfiles::Slurp;
using testfiles::Spit;

struct Result {
    int code;
    std::string out;
    std::string err;
};

const fs::path kFixtures = VOX_FIXTURES;

// The untagged fixture's JSON line when nothing is stored in it.
const std::string kUntaggedShow =
    R"({"tagged":false,"audio_length":16508,"tag":null,"block":false,)"
    R"("header":null,"lines":[]})"
    "\n";

const std::string kDocument =
    R"({"header":{"artist":"가수","title":"새 노래","album":"앨범","year":"2003","genre":"Ballad",)"
    R"("comment":"하나\r\n둘","editor":"편집자","artist_url":"http://x/"},)"
    R"("lines":[{"start":"12","text":"첫 줄"},{"start":"250","text":"<b>둘째</b> 줄"}]})";

class Liro : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_FALSE(dir_.empty()); }

    Result Run(const std::vector<std::string>& args, const std::string& input = "") {
        Spit(dir_ / "stdin", input);
        const pid_t pid = ::fork();
        if (pid == 0) {
            const auto redirect = [](const fs::path& p, int flags, int fd) {
                const int f = ::open(p.c_str(), flags, 0600);
                ::dup2(f, fd);
                ::close(f);
            };
            redirect(dir_ / "stdin", O_RDONLY, 0);
            redirect(dir_ / "stdout", O_WRONLY | O_CREAT | O_TRUNC, 1);
            redirect(dir_ / "stderr", O_WRONLY | O_CREAT | O_TRUNC, 2);
            std::vector<char*> argv{const_cast<char*>(LIRO)};
            for (const std::string& a : args)
                argv.push_back(const_cast<char*>(a.c_str()));
            argv.push_back(nullptr);
            ::execv(LIRO, argv.data());
            ::_exit(127);
        }
        int status = 0;
        ::waitpid(pid, &status, 0);
        return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, Slurp(dir_ / "stdout"),
                Slurp(dir_ / "stderr")};
    }

    std::string Copy(const std::string& fixture) {
        fs::copy_file(kFixtures / fixture, dir_ / fixture, fs::copy_options::overwrite_existing);
        return dir_ / fixture;
    }

    std::string Write(const std::string& name, const std::string& bytes) {
        Spit(dir_ / name, bytes);
        return dir_ / name;
    }

    testfiles::TempFolder folder_;
    const fs::path dir_ = folder_.path();
};

} // namespace

TEST_F(Liro, ShowsFilesAsTheLibraryReadsThem) {
    EXPECT_EQ(Run({"show", kFixtures / "untagged.mp3"}).out, kUntaggedShow);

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
            R"("editor":"편집자","artist_url":"http://example.com/"},"lines":[{"start":"10",)"
            R"("text":"하나 둘 셋"},{"start":"25","text":"<b>굵은</b> 가사"},{"start":"41",)"
            R"("text":"마지막 줄"}]})"
            "\n");

    const Result missing = Run({"show", dir_ / "missing.mp3"});
    EXPECT_EQ(missing.code, 1);
    EXPECT_EQ(missing.out, "");
    EXPECT_EQ(missing.err, "liro: " + (dir_ / "missing.mp3").string() + ": not a readable file\n");
}

TEST_F(Liro, SaveWritesWhatComposeAndTagPrint) {
    const std::string song = Copy("id3v2.mp3");
    const std::string audio = Slurp(song);
    const std::string doc = Write("doc.json", kDocument);

    const Result saved = Run({"save", song, doc});
    EXPECT_EQ(saved.code, 0) << saved.err;
    EXPECT_EQ(saved.out, song + " 로 저장하였습니다.\n");
    const Result markup = Run({"compose", doc});
    const Result tag = Run({"tag", doc});
    ASSERT_EQ(tag.out.size(), 128u);
    EXPECT_EQ(Slurp(song), audio + markup.out + "<size>" + std::to_string(markup.out.size()) +
                               "</size>" + tag.out);
    EXPECT_EQ(markup.out.substr(0, 35), *Utf8ToCp949("<liro><header><artist>가수</artist>"));

    // What show prints of it reads back as the same document.
    const Result shown = Run({"show", song});
    EXPECT_NE(shown.out.find(R"("header":{"artist":"가수","title":"새 노래")"), std::string::npos);
    EXPECT_NE(shown.out.find(R"("lines":[{"start":"12","text":"첫 줄"},{"start":"250")"),
              std::string::npos);
    EXPECT_NE(shown.out.find(R"("audio_length":18432)"), std::string::npos);
}

TEST_F(Liro, ParseReadsFilesAndStandardInput) {
    const std::string block = ReadBlock(kFixtures / "legacy.mp3", true).text;
    const std::string file = Write("block.txt", block);
    const Result fromFile = Run({"parse", file});
    const Result fromStdin = Run({"parse"}, block);
    EXPECT_EQ(fromFile.code, 0);
    EXPECT_EQ(fromFile.out, fromStdin.out);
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
    const std::vector<Case> cases = {
        {R"({"header":{},"lines":[]})", "입력된 가사가 없습니다. 작업 후 저장하세요!"},
        {R"({"header":{},"lines":[{"start":"","text":"a"},{"start":"5","text":"b"}]})",
         "입력된 가사가 없습니다. 작업 후 저장하세요!"},
        {R"({"header":{"title":"🎵"},"lines":[{"start":"5","text":"a"}]})",
         "DOC: header.title: text that CP949 cannot represent"},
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
    EXPECT_FALSE(fs::exists(song + "LIRO"));
}

TEST_F(Liro, FailedSavesUseTheEditorsMessage) {
    const std::string song = Copy("untagged.mp3");
    fs::permissions(song, fs::perms::owner_read);
    const Result r = Run({"save", song, Write("doc.json", kDocument)});
    EXPECT_EQ(r.code, 1);
    EXPECT_EQ(r.err, "liro: 파일이 다른곳에서 열려 있거나 다른 이유로 인해 저장하지 못했습니다.\n");
    EXPECT_EQ(Slurp(song), Slurp(kFixtures / "untagged.mp3"));
}

TEST_F(Liro, LrcImportAndExport) {
    const std::string song = Copy("id3v1.mp3");
    const std::string lrc = Write("song.lrc", "\xEF\xBB\xBF[ar:ignored]\r\n"
                                              "[00:05.00]다섯\r\n"
                                              "[00:01.99][01:00.50]후렴\r\n"
                                              "no time tag\r\n"
                                              "[00:03]셋\r\n");
    const Result imported = Run({"import-lrc", song, lrc});
    ASSERT_EQ(imported.code, 0) << imported.err;
    const CLyricsDocument doc = ParseMarkup(ReadBlock(song, true).text);
    const auto cp = [](const char* s) { return *Utf8ToCp949(s); };
    EXPECT_EQ(doc.lines,
              (std::vector<CSyncLine>{
                  {"19", cp("후렴")}, {"30", cp("셋")}, {"50", cp("다섯")}, {"605", cp("후렴")}}));
    // The other program's tag fields stay.
    EXPECT_EQ(doc.header.title, "Other Title");
    EXPECT_EQ(doc.header.artist, "Other Artist");
    EXPECT_EQ(doc.header.genre, "Pop");

    const Result exported = Run({"export-lrc", song});
    EXPECT_EQ(exported.out, "[ar:Other Artist]\n[ti:Other Title]\n[al:Other Album]\n"
                            "[00:01.90]후렴\n[00:03.00]셋\n[00:05.00]다섯\n[01:00.50]후렴\n");
    // Export then import gives the same lines.
    const std::string again = Write("again.lrc", exported.out);
    ASSERT_EQ(Run({"import-lrc", song, again}).code, 0);
    EXPECT_EQ(ParseMarkup(ReadBlock(song, true).text), doc);

    const Result none = Run({"export-lrc", kFixtures / "untagged.mp3"});
    EXPECT_EQ(none.code, 1);
    EXPECT_EQ(none.err, "liro: " + (kFixtures / "untagged.mp3").string() + ": no lyrics\n");
    const Result bad = Run({"import-lrc", song, Write("bad.lrc", "[00:01.00]ok\n[00:02.00]🎵\n")});
    EXPECT_EQ(bad.err, "liro: " + (dir_ / "bad.lrc").string() +
                           ": line 2: text that CP949 cannot represent\n");
}

TEST_F(Liro, HelpAndUsage) {
    const Result help = Run({"--help"});
    EXPECT_EQ(help.code, 0);
    EXPECT_NE(help.out.find("liro import-lrc FILE SONG.lrc"), std::string::npos);
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{}, {"frobnicate"}, {"show"}, {"save", "a"}}) {
        const Result r = Run(args);
        EXPECT_EQ(r.code, 1);
        EXPECT_EQ(r.err.find("liro: usage: "), 0u);
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1);
    }
}
