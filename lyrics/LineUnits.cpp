#include "lyrics/LineUnits.h"

#include "lyrics/LineText.h"

#include <algorithm>
#include <cstdint>

namespace lyrics {

namespace {

bool IsLeadByte(unsigned char c) {
    return c >= 0x81 && c <= 0xFE;
}

bool IsAsciiAlnum(unsigned char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

bool IsSeparator(char c) {
    return c == ' ' || c == '\n';
}

} // namespace

bool IsHangulSyllable(std::string_view cp949, std::size_t at) {
    if (at + 1 >= cp949.size())
        return false;
    const auto lead = static_cast<unsigned char>(cp949[at]);
    const auto trail = static_cast<unsigned char>(cp949[at + 1]);
    // KS X 1001's syllables: rows 0xB0 to 0xC8.
    if (lead >= 0xB0 && lead <= 0xC8 && trail >= 0xA1 && trail <= 0xFE)
        return true;
    // The extension's syllables fill the places KS X 1001 leaves: whole rows 0x81 to 0xA0, the
    // low half of rows 0xA1 to 0xC5, and the start of row 0xC6.
    const bool extensionTrail = (trail >= 0x41 && trail <= 0x5A) ||
                                (trail >= 0x61 && trail <= 0x7A) ||
                                (trail >= 0x81 && trail <= 0xFE);
    if (!extensionTrail)
        return false;
    if (lead >= 0x81 && lead <= 0xA0)
        return true;
    if (lead >= 0xA1 && lead <= 0xC5)
        return trail <= 0xA0;
    return lead == 0xC6 && trail <= 0x52;
}

std::vector<CLineUnit> LineUnits(std::string_view html, UnitMode mode) {
    const CMappedLineText mapped = MappedLineText(html);
    const std::string& text = mapped.text;
    std::vector<CLineUnit> units;
    // Within a word: whether the unit being made holds a letter yet, and whether its last letter
    // was a syllable.
    bool open = false, hasLetter = false, lastSyllable = false;
    for (std::size_t i = 0; i < text.size();) {
        if (IsSeparator(text[i])) {
            open = false;
            ++i;
            continue;
        }
        const auto c = static_cast<unsigned char>(text[i]);
        const std::size_t step = IsLeadByte(c) && i + 1 < text.size() ? 2 : 1;
        bool starts = !open;
        if (mode == UnitMode::Syllable && open) {
            const bool syllable = step == 2 && IsHangulSyllable(text, i);
            const bool letter = syllable || step == 2 || IsAsciiAlnum(c);
            if (syllable)
                starts = hasLetter;
            else if (letter)
                starts = lastSyllable;
        }
        if (starts) {
            units.push_back({{}, mapped.sources[i], i});
            open = true;
            hasLetter = false;
            lastSyllable = false;
        }
        const bool syllable = step == 2 && IsHangulSyllable(text, i);
        if (syllable || step == 2 || IsAsciiAlnum(c)) {
            hasLetter = true;
            lastSyllable = syllable;
        }
        CLineUnit& unit = units.back();
        unit.text.append(text, i, step);
        const std::size_t from = mapped.sources[i], to = mapped.ends[i + step - 1];
        if (!unit.pieces.empty() && unit.pieces.back().second == from)
            unit.pieces.back().second = to;
        else
            unit.pieces.emplace_back(from, to);
        i += step;
    }
    return units;
}

void TimeUnitsAt(CSyncLine& line, const std::vector<std::pair<std::size_t, CTime>>& starts,
                 std::optional<UnitMode> mode) {
    line.unitStarts.clear();
    line.unitsEnd.reset();
    if (starts.empty())
        return;
    std::vector<CLineUnit> units;
    if (!mode) {
        units = LineUnits(line.text, UnitMode::Word);
        std::size_t u = 0;
        mode = UnitMode::Word;
        for (const auto& [at, start] : starts) {
            while (u < units.size() && units[u].source < at)
                ++u;
            if (at < line.text.size() && (u == units.size() || units[u].source != at))
                mode = UnitMode::Syllable;
        }
    }
    line.unitMode = *mode;
    if (line.unitMode != UnitMode::Word || units.empty())
        units = LineUnits(line.text, line.unitMode);
    line.unitStarts.assign(units.size(), std::nullopt);
    // Both lists run in text order: each offset times the unit that begins there.
    std::size_t u = 0;
    for (const auto& [at, start] : starts) {
        while (u < units.size() && units[u].source < at)
            ++u;
        if (u < units.size() && units[u].source == at)
            line.unitStarts[u] = start;
        else if (at == line.text.size() && !units.empty())
            line.unitsEnd = start;
    }
    // Only the first unit timed, and no end: that is the line's start, nothing more.
    const bool beyondFirst =
        line.unitsEnd || std::any_of(line.unitStarts.begin() + (line.unitStarts.empty() ? 0 : 1),
                                     line.unitStarts.end(), [](const auto& s) { return bool(s); });
    if (!beyondFirst) {
        line.unitMode = UnitMode::Word;
        line.unitStarts.clear();
        line.unitsEnd.reset();
    }
}

void SetLineText(CSyncLine& line, std::string text) {
    if (line.unitStarts.empty()) {
        line.text = std::move(text);
        return;
    }
    const std::vector<CLineUnit> before = LineUnits(line.text, line.unitMode);
    const std::vector<CLineUnit> after = LineUnits(text, line.unitMode);
    // The longest common sequence of unit texts, by the usual table: lines have tens of units,
    // and LineText keeps at most 4 KB of a line (2,049 units, a table of 8 MB).
    const std::size_t n = before.size(), m = after.size();
    std::vector<std::uint16_t> length((n + 1) * (m + 1), 0);
    const auto at = [m](std::size_t i, std::size_t j) { return i * (m + 1) + j; };
    for (std::size_t i = n; i-- > 0;)
        for (std::size_t j = m; j-- > 0;)
            length[at(i, j)] = before[i].text == after[j].text
                                   ? static_cast<std::uint16_t>(length[at(i + 1, j + 1)] + 1)
                                   : std::max(length[at(i + 1, j)], length[at(i, j + 1)]);
    std::vector<std::optional<CTime>> starts(m);
    for (std::size_t i = 0, j = 0; i < n && j < m;) {
        if (before[i].text == after[j].text) {
            if (i < line.unitStarts.size())
                starts[j] = line.unitStarts[i];
            ++i;
            ++j;
        } else if (length[at(i + 1, j)] >= length[at(i, j + 1)]) {
            ++i;
        } else {
            ++j;
        }
    }
    line.text = std::move(text);
    line.unitStarts = std::move(starts);
    if (!line.HasUnitTiming()) {
        line.unitStarts.clear();
        line.unitsEnd.reset();
    }
}

} // namespace lyrics
