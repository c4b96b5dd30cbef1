#include "lyrics/CodePage.h"

#include <gtest/gtest.h>

using namespace lyrics;

TEST(CodePage, KoreanRoundTripsThroughTwoByteCodes) {
    // "가사" is B0A1 BBE7 in CP949; "똠" (C65C... in UHC) lies outside EUC-KR.
    auto cp = Utf8ToCp949("가사 똠 abc");
    ASSERT_TRUE(cp.has_value());
    EXPECT_EQ(cp->substr(0, 4), "\xB0\xA1\xBB\xE7");
    EXPECT_EQ(cp->size(), 2u + 2u + 1u + 2u + 4u);
    EXPECT_EQ(Cp949ToUtf8(*cp), "가사 똠 abc");
}

TEST(CodePage, UnrepresentableTextIsRefused) {
    EXPECT_FALSE(Utf8ToCp949("emoji \xF0\x9F\x8E\xB5").has_value());
    EXPECT_FALSE(Utf8ToCp949("bad \xFF utf8").has_value());
}

TEST(CodePage, InvalidBytesBecomeReplacementCharacters) {
    EXPECT_EQ(Cp949ToUtf8("a\xFF"
                          "b"),
              "a\xEF\xBF\xBD"
              "b");
    EXPECT_EQ(Cp949ToUtf8("x\xB0"), "x\xEF\xBF\xBD"); // a lead byte cut off at the end
    // Unassigned codes: the converter takes A2E8 before it refuses it, A2E9 not. Either way one
    // U+FFFD a bad byte, and the text around it stays.
    EXPECT_EQ(Cp949ToUtf8("f\xA2\xE8"), "f\xEF\xBF\xBD\xEF\xBF\xBD");
    EXPECT_EQ(Cp949ToUtf8("\xA2\xE8z\xB0\xA1"), "\xEF\xBF\xBD\xEF\xBF\xBDz가");
    EXPECT_EQ(Cp949ToUtf8("\xA2\xE9z"), "\xEF\xBF\xBD\xEF\xBF\xBDz");
}

// Names CP949 cannot hold get their closest form for the old records; what it holds stays.
TEST(CodePage, ClosestFormKeepsWhatCp949HoldsAndDropsMarks) {
    const std::pair<const char*, std::string> cases[] = {
        {"Björk", "Bjork"},
        {"Café Ålesund", "Cafe Alesund"},
        {"Dvořák – Ōno", "Dvorak - Ono"},
        {"Ærø ß", Utf8ToCp949("Ærø ß").value()}, // letters CP949 has stay as they are
        {"노래 🎵", Utf8ToCp949("노래 ").value() + "?"},
    };
    for (const auto& [utf8, closest] : cases)
        EXPECT_EQ(Utf8ToCp949Closest(utf8), closest) << utf8;
}
