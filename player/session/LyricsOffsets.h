#pragma once
// How much later (or, negative, earlier) a song's lyrics are shown than their times say, per
// song and per user, in milliseconds: lyrics made by someone else are often off by a constant.
// Kept in a file of the player's own in the user's data folder, never in the song. One line a
// song: the offset, a space, the song's path percent-encoded (any bytes of a path survive).

#include <QByteArray>
#include <QString>
#include <vector>

class CLyricsOffsets {
public:
    // Far above any one user's songs with a moved offset; the oldest change goes first.
    static constexpr int MaxSongs = 10000;
    // An offset beyond ten minutes is no song's.
    static constexpr int MaxOffsetMs = 600000;

    explicit CLyricsOffsets(QString path) : m_path(std::move(path)) {}

    // Reads the file once, at the first question; a missing or unreadable file is no offsets.
    int OffsetMs(const QByteArray& song);
    // Sets the song's offset (0 forgets it) and writes the file at once; false when the file
    // could not be written (the offset holds for this run all the same).
    bool Set(const QByteArray& song, int ms);

private:
    void Load();

    QString m_path;
    bool m_loaded = false;
    std::vector<std::pair<QByteArray, int>> m_songs; // oldest change first
};
