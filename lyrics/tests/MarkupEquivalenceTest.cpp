// The linear-time reader against the direct algorithm, on generated and mutated inputs.

#include "NaiveMarkup.h"
#include "lyrics/Markup.h"

#include <gtest/gtest.h>

#include <random>

using namespace lyrics;

namespace {

// Fragments that make joins form new tags: halves of "<sync " and "</sync>", stray "=" and ">".
const std::vector<std::string> kFragments = {"<sync ",    "</sync>",  "<sync start=",
                                             ">",         "=",        "a",
                                             "b",         "ab",       " ",
                                             "<",         "</",       "</syn",
                                             "c>",        "<sy",      "nc ",
                                             "<sync",     "/sync>",   "s",
                                             "y",         "n",        "c",
                                             "1",         "12",       "</s",
                                             "ync>",      "<header>", "</header>",
                                             "<body>",    "</body>",  "<liro>",
                                             "</liro>",   "<size>",   "</size>",
                                             "<title>",   "</title>", "<artist>",
                                             "</artist>", "\r\n",     "가"};

// Fragments picked at random, between `before` and `after`.
std::string Soup(std::mt19937& rng, std::size_t pieces, std::size_t alphabet,
                 std::string_view before = "", std::string_view after = "") {
    // An alphabet of n uses only the first n fragments, so the order of the list matters: 3 gives
    // just the three whole sync pieces, without a lone closing bracket. The list holds 39, to
    // which 40 is clamped. 0 would wrap the upper bound round to a huge index.
    std::uniform_int_distribution<std::size_t> pick(0, std::min(alphabet, kFragments.size()) - 1);
    std::string out(before);
    for (std::size_t i = 0; i < pieces; ++i)
        out += kFragments[pick(rng)];
    out += after;
    return out;
}

// A composed markup with repeated lines, then cut, copied and patched at random places.
std::string MutatedMarkup(std::mt19937& rng) {
    CLyricsDocument doc;
    doc.header.artist = "가수";
    doc.header.title = std::string(1, 't');
    // Times are 0, 10, 20 or 30 tenths and texts a to d. With only sixteen different lines to
    // draw, repeated lines, shared times and times that go back are frequent.
    std::uniform_int_distribution<int> count(1, 12), text(0, 3), op(0, 3);
    const int n = count(rng);
    for (int i = 0; i < n; ++i)
        doc.lines.push_back(
            {CTime::FromTenths(10 * text(rng)), std::string(1, char('a' + text(rng)))});
    // The result always holds a value: there is at least one line and each has a time, while
    // ComposeMarkup gives nothing if the first line is missing or untimed.
    std::string m = *ComposeMarkup(doc);
    // The number is the length before the trailer, since the right side is built before it is
    // appended.
    m += "<size>" + std::to_string(m.size()) + "</size>";
    const int edits = count(rng);
    // An erase can take the last bytes, and the range 0 to size - 1 would then wrap round. The
    // distribution is made anew each round because the edits change the size.
    for (int i = 0; i < edits && !m.empty(); ++i) {
        std::uniform_int_distribution<std::size_t> at(0, m.size() - 1);
        // The piece is 1 to 9 bytes, cut short at the end: with 100 bytes and a = 97 it is at most
        // 3.
        const std::size_t a = at(rng), len = std::min<std::size_t>(m.size() - a, 1 + at(rng) % 9);
        switch (op(rng)) {
        case 0:
            m.erase(a, len);
            break;
        // The target is drawn from the size before the insertion and substr makes a copy, so a
        // piece may land inside itself.
        case 1:
            m.insert(at(rng), m.substr(a, len));
            break;
        case 2:
            m.insert(a, kFragments[at(rng) % kFragments.size()]);
            break;
        // Up to 36 bytes, enough to repeat a whole element: one with start 10 and a single letter
        // takes 23. substr stops at the end of the markup.
        default:
            m.insert(at(rng), m.substr(a, len * 4));
            break;
        }
    }
    return m;
}

// A failed ASSERT leaves only this function, so the caller's loop goes on to its next input. Sizes
// are compared before lines, which keeps the index inside both lists.
void ExpectSame(const std::string& input) {
    const CLyricsDocument fast = ParseMarkup(input);
    const CLyricsDocument slow = naive::ParseAsSuite(input);
    ASSERT_EQ(fast.header, slow.header) << input;
    ASSERT_EQ(fast.lines.size(), slow.lines.size()) << input;
    for (std::size_t i = 0; i < fast.lines.size(); ++i)
        ASSERT_EQ(fast.lines[i], slow.lines[i]) << "line " << i << " of " << input;
}

} // namespace

