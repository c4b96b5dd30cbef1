/*
 * Checks the reading and writing of LRC text, from raw bytes to the suite's timed lines and back.
 * Bytes are first turned into UTF-8, then parsed into stamped lines and tags, and last converted
 * into CP949 lines with unit times. Most tests are tables of small inputs with the exact result
 * expected. The export tests go the other way and read their own output again, so a change to the
 * writer must still suit the reader.
 */
#include "lyrics/Lrc.h"
#include "lyrics/CodePage.h"
#include "lyrics/tests/Lines.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

using namespace lyrics;

namespace {

using Timed = std::vector<std::pair<std::int64_t, std::string>>;

// Reduces the parsed lines to time and text, which compare and print plainly. Tags and word stamps
// are left out, and other tests check those.
Timed TimesAndTexts(const CLrc& lrc) {
    Timed out;
    for (const CLrcLine& line : lrc.lines)
        out.emplace_back(line.start.Ms(), line.text);
    return out;
}

// UTF-16 bytes of an ASCII or BMP text given as UTF-8, with its byte-order mark.
std::string Utf16(const std::u16string& text, bool bigEndian) {
    std::string out = bigEndian ? "\xFE\xFF" : "\xFF\xFE";
    for (const char16_t u : text) {
        // Works on one 16-bit unit at a time: 가 (U+AC00) becomes 00 AC in little-endian and AC 00
        // in big-endian order. A character outside the BMP arrives as two units and is written as
        // two.
        const char hi = static_cast<char>(u >> 8), lo = static_cast<char>(u & 0xFF);
        out += bigEndian ? hi : lo;
        out += bigEndian ? lo : hi;
    }
    return out;
}

} // namespace

