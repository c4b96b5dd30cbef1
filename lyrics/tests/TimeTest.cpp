#include "lyrics/Time.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

using namespace lyrics;

TEST(Time, StampsAtPlayPositions) {
    // A stamp keeps the position's milliseconds; the block's tenths drop the last two digits.
    EXPECT_EQ(StampAt(12345), CTime::FromMs(12345));
    EXPECT_EQ(StampAt(12345)->Tenths(), 123);
    EXPECT_EQ(StampAt(100)->Tenths(), 1);
    EXPECT_EQ(StampAt(99), std::nullopt);
    EXPECT_EQ(StampAt(-5), std::nullopt);
}

TEST(Time, BlockStartTexts) {
    const struct {
        std::string text;
        std::optional<std::int64_t> tenths;
    } cases[] = {
        {"123", 123},
        {"  42x", 42},
        {"-7", -7},
        {"+8", 8},
        {"abc", 0},
        {"", std::nullopt},
        // Clamped to the 64-bit range, then saturated in milliseconds.
        {"99999999999999999999", INT64_MAX / 100},
        {"-99999999999999999999", INT64_MIN / 100},
    };
    for (const auto& c : cases) {
        const auto start = ParseBlockStart(c.text);
        ASSERT_EQ(start.has_value(), c.tenths.has_value()) << c.text;
        if (start) {
            EXPECT_EQ(start->Tenths(), *c.tenths) << c.text;
        }
    }
    // What the block holds reads back as itself; milliseconds are cut the way a stamp is.
    for (const char* text : {"0", "123", "-5", "36000"})
        EXPECT_EQ(BlockStartText(*ParseBlockStart(text)), text);
    EXPECT_EQ(BlockStartText(CTime::FromMs(12399)), "123");
    // A negative start lies beyond every position of a song.
    EXPECT_EQ(StartPosition(*ParseBlockStart("-5")), 4294967291u);
    EXPECT_EQ(StartPosition(CTime::FromMs(12399)), 123u);
}

TEST(Time, ClockTextsReadBack) {
    const struct {
        std::int64_t ms;
        const char* text;
    } cases[] = {
        {0, "00:00.00"},
        {1230, "00:01.23"},
        {1234, "00:01.234"},
        {61005, "01:01.005"},
        {3600000, "60:00.00"},
        {-50, "00:00.00"},
        {429496729590, "7158278:49.59"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ClockText(CTime::FromMs(c.ms)), c.text) << c.ms;
        if (c.ms >= 0) {
            EXPECT_EQ(ParseClock(c.text), CTime::FromMs(c.ms)) << c.text;
        }
    }
    EXPECT_EQ(ParseClock("7158278:49.60"), std::nullopt); // 2^32 tenths
    EXPECT_EQ(ParseClock("1234567890:00"), std::nullopt); // ten digits of minutes
}
