/*
 * Converts a line's unit timing between its fields and empty span elements standing in its text.
 * Writing walks the units and their starts side by side and puts an element before each timed one.
 * Reading strips each well-formed element, notes where it stood in the remaining text, and hands
 * those positions to TimeUnitsAt. Both directions share the same opening and closing strings, so a
 * change to them alters what is written and what can be read back.
 */
#include "lyrics/UnitMarkup.h"

#include "lyrics/LineUnits.h"

#include <algorithm>
#include <string_view>
#include <utility>

namespace lyrics {

namespace {

constexpr std::string_view kWordOpen = "<span data-word=";
constexpr std::string_view kSyllableOpen = "<span data-syllable=";
constexpr std::string_view kClose = "></span>";

// The longest start a marker carries: 18 digits stay inside 64 bits.
constexpr std::size_t kMaxDigits = 18;

struct CMarker {
    std::size_t at;     // where it stands in the text without markers
    std::size_t length; // its bytes in the text with them
    CTime start;
    UnitMode mode;
};

// The marker that begins at `at` in `text`, if one does.
std::optional<CMarker> MarkerAt(std::string_view text, std::size_t at) {
    std::string_view rest = text.substr(at);
    UnitMode mode;
    if (rest.starts_with(kWordOpen)) {
        mode = UnitMode::Word;
        rest.remove_prefix(kWordOpen.size());
    } else if (rest.starts_with(kSyllableOpen)) {
        mode = UnitMode::Syllable;
        rest.remove_prefix(kSyllableOpen.size());
    } else {
        return std::nullopt;
    }
    std::size_t digits = 0;
    std::int64_t ms = 0;
    while (digits < rest.size() && digits <= kMaxDigits && rest[digits] >= '0' &&
           rest[digits] <= '9')
        ms = ms * 10 + (rest[digits++] - '0');
    if (digits == 0 || digits > kMaxDigits || !rest.substr(digits).starts_with(kClose))
        return std::nullopt;
    // Opening, digits and close together: a word marker of 1200 is 16 + 4 + 8 = 28 bytes.
    const std::size_t length =
        static_cast<std::size_t>(rest.data() - text.data()) - at + digits + kClose.size();
    return CMarker{at, length, CTime::FromMs(ms), mode};
}

} // namespace

std::string TextWithUnitMarkers(const CSyncLine& line) {
    if (!line.HasUnitTiming())
        return line.text;
    const std::vector<CLineUnit> units = LineUnits(line.text, line.unitMode);
    const std::string_view open = line.unitMode == UnitMode::Syllable ? kSyllableOpen : kWordOpen;
    std::string out;
    std::size_t copied = 0;
    for (std::size_t i = 0; i < units.size() && i < line.unitStarts.size(); ++i) {
        const auto& start = line.unitStarts[i];
        // A unit without a start gets no marker; its text goes out with the next append.
        if (!start)
            continue;
        out.append(line.text, copied, units[i].source - copied);
        copied = units[i].source;
        out += open;
        // Clamped at zero because MarkerAt accepts digits only: a minus sign would leave the
        // element standing in the text when read.
        out += std::to_string(std::max<std::int64_t>(start->Ms(), 0));
        out += kClose;
    }
    out.append(line.text, copied);
    if (line.unitsEnd) {
        out += open;
        out += std::to_string(std::max<std::int64_t>(line.unitsEnd->Ms(), 0));
        out += kClose;
    }
    return out;
}

void TakeUnitMarkers(CSyncLine& line) {
    const std::string& raw = line.text;
    std::vector<CMarker> markers;
    std::string text;
    std::size_t copied = 0;
    for (std::size_t at = raw.find("<span data-"); at != std::string::npos;
         at = raw.find("<span data-", at + 1)) {
        auto marker = MarkerAt(raw, at);
        // Left in the text: copied has not moved, so a later append carries it along.
        if (!marker)
            continue;
        text.append(raw, copied, at - copied);
        // Replaces the position in raw with the one in the stripped text: with 28-byte markers
        // before "And " and "I", the second moves from 32 to 4.
        marker->at = text.size();
        copied = at + marker->length;
        // The loop searches from at + 1, so a marker directly following is still found.
        at = copied - 1;
        markers.push_back(*marker);
    }
    if (markers.empty())
        return;
    // raw refers to line.text, so the tail must be copied before the move below replaces it.
    text.append(raw, copied);
    std::vector<std::pair<std::size_t, CTime>> starts;
    starts.reserve(markers.size());
    for (const CMarker& marker : markers)
        starts.emplace_back(marker.at, marker.start);
    line.text = std::move(text);
    // The first marker's mode decides for the whole line.
    TimeUnitsAt(line, starts, markers.front().mode);
    // The line starts with its first unit: the block's tenths, the unit's milliseconds.
    if (!line.unitStarts.empty() && line.unitStarts[0] && line.start &&
        line.unitStarts[0]->Tenths() == line.start->Tenths())
        line.start = line.unitStarts[0];
}

} // namespace lyrics
