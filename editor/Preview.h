#pragma once
// What a screen with preview playback holds: at most one player for its MP3 file, the times of
// the player's last poll, the timer that polls it, and the slider that shows the play position in
// tenths of a second.

#include "lyrics/Time.h"

#include <QByteArray>
#include <QTimer>
#include <functional>
#include <memory>
#include <optional>

class CPreviewPlayer;
class QObject;
class QSlider;

class CPreview {
public:
    CPreview();
    ~CPreview();
    CPreview(const CPreview&) = delete;
    CPreview& operator=(const CPreview&) = delete;

    // Takes the screen's slider: dragging it sets `drag`; a release, a click on the channel, a key
    // or the wheel clears it and calls onSeek (in the receiver's context).
    void SetSlider(QSlider* slider, QObject* receiver, std::function<void()> onSeek);

    // Closes any player and opens one for the file: its length is taken, the slider then ranges
    // over it in tenths and stands at 0.
    void Open(const QByteArray& path);
    // Closes and forgets the player, if there is one.
    void Close();
    CPreviewPlayer* Player() const { return m_player.get(); }
    // Closes the player, stops polling, resets the times and puts the slider back to 0. False
    // (and nothing done) when there was no player.
    bool Stop();

    // Position, length, current time and length in tenths back to 0.
    void ResetTimes();
    // Asks the player for its position; true when it equals the length: the song has ended.
    bool Poll();
    // The start time of the position becomes the current time, and less the reaction offset
    // the last start.
    void TakeTime();
    // Asks the player for its position and takes its time: a stamp is the song's position at
    // the press, not at the last tick (in the song's time at every speed).
    void TakeTimeNow();

    qint64 position = 0;     // milliseconds
    qint64 length = 0;       // milliseconds
    qint64 currentTime = 0;  // tenths of a second
    qint64 lengthTenths = 0; // tenths of a second
    // The start time a stamp writes now: the position less the reaction offset, none under
    // 100 ms. Line and unit stamps alike take it.
    std::optional<lyrics::CTime> lastStart;
    // How long after hearing a moment the user presses, in milliseconds (setting
    // [Settings] ReactionOffset, 0 when unset); taken off every stamp.
    qint64 reactionOffset = 0;
    bool drag = false; // the slider's thumb is being dragged
    QTimer timer;      // polls the player every tenth of a second while it plays

private:
    QSlider* m_slider = nullptr;
    std::unique_ptr<CPreviewPlayer> m_player;
};
