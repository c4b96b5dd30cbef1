#pragma once
// A moment in a song, kept in milliseconds: a line's start (and, later, the start of each unit of
// a line). Every conversion between a time and its text is here: the block's tenths, and the
// "mm:ss.xx" clock of .lrc stamps.

#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <string_view>

namespace lyrics {

class CTime {
public:
    constexpr CTime() = default;

    static constexpr CTime FromMs(std::int64_t ms) { return CTime(ms); }
    // Saturates at the ends of the millisecond range.
    static constexpr CTime FromTenths(std::int64_t tenths) {
        constexpr std::int64_t limit = std::numeric_limits<std::int64_t>::max() / 100;
        return CTime(tenths > limit    ? std::numeric_limits<std::int64_t>::max()
                     : tenths < -limit ? std::numeric_limits<std::int64_t>::min()
                                       : tenths * 100);
    }

    constexpr std::int64_t Ms() const { return m_ms; }
    // Tenths as the block keeps them: the milliseconds without their last two digits, the way a
    // stamp has always been cut from the play position.
    constexpr std::int64_t Tenths() const { return m_ms / 100; }

    // (Spelt out: Qt's moc, which reads the headers that include this one, cannot parse
    // <compare>.)
    friend constexpr bool operator==(CTime a, CTime b) { return a.m_ms == b.m_ms; }
    friend constexpr bool operator!=(CTime a, CTime b) { return a.m_ms != b.m_ms; }
    friend constexpr bool operator<(CTime a, CTime b) { return a.m_ms < b.m_ms; }
    friend constexpr bool operator>(CTime a, CTime b) { return a.m_ms > b.m_ms; }
    friend constexpr bool operator<=(CTime a, CTime b) { return a.m_ms <= b.m_ms; }
    friend constexpr bool operator>=(CTime a, CTime b) { return a.m_ms >= b.m_ms; }

private:
    explicit constexpr CTime(std::int64_t ms) : m_ms(ms) {}
    std::int64_t m_ms = 0;
};

// A clock stamp at or beyond 2^32 tenths names no moment of a song (the player's positions are
// 32-bit tenths); stamps that far are refused.
inline constexpr std::int64_t kClockLimitMs = (std::int64_t{1} << 32) * 100;

// The start a stamp gives at a play position: none below 100 ms (a stamp's tenths are then 0,
// which the block has always written as "not timed"), else the position itself.
std::optional<CTime> StampAt(std::int64_t positionMs);

// The block's start text: tenths of a second, read like a C decimal integer (leading white
// space, an optional sign, digits; anything else ends it, no digits at all give 0, values beyond
// the 64-bit range are clamped). An empty text is an untimed line.
std::optional<CTime> ParseBlockStart(std::string_view text);
// The block's start text of a time: its tenths in decimal digits (a '-' before negative ones).
std::string BlockStartText(CTime time);

// The inside of a clock stamp: "mm:ss", "mm:ss.f", "mm:ss.ff", "mm:ss.fff" (further digits
// ignored) or "mm:ss:ff" (hundredths), minutes of one to nine digits, seconds of one or two.
// Nothing for anything else, and for a time at or beyond kClockLimitMs.
std::optional<CTime> ParseClock(std::string_view inside);
// "mm:ss.xx", or "mm:ss.xxx" when the milliseconds are not whole hundredths; minutes of two
// digits or more, a negative time as 0.
std::string ClockText(CTime time);

// The play position in tenths at which a line starting at `time` shows, for comparing with the
// engine's 32-bit positions: the tenths taken as an unsigned 32-bit number, so that a negative
// start lies beyond any position of a song.
std::uint32_t StartPosition(CTime time);

} // namespace lyrics
