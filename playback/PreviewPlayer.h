// The editor's preview playback: open an MP3 file, play, pause, seek and ask for the position in
// milliseconds. It drives a player of the engine's library through its C interface; decoding and
// output run on the engine's threads, and no call waits for audio (construction reads and scans
// the file once to take its length).
//
// Output follows the environment, as for every engine player: VOXLIRO_OUTPUT=default (the sound
// device, or a silent real-time output without one), null, or disk:PATH.
//
// Tests: with VOXLIRO_OUTPUT=null and VOXLIRO_CLOCK=manual set before a player is made, time
// stands still for it until AdvanceTestClock(ms) moves a process-wide test clock; a playing
// player then plays exactly that much. After Play() and AdvanceTestClock(12345), GetPosition()
// returns 12345; after advancing past the end it returns GetLength(). AdvanceTestClock returns
// once every player has carried out the calls made before it and played up to the new time.
#pragma once

#include <string>

struct VoxPlayer;

class CPreviewPlayer {
public:
    // Opens the file (file-system bytes, UTF-8) and takes its length. A file that cannot be
    // played gives length 0 and position 0, and every other call does nothing.
    explicit CPreviewPlayer(const std::string& path);
    ~CPreviewPlayer();
    CPreviewPlayer(const CPreviewPlayer&) = delete;
    CPreviewPlayer& operator=(const CPreviewPlayer&) = delete;

    long GetLength() const; // milliseconds
    long GetPosition();     // milliseconds heard; equals GetLength() exactly at the end
    int Play();             // from the current position; returns 1
    void Pause();
    int SeekAndPlay(long ms); // returns 1
    // Plays on at `percent` of the song's pace (50, 75 or 100), the pitch kept; positions and
    // seeks stay in the song's milliseconds. Holds until changed.
    void SetSpeed(int percent);
    void Close(); // later calls do nothing

    static void AdvanceTestClock(long ms);

private:
    long m_position = 0;
    long m_length = 0;
    VoxPlayer* m_engine = nullptr; // null without a playable file, and after Close()
};
