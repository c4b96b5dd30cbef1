/*
 * Turns key presses and wheel turns in the player's windows into session calls. An event passes
 * through eventFilter, which drops foreign windows, modal dialogs, modified keys and list
 * navigation; the surviving key is looked up in a fixed table and the resulting action is carried
 * out by Do. The engine state, kept from the session's EngineStateReported signal, decides what
 * the toggle and the seek keys do. Returning true from the filter consumes the event, so the
 * widget under it never sees a handled key.
 */
#include "player/windows/PlayerKeys.h"

#include "engine/vox_engine.h"
#include "player/session/PlayerSession.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QKeyEvent>
#include <QWheelEvent>

namespace {

struct KeyAction {
    int key;
    CPlayerKeys::Action action;
};

using A = CPlayerKeys::Action;
const KeyAction Keys[] = {
    {Qt::Key_Z, A::Previous},
    {Qt::Key_X, A::Play},
    {Qt::Key_C, A::Pause},
    {Qt::Key_V, A::Stop},
    {Qt::Key_B, A::Next},
    {Qt::Key_Space, A::PlayOrPause},
    {Qt::Key_Return, A::Play},
    {Qt::Key_Enter, A::Play},
    {Qt::Key_Left, A::SeekBack},
    {Qt::Key_Right, A::SeekForward},
    {Qt::Key_Up, A::VolumeUp},
    {Qt::Key_Plus, A::VolumeUp},
    {Qt::Key_Equal, A::VolumeUp}, // + without Shift on most layouts
    {Qt::Key_Down, A::VolumeDown},
    {Qt::Key_Minus, A::VolumeDown},
    {Qt::Key_MediaPrevious, A::Previous},
    {Qt::Key_MediaPlay, A::Play},
    {Qt::Key_MediaPause, A::Pause},
    {Qt::Key_MediaTogglePlayPause, A::PlayOrPause},
    {Qt::Key_MediaStop, A::Stop},
    {Qt::Key_MediaNext, A::Next},
    {Qt::Key_BracketLeft, A::LyricsEarlier},
    {Qt::Key_BracketRight, A::LyricsLater},
    {Qt::Key_Backslash, A::LyricsOnTime},
};

// Keys a list moves its selection with.
bool IsListKey(int key) {
    return key == Qt::Key_Up || key == Qt::Key_Down || key == Qt::Key_PageUp ||
           key == Qt::Key_PageDown || key == Qt::Key_Home || key == Qt::Key_End;
}

// Walks from the widget up through its parents, because the event may arrive at a list's child,
// such as its viewport. The walk ends at the window without testing it.
bool InsideList(QWidget* widget) {
    for (QWidget* w = widget; w && !w->isWindow(); w = w->parentWidget()) {
        if (qobject_cast<QAbstractItemView*>(w)) {
            return true;
        }
    }
    return false;
}

// Transport keys act once per press; seeking and the volume repeat while held.
bool Repeats(A action) {
    return action == A::SeekBack || action == A::SeekForward || action == A::VolumeUp ||
           action == A::VolumeDown || action == A::LyricsEarlier || action == A::LyricsLater;
}

} // namespace

std::optional<CPlayerKeys::Action> CPlayerKeys::ActionFor(int key) {
    // A linear scan where the first match wins, so a key belongs in the table once; several keys
    // may share an action.
    for (const KeyAction& k : Keys) {
        if (k.key == key) {
            return k.action;
        }
    }
    return std::nullopt;
}

CPlayerKeys::CPlayerKeys(CPlayerSession& session,
                         std::function<bool(const QWidget*)> isPlayerWindow,
                         std::function<bool(const QWidget*)> isMainWindow, QObject* parent)
    : QObject(parent), m_session(session), m_isPlayerWindow(std::move(isPlayerWindow)),
      m_isMainWindow(std::move(isMainWindow)) {
    // The model keeps no pause that follows a seek, so the engine's own word decides.
    connect(&session, &CPlayerSession::EngineStateReported, this,
            [this](int state) { m_engineState = state; });
}

void CPlayerKeys::Do(Action action) {
    switch (action) {
    case A::Previous:
        m_session.Previous();
        break;
    case A::Play:
        m_session.PlaySelected();
        break;
    case A::Pause:
        m_session.Pause();
        break;
    case A::Stop:
        m_session.Stop();
        break;
    case A::Next:
        m_session.Next();
        break;
    case A::PlayOrPause:
        // Until the first report the state is -1, which counts as not playing, so the toggle
        // starts the selected track.
        if (m_engineState == VOX_STATE_PLAYING) {
            m_session.Pause();
        } else {
            m_session.PlaySelected();
        }
        break;
    case A::SeekBack:
    case A::SeekForward:
        // Seeking needs a track that is playing or paused; in other states the key does nothing,
        // though eventFilter still consumes it.
        if (m_engineState == VOX_STATE_PLAYING || m_engineState == VOX_STATE_PAUSED) {
            const int step = action == A::SeekBack ? -SeekStepTenths : SeekStepTenths;
            // Positions are in tenths of a second: from 1234, SeekBack asks for 1184. The sum is
            // made in 64 bits so that it can't overflow an int. Near the start it goes negative,
            // 20 giving -30, and is passed on like that.
            m_session.SeekTo(qint64(m_session.Position()) + step);
        }
        break;
    case A::VolumeUp:
        m_session.SetVolume(m_session.Volume() + VolumeStep);
        break;
    case A::VolumeDown:
        m_session.SetVolume(m_session.Volume() - VolumeStep);
        break;
    case A::LyricsEarlier:
        m_session.MoveLyrics(-LyricsStepMs);
        break;
    case A::LyricsLater:
        m_session.MoveLyrics(LyricsStepMs);
        break;
    case A::LyricsOnTime:
        m_session.ResetLyricsOffset();
        break;
    }
}

bool CPlayerKeys::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::KeyPress && event->type() != QEvent::Wheel) {
        return false;
    }
    auto* widget = qobject_cast<QWidget*>(watched);
    if (!widget || QApplication::activeModalWidget() || !m_isPlayerWindow(widget->window())) {
        return false;
    }
    if (event->type() == QEvent::Wheel) {
        if (!m_isMainWindow(widget->window())) {
            return false;
        }
        // Qt reports 120 units for one notch of an ordinary wheel: a delta of -240 gives -2
        // notches and lowers the volume by 10. Less than 120 divides to zero and leaves the volume
        // alone, but the event is consumed all the same.
        const int notches = static_cast<QWheelEvent*>(event)->angleDelta().y() / 120;
        if (notches != 0) {
            m_session.SetVolume(m_session.Volume() + notches * VolumeStep);
        }
        return true;
    }
    const auto* key = static_cast<QKeyEvent*>(event);
    // Shift is not in this mask, since + needs it on many layouts.
    if (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) {
        return false;
    }
    // This must come before the lookup: Up and Down are in the table too and would change the
    // volume instead of moving the selection. Left and Right are not list keys, so they seek even
    // inside a list.
    if (IsListKey(key->key()) && InsideList(widget)) {
        return false;
    }
    const std::optional<Action> action = ActionFor(key->key());
    if (!action) {
        return false;
    }
    // A held Space arrives as a series of auto-repeats; acting on them would flip between play and
    // pause. They are swallowed without acting.
    if (!key->isAutoRepeat() || Repeats(*action)) {
        Do(*action);
    }
    return true;
}
