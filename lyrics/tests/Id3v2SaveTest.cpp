// The save keeps a song's ID3v2 tag in step, checked with other programs: mutagen reads the
// frames we write, mpg123 decodes the same samples. Tags of other programs are made by
// mutagen.
#include "lyrics/CodePage.h"
#include "lyrics/Id3v2Tag.h"
#include "lyrics/Markup.h"
#include "lyrics/SongFile.h"
#include "lyrics/tests/Lines.h"

#include "lyrics/tests/TestFiles.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>

using namespace lyrics;
namespace fs = std::filesystem;
using testfiles::Slurp;
using testfiles::Spit;

namespace {

const fs::path kFixtures = VOX_FIXTURES;

// value() throws when CP949 cannot hold the text, so a mistyped literal fails the test rather than
// being compared as an empty string.
std::string Cp949(std::string_view utf8) {
    return Utf8ToCp949(utf8).value();
}

// Runs a shell command and hands back all it prints to stdout. The exit status is not reported,
// and a pipe that cannot be opened gives an empty string, so callers judge a command by its text
// alone.
std::string Output(const std::string& command) {
    std::string out;
    FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe)
        return out;
    char buffer[65536];
    std::size_t n = 0;
    // Appends by count, not as a C string: decoded samples hold zero bytes. The loop ends at the
    // first read of nothing, which is end of file or an error.
    while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0)
        out.append(buffer, n);
    ::pclose(pipe);
    return out;
}

// Debian's python3, where the set-up installs mutagen.
std::string Python(const fs::path& script, const std::string& code, const fs::path& song) {
    // The script file is written anew at each call. Error output is joined to the normal output,
    // so a Python traceback lands in the text the test compares and breaks an expected "". The
    // encoding variable makes Korean print as UTF-8 whatever the locale is.
    Spit(script, code);
    return Output("PYTHONIOENCODING=utf-8 /usr/bin/python3 '" + script.string() + "' '" +
                  song.string() + "' 2>&1");
}

std::string Pcm(const fs::path& song) {
    // mpg123's -s sends the decoded samples to stdout. Its messages go to /dev/null, so two
    // results differ only where the samples do.
    return Output("mpg123 -q -s '" + song.string() + "' 2>/dev/null");
}

// What mutagen reads of the frames a save writes, one line each.
constexpr const char* kShowFrames = R"(import sys, hashlib
from mutagen.id3 import ID3
# The frames as the file holds them; the suite's ID3v1 record is not looked at here.
t = ID3(sys.argv[1], load_v1=False, translate=False)
print('version', t.version[1])
for k in ('TIT2', 'TPE1', 'TALB', 'TYER', 'TDRC', 'TCON'):
    for f in t.getall(k):
        print(k, int(f.encoding), [str(x) for x in f.text])
for f in t.getall('COMM'):
    print('COMM', f.lang, repr(f.desc), f.text)
for f in t.getall('USLT'):
    print('USLT', f.lang, repr(f.text))
for f in t.getall('SYLT'):
    print('SYLT', f.lang, f.format, f.text)
for f in t.getall('APIC'):
    print('APIC', f.mime, int(f.type), f.desc, len(f.data), hashlib.sha1(f.data).hexdigest()[:8])
for f in t.getall('TXXX'):
    print('TXXX', f.desc, f.text)
for f in t.getall('RVA2'):
    print('RVA2', f.desc, f.channel, f.gain)
for f in t.getall('CTOC'):
    print('CTOC', f.element_id, int(f.flags), f.child_element_ids, [str(s) for s in f.sub_frames.values()])
for f in t.getall('CHAP'):
    print('CHAP', f.element_id, f.start_time, f.end_time, [str(s) for s in f.sub_frames.values()])
)";

// Another program's tag: a title whose Latin-1 frame holds CP949 bytes, a picture, replay
// gain both ways, an iTunes comment, Korean plain lyrics, a table of contents with a chapter.
constexpr const char* kOtherProgramsTag = R"(import sys
from mutagen.id3 import ID3, TIT2, TPE1, APIC, TXXX, RVA2, COMM, USLT, CTOC, CHAP, CTOCFlags
t = ID3()
t.add(TIT2(encoding=0, text='\xbf\xbe \xb3\xeb\xb7\xa1'))
t.add(TPE1(encoding=1, text='Old Artist'))
t.add(APIC(encoding=3, mime='image/png', type=3, desc='cover', data=bytes(range(256)) * 40))
t.add(TXXX(encoding=0, desc='replaygain_track_gain', text=['-6.50 dB']))
t.add(RVA2(desc='track', channel=1, gain=-6.5, peak=0.9))
t.add(COMM(encoding=0, lang='eng', desc='iTunNORM', text=' 00000A00'))
t.add(USLT(encoding=1, lang='kor', desc='', text='old lyrics'))
t.add(CTOC(element_id='toc', flags=CTOCFlags.TOP_LEVEL | CTOCFlags.ORDERED,
           child_element_ids=['ch0'], sub_frames=[TIT2(encoding=3, text='Contents')]))
