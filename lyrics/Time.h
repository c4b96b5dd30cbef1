#pragma once
// Placeholder until the suite's one time type lands from main; replaced by it on merge.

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
    constexpr std::int64_t Ms() const { return m_ms; }
    constexpr std::int64_t Tenths() const { return m_ms / 100; }

    constexpr bool operator==(const CTime&) const = default;
    constexpr bool operator<(const CTime& o) const { return m_ms < o.m_ms; }
    constexpr bool operator<=(const CTime& o) const { return m_ms <= o.m_ms; }
    constexpr bool operator>(const CTime& o) const { return m_ms > o.m_ms; }

private:
    explicit constexpr CTime(std::int64_t ms) : m_ms(ms) {}
    std::int64_t m_ms = 0;
};

} // namespace lyrics