// The fixed seed gives the same inputs on each run with the same standard library. Each alphabet
// gets 75 inputs of each length from 1 to 40 pieces.
TEST(MarkupEquivalence, TagSoupFromSmallAlphabets) {
    std::mt19937 rng(1);
    // Small alphabets make joins that form new "<sync " and "</sync>" tags frequent.
    for (std::size_t alphabet : {3u, 8u, 16u, 24u, 40u})
        for (int i = 0; i < 3000; ++i)
            ExpectSame(Soup(rng, 1 + i % 40, alphabet, "<body>", "</body>"));
}

// Nothing is put around the soup, so header, body and trailer tags come only from the fragments
// and may be missing, unpaired or out of order.
TEST(MarkupEquivalence, WholeBlocksOfSoup) {
    std::mt19937 rng(2);
    for (int i = 0; i < 5000; ++i)
        ExpectSame(Soup(rng, 1 + i % 60, kFragments.size()));
}

TEST(MarkupEquivalence, MutatedComposedMarkup) {
    std::mt19937 rng(3);
    for (int i = 0; i < 10000; ++i)
        ExpectSame(MutatedMarkup(rng));
}

// The first 12 fragments cannot form a header or body tag, so all 800 pieces stay inside one body.
TEST(MarkupEquivalence, LongSoupWithManyPasses) {
    std::mt19937 rng(4);
    for (int i = 0; i < 40; ++i)
        ExpectSame(Soup(rng, 800, 12, "<body>", "</body>"));
}

// Blocks in the form saves write, and blocks a step away from it.
TEST(MarkupEquivalence, SavedFormsAndNearThem) {
    // Artist, title and album must keep this order: cases below cut the string at the title and
    // album tags to move, drop or replace fields.
    const std::string fields =
        "<artist>가수</artist><title>t</title><album></album><year>2003</year>"
        "<genre>g</genre><comment>c</comment><editor>e</editor>"
        "<artist_url>u</artist_url>";
    const auto block = [](const std::string& header, const std::string& body,
                          const std::string& trailer = "<size>99</size>") {
        return "<liro><header>" + header + "</header><body>" + body + "</body></liro>" + trailer;
    };
    // The third element repeats the first and collapses into it; the fourth has the same text at
    // another time and stays, which leaves 1 a, 2 b, 3 a.
    const std::string lines = "<sync start=1>a</sync><sync start=2>b</sync><sync start=1>a</sync>"
                              "<sync start=3>a</sync>";
    std::string longRun; // more lines at one time than a run is searched for repeats
    // The letters run from a to t twice, so element 20 repeats element 0 and the 40 elements hold
    // 20 different lines.
    for (int i = 0; i < 40; ++i)
        longRun += "<sync start=7>" + std::string(1, static_cast<char>('a' + i % 20)) + "</sync>";
    // The direct algorithm supplies the expected result, so a damaged block needs no lines written
    // out here.
    const std::string cases[] = {
        block(fields, lines),
        block(fields, "<sync start=1>a</sync><sync start=1>b</sync><sync start=1>a</sync>"
                      "<sync start=2>a</sync><sync start=10>c</sync><sync start=10>c</sync>"),
        block(fields, longRun),
        block(fields, "<sync start=9>a</sync><sync start=10>b</sync><sync start=9>a</sync>"),
        block(fields, ""),
        block("<title>t</title>" + fields.substr(0, fields.find("<title>")) +
                  fields.substr(fields.find("<album>")),
              lines),                                        // fields in another order
        block(fields.substr(fields.find("<title>")), lines), // a field missing
        block(fields + "<year>1999</year>", lines),          // a field twice
        block(fields + "x", lines),
        block(fields, "<sync start=1>a <b>bold</b></sync><sync start=2>x<y</sync>"),
        block(fields, "<sync start=1>a<sync start=2>b</sync><sync start=3>c</sync>"),
        block(fields, "\r\n<sync start=1>a</sync>\r\n<sync start=2>b</sync>\r\n"),
        block(fields, "<sync start=1>a</sync>x<sync start=2>b</sync>y"),
        block(fields, "<sync start=1>a</sync>tail"),
        block(fields, "<sync start=1><body></sync>"),
        block(fields, "<sync start=1></header><body></sync>"),
        block(fields, "<sync start=1><size>3</size></sync>"),
        block(fields, "<sync start=1>a</sync></sync>"),
        block(fields, lines, ""),
        block(fields, lines, "<size>9<</size>"),
        block(fields, lines, "<size>12</size>junk"),
        block("<title>a<b</title>" + fields.substr(fields.find("<album>")), lines),
        // Word timing, whole and damaged.
        block(fields, "<sync start=1><span data-word=100></span>a <span data-word=150></span>b"
                      "</sync><sync start=1><span data-word=100></span>a <span data-word=1"),
        block(fields, "<sync start=1><span data-syllable=5></span>a</sync><sync start=1>"
                      "<span data-syllable=5></span>a</sync><span data-word=9></span>"),
    };
    for (const std::string& input : cases)
        ExpectSame(input);
}
