#include "lyrics/SongFile.h"

#include "lyrics/CodePage.h"
#include "lyrics/HeaderFields.h"
#include "lyrics/Id3v2Tag.h"
#include "lyrics/Markup.h"
#include "lyrics/Mp3Tail.h"
#include "lyrics/RegularFile.h"
#include "lyrics/TemporaryCopy.h"

#include <array>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cstdlib>
#include <fcntl.h>
#include <optional>
#include <sys/file.h>
#include <thread>
#include <unistd.h>
#include <utility>

namespace lyrics {

namespace {

// A song that keeps changing under the save is given up after this many readings.
constexpr int kAttempts = 3;
// How long a save waits in all for other saves of the same song to end: a song that another
// program holds locked longer is reported as in use.
using Deadline = std::chrono::steady_clock::time_point;

// Why a path names no song we can open.
bool NamesNoFile(int error) {
    return error == ENOENT || error == ENOTDIR || error == EISDIR || error == ENXIO ||
           error == ELOOP || error == ENAMETOOLONG || error == ENODEV;
}

SaveFailure ReadFailureOf(int error) {
    return NamesNoFile(error) ? SaveFailure::NoFile : SaveFailure::ReadFailed;
}

SaveFailure WriteFailureOf(int error) {
    switch (error) {
    case ENOENT:
        return SaveFailure::NoFile;
    case EACCES:
    case EPERM:
    case EROFS:
    case ETXTBSY:
        return SaveFailure::NotWritable;
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
        return SaveFailure::DiskFull;
    default:
        return SaveFailure::WriteFailed;
    }
}

std::optional<CTextPlace> ForbiddenPlace(const CLyricsDocument& document) {
    for (const CHeaderField& field : kHeaderFields) {
        if (HoldsMarkupTag(document.header.*field.member))
            return CTextPlace{std::string(field.name), -1};
    }
    // Only the lines the markup will hold (start times are written as digits, which hold no tag).
    const std::size_t written = WrittenLineCount(document);
    for (std::size_t i = 0; i < written; ++i) {
        if (HoldsMarkupTag(document.lines[i].text))
            return CTextPlace{"", static_cast<std::int64_t>(i)};
    }
    return std::nullopt;
}

// Symbolic links are followed, so that the song itself is rewritten and not the link replaced.
std::string Resolved(const std::string& path) {
    char* real = ::realpath(path.c_str(), nullptr);
    if (!real)
        return path;
    std::string resolved(real);
    std::free(real);
    return resolved;
}

// Waits until `until` for the song's lock; a file system without locks saves unlocked.
bool Lock(int fd, Deadline until) {
    for (;;) {
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0)
            return true;
        if (errno == EINTR)
            continue;
        if (errno != EWOULDBLOCK)
            return true;
        if (std::chrono::steady_clock::now() >= until)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

bool SameFile(const struct stat& a, const struct stat& b) {
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

bool Unchanged(const struct stat& a, const struct stat& b) {
    return SameFile(a, b) && a.st_size == b.st_size && a.st_mtim.tv_sec == b.st_mtim.tv_sec &&
           a.st_mtim.tv_nsec == b.st_mtim.tv_nsec;
}

// Whether `name` in the folder is still the file open as `song`, unchanged since `seen`.
bool StillTheSong(int folderFd, const std::string& name, CRegularFile& song,
                  const struct stat& seen) {
    struct stat now {};
    struct stat named {};
    return ::fstat(song.Fd(), &now) == 0 && Unchanged(seen, now) &&
           ::fstatat(folderFd, name.c_str(), &named, AT_SYMLINK_NOFOLLOW) == 0 &&
           SameFile(named, now);
}

class CSongSaver {
public:
    // tail: the markup, its trailer and the tag record built for `document`'s genre.
    CSongSaver(std::string tail, const CLyricsDocument& document, const CSaveOptions& options)
        : tail_(std::move(tail)), document_(document), options_(options) {}

    SaveFailure Save(const std::string& path);

private:
    // Replaced: the song was replaced while this save waited for its lock (another save had
    // its turn first). Changed: it changed while this save held it (a program that does not
    // lock).
    enum class Step { Done, Replaced, Changed, Failed };
    Step Attempt(int folderFd, const std::string& name, Deadline until);
    // Copies the song's bytes from `start` to `end` into the copy: nothing when all came, else
    // the step that ends the attempt.
    std::optional<Step> CopyPart(CTemporaryCopy& copy, CRegularFile& song, std::int64_t start,
                                 std::int64_t end);
    struct CFrontTag {
        CId3v2Bytes bytes; // empty when the song has none
        // A tag that claims to run past the audio, or beyond what is read: left as audio.
        bool broken = false;
    };
    // The song's current ID3v2 tag; nothing when a read fails.
    static std::optional<CFrontTag> ReadFrontTag(CRegularFile& song, std::int64_t audioLength);

    std::string tail_;
    const CLyricsDocument& document_;
    CSaveOptions options_;
    SaveFailure failure_ = SaveFailure::None;
};

SaveFailure CSongSaver::Save(const std::string& path) {
    const std::string song = Resolved(path);
    const std::size_t slash = song.rfind('/');
    const std::string folder = slash == std::string::npos ? "."
                               : slash == 0               ? "/"
                                                          : song.substr(0, slash);
    const std::string name = slash == std::string::npos ? song : song.substr(slash + 1);
    const int folderFd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folderFd < 0)
        return NamesNoFile(errno) ? SaveFailure::NoFile : WriteFailureOf(errno);
    CRegularFile folderFile(folderFd); // closes it
    // Saves of one song take their turns, each reading the song the one before left, for as
    // long as the lock's wait allows.
    const Deadline until = std::chrono::steady_clock::now() + options_.lockWait;
    int changes = 0;
    for (;;) {
        switch (Attempt(folderFd, name, until)) {
        case Step::Done:
            return SaveFailure::None;
        case Step::Failed:
            return failure_;
        case Step::Replaced:
            if (std::chrono::steady_clock::now() >= until)
                return SaveFailure::WriteFailed;
            break;
        case Step::Changed:
            if (++changes == kAttempts)
                return SaveFailure::WriteFailed; // the song kept changing
            break;
        }
    }
}

CSongSaver::Step CSongSaver::Attempt(int folderFd, const std::string& name, Deadline until) {
    const auto fail = [this](SaveFailure failure) {
        failure_ = failure;
        return Step::Failed;
    };
    CRegularFile song(folderFd, name, O_RDWR);
    if (!song.Valid()) {
        const int error = song.Error();
        return fail(NamesNoFile(error)                                  ? SaveFailure::NoFile
                    : WriteFailureOf(error) == SaveFailure::NotWritable ? SaveFailure::NotWritable
                                                                        : SaveFailure::ReadFailed);
    }
    // A file without any write permission counts as read-only, even for the superuser.
    if ((song.Status().st_mode & 0222) == 0)
        return fail(SaveFailure::NotWritable);
    if (!Lock(song.Fd(), until))
        return fail(SaveFailure::WriteFailed);
    // The song may have been replaced or changed between the open and the lock.
    struct stat seen {};
    if (::fstat(song.Fd(), &seen) != 0)
        return fail(SaveFailure::ReadFailed);
    if (!StillTheSong(folderFd, name, song, seen))
        return Step::Replaced;
    const auto layout = LocateTail(song, seen.st_size);
    if (!layout)
        return fail(SaveFailure::ReadFailed);
    if (layout->BlockSize() > kMaxBlockSize)
        return fail(SaveFailure::BlockTooLarge);
    tail_.back() = SavedGenreByte(document_.header.genre, layout->tagRecord);
    const auto oldTag = ReadFrontTag(song, layout->audioLength);
    if (!oldTag)
        return fail(SaveFailure::ReadFailed);
    const std::int64_t oldTagSize = oldTag->bytes.Size();
    std::optional<CRenderedId3v2> newTag;
    if (oldTagSize > 0 || (options_.addId3v2 && !oldTag->broken)) {
        newTag = RenderId3v2(oldTag->bytes, document_);
        if (!newTag)
            return fail(SaveFailure::WriteFailed);
    }

    CTemporaryCopy copy(folderFd);
    if (!copy.Valid())
        return fail(WriteFailureOf(copy.Error()));
    if (!copy.TakeOwnershipAndMode(seen))
        return fail(WriteFailureOf(copy.Error()));
    // The new tag in pieces: the frames it keeps are written from the old tag's buffer.
    if (newTag && !newTag->WriteTo([&copy](std::string_view piece) { return copy.Append(piece); }))
        return fail(WriteFailureOf(copy.Error()));
    // The audio, the new block, other programs' APE tags and Lyrics3v2 blocks whole and in
    // their order where their readers look (right before the tag), then the tag.
    const std::string_view tail(tail_);
    const std::string_view record = tail.substr(tail.size() - kTagRecordSize);
    if (const auto step = CopyPart(copy, song, oldTagSize, layout->audioLength))
        return *step;
    if (!copy.Append(tail.substr(0, tail.size() - kTagRecordSize)))
        return fail(WriteFailureOf(copy.Error()));
    for (const CTailPart& part : layout->others) {
        if (const auto step = CopyPart(copy, song, part.start, part.end))
            return *step;
    }
    if (!copy.Append(record))
        return fail(WriteFailureOf(copy.Error()));
    if (!StillTheSong(folderFd, name, song, seen))
        return Step::Changed;
    if (!copy.Replace(name))
        return fail(WriteFailureOf(copy.Error()));
    return Step::Done;
}

std::optional<CSongSaver::Step> CSongSaver::CopyPart(CTemporaryCopy& copy, CRegularFile& song,
                                                     std::int64_t start, std::int64_t end) {
    switch (copy.AppendFrom(song, end - start, start)) {
    case CopyResult::All:
        return std::nullopt;
    case CopyResult::SourceEnded:
        return Step::Changed; // the song shrank under us
    case CopyResult::ReadError:
        failure_ = SaveFailure::ReadFailed;
        return Step::Failed;
    case CopyResult::WriteError:
        failure_ = WriteFailureOf(copy.Error());
        return Step::Failed;
    }
    failure_ = SaveFailure::WriteFailed;
    return Step::Failed;
}

std::optional<CSongSaver::CFrontTag> CSongSaver::ReadFrontTag(CRegularFile& song,
                                                              std::int64_t audioLength) {
    CFrontTag tag;
    std::string head;
    if (!song.ReadAt(0, 10, head))
        return std::nullopt;
    const std::int64_t size = Id3v2TagSize(head);
    tag.broken = size > audioLength || size > kMaxId3v2Size;
    if (size == 0 || tag.broken)
        return tag;
    if (!tag.bytes.Read(song, size))
        return std::nullopt;
    return tag;
}

} // namespace

CLyricsDocument CSongTail::Document() const {
    return hasBlock ? ParseMarkup(blockText) : CLyricsDocument{};
}

CLyricsHeader CSongTail::TagHeader() const {
    CLyricsHeader header;
    if (!tagged)
        return header;
    const CTagFields shown = DisplayTagFields(tagFields);
    for (const CHeaderField& field : kHeaderFields)
        if (field.tag.member)
            header.*field.member = shown.*field.tag.member;
    header.genre = shown.genre;
    return header;
}

CSongTail ReadSongTail(const std::string& path) {
    if (path.empty())
        return {};
    CRegularFile file(AT_FDCWD, path, O_RDONLY);
    return ReadSongTail(file);
}

CSongTail ReadSongTail(CRegularFile& file) {
    CSongTail tail;
    if (!file.Valid()) {
        tail.failure = ReadFailureOf(file.Error());
        return tail;
    }
    tail.failure = SaveFailure::ReadFailed;
    const auto layout = LocateTail(file, file.Status().st_size);
    if (!layout)
        return tail;
    if (layout->hasBlock) {
        if (layout->BlockSize() > kMaxBlockSize) {
            tail.failure = SaveFailure::BlockTooLarge;
            return tail;
        }
        const auto size = static_cast<std::size_t>(layout->BlockSize());
        if (!file.ReadAt(layout->blockStart, size, tail.blockText) || tail.blockText.size() != size)
            return tail;
    }
    tail.status = CSongTail::Status::Readable;
    tail.failure = SaveFailure::None;
    tail.tagged = layout->tagged;
    if (tail.tagged) {
        tail.tagRecord = layout->tagRecord;
        tail.tagFields = DecodeTagRecord(tail.tagRecord);
    }
    tail.hasBlock = layout->hasBlock;
    tail.blockStart = layout->blockStart;
    tail.others = layout->others;
    tail.audioLength = layout->audioLength;
    return tail;
}

CSaveOutcome SaveSong(const std::string& path, const CLyricsDocument& document,
                      const CSaveOptions& options) {
    CSaveOutcome outcome;
    const auto markup = ComposeMarkup(document);
    if (!markup) {
        outcome.failure = SaveFailure::NothingTimed;
        return outcome;
    }
    if (const auto place = ForbiddenPlace(document)) {
        outcome.failure = SaveFailure::ForbiddenText;
        outcome.place = *place;
        return outcome;
    }
    if (path.empty()) {
        outcome.failure = SaveFailure::NoFile;
        return outcome;
    }
    std::string tail = WrittenBlock(*markup) + BuildTagRecord(document.header);
    outcome.failure = CSongSaver(std::move(tail), document, options).Save(path);
    if (!outcome)
        return outcome;
    outcome.unwrittenLines = document.lines.size() - WrittenLineCount(document);
    for (const CHeaderField& field : kHeaderFields) {
        if (!(document.exact.*field.member).empty() &&
            FieldText(document, field.member) != Cp949ToUtf8(document.header.*field.member))
            outcome.approximatedFields.push_back(field.name);
    }
    return outcome;
}

std::size_t WrittenLineCount(const CLyricsDocument& document) {
    std::size_t count = 0;
    while (count < document.lines.size() && document.lines[count].start)
        ++count;
    return count;
}

std::string ApproximatedFieldsText(std::string_view fields) {
    return std::string(fields) +
           ": 가사 블록과 ID3v1 태그에는 CP949에 없는 글자를 가장 가까운 글자로 바꿔 "
           "저장했습니다. ID3v2 태그에는 그대로 저장했습니다.";
}

std::string UnwrittenLinesText(std::size_t unwritten, std::size_t firstUnwritten) {
    if (unwritten == 0)
        return {};
    return "시작시간이 없는 " + std::to_string(firstUnwritten) + "번째 줄부터 " +
           std::to_string(unwritten) +
           "줄은 저장하지 않았습니다. 가사는 시작시간이 없는 첫 줄 앞까지만 저장됩니다. 그 줄부터 "
           "시작시간을 넣고 다시 저장하세요.";
}

std::string_view SaveFailureText(SaveFailure failure) {
    switch (failure) {
    case SaveFailure::None:
        return "";
    case SaveFailure::NothingTimed:
        return "입력된 가사가 없습니다. 작업 후 저장하세요!";
    case SaveFailure::ForbiddenText:
        return "가사나 곡 정보에 파일 형식이 쓰는 글자가 있어 저장하지 못했습니다.";
    case SaveFailure::NoFile:
        return "저장할 MP3 파일이 없습니다. 먼저 MP3 파일을 여세요.";
    case SaveFailure::NotWritable:
        return "파일에 쓸 수 있는 권한이 없어 저장하지 못했습니다.";
    case SaveFailure::ReadFailed:
        return "파일을 읽지 못해 저장하지 못했습니다. 파일은 그대로입니다.";
    case SaveFailure::DiskFull:
        return "디스크 공간이 모자라 저장하지 못했습니다. 파일은 그대로입니다.";
    case SaveFailure::BlockTooLarge:
        return "파일 끝의 가사 블록이 64MB를 넘는다고 표시되어 있어 읽거나 저장하지 않았습니다. "
               "파일은 그대로입니다.";
    case SaveFailure::WriteFailed:
        break;
    }
    return "파일이 다른곳에서 열려 있거나\n다른 이유로 인해 저장하지 못했습니다.";
}

} // namespace lyrics
