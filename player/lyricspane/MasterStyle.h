#pragma once
// The renderer's own style sheet, read before every page's: what each element looks like unless a
// page says otherwise (blocks, headings, lists, tables, hidden elements). The renderer brings none.

// UTF-8 CSS text.
const char* MasterStyleSheet();
