#pragma once
// A bound on the renderer's layout work for one page. The renderer lays a table's cells out
// several times over (to find their narrowest and widest, then for good), and tables nested in
// tables multiply the passes: twelve tables deep take a tenth of a second, sixteen take seconds,
// twenty minutes, and whatever the innermost cell holds is laid out that many times. A page past
// the bound is not laid out at all; the pane shows its text instead. (How deep a page nests at
// all is bounded before it is parsed, TagLimit.h.)

#include <litehtml.h>

// The passes a page's layout may take, counting each element once, three times inside a table,
// nine times inside two, and so on: far above a skin with its few tables and a line, above a
// page of words up to the page bound, and a bound on the passes of nested tables.
inline constexpr long MaxLayoutPasses = 65536;

// Whether the parsed page (styles applied) stays within the bound. Walks the tree without
// recursion, and stops at the first element past it.
bool WithinLayoutBound(const litehtml::element::ptr& root);
