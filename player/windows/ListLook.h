#pragma once
// The look the player's lists share: grey text on white, and the selection shown as strongly
// while another window has the focus.

class QAbstractItemView;

void SetListLook(QAbstractItemView* list);
