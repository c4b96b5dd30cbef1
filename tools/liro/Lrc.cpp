/*
 * Turns a lyrics document into LRC text and LRC text into timed lines, with CP949 on the
 * document's side and UTF-8 on the LRC side. Both directions count time in tenths of a second.
 * LrcText writes line by line, while LrcLines collects the lines of the whole text with their
 * times as numbers, sorts them and writes the times as digits at the end.
 */
#include "Lrc.h"

#include "lyrics/CodePage.h"

#include <algorithm>
#include <cstdio>

namespace {

bool AllDigits(std::string_view s) {
    // An empty text gives false, since stoll in TagTenths would throw on one.
    return !s.empty() && s.find_first_not_of("0123456789") == std::string_view::npos;
}

// Tenths of a second of a time tag's inside ("mm:ss", "mm:ss.x..", "mm:ss:xx"), or -1.
std::int64_t TagTenths(std::string_view tag) {
    const std::size_t colon = tag.find(':');
    // At most six digits of minutes keep the sum below well within 64 bits.
    if (colon == std::string_view::npos || colon > 6)
        return -1;
    const std::string_view minutes = tag.substr(0, colon);
    std::string_view rest = tag.substr(colon + 1);
    const std::size_t dot = rest.find_first_of(".:");
    const std::string_view seconds = rest.substr(0, dot);
    const std::string_view fraction =
        dot == std::string_view::npos ? std::string_view("0") : rest.substr(dot + 1);
    if (!AllDigits(minutes) || !AllDigits(seconds) || seconds.size() > 2 || !AllDigits(fraction))
        return -1;
    // Just the first digit of the fraction counts: "01:02.57" gives 600 + 20 + 5 = 625.
    return std::stoll(std::string(minutes)) * 600 + std::stoll(std::string(seconds)) * 10 +
           (fraction[0] - '0');
}

// A break left in a text would start a new LRC line; "\r\n" becomes two blanks.
std::string OneLine(std::string text) {
    for (char& c : text)
        if (c == '\r' || c == '\n')
            c = ' ';
    return text;
}

} // namespace

std::string LrcText(const lyrics::CLyricsDocument& document) {
    std::string out;
    const lyrics::CLyricsHeader& h = document.header;
    for (const auto& [tag, value] : {std::pair{"ar", &h.artist}, std::pair{"ti", &h.title},
                                     std::pair{"al", &h.album}, std::pair{"by", &h.editor}})
        if (!value->empty())
            out.append("[")
                .append(tag)
                .append(":")
                .append(OneLine(lyrics::Cp949ToUtf8(*value)))
                .append("]\n");
    for (const lyrics::CSyncLine& line : document.lines) {
        if (line.start.empty())
            continue;
        const std::int64_t t = std::max<std::int64_t>(0, lyrics::StartTimeValue(line.start));
        char stamp[48];
        // A start of 605 gives 605 / 600 = 1, 605 % 600 / 10 = 0 and 5 * 10 = 50, so "[01:00.50]".
        std::snprintf(stamp, sizeof stamp, "[%02lld:%02lld.%02lld]",
                      static_cast<long long>(t / 600), static_cast<long long>(t % 600 / 10),
                      static_cast<long long>(t % 10 * 10));
        out.append(stamp).append(OneLine(lyrics::Cp949ToUtf8(line.text))).append("\n");
    }
    return out;
}

std::optional<std::vector<lyrics::CSyncLine>> LrcLines(std::string_view utf8, std::string& error) {
    if (utf8.substr(0, 3) == "\xEF\xBB\xBF")
        utf8.remove_prefix(3);
    std::vector<std::pair<std::int64_t, std::string>> timed;
    std::size_t number = 0;
    while (!utf8.empty()) {
        // Without a final line break, find gives npos and the line reaches to the end of the text.
        const std::size_t end = std::min(utf8.find('\n'), utf8.size());
        std::string_view line = utf8.substr(0, end);
        utf8.remove_prefix(std::min(end + 1, utf8.size()));
        ++number;
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        std::vector<std::int64_t> times;
        while (line.size() > 1 && line[0] == '[') {
            const std::size_t close = line.find(']');
            const std::int64_t t =
                close == std::string_view::npos ? -1 : TagTenths(line.substr(1, close - 1));
            // The first tag that is not a time ends the run and stays in the text: "[00:01][x]a"
            // gives the text "[x]a".
            if (t < 0)
                break;
            times.push_back(t);
            line.remove_prefix(close + 1);
        }
        if (times.empty())
            continue;
        // Comes after the test for times, so a skipped line may hold text outside CP949.
        const auto text = lyrics::Utf8ToCp949(line);
        if (!text) {
            error = "line " + std::to_string(number) + ": text that CP949 cannot represent";
            return std::nullopt;
        }
        for (std::int64_t t : times)
            timed.emplace_back(t, *text);
    }
    std::stable_sort(timed.begin(), timed.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<lyrics::CSyncLine> lines;
    for (auto& [t, text] : timed)
        lines.push_back({std::to_string(t), std::move(text)});
    return lines;
}
