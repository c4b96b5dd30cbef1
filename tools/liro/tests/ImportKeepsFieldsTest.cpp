// Songs other taggers made keep every header field through `liro import-lrc`: the ID3v2 tag
// whole, the block and the ID3v1 record in their closest CP949 form. Checked with the taggers
// themselves and with mutagen.
#include "LiroRun.h"

#include "lyrics/CodePage.h"
#include "lyrics/SongFile.h"
#include "lyrics/TagRecord.h"

#include <cstdio>

namespace {

using lirotest::Result;

std::string Output(const std::string& command) {
    std::string out;
    FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe)
        return out;
    char buffer[4096];
    std::size_t n = 0;
    while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0)
        out.append(buffer, n);
    ::pclose(pipe);
    return out;
}

// A word for sh: in single quotes, a quote inside written as '\''.
std::string Quoted(const std::string& text) {
    std::string out = "'";
    for (const char c : text)
        out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
}

// Runs a shell command with the song as $1; its output.
std::string Sh(const std::string& command, const std::string& song) {
    return Output("sh -c " + Quoted(command) + " sh " + Quoted(song) + " 2>&1");
}

// The text frames as mutagen reads them from the file's ID3v2 tag alone, one "ID=text" a line.
std::string Frames(const std::string& song) {
    return Output("PYTHONIOENCODING=utf-8 /usr/bin/python3 -c \"import sys\n"
                  "from mutagen.id3 import ID3\n"
                  "t = ID3(sys.argv[1], load_v1=False)\n"
                  "for k in ('TIT2', 'TPE1', 'TALB', 'TDRC', 'TCON'):\n"
                  "    print(k + '=' + (str(t[k]) if k in t else '-'))\" " +
                  Quoted(song) + " 2>&1");
}

const std::string kTitle = "Bohemian Rhapsody (Remastered 2011)";
const std::string kArtist = "Björk";
const std::string kAlbum = "Café Ålesund";
const std::string kAll =
    "TIT2=" + kTitle + "\nTPE1=" + kArtist + "\nTALB=" + kAlbum + "\nTDRC=2011\nTCON=Rock\n";

struct CPeer {
    const char* name;
    bool id3v1;           // whether it also writes an ID3v1 record
    std::string command;  // tags the song named by $1
    std::string readBack; // prints the title and artist as the peer reads them, or ""
};

std::vector<CPeer> Peers() {
    const std::string t = "'" + kTitle + "'";
    const std::string a = "'" + kArtist + "'";
    const std::string al = "'" + kAlbum + "'";
    const std::string mutagen = "/usr/bin/python3 -c \"import sys\n"
                                "from mutagen.id3 import ID3, TIT2, TPE1, TALB, TDRC, TCON\n"
                                "t = ID3()\n"
                                "t.add(TIT2(encoding=1, text=sys.argv[2]))\n"
                                "t.add(TPE1(encoding=1, text=sys.argv[3]))\n"
                                "t.add(TALB(encoding=0, text=sys.argv[4]))\n"
                                "t.add(TDRC(encoding=1, text='2011'))\n"
                                "t.add(TCON(encoding=1, text='Rock'))\n"
                                "t.save(sys.argv[1], v1=int(sys.argv[5]))\" \"$1\" " +
                                t + " " + a + " " + al;
    return {
        {"mutagen", false, mutagen + " 0", ""},
        {"mutagen with ID3v1", true, mutagen + " 2", ""},
        {"kid3-cli", false,
         "kid3-cli -c 'tag 2' -c \"set title " + t + "\" -c \"set artist " + a +
             "\" -c \"set album " + al + "\" -c 'set date 2011' -c 'set genre Rock' \"$1\"",
         "kid3-cli -c 'tag 2' -c 'get title' -c 'get artist' \"$1\""},
        {"eyeD3", false,
         "eyeD3 -Q --to-v2.4 -t " + t + " -a " + a + " -A " + al +
             " --recording-date 2011 -G Rock \"$1\"",
         "eyeD3 --no-color \"$1\" | sed -n 's/^title: //p; s/^artist: //p'"},
        {"id3v2 with ID3v1", true,
         "id3v2 -t " + t + " -a " + a + " -A " + al + " -y 2011 -g 17 \"$1\"",
         "id3v2 -l \"$1\" | sed -n 's/^TIT2 ([^)]*): //p; s/^TPE1 ([^)]*): //p'"},
    };
}

using ImportKeepsFields = lirotest::LiroFolder;

} // namespace

