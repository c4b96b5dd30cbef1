#pragma once
// Which lyric line is being sung: the current line with the starts of the two lines after it,
// and the decision each play position report makes. Positions and starts are tenths of a second
// and every comparison is unsigned, as the lyrics have always been matched.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

class CLineFollower {
public:
    // The status words of a decision.
    static constexpr std::string_view Set = "SET";
    static constexpr std::string_view Next = "NEXT>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>";
    static constexpr std::string_view Search = "SEARCH";
    static constexpr std::string_view End = "END";

    struct Decision {
        std::string_view status;
        std::optional<std::size_t> show; // the line to show, when the line changes
    };

    // The lines' starts in document order; the lead is subtracted from every report above it,
    // to match lines a little before (or, at 0, exactly at) the reported position.
    CLineFollower(std::vector<std::uint32_t> starts = {}, std::uint32_t lead = 0);

    // What a report means; changes nothing.
    Decision OnPlayPosition(std::uint32_t position) const;
    // Whether a report comes before the first line starts, by the same rule lines are matched.
    bool BeforeFirstLine(std::uint32_t position) const;
    // Line k becomes the current line.
    void MoveTo(std::size_t k);

    std::size_t Index() const { return m_index; }
    std::uint32_t Cur() const { return m_cur; }
    std::uint32_t NextStart() const { return m_next; }
    std::uint32_t Next2Start() const { return m_next2; }

private:
    // The start of line i, or 0 when there is no line i.
    std::uint32_t StartOf(std::size_t i) const;

    std::vector<std::uint32_t> m_starts;
    std::uint32_t m_lead;
    std::size_t m_index = 0;
    std::uint32_t m_cur = 0, m_next = 0, m_next2 = 0;
};
