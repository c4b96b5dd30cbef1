#pragma once
// A window that belongs to the program's main window, as window managers and task bars know it:
// on X11 it asks for no task-bar or pager entry of its own (the main window's is the program's
// one entry). Call it before each show: a window manager drops the window's state when it is
// hidden. Nothing on other window systems, which group such windows by their parent.

class QWidget;

void SkipTaskbarAndPager(QWidget* window);
