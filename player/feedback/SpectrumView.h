#pragma once
// Control 1032 of the main window, the spectrum area: a white static control that shows the
// newest picture a feedback handler presented on its feedback window. The handler draws on the
// engine's thread; this control only copies the finished picture on the user-interface thread.

#include "player/feedback/FeedbackWindow.h"

#include <QImage>
#include <QLabel>

class CSpectrumView : public QLabel {
public:
    // 90 x 34 pixels, as the spectrum handler draws them.
    CSpectrumView();

    // What the engine hands the feedback module.
    CFeedbackWindow* FeedbackWindow() { return &m_window; }
    // The picture last taken (null before the first one and after Clear).
    QImage Picture() const { return m_shown ? m_frame : QImage(); }
    // Shows the empty area again, as before the first song: when playback stops, the last bars
    // would otherwise stand. A picture presented before the call is dropped with them.
    void Clear();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void Show(bool shown);

    CFeedbackWindow m_window;
    QImage m_frame; // the newest picture taken
    bool m_shown = false;
};
