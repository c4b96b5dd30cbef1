/*
 * Keeps the songs' lyric offsets in memory and rewrites the whole file on each change. OffsetMs
 * and Set both load it on first use; Set must, or its rewrite would drop the songs already stored.
 */
#include "player/session/LyricsOffsets.h"

#include "platform/CheckedFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>

namespace {

// A line is at most a path of a few KB: a file far larger is not this program's.
constexpr qint64 MaxFileBytes = qint64(CLyricsOffsets::MaxSongs) * 8192;

} // namespace

void CLyricsOffsets::Load() {
    // Set before reading, so a missing file is not tried again at each question.
    m_loaded = true;
    const std::optional<QByteArray> bytes =
        ReadRegularFile(QFile::encodeName(m_path), MaxFileBytes);
    if (!bytes) {
        return;
    }
    for (const QByteArray& line : bytes->split('\n')) {
        const qsizetype space = line.indexOf(' ');
        bool number = false;
        const int ms = space > 0 ? line.left(space).toInt(&number) : 0;
        if (!number || ms == 0 || std::abs(ms) > MaxOffsetMs) {
            continue;
        }
        // Percent-encoding leaves no space or newline in the path, so the first space ends the
        // number: "250 a%20b" is 250 ms for "a b".
        const QByteArray song = QByteArray::fromPercentEncoding(line.mid(space + 1));
        if (!song.isEmpty() && int(m_songs.size()) < MaxSongs) {
            m_songs.emplace_back(song, ms);
        }
    }
}

int CLyricsOffsets::OffsetMs(const QByteArray& song) {
    if (!m_loaded) {
        Load();
    }
    // The newest entry for a song wins, should the file name one twice.
    const auto found = std::find_if(m_songs.rbegin(), m_songs.rend(),
                                    [&song](const auto& entry) { return entry.first == song; });
    return found == m_songs.rend() ? 0 : found->second;
}

bool CLyricsOffsets::Set(const QByteArray& song, int ms) {
    if (!m_loaded) {
        Load();
    }
    // Erasing first and appending puts a changed song at the end, so the front stays the oldest
    // change, the one dropped beyond MaxSongs.
    std::erase_if(m_songs, [&song](const auto& entry) { return entry.first == song; });
    ms = std::clamp(ms, -MaxOffsetMs, MaxOffsetMs);
    if (ms != 0) {
        m_songs.emplace_back(song, ms);
        if (int(m_songs.size()) > MaxSongs) {
            m_songs.erase(m_songs.begin());
        }
    }
    QByteArray text;
    for (const auto& [path, offset] : m_songs) {
        text += QByteArray::number(offset) + ' ' + path.toPercentEncoding() + '\n';
    }
    QDir().mkpath(QFileInfo(m_path).path());
    return WriteFileReplacing(QFile::encodeName(m_path), text).Ok();
}