t.add(CHAP(element_id='ch0', start_time=0, end_time=5000, sub_frames=[TIT2(encoding=3, text='Intro')]))
t.save(sys.argv[1], v2_version=int(sys.argv[2]) if len(sys.argv) > 2 else 3)
)";

// The frames of a 2.3 or 2.4 tag as their bytes, walked here apart from the code under test.
std::vector<std::string> RawFrames(std::string_view tag) {
    // A 2.4 frame size has 7 bits a byte, a 2.3 one 8: the bytes 00 00 01 00 mean 128 in the first
    // and 256 in the second. Walking starts right behind the 10-byte tag header, so a tag with an
    // extended header is not for this helper. A zero byte where a frame name would be is padding
    // and ends the walk.
    const bool v4 = tag[3] == 4;
    std::vector<std::string> frames;
    std::size_t at = 10;
    while (at + 10 <= tag.size() && tag[at] != 0) {
        std::uint32_t size = 0;
        for (int i = 4; i < 8; ++i)
            size = (size << (v4 ? 7 : 8)) | static_cast<unsigned char>(tag[at + i]);
        // The frame's own 10-byte header is taken along, so comparing two frames compares their
        // flags and sizes too.
        frames.emplace_back(tag.substr(at, 10 + size));
        at += 10 + size;
    }
    return frames;
}

CLyricsDocument KoreanSong() {
    CLyricsDocument doc;
    doc.header.title = Cp949("새 노래");
    doc.header.artist = Cp949("김가수");
    doc.header.album = Cp949("첫 앨범");
    doc.header.year = "2002";
    doc.header.genre = "Ballad";
    doc.header.comment = Cp949("좋은 곡");
    doc.lines = testlines::Tenths(
        {{"12", Cp949("첫째 줄")}, {"345", Cp949("둘째 줄")}, {"", Cp949("안 씀")}});
    return doc;
}

class Id3v2Save : public ::testing::Test {
protected:
    fs::path Song(const std::string& fixture = "untagged.mp3") {
        const fs::path to = m_dir / "song.mp3";
        // copy_file refuses a target that exists, so the song of an earlier call goes first. Each
        // call returns the same path: a test works on one song at a time, and a new call discards
        // the last one.
        fs::remove(to);
        fs::copy_file(kFixtures / fixture, to);
        return to;
    }

    // Must stay declared before m_dir, which is initialised from its path; members are set up in
    // the order of declaration.
    testfiles::TempFolder folder_;
    const fs::path m_dir = folder_.path();
};

