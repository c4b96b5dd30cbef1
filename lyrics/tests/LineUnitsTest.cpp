/*
 * Checks how a lyric line is split into words or syllables, and how the time of each such unit is
 * kept. The first tests look at the splitting alone, by text and by byte position in the CP949
 * markup. The next write unit times into the suite's block as empty span markers and read them
 * back, both with the current parser and with an older style of reading. The last one replaces a
 * line's text and checks which times survive. Units and their times are matched by position, so an
 * untimed unit still takes up a place in the list.
 */
#include "lyrics/LineUnits.h"
#include "NaiveMarkup.h"
#include "lyrics/CodePage.h"
#include "lyrics/LineText.h"
#include "lyrics/Markup.h"
#include "lyrics/UnitMarkup.h"

#include <gtest/gtest.h>

using namespace lyrics;

namespace {

// The text must be one that CP949 can hold, as the result is used without a check.
std::string Cp(const char* utf8) {
    return *Utf8ToCp949(utf8);
}

std::vector<std::string> Texts(const std::vector<CLineUnit>& units) {
    std::vector<std::string> texts;
    for (const CLineUnit& unit : units)
        texts.push_back(Cp949ToUtf8(unit.text));
    return texts;
}

// Returns an optional so that timed and untimed units can stand side by side in one list.
std::optional<CTime> Ms(std::int64_t ms) {
    return CTime::FromMs(ms);
}

CSyncLine Timed(const char* utf8, UnitMode mode, std::vector<std::optional<CTime>> starts) {
    // The line starts with its first unit, or at 1200 ms when there are no units or the first has
    // no time. This has to come before starts is moved away below.
    CSyncLine line{starts.empty() || !starts[0] ? Ms(1200) : starts[0], Cp(utf8)};
    line.unitMode = mode;
    line.unitStarts = std::move(starts);
    return line;
}

} // namespace

