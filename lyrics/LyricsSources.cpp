#include "lyrics/LyricsSources.h"

#include "lyrics/CodePage.h"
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

// The block keeps tenths; the SYLT frame a save writes beside it keeps the same lines in
// milliseconds. When the frame's lines are the block's timed lines, one for one, each in the
// tenth the block gives, the lines take the frame's milliseconds. A frame another program
// changed since does not match, and the block's times stand.
void TakeMilliseconds(std::vector<CSyncLine>& lines, CRegularFile& song) {
    const auto tag =
        ReadId3v2(song, {.textFields = false, .syncedLyrics = true, .plainLyrics = false});
    if (!tag || tag->lines.size() != lines.size())
        return;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (!lines[i].start || !tag->lines[i].start ||
            lines[i].start->Tenths() != tag->lines[i].start->Tenths())
            return;
    }
    for (std::size_t i = 0; i < lines.size(); ++i)
        lines[i].start = tag->lines[i].start;
}

} // namespace

CTimedLyrics LoadTimedLyrics(const std::string& songPath) {
    CTimedLyrics lyrics;
    if (songPath.empty())
        return lyrics;
    CRegularFile song(AT_FDCWD, songPath, O_RDONLY);
    lyrics.tail = ReadSongTail(song);
    const CSongTail& tail = lyrics.tail;
    if (!tail.Readable())
        return lyrics;
    if (tail.hasBlock) {
        CLyricsDocument document = tail.Document();
        lyrics.header = std::move(document.header);
        lyrics.lines = std::move(document.lines);
        if (!lyrics.lines.empty()) {
            lyrics.source = LyricsSource::Block;
            TakeMilliseconds(lyrics.lines, song);
            return lyrics;
        }
    } else {
        lyrics.header = tail.TagHeader();
    }
    // The ID3v2 tag's titles count only when neither the block nor an ID3v1 tag gives them.
    const bool titles = !tail.hasBlock && !tail.tagged;
    auto tag = ReadId3v2(song, {.textFields = titles, .syncedLyrics = true, .plainLyrics = false});
    if (tag && titles) {
        lyrics.header.title = Utf8ToCp949Lossy(tag->title);
        lyrics.header.artist = Utf8ToCp949Lossy(tag->artist);
        lyrics.header.album = Utf8ToCp949Lossy(tag->album);
    }
    if (tag && tag->hasSyncedLyrics && !tag->lines.empty()) {
        lyrics.lines = std::move(tag->lines);
        lyrics.source = LyricsSource::Sylt;
    } else if (const auto bytes = ReadLrcBeside(songPath)) {
        CLrc lrc = ReadLrc(*bytes);
        lyrics.lines = LrcSyncLines(lrc);
        if (!lyrics.lines.empty()) {
            lyrics.source = LyricsSource::Lrc;
            lyrics.lrc = std::move(lrc);
        }
    }
    if (tag && titles) {
        tag->lines.clear(); // moved into `lines` when chosen
        lyrics.id3v2 = std::move(tag);
    }
    return lyrics;
}

} // namespace lyrics