TEST_F(Id3v2Save, OtherProgramsFramesAreKeptByteForByteAndTheAudioDecodesTheSame) {
    const fs::path song = Song();
    const std::string audio = Slurp(song);
    ASSERT_EQ(Python(m_dir / "make.py", kOtherProgramsTag, song), "");
    // A frame with flags set (read-only), which no renderer writes back as it was.
    std::string before = Slurp(song);
    const std::string flagged = std::string("PRIV\0\0\0\x08\x20\0own\0data", 18);
    before.insert(10, flagged);
    const std::uint32_t body = static_cast<std::uint32_t>(Id3v2TagSize(before) - 10 + 18);
    for (int i = 0; i < 4; ++i)
        before[9 - i] = static_cast<char>((body >> (7 * i)) & 0x7F);
    Spit(song, before);
    const std::string pcm = Pcm(song);
    ASSERT_GT(pcm.size(), 100000u);

    const CLyricsDocument doc = KoreanSong();
    ASSERT_TRUE(SaveSong(song.string(), doc));
    const std::string after = Slurp(song);
    const auto oldSize = static_cast<std::size_t>(Id3v2TagSize(before));
    const auto newSize = static_cast<std::size_t>(Id3v2TagSize(after));
    ASSERT_GT(newSize, 0u);

    // Every frame the document does not replace, in its order, byte for byte.
    std::vector<std::string> kept;
    for (const std::string& frame : RawFrames(before.substr(0, oldSize))) {
        if (!frame.starts_with("TIT2") && !frame.starts_with("TPE1") && !frame.starts_with("USLT"))
            kept.push_back(frame);
    }
    ASSERT_EQ(kept.size(), 7u);
    std::vector<std::string> now = RawFrames(after.substr(0, newSize));
    std::erase_if(now, [](const std::string& frame) {
        for (const char* ours : {"TIT2", "TPE1", "TALB", "TYER", "TCON", "COMM", "SYLT", "USLT"}) {
            if (frame.starts_with(ours) && frame.find("iTunNORM") == std::string::npos)
                return true;
        }
        return false;
    });
    EXPECT_EQ(now, kept);
    // The audio after the tag, then the suite's tail, as before.
    EXPECT_EQ(after.substr(newSize, audio.size()), audio);
    const CSongTail tail = ReadSongTail(song.string());
    EXPECT_EQ(tail.audioLength, static_cast<std::int64_t>(newSize + audio.size()));
    CLyricsDocument written = doc;
    written.lines.pop_back();
    EXPECT_EQ(tail.Document(), written);
    EXPECT_EQ(Pcm(song), pcm);

    EXPECT_EQ(Python(m_dir / "show.py", kShowFrames, song),
              "version 3\n"
              "TIT2 1 ['새 노래']\n"
              "TPE1 1 ['김가수']\n"
              "TALB 1 ['첫 앨범']\n"
              "TYER 1 ['2002']\n"
              "TCON 1 ['Ballad']\n"
              "COMM kor '' ['좋은 곡']\n"
              "COMM eng 'iTunNORM' [' 00000A00']\n"
              "USLT kor '첫째 줄\\n둘째 줄'\n"
              "SYLT kor 2 [('첫째 줄', 1200), ('둘째 줄', 34500)]\n"
              "APIC image/png 3 cover 10240 36812e99\n"
              "TXXX replaygain_track_gain ['-6.50 dB']\n"
              "RVA2 track 1 -6.5\n"
              "CTOC toc 3 ['ch0'] ['Contents']\n"
              "CHAP ch0 0 5000 ['Intro']\n");

    // Saved again, nothing grows or moves.
    ASSERT_TRUE(SaveSong(song.string(), doc));
    EXPECT_EQ(Slurp(song), after);
}

// The frames other players read get the lines' words; the block keeps their HTML.
TEST_F(Id3v2Save, LyricsFramesGetPlainTextAndTheBlockTheHtml) {
    const fs::path song = Song();
    CLyricsDocument doc;
    doc.lines = testlines::Tenths({{"12", Cp949("<b>굵은</b> 가사 &amp; 기호")},
                                   {"34", Cp949("<img src=\"a.png\">그림 <br>둘째")}});
    ASSERT_TRUE(SaveSong(song.string(), doc));
    EXPECT_EQ(Python(m_dir / "show.py", kShowFrames, song),
              "version 3\n"
              "USLT kor '굵은 가사 & 기호\\n그림\\n둘째'\n"
              "SYLT kor 2 [('굵은 가사 & 기호', 1200), ('그림\\n둘째', 3400)]\n");
    EXPECT_EQ(ReadSongTail(song.string()).Document().lines, doc.lines);
}

// The save's third argument decides only about songs without a tag. The third case passes false
// and still expects the new title, because a tag that is there is brought up to date either way.
TEST_F(Id3v2Save, ATagIsAddedUnlessTurnedOffAndAnExistingOneKeepsItsVersion) {
    const std::string audio = Slurp(kFixtures / "untagged.mp3");
    const CLyricsDocument doc = KoreanSong();
    struct Case {
        const char* name;
        std::string version; // of the tag mutagen makes first; "" for none
        bool add;
        std::string shown; // mutagen's first two lines, "" for no tag
    };
    const Case cases[] = {
        {"no tag, added", "", true, "version 3\nTIT2 1 ['새 노래']\n"},
        {"no tag, none wanted", "", false, ""},
        {"2.3 tag, kept in step without adding", "3", false, "version 3\nTIT2 1 ['새 노래']\n"},
        {"2.4 tag stays 2.4", "4", true, "version 4\nTIT2 1 ['새 노래']\n"},
    };
    Spit(m_dir / "make.py", kOtherProgramsTag);
    for (const Case& c : cases) {
        const fs::path song = Song();
        if (!c.version.empty()) {
            // The command is put together here because Python() has no place for the version
            // argument. make.py stays as written before the loop; show.py has a name of its own
            // and does not overwrite it.
            ASSERT_EQ(Output("/usr/bin/python3 '" + (m_dir / "make.py").string() + "' '" +
                             song.string() + "' " + c.version),
                      "")
                << c.name;
        }
        ASSERT_TRUE(SaveSong(song.string(), doc, {c.add})) << c.name;
        const std::string after = Slurp(song);
        if (c.shown.empty()) {
            // Without a tag the audio starts at offset 0. Only that much is compared, as the
            // suite's own data follows it.
            EXPECT_EQ(after.substr(0, audio.size()), audio) << c.name;
            continue;
        }
        const std::string shown = Python(m_dir / "show.py", kShowFrames, song);
        EXPECT_EQ(shown.substr(0, c.shown.size()), c.shown) << c.name << ": " << shown;
        EXPECT_EQ(after.substr(static_cast<std::size_t>(Id3v2TagSize(after)), audio.size()), audio)
            << c.name;
    }
}

