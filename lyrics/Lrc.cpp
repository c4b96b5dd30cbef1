/*
 * Turns LRC bytes into timed lyric lines and writes such lines back as UTF-8 text. Reading runs in
 * stages: LrcBytesToUtf8 settles the encoding, ParseLrc collects stamps and tags, then sorts and
 * shifts the lines, and LrcSyncLines or LrcSyncLinesExact converts to CP949, the first putting up
 * with characters it lacks, the second refusing them. Word stamps are byte offsets into a text
 * without its stamps, so a change of encoding means recounting them: TimeWords does so towards
 * CP949, LrcWordStamps towards UTF-8. Writing goes from the document through LrcWordStamps to the
 * LrcText that takes UTF-8 lines.
 */
#include "lyrics/Lrc.h"

#include "lyrics/CodePage.h"
#include "lyrics/Digits.h"
#include "lyrics/HeaderFields.h"
#include "lyrics/LineUnits.h"
#include "lyrics/TimeOrder.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace lyrics {

namespace {

constexpr std::string_view kReplacement = "\xEF\xBF\xBD";

bool IsUtf8(std::string_view s) {
    while (!s.empty()) {
        // ASCII eight bytes at a time.
        std::uint64_t word = 0;
        if (s.size() >= sizeof word) {
            std::memcpy(&word, s.data(), sizeof word);
            // A set high bit in any of the eight bytes means text beyond ASCII. The loop then
            // takes a single character the slow way and tries eight bytes again.
            if ((word & 0x8080808080808080u) == 0) {
                s.remove_prefix(sizeof word);
                continue;
            }
        }
        if (static_cast<unsigned char>(s.front()) < 0x80) {
            s.remove_prefix(1);
            continue;
        }
        const std::size_t size = Utf8Character(s).second;
        if (size == 0)
            return false;
        s.remove_prefix(size);
    }
    return true;
}

std::string Utf16ToUtf8(std::string_view bytes, bool bigEndian) {
    std::string out;
    out.reserve(bytes.size());
    // Halving the size rounds down, so an odd last byte is dropped and never read past.
    // Little-endian bytes 41 00 give 0x0041.
    AppendUtf16(out, bytes.size() / 2, [&bytes, bigEndian](std::size_t i) {
        const auto a = static_cast<unsigned char>(bytes[2 * i]);
        const auto b = static_cast<unsigned char>(bytes[2 * i + 1]);
        return static_cast<char32_t>(bigEndian ? (a << 8 | b) : (b << 8 | a));
    });
    return out;
}

// Where `a` or `b` first stands in `s`, or npos. (find_first_of would look every byte up in a
// set.)
std::size_t FindEither(std::string_view s, char a, char b) {
    const auto at = std::find_if(s.begin(), s.end(), [a, b](char c) { return c == a || c == b; });
    return at == s.end() ? std::string_view::npos : static_cast<std::size_t>(at - s.begin());
}

// "+500", "-250", "300" as milliseconds; nothing for anything else.
std::optional<std::int64_t> OffsetMilliseconds(std::string_view value) {
    bool negative = false;
    if (!value.empty() && (value[0] == '+' || value[0] == '-')) {
        negative = value[0] == '-';
        value.remove_prefix(1);
    }
    // Twelve digits at most keep the value, and later its difference from a stamp, far inside 64
    // bits.
    if (!AllDigits(value) || value.size() > 12)
        return std::nullopt;
    return negative ? -DigitsValue(value) : DigitsValue(value);
}

std::string_view Trimmed(std::string_view s) {
    const std::size_t first = s.find_first_not_of(" \t");
    if (first == std::string_view::npos)
        return {};
    // A character other than a blank or tab exists here, so the second search cannot fail.
    return s.substr(first, s.find_last_not_of(" \t") - first + 1);
}

// "key:value" of a metadata tag: a key of letters (a digit or '#' allowed after the first).
bool SplitTag(std::string_view inside, std::string& key, std::string_view& value) {
    const std::size_t colon = inside.find(':');
    // The first colon splits, so a value may hold more of them: "ti:A: B" gives "ti" and "A: B".
    // Keys are 1 to 16 characters long.
    if (colon == 0 || colon == std::string_view::npos || colon > 16)
        return false;
    key.clear();
    for (std::size_t i = 0; i < colon; ++i) {
        const char c = inside[i];
        const bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
        if (!letter && (i == 0 || !((c >= '0' && c <= '9') || c == '#' || c == '_')))
            return false;
        // Keys are kept in lower case, so "[TI:...]" and "[ti:...]" are found alike. On a refusal
        // further along, `key` is left half filled, and the caller must not use it.
        key += (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
    }
    value = Trimmed(inside.substr(colon + 1));
    return true;
}

// A text without the word stamps "<mm:ss.xx>" of enhanced LRC, and where they stood in it.
std::string WithoutWordStamps(std::string_view text,
                              std::vector<std::pair<std::size_t, CTime>>& words) {
    // "<00:12.50>Love <00:13.00>you" becomes "Love you" with stamps at 0 and 5: an offset is the
    // length of the output so far, not a place in the input. Anything else in angle brackets is
    // markup and is copied unchanged.
    std::string out;
    words.clear();
    while (!text.empty()) {
        const std::size_t open = text.find('<');
        const std::size_t close = open == std::string_view::npos ? open : text.find('>', open);
        if (close == std::string_view::npos) {
            out.append(text);
            break;
        }
        out.append(text.substr(0, open));
        const std::string_view inside = text.substr(open + 1, close - open - 1);
        if (const auto stamp = ParseClock(inside))
            words.emplace_back(out.size(), *stamp);
        else
            out.append(text.substr(open, close - open + 1));
        text.remove_prefix(close + 1);
    }
    return out;
}

// A break inside a value or a lyric would begin a new line when the LRC text is read back. Each
// break byte becomes one blank, so the length stays the same.
std::string OneLine(std::string text) {
    std::replace(text.begin(), text.end(), '\r', ' ');
    std::replace(text.begin(), text.end(), '\n', ' ');
    return text;
}

} // namespace

// The first tag with this key wins, and a missing one gives an empty string. The comparison is
// exact while ParseLrc stores keys in lower case, so ask in lower case.
std::string CLrc::Tag(std::string_view key) const {
    for (const auto& [k, v] : tags)
        if (k == key)
            return v;
    return {};
}

std::string LrcBytesToUtf8(std::string_view bytes) {
    if (bytes.substr(0, 2) == "\xFF\xFE")
        return Utf16ToUtf8(bytes.substr(2), false);
    if (bytes.substr(0, 2) == "\xFE\xFF")
        return Utf16ToUtf8(bytes.substr(2), true);
    const bool marked = bytes.substr(0, 3) == "\xEF\xBB\xBF";
    if (marked)
        bytes.remove_prefix(3);
    // UTF-8 is tried before CP949 because its strict form can be checked, while CP949 is only what
    // remains for unmarked bytes that fail the check.
    if (IsUtf8(bytes))
        return std::string(bytes);
    if (!marked)
        return Cp949ToUtf8(bytes);
    // Marked as UTF-8 but broken: each bad byte becomes U+FFFD.
    std::string out;
    while (!bytes.empty()) {
        const std::size_t size = Utf8Character(bytes).second;
        out += size ? bytes.substr(0, size) : kReplacement;
        // Stepping over one bad byte, not more, lets decoding pick up again at the very next
        // character.
        bytes.remove_prefix(size ? size : 1);
    }
    return out;
}

CLrc ParseLrc(std::string_view utf8) {
    CLrc lrc;
    std::int64_t offset = 0;
    int number = 0;
    std::vector<std::pair<std::int64_t, CLrcLine>> timed; // milliseconds, line
    std::vector<CTime> stamps;
    std::size_t textBytes = 0; // of the lines so far
    std::vector<std::pair<std::size_t, CTime>> words;
    while (!utf8.empty()) {
        // Lines end in LF, CR LF or a lone CR.
        const std::size_t end = std::min(FindEither(utf8, '\r', '\n'), utf8.size());
        std::string_view line = utf8.substr(0, end);
        std::size_t next = end;
        if (next < utf8.size())
            next +=
                (utf8[next] == '\r' && next + 1 < utf8.size() && utf8[next + 1] == '\n') ? 2 : 1;
        utf8.remove_prefix(next);
        // Blank and metadata lines count too, so the number matches what an editor shows and can
        // be used in error messages.
        ++number;
        // On a line of nothing but blanks the search gives npos, which min turns into the full
        // size, leaving the line empty.
        line.remove_prefix(std::min(line.find_first_not_of(" \t"), line.size()));
        stamps.clear();
        // Takes the stamps off the front, as in "[00:10.00][00:20.00]text". The first bracket that
        // is no clock ends the run: after a stamp it belongs to the lyric, without one the line
        // may be metadata.
        while (line.size() > 1 && line[0] == '[') {
            const std::size_t close = line.find(']');
            if (close == std::string_view::npos)
                break;
            const auto stamp = ParseClock(line.substr(1, close - 1));
            if (!stamp)
                break;
            stamps.push_back(*stamp);
            line.remove_prefix(close + 1);
        }
        if (stamps.empty()) {
            // A metadata line: "[key:value]", the value reaching to the line's last ']'.
            std::string key;
            std::string_view value;
            line = Trimmed(line);
            if (line.size() > 2 && line[0] == '[' && line.back() == ']' &&
                SplitTag(line.substr(1, line.size() - 2), key, value)) {
                if (key == "offset") {
                    // The last readable offset counts, and it reaches lines above it as well,
                    // since shifting waits until the whole input is read. It is not kept among the
                    // tags.
                    if (const auto ms = OffsetMilliseconds(value))
                        offset = *ms;
                } else {
                    lrc.tags.emplace_back(key, std::string(value));
                }
            }
            continue;
        }
        std::string text = WithoutWordStamps(line, words);
        // Word stamps belong to a line of one stamp; a line repeated at several times has none.
        if (stamps.size() > 1)
            words.clear();
        // Each stamp holds the text anew: the texts are bounded in all, not only the file.
        const std::size_t room =
            text.empty() ? stamps.size() : (kMaxLrcText - textBytes) / text.size();
        const bool full = room < stamps.size();
        stamps.resize(std::min(room, stamps.size()));
        textBytes += text.size() * stamps.size();
        // Every stamp but the last gets a copy, and the last takes the text itself, so that move
        // has to come after this loop.
        for (std::size_t i = 0; i + 1 < stamps.size(); ++i)
            timed.push_back({stamps[i].Ms(), {{}, text, number}});
        if (!stamps.empty())
            timed.push_back({stamps.back().Ms(), {{}, std::move(text), number, words}});
        if (full)
            break;
    }
    // Sorting before the shift is enough: all stamps move by the same amount, and the clamp at
    // zero can make times equal but not swap them.
    SortByTime(timed);
    lrc.lines.reserve(timed.size());
    for (auto& [ms, line] : timed) {
        // An offset that moves a stamp out of range leaves it out like any stamp out of range.
        const std::int64_t moved = std::max<std::int64_t>(0, ms - offset);
        if (moved >= kClockLimitMs)
            continue;
        line.start = CTime::FromMs(moved);
        // Word stamps shift and clamp as their line does. One that lands past the limit goes
        // alone, and the line stays.
        std::erase_if(line.words, [offset](auto& word) {
            const std::int64_t at = std::max<std::int64_t>(0, word.second.Ms() - offset);
            word.second = CTime::FromMs(at);
            return at >= kClockLimitMs;
        });
        lrc.lines.push_back(std::move(line));
    }
    return lrc;
}

CLrc ReadLrc(std::string_view bytes) {
    return ParseLrc(LrcBytesToUtf8(bytes));
}

namespace {

// The line's word stamps on its CP949 text: each UTF-8 offset becomes the CP949 length of the text
// before it, converted as `convert` converts (piece by piece: the conversion has no state).
template <class Convert> void TimeWords(CSyncLine& out, const CLrcLine& line, Convert convert) {
    if (line.words.empty())
        return;
    std::vector<std::pair<std::size_t, CTime>> starts;
    // `from` is the UTF-8 offset converted so far and `length` its CP949 size, so each piece is
    // converted once. In "꽃잎 져" the last word is at 7 in UTF-8 and at 5 in CP949.
    std::size_t from = 0, length = 0;
    for (auto [at, time] : line.words) {
        // A stamp times the word after it, also across blanks ("<00:12.50> 꽃잎").
        while (at < line.text.size() && line.text[at] == ' ')
            ++at;
        // Offsets must not run backwards, as the piece between them would have a negative length.
        // Equal ones pass, and TimeUnitsAt then keeps the later entry.
        if (at < from)
            continue;
        length += convert(std::string_view(line.text).substr(from, at - from)).size();
        from = at;
        starts.emplace_back(length, time);
    }
    // With no mode given, TimeUnitsAt decides: a stamp inside a word, as between "사" and "랑",
    // makes the line timed by syllable. A stamp at the end of the text closes the last unit.
    TimeUnitsAt(out, starts);
}

// The lines with their texts in CP949, without word timing.
std::vector<CSyncLine> LrcLinesWithoutWords(const CLrc& lrc) {
    std::vector<CSyncLine> lines;
    lines.reserve(lrc.lines.size());
    // One conversion for all texts (they hold no line breaks); line by line only when a text
    // holds a character CP949 lacks.
    std::string joined;
    for (const CLrcLine& line : lrc.lines)
        joined.append(line.text).append("\n");
    if (const auto all = Utf8ToCp949(joined)) {
        std::string_view rest = *all;
        for (const CLrcLine& line : lrc.lines) {
            // A plain byte search will do, since the second byte of a CP949 character is never as
            // low as a line feed. Each text was joined with one break, so every line finds its
            // own.
            const std::size_t end = rest.find('\n');
            lines.push_back({line.start, std::string(rest.substr(0, end))});
            rest.remove_prefix(end + 1);
        }
        return lines;
    }
    CCp949Encoder encoder;
    for (const CLrcLine& line : lrc.lines)
        lines.push_back({line.start, Utf8ToCp949Lossy(line.text, encoder)});
    return lines;
}

} // namespace

std::vector<CSyncLine> LrcSyncLines(const CLrc& lrc) {
    std::vector<CSyncLine> lines = LrcLinesWithoutWords(lrc);
    CCp949Encoder encoder;
    // Both ways of converting give one line per LRC line in the same order, so the index pairs
    // them.
    for (std::size_t i = 0; i < lines.size(); ++i)
        TimeWords(lines[i], lrc.lines[i],
                  [&encoder](std::string_view utf8) { return Utf8ToCp949Lossy(utf8, encoder); });
    return lines;
}

std::optional<std::vector<CSyncLine>> LrcSyncLinesExact(const CLrc& lrc, std::string& error) {
    std::vector<CSyncLine> lines;
    lines.reserve(lrc.lines.size());
    // The first text that does not fit ends the whole conversion, and the error names its line in
    // the source. `error` is left alone on success.
    for (const CLrcLine& line : lrc.lines) {
        auto text = Utf8ToCp949(line.text);
        if (!text) {
            error = "line " + std::to_string(line.number) + ": text that CP949 cannot represent";
            return std::nullopt;
        }
        lines.push_back({line.start, std::move(*text)});
        // Pieces of a text CP949 holds convert too.
        TimeWords(lines.back(), line,
                  [](std::string_view utf8) { return Utf8ToCp949(utf8).value_or(std::string()); });
    }
    return lines;
}

std::string LrcText(const CLyricsHeader& utf8Header, const std::vector<CLrcLine>& lines) {
    std::string out;
    for (const CHeaderField& field : kHeaderFields) {
        const std::string& value = utf8Header.*field.member;
        if (!field.lrcTag.empty() && !value.empty())
            out.append("[").append(field.lrcTag).append(":").append(OneLine(value)).append("]\n");
    }
    for (const CLrcLine& line : lines) {
        out.append("[").append(ClockText(line.start)).append("]");
        std::string text;
        std::size_t from = 0;
        for (const auto& [at, time] : line.words) {
            // A stamp that runs backwards or lies past the text is left out rather than written in
            // the wrong place. The rest mirrors WithoutWordStamps, so stamps at 0 and 5 return to
            // their words in "Love you".
            if (at < from || at > line.text.size())
                continue;
            text.append(line.text, from, at - from).append("<").append(ClockText(time)).append(">");
            from = at;
        }
        text.append(line.text, from);
        out.append(OneLine(std::move(text))).append("\n");
    }
    return out;
}

std::vector<std::pair<std::size_t, CTime>> LrcWordStamps(const CSyncLine& line) {
    std::vector<std::pair<std::size_t, CTime>> words;
    if (!line.HasUnitTiming())
        return words;
    const std::vector<CLineUnit> units = LineUnits(line.text, line.unitMode);
    std::size_t from = 0, length = 0;
    // Call this with rising offsets, as it converts only the text since the last call. Unit
    // sources rise through the line and the end comes last, which keeps to that.
    const auto stamp = [&](std::size_t at, CTime time) {
        length += Cp949ToUtf8(std::string_view(line.text).substr(from, at - from)).size();
        from = at;
        words.emplace_back(length, time);
    };
    // Units without a start write no stamp, but their text still counts, as part of the next piece
    // converted.
    for (std::size_t i = 0; i < units.size() && i < line.unitStarts.size(); ++i)
        if (line.unitStarts[i])
            stamp(units[i].source, *line.unitStarts[i]);
    if (line.unitsEnd)
        stamp(line.text.size(), *line.unitsEnd);
    return words;
}

std::string LrcText(const CLyricsDocument& document) {
    CLyricsHeader header;
    for (const CHeaderField& field : kHeaderFields)
        header.*field.member = Cp949ToUtf8(document.header.*field.member);
    std::vector<CLrcLine> lines;
    for (const CSyncLine& line : document.lines)
        if (line.start)
            lines.push_back({*line.start, Cp949ToUtf8(line.text), 0, LrcWordStamps(line)});
    return LrcText(header, lines);
}

} // namespace lyrics
