#include "player/session/EqualizerSettings.h"

#include "player/session/EqualizerPresets.h"

#include <algorithm>
#include <cstdint>

namespace {

// Lines are read as a 4096-byte line buffer reads them: a longer line comes in pieces of 4095.
constexpr size_t MaxLine = 4095;

void RemoveAll(std::string& text, std::string_view what) {
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at)) {
        text.erase(at, what.size());
    }
}

// A decimal integer from the start of the text: blanks, an optional sign, digits; no digits is 0.
// A number too large for the settings stops growing once it is out of every range.
int LeadingNumber(std::string_view text) {
    size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || (text[i] >= '\t' && text[i] <= '\r'))) {
        ++i;
    }
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    int64_t value = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        value = std::min<int64_t>(value * 10 + (text[i] - '0'), 1'000'000);
    }
    return static_cast<int>(negative ? -value : value);
}

// The line's number once its element's tags and CR LF pairs are gone.
int ElementValue(std::string line, std::string_view open, std::string_view close) {
    RemoveAll(line, open);
    RemoveAll(line, close);
    RemoveAll(line, "\r\n");
    return LeadingNumber(line);
}

} // namespace

CEqualizerSettings ParseEqualizerSettings(std::string_view bytes) {
    CEqualizerSettings read;
    while (!bytes.empty()) {
        const size_t feed = bytes.find('\n');
        const size_t end =
            std::min(feed == std::string_view::npos ? bytes.size() : feed + 1, MaxLine);
        const std::string line(bytes.substr(0, end));
        bytes.remove_prefix(end);
        if (line.find("<level>") != std::string::npos) {
            read.level = ElementValue(line, "<level>", "</level>");
        } else if (line.find("<balance>") != std::string::npos) {
            read.balance = ElementValue(line, "<balance>", "</balance>");
        } else if (line.find("<eqset>") != std::string::npos) {
            read.eqset = ElementValue(line, "<eqset>", "</eqset>");
        } else {
            read = CEqualizerSettings();
            break;
        }
    }
    // The engine takes levels of 0..100 in a byte whose 255 means "unchanged", and only the
    // presets of the table have bands.
    read.level = std::clamp(read.level, 0, 100);
    read.balance = std::clamp(read.balance, 0, 100);
    read.eqset = std::clamp(read.eqset, 0, EqualizerPresetCount - 1);
    return read;
}

std::string FormatEqualizerSettings(const CEqualizerSettings& settings) {
    return "<level>" + std::to_string(settings.level) + "</level>\r\n<balance>" +
           std::to_string(settings.balance) + "</balance>\r\n<eqset>" +
           std::to_string(settings.eqset) + "</eqset>\r\n";
}