TEST_F(Id3v2Save, ATagRunningPastTheAudioIsLeftAsAudio) {
    const fs::path song = Song();
    // Four bytes of 0x7F are the largest synchsafe size, 268435455, far past the end of this file.
    // The head then counts as audio, so the save must keep it at offset 0 and put no tag of its
    // own before it.
    const std::string broken = std::string("ID3\x03\0\0\x7f\x7f\x7f\x7f", 10) + Slurp(song);
    Spit(song, broken);
    const CLyricsDocument doc = KoreanSong();
    ASSERT_TRUE(SaveSong(song.string(), doc));
    EXPECT_EQ(Slurp(song).substr(0, broken.size()), broken);
}

} // namespace

// Word timing goes into the SYLT frame the way taggers write syllables: each line's first entry
// begins with a line feed, every timed unit is an entry of its own; mutagen reads the entries,
// and the suite reads them back as units. A frame of syllables another program wrote is read
// with its units.
TEST_F(Id3v2Save, SyllablesGoIntoTheSyltFrameAndComeBack) {
    const fs::path song = Song();
    CLyricsDocument doc;
    doc.lines = {{CTime::FromMs(1200), Cp949("작은 <b>꽃잎</b> 하나")},
                 {CTime::FromMs(3400), Cp949("둘째 줄")}};
    doc.lines[0].unitMode = UnitMode::Syllable;
    for (const std::int64_t ms : {1200, 1300, 1500, 1650, 1800, 1900})
        doc.lines[0].unitStarts.push_back(CTime::FromMs(ms));
    ASSERT_TRUE(SaveSong(song.string(), doc));
    EXPECT_EQ(Python(m_dir / "show.py", kShowFrames, song),
              "version 3\n"
              "USLT kor '작은 꽃잎 하나\\n둘째 줄'\n"
              "SYLT kor 2 [('\\n작', 1200), ('은 ', 1300), ('꽃', 1500), ('잎 ', 1650), "
              "('하', 1800), ('나', 1900), ('\\n둘째 줄', 3400)]\n");
    const auto tag = ReadId3v2(song.string());
    ASSERT_TRUE(tag);
    ASSERT_EQ(tag->lines.size(), 2u);
    EXPECT_EQ(tag->lines[0].text, Cp949("작은 꽃잎 하나"));
    EXPECT_EQ(tag->lines[0].unitMode, UnitMode::Syllable);
    EXPECT_EQ(tag->lines[0].unitStarts, doc.lines[0].unitStarts);
    EXPECT_FALSE(tag->lines[1].HasUnitTiming());

    // Another tagger's words, blanks before them, and a frame of whole lines as before.
    struct Case {
        const char* entries; // Python list of (text, ms)
        std::vector<std::int64_t> units;
        UnitMode mode;
    };
    const Case cases[] = {
        {"[('\\nAnd', 1000), (' I', 1400), (' will', 1800)]", {1000, 1400, 1800}, UnitMode::Word},
        {"[('\\n사', 1000), ('랑', 1400), ('해', 1800)]", {1000, 1400, 1800}, UnitMode::Syllable},
        {"[('And I', 1000), ('will', 1400)]", {}, UnitMode::Word},
    };
    for (const Case& c : cases) {
        ASSERT_EQ(Python(m_dir / "make.py",
                         std::string("import sys\nfrom mutagen.id3 import ID3, SYLT\nt = ID3()\n"
                                     "t.add(SYLT(encoding=1, lang='kor', format=2, type=1, text=") +
                             c.entries + "))\nt.save(sys.argv[1])\n",
                         song),
                  "");
        const auto read = ReadId3v2(song.string());
        ASSERT_TRUE(read);
        ASSERT_FALSE(read->lines.empty()) << c.entries;
        std::vector<std::optional<CTime>> units;
        for (const std::int64_t ms : c.units)
            units.push_back(CTime::FromMs(ms));
        EXPECT_EQ(read->lines[0].unitStarts, units) << c.entries;
        if (!units.empty()) {
            EXPECT_EQ(read->lines[0].unitMode, c.mode) << c.entries;
        }
    }
}
