/*
 * Edits a copy of the list's palette and sets it back, so other colours stay; the inactive
 * selection takes its colours from the active group.
 */
#include "player/windows/ListLook.h"

#include <QAbstractItemView>

void SetListLook(QAbstractItemView* list) {
    QPalette palette = list->palette();
    palette.setColor(QPalette::Base, Qt::white);
    palette.setColor(QPalette::Text, QColor(0x80, 0x80, 0x80));
    palette.setColor(QPalette::Inactive, QPalette::Highlight,
                     palette.color(QPalette::Active, QPalette::Highlight));
    palette.setColor(QPalette::Inactive, QPalette::HighlightedText,
                     palette.color(QPalette::Active, QPalette::HighlightedText));
    list->setPalette(palette);
}
