#include "player/lyricspane/LayoutBound.h"

#include <vector>

namespace {

bool IsTable(const litehtml::element& element) {
    const litehtml::style_display display = element.get_display();
    return display == litehtml::display_table || display == litehtml::display_inline_table;
}

struct CPending {
    litehtml::element::ptr element;
    long passes; // how often the element is laid out: 3 to the power of the tables around it
};

} // namespace

bool WithinLayoutBound(const litehtml::element::ptr& root) {
    if (!root) {
        return true;
    }
    long total = 0;
    std::vector<CPending> pending{{root, 1}};
    while (!pending.empty()) {
        const CPending next = std::move(pending.back());
        pending.pop_back();
        if (next.element->get_display() == litehtml::display_none) {
            continue; // never laid out
        }
        total += next.passes;
        if (total > MaxLayoutPasses) {
            return false;
        }
        // Inside a table its cells are laid out three times; the bound on the total stops the
        // product long before it could overflow.
        const long inner = IsTable(*next.element) ? next.passes * 3 : next.passes;
        const std::size_t count = next.element->get_children_count();
        for (std::size_t i = 0; i < count; ++i) {
            if (litehtml::element::ptr child = next.element->get_child(int(i))) {
                pending.push_back({std::move(child), inner});
            }
        }
    }
    return true;
}
