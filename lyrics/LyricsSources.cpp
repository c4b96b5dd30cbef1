#include "lyrics/LyricsSources.h"

#include "lyrics/CodePage.h"
#include "lyrics/HeaderFields.h"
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
    // A dot before the last slash belongs to a folder, and one directly after it begins a hidden
    // name: "/a.b/song" leads to "/a.b/song.lrc".
    const bool hasExtension =
        dot != std::string::npos && (slash == std::string::npos || dot > slash + 1);
    const std::string base = hasExtension ? songPath.substr(0, dot) : songPath;
    for (const char* extension : {".lrc", ".LRC", ".Lrc"}) {
        const std::string path = base + extension;
        // A song path that itself ends in .lrc must not be read as its own lyrics.
        if (path == songPath)
            continue;
        CRegularFile file(AT_FDCWD, path, O_RDONLY);
        if (!file.Valid())
            continue;
        const std::int64_t size = file.Status().st_size;
        std::string bytes;
        // A file that opens but is too large or cannot be read ends the search; the remaining
        // spellings are not tried.
        if (size > kMaxLrcSize || !file.ReadAt(0, static_cast<std::size_t>(size), bytes))
            return std::nullopt;
        return bytes;
    }
    return std::nullopt;
}

namespace {

// Whether `shown`, a field of the song's ID3v1 record as a user sees it, is what a record makes
// of the text `closest` (CP949): written by this suite (after its marker in the title) or by
// another program (the slot's bytes), cut to the slot and its padding dropped.
bool RecordHolds(const CHeaderField& field, const std::string& shown, const std::string& closest) {
    const CTagSlot& slot = field.tag;
    if (!slot.member)
        return false;
    CLyricsHeader ours;
    ours.*field.member = closest;
    if (DisplayTagFields(DecodeTagRecord(BuildTagRecord(ours))).*slot.member == shown)
        return true;
    std::string theirs = BuildTagRecord({});
    theirs.replace(slot.offset, slot.read, std::string(slot.read, '\0'));
    theirs.replace(slot.offset, std::min(slot.read, closest.size()), closest, 0, slot.read);
    return DisplayTagFields(DecodeTagRecord(theirs)).*slot.member == shown;
}

// The text's Latin-1 bytes, the form other programs write into an ID3v1 record; nothing when it
// has a character beyond Latin-1.
std::optional<std::string> Latin1(std::string_view utf8) {
    std::string out;
    while (!utf8.empty()) {
        const auto [c, size] = Utf8Character(utf8);
        if (size == 0 || c > 0xFF)
            return std::nullopt;
        out += static_cast<char>(c);
        utf8.remove_prefix(size);
    }
    return out;
}

// The block keeps tenths; the SYLT frame a save writes beside it keeps the same lines in
// milliseconds. When the frame's lines are the block's timed lines, one for one, each in the
// tenth the block gives, the lines take the frame's milliseconds. A frame another program
// changed since does not match, and the block's times stand.
void TakeMilliseconds(std::vector<CSyncLine>& lines, const CId3v2Lyrics& tag) {
    if (tag.lines.size() != lines.size())
        return;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (!lines[i].start || !tag.lines[i].start ||
            lines[i].start->Tenths() != tag.lines[i].start->Tenths())
            return;
    }
    for (std::size_t i = 0; i < lines.size(); ++i)
        lines[i].start = tag.lines[i].start;
}

} // namespace

void TakeId3v2Fields(const CId3v2Lyrics& id3v2, bool fromRecord, CLyricsHeader& header,
                     CLyricsHeader& exact) {
    for (const CHeaderField& field : kHeaderFields) {
        if (!field.id3)
            continue;
        const std::string& text = id3v2.*field.id3;
        if (text.empty())
            continue;
        std::string& shown = header.*field.member;
        const std::string closest = Utf8ToCp949Closest(text);
        const auto latin1 = [&] {
            const auto bytes = Latin1(text);
            return bytes && RecordHolds(field, shown, *bytes);
        };
        if (!shown.empty() && shown != closest &&
            !(fromRecord && (RecordHolds(field, shown, closest) || latin1())))
            continue; // the block or the record says otherwise: the user's own value
        shown = closest;
        if (Cp949ToUtf8(closest) != text)
            exact.*field.member = text;
    }
}

void TakeLrcTags(const CLrc& lrc, CLyricsHeader& header, CLyricsHeader& exact) {
    for (const CHeaderField& field : kHeaderFields) {
        if (field.lrcTag.empty() || !(header.*field.member).empty())
            continue;
        const std::string text = lrc.Tag(field.lrcTag);
        if (text.empty())
            continue;
        header.*field.member = Utf8ToCp949Closest(text);
        if (Cp949ToUtf8(header.*field.member) != text)
            exact.*field.member = text;
    }
}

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
        CLyricsDocument block = tail.Document();
        lyrics.header = std::move(block.header);
        lyrics.lines = std::move(block.lines);
    } else {
        lyrics.header = tail.TagHeader();
    }
    // One reading of the tag for its text fields and its SYLT frame: the block's lines take the
    // frame's milliseconds, or the frame gives the lines.
    auto tag = ReadId3v2(song, {.textFields = true, .syncedLyrics = true, .plainLyrics = true});
    if (tag)
        TakeId3v2Fields(*tag, !tail.hasBlock && tail.tagged, lyrics.header, lyrics.exact);
    if (tag && tag->hasPlainLyrics)
        lyrics.unsynced = std::move(tag->plainText);
    if (!lyrics.lines.empty()) {
        lyrics.source = LyricsSource::Block;
        if (tag)
            TakeMilliseconds(lyrics.lines, *tag);
        return lyrics;
    }
    if (tag && tag->hasSyncedLyrics && !tag->lines.empty()) {
        lyrics.lines = std::move(tag->lines);
        lyrics.source = LyricsSource::Sylt;
    } else if (const auto bytes = ReadLrcBeside(songPath)) {
        CLrc lrc = ReadLrc(*bytes);
        lyrics.lines = LrcSyncLines(lrc);
        if (!lyrics.lines.empty()) {
            lyrics.source = LyricsSource::Lrc;
            TakeLrcTags(lrc, lyrics.header, lyrics.exact);
            lyrics.lrc = std::move(lrc);
        }
    }
    return lyrics;
}

} // namespace lyrics
