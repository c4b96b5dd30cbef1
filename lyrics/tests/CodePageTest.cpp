#include "lyrics/CodePage.h"

#include <gtest/gtest.h>
#include <iconv.h>

#include <optional>
#include <string>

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

namespace {

// What iconv itself makes of `in`, converted on its own.
std::optional<std::string> Iconv(const char* to, const char* from, const std::string& in) {
    const iconv_t cd = iconv_open(to, from);
    std::string out(4 * in.size() + 4, '\0');
    char* src = const_cast<char*>(in.data());
    char* dst = out.data();
    std::size_t srcLeft = in.size(), dstLeft = out.size();
    const bool ok = iconv(cd, &src, &srcLeft, &dst, &dstLeft) != static_cast<std::size_t>(-1);
    iconv_close(cd);
    if (!ok)
        return std::nullopt;
    out.resize(out.size() - dstLeft);
    return out;
}

} // namespace

// The conversions remember what iconv makes of each character, per thread: every character of
// the Basic Multilingual Plane and every two-byte code must come out as iconv converts it alone,
// asked the first time and remembered the second, and a text of them as iconv converts it whole.
TEST(CodePage, EveryCharacterConvertsAsIconvConvertsIt) {
    std::string allUtf8, allCp949;
    std::wstring allUnits;
    for (char32_t c = 1; c < 0x10000; ++c) {
        if (c >= 0xD800 && c <= 0xDFFF)
            continue;
        std::string utf8;
        AppendUtf8(utf8, c);
        const auto expected = Iconv("CP949", "UTF-8", utf8);
        for (int time = 0; time < 2; ++time) {
            ASSERT_EQ(Utf8ToCp949(utf8), expected) << std::hex << static_cast<unsigned>(c);
            ASSERT_EQ(Utf8ToCp949Lossy(utf8), expected.value_or("?"))
                << std::hex << static_cast<unsigned>(c);
            // Appended after what the text already holds.
            std::string fromUnits = "x";
            AppendUtf16AsCp949Lossy(fromUnits, std::wstring(1, static_cast<wchar_t>(c)));
            ASSERT_EQ(fromUnits.substr(1), expected.value_or("?"))
                << std::hex << static_cast<unsigned>(c);
            ASSERT_EQ(fromUnits[0], 'x');
        }
        allUnits += static_cast<wchar_t>(c);
        allUtf8 += utf8;
        allCp949 += expected.value_or("?");
    }
    EXPECT_EQ(Utf8ToCp949Lossy(allUtf8), allCp949);
    std::string fromUnits;
    AppendUtf16AsCp949Lossy(fromUnits, allUnits);
    EXPECT_EQ(fromUnits, allCp949);
    EXPECT_FALSE(Utf8ToCp949(allUtf8)); // it holds characters CP949 lacks

    std::string codes;
    for (int lead = 0x81; lead <= 0xFE; ++lead) {
        for (int trail = 0; trail <= 0xFF; ++trail) {
            const std::string code = {static_cast<char>(lead), static_cast<char>(trail)};
            const auto expected = Iconv("UTF-8", "CP949", code);
            for (int time = 0; time < 2; ++time) {
                if (expected)
                    ASSERT_EQ(Cp949ToUtf8(code), *expected) << std::hex << lead << trail;
                else
                    ASSERT_NE(Cp949ToUtf8(code).find("\xEF\xBF\xBD"), std::string::npos);
            }
            if (expected)
                codes += code;
        }
    }
    EXPECT_EQ(Cp949ToUtf8(codes), Iconv("UTF-8", "CP949", codes).value());
    EXPECT_EQ(Utf8ToCp949(Cp949ToUtf8(codes)), codes);
}

// Surrogates pair up as UTF-16 does; a character beyond the plane, or a lone surrogate, is one '?'.
TEST(CodePage, Utf16UnitsBeyondThePlaneConvertAsTheirUtf8) {
    const std::wstring units = {L'a', 0xD83C, 0xDFB5, L'b', 0xD800, L'c', 0xAC00};
    std::string utf8;
    AppendUtf16(utf8, units.size(), [&units](std::size_t i) { return char32_t(units[i]); });
    std::string out = "x";
    AppendUtf16AsCp949Lossy(out, units);
    EXPECT_EQ(out.substr(1), Utf8ToCp949Lossy(utf8));
    EXPECT_EQ(out, "xa?b?c\xB0\xA1");
}
