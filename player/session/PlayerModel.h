#pragma once
// The player's state, held by its session: the playlist entries with the selected and the current
// one, the play mode, what the engine last reported, and the lyrics of the current track. The
// session changes it and the windows show it; it knows no window.

#include "lyrics/LyricsDocument.h"
#include "player/session/PlaylistModel.h"

#include <QString>

class CPlayerModel {
public:
    enum PlayMode { Stopped = 0, Playing = 1, PausedByUser = 2 };

    // Playlist. Paths are the file system's bytes.
    CPlaylistModel& Playlist() { return m_playlist; }
    const CPlaylistModel& Playlist() const { return m_playlist; }
    void AddTrack(const QByteArray& name, const QByteArray& path);
    int EntryCount() const { return m_playlist.Count(); }
    // Empty texts when there is no entry i.
    QString DisplayNameOf(int i) const;
    QByteArray PathOf(int i) const;
    void Select(int i);
    int SelectedIndex() const { return m_selected; }
    int CurrentIndex() const { return m_current; }
    // The selected entry becomes the current track; false when nothing is selected.
    bool MakeSelectionCurrent();
    // The entry after the selected one, the first after the last.
    void SelectNext();
    // The entry before the selected one; the first stays selected.
    void SelectPrevious();
    // Deletes the selected entry and selects the one that took its place, or the new last one;
    // false when nothing is selected. The current index follows the current entry when one before
    // it goes; when the current entry itself goes it stays (naming the entry that took its place)
    // unless the list is empty.
    bool RemoveSelected();
    // Every entry gone, nothing selected or current.
    void Clear();
    QString CurrentDisplayName() const { return m_currentName; }
    QByteArray CurrentPath() const { return m_currentPath; }

    // Playback as the player and the engine see it.
    PlayMode Mode() const { return m_mode; }
    void SetMode(PlayMode mode) { m_mode = mode; }
    // The engine's last reported state, VOX_STATE_* of engine/vox_engine.h.
    int EngineState() const { return m_engineState; }
    void SetEngineState(int state) { m_engineState = state; }
    bool SeekUsed() const { return m_seekUsed; }
    void SetSeekUsed() { m_seekUsed = true; }

    // The lyrics of the current track (empty when it has none).
    const lyrics::CLyricsDocument& Lyrics() const { return m_lyrics; }
    void SetLyrics(lyrics::CLyricsDocument document) { m_lyrics = std::move(document); }

private:
    CPlaylistModel m_playlist;
    int m_selected = -1;
    int m_current = -1;
    QString m_currentName;
    QByteArray m_currentPath;
    PlayMode m_mode = Stopped;
    int m_engineState = 0;
    bool m_seekUsed = false;
    lyrics::CLyricsDocument m_lyrics;
};
