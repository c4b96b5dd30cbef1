#pragma once
// The keys of the classic skinned players, in every window of the player: Z previous, X play,
// C pause, V stop, B next, Space play or pause, Enter play, the arrows seek by 5 s (left, right)
// and set the volume (up, down; + and - too), the desktop's media keys when they reach a
// window, and [ and ] show the playing song's lyrics 0.1 s earlier or later (\ back to their
// times). The wheel over the main window sets the volume. Keys aimed at a list that moves its
// selection with them (up, down and the page keys) stay the list's; a modal dialog, such as the
// open dialog, keeps all of its keys.

#include <QObject>
#include <functional>
#include <optional>

class CPlayerSession;
class QWidget;

class CPlayerKeys : public QObject {
public:
    enum class Action {
        Previous,
        Play,
        Pause,
        Stop,
        Next,
        PlayOrPause,
        SeekBack,
        SeekForward,
        VolumeUp,
        VolumeDown,
        LyricsEarlier,
        LyricsLater,
        LyricsOnTime,
    };

    static constexpr int SeekStepTenths = 50;
    static constexpr int VolumeStep = 5;
    static constexpr int LyricsStepMs = 100;

    // What a key without Ctrl, Alt or Meta does, if anything.
    static std::optional<Action> ActionFor(int key);

    // `isPlayerWindow` tells the player's own top-level windows from every other window;
    // `isMainWindow` the one whose wheel sets the volume.
    CPlayerKeys(CPlayerSession& session, std::function<bool(const QWidget*)> isPlayerWindow,
                std::function<bool(const QWidget*)> isMainWindow, QObject* parent);

    void Do(Action action);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    CPlayerSession& m_session;
    int m_engineState = -1; // as the engine last reported it, pauses included
    std::function<bool(const QWidget*)> m_isPlayerWindow;
    std::function<bool(const QWidget*)> m_isMainWindow;
};