TEST(LineUnits, AreFoundInTheTextNotItsMarkup) {
    using V = std::vector<std::string>;
    struct Case {
        const char* html;
        UnitMode mode;
        V units;
    };
    // Tags are not part of a word, but <br> ends one, and the blank inside the image's file name
    // does not count. In syllable mode each Hangul syllable is a unit, a Latin word stays whole,
    // and punctuation joins its neighbour: "요!" and "(봄)" are one unit each.
    const Case cases[] = {
        {"작은 꽃잎  하나", UnitMode::Word, V{"작은", "꽃잎", "하나"}},
        {"<b>작</b>은 <font color=red>꽃잎</font><br>하나", UnitMode::Word,
         V{"작은", "꽃잎", "하나"}},
        {"<img src=\"a b.png\"> 노래 &amp; 춤", UnitMode::Word, V{"노래", "&", "춤"}},
        {"작은 꽃잎", UnitMode::Syllable, V{"작", "은", "꽃", "잎"}},
        {"Love사랑해요! (봄)", UnitMode::Syllable, V{"Love", "사", "랑", "해", "요!", "(봄)"}},
        {"hello world", UnitMode::Syllable, V{"hello", "world"}},
        {"<b>작</b>은", UnitMode::Syllable, V{"작", "은"}},
        {"", UnitMode::Word, V{}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Texts(LineUnits(Cp(c.html), c.mode)), c.units) << c.html;
    // A unit's source is its first character in the markup, inside any tag around it.
    const std::string html = Cp("<b>작</b>은 꽃");
    const auto units = LineUnits(html, UnitMode::Syllable);
    ASSERT_EQ(units.size(), 3u);
    // The three bytes of <b> come first, so the unit starts at 3 and not at 0.
    EXPECT_EQ(units[0].source, 3u);
    EXPECT_EQ(units[1].source, html.find(Cp("은")));
    EXPECT_EQ(units[2].source, html.find(Cp("꽃")));
    // Its pieces are the runs of its characters between tags, references whole.
    using P = std::vector<std::pair<std::size_t, std::size_t>>;
    const std::string word = Cp("<b>작</b>은&amp;a b");
    const auto words = LineUnits(word, UnitMode::Word);
    ASSERT_EQ(words.size(), 2u);
    // Pieces are byte ranges whose end is not included. 작 takes 3 to 5, </b> fills 5 to 9, then 은,
    // the five bytes of &amp; and a run from 9 to 17. The blank at 17 ends the word.
    EXPECT_EQ(words[0].pieces, (P{{3, 5}, {9, 17}}));
    EXPECT_EQ(words[1].pieces, (P{{18, 19}}));
}

TEST(LineUnits, HangulSyllablesAreExactlyThoseOfCp949) {
    // Walks all 126 × 190 byte pairs and compares the quick test on bytes with the slow way
    // through Unicode.
    for (int lead = 0x81; lead <= 0xFE; ++lead) {
        for (int trail = 0x41; trail <= 0xFE; ++trail) {
            const std::string bytes{static_cast<char>(lead), static_cast<char>(trail)};
            const std::string utf8 = Cp949ToUtf8(bytes);
            const auto [c, length] = Utf8Character(utf8);
            // A pair counts only if it converts to a single character in the block of precomposed
            // syllables, U+AC00 to U+D7A3. A pair that gives two characters fails on the length.
            const bool syllable = length == utf8.size() && c >= 0xAC00 && c <= 0xD7A3;
            ASSERT_EQ(IsHangulSyllable(bytes, 0), syllable) << std::hex << lead << ' ' << trail;
        }
    }
}

TEST(UnitMarkup, RoundTripsThroughTheBlock) {
    CLyricsDocument doc;
    doc.lines.push_back(Timed("작은 꽃잎 하나", UnitMode::Word, {Ms(1200), Ms(1250), Ms(1310)}));
    doc.lines.push_back(Timed("<b>작</b>은 <i>꽃잎</i>", UnitMode::Syllable,
                              {Ms(2000), std::nullopt, Ms(2400), std::nullopt}));
    // Without starts this line gets 1200 ms, earlier than the line before it. The comparison by
    // index below therefore also needs the block to keep the document's order.
    doc.lines.push_back(Timed("plain line", UnitMode::Word, {}));
    doc.lines.push_back(Timed("a &amp; b", UnitMode::Word, {Ms(4000), Ms(4100), Ms(4200)}));
    doc.lines.back().unitsEnd = Ms(4700);
    const std::string block = *ComposeMarkup(doc);
    // The sync tag counts tenths, so 1200 ms is 12 there, while the marker keeps the milliseconds.
    EXPECT_NE(block.find("<sync start=12><span data-word=1200></span>"), std::string::npos);
    EXPECT_NE(block.find("<b><span data-syllable=2000></span>"), std::string::npos);
    const CLyricsDocument back = ParseMarkup(block);
    ASSERT_EQ(back.lines.size(), doc.lines.size());
    for (std::size_t i = 0; i < doc.lines.size(); ++i) {
        // A trailing untimed unit is not written; it reads back untimed all the same.
        EXPECT_EQ(back.lines[i].text, doc.lines[i].text) << i;
        EXPECT_EQ(back.lines[i].unitMode, doc.lines[i].unitMode) << i;
        EXPECT_EQ(back.lines[i].unitStarts, doc.lines[i].unitStarts) << i;
        EXPECT_EQ(back.lines[i].unitsEnd, doc.lines[i].unitsEnd) << i;
    }
}

// The earlier reading code, given a block with word timing, reads every line with its start and
// a text that shows as the same words: only empty elements were added.
TEST(UnitMarkup, EarlierReadersSeeTheSameLines) {
    CLyricsDocument doc;
    doc.lines.push_back(Timed("작은 꽃잎 하나", UnitMode::Syllable,
                              {Ms(1200), Ms(1300), Ms(1400), Ms(1500), Ms(1600), Ms(1700)}));
    doc.lines.push_back(Timed("<font color=red>꽃</font>잎 &lt;b&gt; <img src=x.png>",
                              UnitMode::Word, {Ms(3000), Ms(3500)}));
    // The same lines without unit times, to show that the markers are the only thing that changes
    // the old reading.
    CLyricsDocument plain = doc;
    for (CSyncLine& line : plain.lines)
        line.unitStarts.clear();
    const CLyricsDocument old = naive::Parse(*ComposeMarkup(doc));
    const CLyricsDocument oldPlain = naive::Parse(*ComposeMarkup(plain));
    ASSERT_EQ(old.lines.size(), doc.lines.size());
    for (std::size_t i = 0; i < doc.lines.size(); ++i) {
        // The block keeps tenths; the units keep the milliseconds.
        EXPECT_EQ(old.lines[i].start->Tenths(), doc.lines[i].start->Tenths());
        // The raw text must differ, or no markers were written and the next check would pass for
        // nothing.
        EXPECT_NE(old.lines[i].text, doc.lines[i].text);
        EXPECT_EQ(LineText(old.lines[i].text), LineText(doc.lines[i].text));
        EXPECT_EQ(oldPlain.lines[i].text, doc.lines[i].text);
    }
    EXPECT_EQ(naive::ParseAsSuite(*ComposeMarkup(doc)), ParseMarkup(*ComposeMarkup(doc)));
}

TEST(UnitMarkup, DamagedMarkersStayText) {
    // These have no number, content inside the span, a number too large to accept, and a negative
    // one. Each must stay in the text, so that nothing a user typed is lost.
    for (const char* text :
         {"<span data-word=></span>a", "<span data-word=12>x</span>a",
          "<span data-word=1234567890123456789></span>a", "<span data-word=-5></span>a"}) {
        CSyncLine line{Ms(100), text};
        TakeUnitMarkers(line);
        EXPECT_EQ(line.text, text);
        EXPECT_TRUE(line.unitStarts.empty());
    }
    // A marker that stands where no unit starts times nothing and goes.
    CSyncLine line{Ms(100), "a<span data-word=5></span>b c"};
    // The marker stands inside the word "ab", so it belongs to no unit's start. It is removed from
    // the text, and the line stays without unit times.
    TakeUnitMarkers(line);
    EXPECT_EQ(line.text, "ab c");
    EXPECT_TRUE(line.unitStarts.empty());
}

TEST(LineUnits, EditingTheTextKeepsTheTimesOfUnitsThatStay) {
    using S = std::vector<std::optional<CTime>>;
    struct Case {
        const char* before;
        S starts;
        const char* after;
        S expected;
    };
    // Units are compared by their shown text, so added tags change nothing. A new word gets an
    // empty place, and the times after it move along. When a word appears twice but had one time,
    // only the first gets it. If no unit stays, the list is empty rather than full of untimed
    // places.
    const Case cases[] = {
        {"작은 꽃잎 하나", {Ms(1), Ms(2), Ms(3)}, "작은 <b>꽃잎</b> 하나", {Ms(1), Ms(2), Ms(3)}},
        {"작은 꽃잎 하나",
         {Ms(1), Ms(2), Ms(3)},
         "작은 새 꽃잎 하나",
         {Ms(1), std::nullopt, Ms(2), Ms(3)}},
        {"작은 꽃잎 하나", {Ms(1), Ms(2), Ms(3)}, "작은 하나", {Ms(1), Ms(3)}},
        {"작은 꽃잎 하나", {Ms(1), Ms(2), Ms(3)}, "꽃잎 꽃잎", {Ms(2), std::nullopt}},
        {"작은 꽃잎", {Ms(1), Ms(2)}, "전혀 다른", {}},
    };
    for (const Case& c : cases) {
        CSyncLine line = Timed(c.before, UnitMode::Word, c.starts);
        SetLineText(line, Cp(c.after));
        EXPECT_EQ(line.text, Cp(c.after));
        EXPECT_EQ(line.unitStarts, c.expected) << c.after;
    }
}