TEST(Lrc, StampsAndOffsets) {
    struct Case {
        const char* name;
        std::string text;
        Timed lines;
    };
    // A fraction is read by its place, so .3 is 300 ms and [1:2.3] is 60000 + 2000 + 300. A
    // positive offset is subtracted, and 1000 - 1500 stops at 0. The highest stamp allowed is just
    // below 429496729600 ms: 7158278 minutes and 49.59 s give 429496729590, which stays. With an
    // offset of -100, 49.50 s reaches the limit and is dropped, while 49.49 s still fits.
    const std::vector<Case> cases = {
        {"two-digit fraction, kept to the millisecond", "[00:12.34]a\n", {{12340, "a"}}},
        {"no fraction", "[01:02]a\n", {{62000, "a"}}},
        {"colon before hundredths", "[00:01:50]a\n", {{1500, "a"}}},
        {"three-digit fraction", "[00:01.999]a\n", {{1999, "a"}}},
        {"digits past the milliseconds are ignored", "[00:01.2345]a\n", {{1234, "a"}}},
        {"one-digit fraction and one-digit fields", "[1:2.3]a\n", {{62300, "a"}}},
        {"minutes past an hour", "[75:00.00]a\n", {{4500000, "a"}}},
        {"several stamps a line, sorted, equal times keep file order",
         "[00:05.00][00:01.00]x\n[00:01.00]y\n",
         {{1000, "x"}, {1000, "y"}, {5000, "x"}}},
        {"positive offset plays earlier, never before 0",
         "[offset:+1500]\n[00:01.00]a\n[00:03.00]b\n",
         {{0, "a"}, {1500, "b"}}},
        {"negative offset plays later, wherever it stands",
         "[00:01.00]a\n[offset:-250]\n",
         {{1250, "a"}}},
        {"CR LF and lone CR line ends, leading blanks",
         "  [00:01.00]a\r\n[00:02.00]b\r[00:03.00]c",
         {{1000, "a"}, {2000, "b"}, {3000, "c"}}},
        {"text keeps its blanks and brackets after the stamps",
         "[00:01.00] a [b] \n",
         {{1000, " a [b] "}}},
        {"empty text is a line (an instrumental break)", "[00:01.00]\n", {{1000, ""}}},
        {"word stamps of enhanced LRC are dropped",
         "[00:01.00]<00:01.00>하나 <00:01.50>둘 <b>\n",
         {{1000, "하나 둘 <b>"}}},
        {"odd stamps and untimed lines are skipped",
         "[xx:01.00]a\n[00:1x.00]b\n[-00:01.00]c\n[00:001.00]d\nplain\n[00:01.00\n[]\n",
         {}},
        {"a bad stamp ends the stamps; the rest is text", "[00:01.00][bad]x\n", {{1000, "[bad]x"}}},
        // 2^32 tenths is 7158278:49.6; a stamp from there on would wrap the player's position.
        {"stamps of 2^32 tenths or more are out of range",
         "[7158279:00.00]a\n[7158278:49.60]b\n[7158278:49.59]c\n[999999999:00]d\n",
         {{429496729590, "c"}}},
        {"an offset that moves a stamp out of range leaves it out",
         "[offset:-100]\n[7158278:49.50]a\n[7158278:49.49]b\n",
         {{429496729590, "b"}}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TimesAndTexts(ParseLrc(c.text)), c.lines) << c.name;
}

TEST(Lrc, MetadataTags) {
    // The name ends at the first colon and the value at the last bracket of the line, so "03:15"
    // and "tool [x]" stay whole. Names are found in lower case although AR was written in
    // capitals, and the blanks around the title are gone.
    const CLrc lrc = ParseLrc("[ti: 제목 ]\n[AR:가수]\n[al:Album]\n[by:me]\n[length:03:15]\n"
                              "[offset:100]\n[re:tool [x]]\n[00:01.00]line\n");
    EXPECT_EQ(lrc.Tag("ti"), "제목");
    EXPECT_EQ(lrc.Tag("ar"), "가수");
    EXPECT_EQ(lrc.Tag("al"), "Album");
    EXPECT_EQ(lrc.Tag("by"), "me");
    EXPECT_EQ(lrc.Tag("length"), "03:15");
    EXPECT_EQ(lrc.Tag("re"), "tool [x]");
    EXPECT_EQ(lrc.Tag("offset"), ""); // applied, not kept
    // The offset of 100 has already been taken from the stamp: 1000 - 100 = 900.
    EXPECT_EQ(TimesAndTexts(lrc), (Timed{{900, "line"}}));
}

TEST(Lrc, EncodingsAreDetected) {
    const std::string korean = "[00:01.00]가사\n";
    const struct {
        const char* name;
        std::string bytes;
    } cases[] = {
        {"UTF-8", korean},
        {"UTF-8 with BOM", "\xEF\xBB\xBF" + korean},
        {"UTF-16 LE", Utf16(u"[00:01.00]가사\n", false)},
        {"UTF-16 BE", Utf16(u"[00:01.00]가사\n", true)},
        {"CP949", *Utf8ToCp949(korean)},
    };
    // The CP949 case has no byte-order mark. Its bytes for 가, B0 A1, cannot begin a UTF-8
    // character, so the text is not valid UTF-8 and can be told apart.
    for (const auto& c : cases)
        EXPECT_EQ(TimesAndTexts(ReadLrc(c.bytes)), (Timed{{1000, "가사"}})) << c.name;

    // A broken surrogate and an odd last byte of UTF-16 do not lose the rest.
    EXPECT_EQ(LrcBytesToUtf8(std::string("\xFF\xFE"
                                         "a\0\x00\xD8"
                                         "b\0c",
                                         9)),
              "a\xEF\xBF\xBD"
              "b");
    // This character is stored as the two units D83C DFB5, which must be joined into one character
    // of four UTF-8 bytes.
    EXPECT_EQ(LrcBytesToUtf8(Utf16(u"\U0001F3B5", true)), "\xF0\x9F\x8E\xB5");
    // Marked UTF-8 that is broken keeps its good characters.
    EXPECT_EQ(LrcBytesToUtf8("\xEF\xBB\xBF가\xFF"), "가\xEF\xBF\xBD");
}

TEST(Lrc, SuiteLinesInCp949) {
    // CP949 has no musical note emoji. The plain conversion puts a question mark in its place,
    // while the exact one refuses the whole text and names the line, so a caller can choose
    // between losing a character and reporting it.
    const CLrc lrc = ParseLrc("[00:00.05]첫\n[00:02.00]노래 🎵\n");
    // A stamp below 100 ms is still timed.
    EXPECT_EQ(LrcSyncLines(lrc),
              testlines::Ms({{50, *Utf8ToCp949("첫")}, {2000, *Utf8ToCp949("노래 ?")}}));
    std::string error;
    EXPECT_FALSE(LrcSyncLinesExact(lrc, error));
    EXPECT_EQ(error, "line 2: text that CP949 cannot represent");
}

TEST(Lrc, ExportReadsBackAsTheSameLines) {
    CLyricsDocument document;
    document.header.artist = *Utf8ToCp949("가수");
    document.header.title = "Title";
    // Milliseconds come back exactly: hundredths as "[mm:ss.xx]", the others as "[mm:ss.xxx]".
    document.lines = testlines::Ms({{0, *Utf8ToCp949("처음")},
                                    {1900, "two"},
                                    {1234, "out of order"},
                                    {60567, *Utf8ToCp949("후렴")},
                                    {3600000, "an hour"}});
    // Lines are written in the document's order, so 1234 follows 1900 here. 1900 ms fits
    // hundredths and is written as .90, but 1234 needs three digits. Minutes run on past an hour,
    // giving 60:00.00.
    const std::string text = LrcText(document);
    EXPECT_EQ(text, "[ar:가수]\n[ti:Title]\n[00:00.00]처음\n[00:01.90]two\n[00:01.234]out of "
                    "order\n[01:00.567]후렴\n[60:00.00]an hour\n");
    const CLrc back = ReadLrc(text);
    std::vector<CSyncLine> sorted = document.lines;
    // Reading sorts by time, and this pair is the only one out of order, so one swap gives the
    // expected list.
    std::swap(sorted[1], sorted[2]);
    EXPECT_EQ(LrcSyncLines(back), sorted);
    EXPECT_EQ(back.Tag("ar"), "가수");
    EXPECT_EQ(back.Tag("ti"), "Title");
}

// Enhanced LRC: word stamps time the words they stand before, a last stamp ends the last word,
// milliseconds and the offset apply to them as to the line; written back, a plain reader still
// finds the line stamp first.
TEST(Lrc, WordStampsTimeTheUnits) {
    const auto ms = [](std::int64_t v) { return std::optional(CTime::FromMs(v)); };
    struct Case {
        const char* name;
        std::string text;
        std::vector<std::optional<CTime>> units;
        std::optional<CTime> end;
        UnitMode mode;
    };
    // The mode follows from where the stamps stand: stamps inside 사랑해, with no blanks between,
    // mean syllables. The offset moves word stamps as well, so 2000 becomes 1500. A single stamp
    // at the line's own start says nothing new and gives no units. Word times belong to one
    // moment, so a line repeated at a second time gets none.
    const Case cases[] = {
        {"words with an end",
         "[00:12.00]<00:12.00>작은 <00:12.50>꽃잎 <00:13.10>하나<00:13.80>",
         {ms(12000), ms(12500), ms(13100)},
         ms(13800),
         UnitMode::Word},
        {"milliseconds, blanks before stamps",
         "[00:12.00]<00:12.005>작은 <00:12.512> 꽃잎",
         {ms(12005), ms(12512)},
         std::nullopt,
         UnitMode::Word},
        {"syllables",
         "[00:01.00]<00:01.00>사<00:01.20>랑<00:01.40>해",
         {ms(1000), ms(1200), ms(1400)},
         std::nullopt,
         UnitMode::Syllable},
        {"offset",
         "[offset:500]\n[00:02.00]<00:02.00>a <00:03.00>b",
         {ms(1500), ms(2500)},
         std::nullopt,
         UnitMode::Word},
        {"one stamp is the line's start only",
         "[00:02.00]<00:02.00>a b",
         {},
         std::nullopt,
         UnitMode::Word},
        {"a line at two times has no words",
         "[00:01.00][00:05.00]<00:01.00>a <00:02.00>b",
         {},
         std::nullopt,
         UnitMode::Word},
    };
    for (const Case& c : cases) {
        const CLrc lrc = ParseLrc(c.text);
        ASSERT_FALSE(lrc.lines.empty()) << c.name;
        const std::vector<CSyncLine> lines = LrcSyncLines(lrc);
        EXPECT_EQ(lines[0].unitStarts, c.units) << c.name;
        EXPECT_EQ(lines[0].unitsEnd, c.end) << c.name;
        // Without timed units the mode has no effect, so it is not checked.
        if (!c.units.empty()) {
            EXPECT_EQ(lines[0].unitMode, c.mode) << c.name;
        }
        std::string error;
        // All texts here fit CP949, so the exact conversion must succeed and agree with the plain
        // one.
        EXPECT_EQ(LrcSyncLinesExact(lrc, error).value(), lines) << c.name;
    }
    // The suite's own lines, with markup, out and back.
    CLyricsDocument doc;
    doc.lines = {{CTime::FromMs(12000), *Utf8ToCp949("<b>작</b>은 꽃잎 하나")},
                 {CTime::FromMs(20000), *Utf8ToCp949("둘째 줄")}};
    // The middle word has no time, so the output must have no stamp before it, and reading must
    // put the gap back in the same place.
    doc.lines[0].unitStarts = {ms(12000), std::nullopt, ms(13100)};
    doc.lines[0].unitsEnd = ms(13800);
    const std::string text = LrcText(doc);
    // The word stamp goes inside <b>, right before the first character of its unit, and the line
    // stamp still comes first. The stamp after the last word is the end of the units.
    EXPECT_EQ(text, "[00:12.00]<b><00:12.00>작</b>은 꽃잎 <00:13.10>하나<00:13.80>\n"
                    "[00:20.00]둘째 줄\n");
    EXPECT_EQ(LrcSyncLines(ReadLrc(text)), doc.lines);
}
