#pragma once
// A song file's lyrics as one unit: read what its end holds, and save a document and tag into
// it. Every program that reads or writes lyrics goes through these two operations.

#include "lyrics/LyricsDocument.h"
#include "lyrics/Mp3Tail.h"
#include "lyrics/TagRecord.h"

#include <chrono>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace lyrics {

class CRegularFile;

// Why a save did not happen (or why a file's end could not be read). The file is unchanged in
// every case but None.
enum class SaveFailure {
    None,
    NothingTimed,  // the document has no timed first line
    ForbiddenText, // a text holds a NUL byte or one of the markup's own element tags
    NoFile,        // the path is empty, or names no regular file
    NotWritable,   // the file or its folder may not be written
    ReadFailed,    // the file's end or its audio could not be read
    DiskFull,      // no room (or a file-size limit) for the new file
    WriteFailed,   // any other failure while writing or replacing
    BlockTooLarge, // the file's size trailer claims a lyrics block beyond any real one
};

// What one reading of a file's end found.
struct CSongTail {
    // Readable: the fields below describe the file. Unreadable: the file could not be opened or
    // read (missing, not a regular file, an I/O error, a block too large to read); nothing is
    // known about its end, and `failure` says why.
    enum class Status { Readable, Unreadable };

    Status status = Status::Unreadable;
    SaveFailure failure = SaveFailure::NoFile; // NoFile, ReadFailed or BlockTooLarge; else None
    bool tagged = false;
    CTagFields tagFields;  // when tagged
    std::string tagRecord; // the 128 raw bytes, when tagged
    bool hasBlock = false;
    std::string blockText;       // markup and size trailer, when hasBlock
    std::int64_t blockStart = 0; // where blockText begins, when hasBlock
    // Other programs' APE tags and Lyrics3v2 blocks between the audio and the tag, in file
    // order; a save keeps them whole right before the tag, its block before them.
    std::vector<CTailPart> others;
    // The bytes before everything the tail holds: what a save keeps as audio.
    std::int64_t audioLength = 0;

    bool Readable() const { return status == Status::Readable; }
    // The block's document (an empty one when there is no block).
    CLyricsDocument Document() const;
    // The header the tag carries, as a user sees it: no padding, no title marker (empty when
    // untagged).
    CLyricsHeader TagHeader() const;
};

// Opens the file once (a FIFO or a device is refused without blocking) and reads its tag and
// its block; the block only up to kMaxBlockSize bytes.
CSongTail ReadSongTail(const std::string& path);
// The same for a file the caller has opened (CRegularFile, which never waits on a FIFO).
CSongTail ReadSongTail(CRegularFile& file);

// Where a forbidden text was found: a header field by its element name ("title",
// "artist_url"), or a line's text by its index.
struct CTextPlace {
    std::string field;
    std::int64_t line = -1;
};

// How a save treats the song's ID3v2 tag. An existing tag is always kept in step with the
// document; a song without one gets one unless addId3v2 is off.
struct CSaveOptions {
    bool addId3v2 = true;
    // How long a save waits in all for the song's lock, held by saves before it or by another
    // program, before it reports the song as in use.
    std::chrono::milliseconds lockWait = std::chrono::seconds(5);
};

struct CSaveOutcome {
    SaveFailure failure = SaveFailure::None;
    CTextPlace place; // with ForbiddenText
    // The document's lines the save left out: from its first untimed line on (UnwrittenLines).
    std::size_t unwrittenLines = 0;
    // The header fields (element names, "title") the block and the ID3v1 record got in their
    // closest CP949 form, the ID3v2 tag whole: those with an exact text of their own.
    std::vector<std::string_view> approximatedFields{};

    explicit operator bool() const { return failure == SaveFailure::None; }
};

// Writes the document's markup, its size trailer and the tag record built from its header into
// the file, after the file's audio, through a temporary copy in the file's folder (a name of
// its own, created exclusively) that replaces the file in one step. The song is locked
// against other saves for the whole sequence, and a song that changed meanwhile is read again.
// A genre byte only other programs know stays while the genre is still the name it reads as
// (SavedGenreByte).
// The ID3v2 tag at the song's start is written anew in the same copy (RenderId3v2: the
// document's fields and lines, the tag's other frames kept byte for byte); the audio between
// the old tag and the tail is copied unchanged. A song whose tag claims to run past its audio
// (or beyond kMaxId3v2Size) keeps those bytes as they are and gets no tag.
// A symbolic link is followed: the song it names is replaced, keeping its mode and, where the
// system allows, its owner and group. On any failure the file is left as it was and no
// temporary copy remains.
CSaveOutcome SaveSong(const std::string& path, const CLyricsDocument& document,
                      const CSaveOptions& options = {});

// The user-facing text of a failure (UTF-8), shared by every program that saves.
std::string_view SaveFailureText(SaveFailure failure);

// How many of the document's lines a save writes: the format holds the lines up to the first
// untimed one, so that line and every line after it are left out.
std::size_t WrittenLineCount(const CLyricsDocument& document);

// What a save that succeeded tells the user about the fields it gave the old records in their
// closest CP949 form (UTF-8); `fields` names them, joined as the program names fields.
std::string ApproximatedFieldsText(std::string_view fields);

// What a save that succeeded tells the user about the lines it left out (UTF-8): how many,
// from which line (counting from 1), and why; empty when it wrote them all.
std::string UnwrittenLinesText(std::size_t unwritten, std::size_t firstUnwritten);

} // namespace lyrics