TEST_F(ImportKeepsFields, EveryFieldOtherTaggersWroteStays) {
    const std::string lrc = Write("song.lrc", "[00:01.00]하나\n[00:02.50]둘\n");
    for (const CPeer& peer : Peers()) {
        SCOPED_TRACE(peer.name);
        const std::string song = Copy("untagged.mp3");
        Sh(peer.command, song);
        ASSERT_EQ(Frames(song), kAll);
        ASSERT_EQ(lyrics::ReadSongTail(song).tagged, peer.id3v1);
        std::string before;
        if (!peer.readBack.empty())
            before = Sh(peer.readBack, song);

        // Twice: the second import starts from the block and record the first one wrote.
        for (int round = 0; round < 2; ++round) {
            const Result imported = Run({"import-lrc", song, lrc});
            ASSERT_EQ(imported.code, 0) << imported.err;
            EXPECT_EQ(Frames(song), kAll);
            if (!peer.readBack.empty()) {
                EXPECT_EQ(Sh(peer.readBack, song), before);
            }
        }
        // The old records have the closest CP949 form, cut where their slots end.
        const lyrics::CSongTail tail = lyrics::ReadSongTail(song);
        const lyrics::CLyricsDocument doc = tail.Document();
        EXPECT_EQ(doc.header.title, kTitle);
        EXPECT_EQ(doc.header.artist, "Bjork");
        EXPECT_EQ(doc.header.album, "Cafe Alesund");
        EXPECT_EQ(doc.header.year, "2011");
        EXPECT_EQ(doc.header.genre, "Rock");
        EXPECT_EQ(doc.lines.size(), 2u);
        EXPECT_EQ(lyrics::DisplayTagFields(tail.tagFields).title, "Bohemian Rhapsody (R");
        EXPECT_EQ(lyrics::DisplayTagFields(tail.tagFields).artist, "Bjork");
    }
}

// A song without a title keeps none in its ID3v2 tag; the marker goes to the ID3v1 record only.
TEST_F(ImportKeepsFields, AnEmptyTitleStaysEmpty) {
    const std::string song = Copy("untagged.mp3");
    Sh("/usr/bin/python3 -c \"import sys\n"
       "from mutagen.id3 import ID3, TPE1\n"
       "t = ID3()\n"
       "t.add(TPE1(encoding=1, text='가수'))\n"
       "t.save(sys.argv[1])\" \"$1\"",
       song);
    const Result imported = Run({"import-lrc", song, Write("song.lrc", "[00:01.00]하나\n")});
    ASSERT_EQ(imported.code, 0) << imported.err;
    EXPECT_EQ(Frames(song), "TIT2=-\nTPE1=가수\nTALB=-\nTDRC=-\nTCON=-\n");
    const lyrics::CSongTail tail = lyrics::ReadSongTail(song);
    EXPECT_EQ(tail.tagFields.title, "[VOXLIRO]" + std::string(21, ' '));
    EXPECT_EQ(tail.Document().header.artist, *lyrics::Utf8ToCp949("가수"));
}

// A song with only its words (USLT, by mutagen): show reports them as "unsynced"; an LRC's
// [ti:], [ar:], [al:] and [by:] fill the fields it lacks on import, never one it has.
TEST_F(ImportKeepsFields, UnsyncedWordsAndLrcTitles) {
    const std::string song = Copy("untagged.mp3");
    Sh("/usr/bin/python3 -c \"import sys\n"
       "from mutagen.id3 import ID3, TPE1, USLT\n"
       "t = ID3()\n"
       "t.add(TPE1(encoding=1, text='가수'))\n"
       "t.add(USLT(encoding=1, lang='kor', desc='', text='첫 줄\\n둘째 줄'))\n"
       "t.save(sys.argv[1])\" \"$1\"",
       song);
    const Result shown = Run({"show", song});
    EXPECT_NE(shown.out.find(R"("lines":[],"unsynced":"첫 줄\r\n둘째 줄"})"), std::string::npos)
        << shown.out;
    const Result many = Run({"show", song, song});
    EXPECT_NE(many.out.find(R"("source":"none","lines":[],"unsynced":"첫 줄\r\n둘째 줄"})"),
              std::string::npos)
        << many.out;

    const std::string lrc =
        Write("titles.lrc", "[ti:제목]\n[ar:다른 가수]\n[al:Café]\n[by:편집자]\n[00:01.00]첫 줄\n");
    const Result imported = Run({"import-lrc", song, lrc});
    ASSERT_EQ(imported.code, 0) << imported.err;
    const lyrics::CLyricsHeader header = lyrics::ReadSongTail(song).Document().header;
    EXPECT_EQ(header.title, *lyrics::Utf8ToCp949("제목"));
    EXPECT_EQ(header.artist, *lyrics::Utf8ToCp949("가수"));
    EXPECT_EQ(header.album, "Cafe");
    EXPECT_EQ(header.editor, *lyrics::Utf8ToCp949("편집자"));
    EXPECT_EQ(Frames(song), "TIT2=제목\nTPE1=가수\nTALB=Café\nTDRC=-\nTCON=-\n");
}
