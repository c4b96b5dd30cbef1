/*
 * Checks the markup form of a lyrics document in both directions: the exact text composed, the way
 * back through the parser, and what the parser makes of damaged or unusual blocks. One small
 * document is kept both as a structure and as text, and the two must change together. The last
 * test covers the string helpers for clamped substrings and for taking out an element, whose rules
 * explain the odd header values expected before it.
 */
#include "lyrics/Markup.h"
#include "lyrics/ByteSearch.h"

#include "lyrics/tests/Lines.h"

#include <gtest/gtest.h>

using namespace lyrics;

namespace {

CLyricsDocument TwoLines() {
    CLyricsDocument d;
    d.header.artist = "A";
    d.header.title = "B";
    d.lines = testlines::Tenths({{"123", "x"}, {"150", "y"}});
    return d;
}

const std::string kTwoLines =
    "<liro><header><artist>A</artist><title>B</title><album></album><year></year><genre></genre>"
    "<comment></comment><editor></editor><artist_url></artist_url></header><body><sync "
    "start=123>x</sync><sync start=150>y</sync></body></liro>";

} // namespace

TEST(ComposeMarkup, WritesTheExactLayout) {
    EXPECT_EQ(ComposeMarkup(TwoLines()), kTwoLines);
}

// With x at 123, an untimed line and y at 150, only x is written. If the very first line is
// untimed there is nothing to write, and the result is empty, as for a document without lines.
TEST(ComposeMarkup, StopsAtTheFirstUntimedLine) {
    CLyricsDocument d = TwoLines();
    d.lines.insert(d.lines.begin() + 1, CSyncLine{std::nullopt, "untimed"});
    const std::string m = *ComposeMarkup(d);
    EXPECT_NE(m.find("<sync start=123>x</sync></body>"), std::string::npos);
    EXPECT_EQ(m.find("150"), std::string::npos); // timed, but after the untimed line

    for (CLyricsDocument none : {CLyricsDocument{}, d}) {
        // The default document has no lines, and front() on an empty list is undefined.
        if (!none.lines.empty())
            none.lines.front().start.reset();
        EXPECT_FALSE(ComposeMarkup(none).has_value());
    }
}

TEST(ParseMarkup, ReadsBackWhatComposeWrote) {
    CLyricsDocument d = TwoLines();
    d.header = {"가수", "제목", "앨범", "2001", "Ballad", "첫 줄\r\n둘째 줄", "편집", "http://x/"};
    // 20000 ms is exactly 200 tenths, so the time comes back equal; one such as 1234 ms would lose
    // its last digits in the block. The brackets, ampersand and quotes in the text must also come
    // back unchanged.
    d.lines.push_back({CTime::FromMs(20000), "<img src=a.gif> 가사 & \"따옴표\""});
    std::string block = *ComposeMarkup(d);
    block += "<size>" + std::to_string(block.size()) + "</size>";
    EXPECT_EQ(ParseMarkup(block), d);
    EXPECT_EQ(ParseMarkup(*ComposeMarkup(d) + "<size>1</size>"),
              d); // the trailer's value is unused
}

TEST(ParseMarkup, Quirks) {
    struct Case {
        const char* name;
        std::string block;
        testlines::TenthsList lines;
    };
    const std::string head = "<liro><header></header><body>";
    const std::string tail = "</body></liro><size>10</size>";
    const std::vector<Case> cases = {
        {"text holding >", head + "<sync start=123>a>b</sync>" + tail, {{"123", "a>b"}}},
        {"start is the raw text between = and >",
         head + "<sync start=\" 5\">t</sync>" + tail,
         {{"\" 5\"", "t"}}},
        {"identical elements collapse",
         head + "<sync start=1>a</sync><sync start=2>b</sync><sync start=1>a</sync>" + tail,
         {{"1", "a"}, {"2", "b"}}},
        {"text holding </sync> is cut",
         head + "<sync start=1>a</sync>b</sync>" + tail,
         {{"1", "a"}}},
        {"empty body", head + tail, {}},
        {"text between elements is ignored",
         head + "junk<sync start=1>a</sync>junk" + tail,
         {{"1", "a"}}},
        {"no </sync>: the element is the bare tag", head + "<sync start=1>a" + tail, {{"", ""}}},
        {"first </sync> before the first <sync : nothing",
         head + "</sync><sync start=1>a" + tail,
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ParseMarkup(c.block).lines, testlines::Tenths(c.lines));
    }
}

TEST(ParseMarkup, StrayHeaderValues) {
    // Fields are found by search, in any order; a missing field takes as many bytes of what is
    // left as its closing tag is long; a value holding its own closing tag is cut at it.
    const CLyricsDocument d = ParseMarkup(
        "<header><title>T</title><artist>A</artist>xyzw12345678901<album>a</album>b</album>"
        "</header><body></body><size>0</size>");
    // Taking out artist, title and album leaves 24 bytes: the 15 from x to the last 1, then b and
    // a closing album tag. Year takes 7 and genre 8, which uses up the 15, comment gets the other
    // 9, and editor finds nothing.
    EXPECT_EQ(d.header.title, "T");
    EXPECT_EQ(d.header.artist, "A");
    EXPECT_EQ(d.header.album, "a");
    EXPECT_EQ(d.header.year, "xyzw123");      // "</year>" is 7 bytes long
    EXPECT_EQ(d.header.genre, "45678901");    // "</genre>" is 8
    EXPECT_EQ(d.header.comment, "b</album>"); // what the album left, short of 10 bytes
    EXPECT_EQ(d.header.editor, "");
    EXPECT_TRUE(d.lines.empty());
}

TEST(ParseMarkup, TrailerAnywhereIsRemoved) {
    std::string block = kTwoLines;
    // The trailer goes between header and body, and none stands at the end, so the block parses
    // equal only if the search is not tied to the end.
    block.insert(block.find("<body>"), "<size>99</size>");
    EXPECT_EQ(ParseMarkup(block), TwoLines());
}

TEST(Markup, PrimitivesClampAndRemoveEveryOccurrence) {
    // A negative start is moved to 0 without shortening the count, so two bytes still come back.
    EXPECT_EQ(ClampedMid("abcdef", -3, 2), "ab");
    EXPECT_EQ(ClampedMid("abcdef", 4, 10), "ef");
    EXPECT_EQ(ClampedMid("abcdef", 2, -1), "");
    EXPECT_EQ(ClampedMid("abcdef", 9, 1), "");

    std::string source = "x<a>1</a>y<a>1</a><a><a>1</a>1</a>";
    // The first element gives the value, and each copy of that whole element is removed. Taking
    // the inner one out of the nested pair joins its outer halves into a new copy.
    EXPECT_EQ(CutElement(source, "<a>", "</a>"), "1");
    EXPECT_EQ(source, "xy<a>1</a>"); // one pass: the occurrence the removal joined stays

    std::string none = "abcdefgh";
    // The count is the length of the closing tag, 4, not the 3 of the opening one; the header
    // fields above follow the same rule.
    EXPECT_EQ(CutElement(none, "<x>", "</x>"), "abcd"); // both absent: first 4 bytes
    EXPECT_EQ(none, "efgh");
}
