/*
 * Writes a timed line's markup with each unit's pieces in numbered spans, and tells by a text
 * search whether a template names the sung class.
 */
#include "player/lyricspane/UnitSpans.h"

#include "lyrics/LineUnits.h"

#include <cctype>

std::string LineWithUnitSpans(const lyrics::CSyncLine& line, bool sung) {
    const std::vector<lyrics::CLineUnit> units = lyrics::LineUnits(line.text, line.unitMode);
    std::string out;
    std::size_t copied = 0;
    for (std::size_t i = 0; i < units.size(); ++i) {
        for (const auto& [from, to] : units[i].pieces) {
            // What lies between pieces goes out unchanged. Pieces must come in ascending order
            // without overlap, across units too: from - copied is unsigned and would wrap below
            // zero.
            out.append(line.text, copied, from - copied);
            out += "<span data-unit=";
            out += std::to_string(i);
            if (sung) {
                out += " class=";
                out += SungClass;
            }
            out += '>';
            out.append(line.text, from, to - from);
            out += "</span>";
            copied = to;
        }
    }
    out.append(line.text, copied);
    return out;
}

bool DefinesSungStyle(std::string_view page) {
    std::string selector = ".";
    selector += SungClass;
    for (std::size_t at = page.find(selector); at != std::string_view::npos;
         at = page.find(selector, at + 1)) {
        // A hit that ends the page counts too; testing that first keeps page[after] inside the
        // text.
        const std::size_t after = at + selector.size();
        // ".sung" itself, not ".sunglasses".
        if (after == page.size() || !(std::isalnum(static_cast<unsigned char>(page[after])) ||
                                      page[after] == '-' || page[after] == '_'))
            return true;
    }
    return false;
}
