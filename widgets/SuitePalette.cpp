/*
 * Fills a palette with fixed dark colours, so the roles set here come out the same whatever
 * palette the desktop supplies.
 */
#include "widgets/SuitePalette.h"

#include <QColor>

QPalette SuitePalette() {
    QPalette palette;
    const QColor window(0x23, 0x26, 0x2d), base(0x17, 0x19, 0x1e), text(0xdc, 0xdf, 0xe4);
    palette.setColor(QPalette::Window, window);
    palette.setColor(QPalette::WindowText, text);
    palette.setColor(QPalette::Base, base);
    palette.setColor(QPalette::AlternateBase, window);
    palette.setColor(QPalette::Text, text);
    palette.setColor(QPalette::Button, QColor(0x3a, 0x3e, 0x47));
    palette.setColor(QPalette::ButtonText, text);
    palette.setColor(QPalette::Highlight, QColor(0x9a, 0xa3, 0xb0));
    palette.setColor(QPalette::HighlightedText, base);
    palette.setColor(QPalette::ToolTipBase, window);
    palette.setColor(QPalette::ToolTipText, text);
    // setColor() without a group writes all three colour groups, so the greyed text must come
    // after the lines above or they would overwrite it.
    for (auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        palette.setColor(QPalette::Disabled, role, QColor(0x6e, 0x73, 0x7c));
    return palette;
}
