#include "lyrics/LyricsSources.h"

#include "lyrics/Id3v2Tag.h"
#include "lyrics/Lrc.h"
#include "lyrics/RegularFile.h"

#include <fcntl.h>

namespace lyrics {

std::string_view LyricsSourceName(LyricsSource source) {
    switch (source) {
    case LyricsSource::Block:
        return "block";
    case LyricsSource::Sylt:
        return "sylt";
    case LyricsSource::Lrc:
        return "lrc";
    case LyricsSource::None:
        break;
    }
    return "none";
}

std::optional<std::string> ReadLrcBeside(const std::string& songPath) {
    const std::size_t slash = songPath.rfind('/');
    const std::size_t dot = songPath.rfind('.');
    const bool hasExtension =
        dot != std::string::npos && (slash == std::string::npos || dot > slash + 1);
    const std::string base = hasExtension ? songPath.substr(0, dot) : songPath;
    for (const char* extension : {".lrc", ".LRC", ".Lrc"}) {
        const std::string path = base + extension;
        if (path == songPath)
            continue;
        CRegularFile file(AT_FDCWD, path, O_RDONLY);
        if (!file.Valid())
            continue;
        const std::int64_t size = file.Status().st_size;
        std::string bytes;
        if (size > kMaxLrcSize || !file.ReadAt(0, static_cast<std::size_t>(size), bytes))
            return std::nullopt;
        return bytes;
    }
    return std::nullopt;
}

namespace {

// The sources in order; `song` is the song opened once for its tail and its ID3v2 tag, or none
// when the caller read the tail itself.
CTimedLyrics LoadFrom(const std::string& songPath, CRegularFile* song, const CSongTail& tail) {
    CTimedLyrics lyrics;
    if (!tail.Readable())
        return lyrics;
    if (tail.hasBlock) {
        lyrics.lines = tail.Document().lines;
        if (!lyrics.lines.empty()) {
            lyrics.source = LyricsSource::Block;
            return lyrics;
        }
    }
    if (auto tag = song ? ReadId3v2(*song) : ReadId3v2(songPath);
        tag && tag->hasSyncedLyrics && !tag->lines.empty()) {
        lyrics.lines = std::move(tag->lines);
        lyrics.source = LyricsSource::Sylt;
        return lyrics;
    }
    if (const auto bytes = ReadLrcBeside(songPath)) {
        lyrics.lines = LrcSyncLines(ReadLrc(*bytes));
        if (!lyrics.lines.empty())
            lyrics.source = LyricsSource::Lrc;
    }
    return lyrics;
}

} // namespace

CTimedLyrics LoadTimedLyrics(const std::string& songPath, const CSongTail& tail) {
    return LoadFrom(songPath, nullptr, tail);
}

CTimedLyrics LoadTimedLyrics(const std::string& songPath) {
    if (songPath.empty())
        return {};
    CRegularFile song(AT_FDCWD, songPath, O_RDONLY);
    return LoadFrom(songPath, &song, ReadSongTail(song));
}

} // namespace lyrics
