/*
 * Runs one command of the tool per call: Run picks the verb by name and argument count, and the
 * verb loads a song or reads an input text, converts it and writes to the output stream. Songs are
 * read through LoadTimedLyrics, and both writing verbs end in Store, so saving and its messages
 * are the same for either. ReadInput and ReadDocument report their own failures through Fail,
 * which is why callers just return 1 after them. The only option, --no-id3v2, is kept in
 * m_saveOptions and must be set before Store runs.
 */
#include "Liro.h"

#include "DocumentJson.h"
#include "lyrics/CodePage.h"
#include "lyrics/Lrc.h"
#include "lyrics/LyricsSources.h"
#include "lyrics/Markup.h"
#include "lyrics/SongFile.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <fcntl.h>
#include <filesystem>
#include <iostream>
#include <iterator>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr const char* kUsage = "usage: liro show|parse|compose|tag|save|export-lrc|import-lrc "
                               "... (see liro --help)";

constexpr const char* kHelp = R"(liro - timed lyrics inside MP3 files

usage:
  liro show FILE              the file's tag, lyrics header and timed lines as JSON
  liro show FILE|FOLDER...    one JSON line per song, with its file and the source of its
                              lines (block, sylt, lrc, none); folders are searched for *.mp3
  liro parse [FILE]           raw block text (markup and size trailer, CP949) from FILE or
                              standard input, printed as a lyrics document in JSON
  liro compose DOC.json       the markup of a lyrics document, as CP949 bytes
  liro tag DOC.json           the 128-byte ID3v1 record built from the document's header
  liro save FILE DOC.json     writes the document into FILE, as the editor's save does
  liro export-lrc FILE        the file's timed lines as LRC ([mm:ss.xx]text)
  liro import-lrc FILE SONG.lrc
                              stores the LRC's lines as FILE's lyrics, keeping its other fields
  liro --help                 this text

save and import-lrc also write the song's ID3v2 tag (title fields, SYLT and USLT lyrics);
--no-id3v2 after the verb leaves a song without an ID3v2 tag without one.

A lyrics document in JSON:
  {"header":{"artist":"","title":"","album":"","year":"","genre":"","comment":"","editor":"",
  "artist_url":""},"lines":[{"start":"123","ms":12345,"text":"..."}]}
"start" is tenths of a second as the block keeps them ("123" is 12.3 s; "" is not timed), "ms"
the exact start in milliseconds; either may be given, both must agree. Texts are UTF-8 here and CP949 in the
files; text that CP949 cannot represent, a NUL, or one of the markup's own tags (<liro>,
<header>, <body>, <sync , <size>, <title>, ...) is refused and nothing is written.
Exit status: 0 on success, 1 with a one-line message on standard error otherwise.
)";

// The whole of an input text; it may come through a pipe too (process substitution). Empty
// with `problem` set when it cannot be opened (or is a folder) or a read fails.
std::string ReadAll(const std::string& path, std::string& problem) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    struct stat st {};
    // Checks the opened descriptor, not the path, so the answer concerns the very file that is
    // read next. A folder can be opened read-only without an error and has to be turned away here.
    if (fd < 0 || ::fstat(fd, &st) != 0 || S_ISDIR(st.st_mode)) {
        if (fd >= 0)
            ::close(fd);
        problem = "not a readable file";
        return {};
    }
    std::string bytes;
    char buffer[65536];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        // A signal arrived before any data was transferred; trying again loses nothing.
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            problem = "could not be read";
            // Drops what was read so far, so a caller does not get a truncated text together with
            // the problem.
            bytes.clear();
            break;
        }
        if (n == 0)
            break;
        bytes.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(fd);
    return bytes;
}

// A failure's message on one line: line breaks become blanks.
std::string OneLine(std::string_view text) {
    std::string line(text);
    // Only '\n' is replaced. Done before Fail, which would otherwise show the break as a visible
    // \n in the sentence.
    std::replace(line.begin(), line.end(), '\n', ' ');
    return line;
}

// Control characters (a newline, a NUL) that came from the user, written so that the message
// stays one readable line.
std::string Escaped(std::string_view text) {
    static constexpr char kHex[] = "0123456789abcdef";
    std::string out;
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        // Bytes from 0x80 up pass unchanged, so UTF-8 names and messages stay legible. The
        // unsigned copy matters: where char is signed, those bytes would be negative and fail this
        // comparison.
        if (byte >= 0x20 && byte != 0x7F) {
            out += c;
        } else if (c == '\n') {
            out += "\\n";
        } else if (c == '\r') {
            out += "\\r";
        } else if (c == '\t') {
            out += "\\t";
        } else {
            out += "\\x";
            // High half first, then the low one: byte 0x1B gives 1 and 11, written as \x1b.
            out += kHex[byte >> 4];
            out += kHex[byte & 15];
        }
    }
    return out;
}

// Where a forbidden text stands, named as the JSON document names it.
std::string PlaceName(const lyrics::CTextPlace& place) {
    // A negative line number marks a header field. Otherwise the number is printed unchanged, so 2
    // gives lines[2].text.
    if (place.line < 0)
        return "header." + place.field;
    return "lines[" + std::to_string(place.line) + "].text";
}

// Why a song's end could not be read.
std::string TailProblem(const lyrics::CSongTail& tail) {
    switch (tail.failure) {
    case lyrics::SaveFailure::NoFile:
        return "not a readable file";
    case lyrics::SaveFailure::BlockTooLarge:
        return OneLine(lyrics::SaveFailureText(tail.failure));
    default:
        return "could not be read";
    }
}

// The song's USLT text in UTF-8, or null.
void WriteUnsynced(CJsonWriter& out, const lyrics::CTimedLyrics& timed) {
    // Null tells a song without this text from one whose text is present but empty, which gives
    // "".
    if (timed.unsynced)
        out.String(lyrics::Cp949ToUtf8(*timed.unsynced));
    else
        out.Null();
}

// What both forms of `show` give of a readable song: "tagged", "audio_length", "tag" and
// "block".
void WriteTail(CJsonWriter& out, const lyrics::CSongTail& tail) {
    out.Key("tagged").Bool(tail.tagged);
    out.Key("audio_length").Number(tail.audioLength);
    // The "tag" key is written in both cases, so a reader of the JSON finds null instead of a
    // missing key.
    if (tail.tagged)
        WriteTag(out.Key("tag"), tail.tagFields);
    else
        out.Key("tag").Null();
    out.Key("block").Bool(tail.hasBlock);
}

bool IsFolder(const std::string& path) {
    struct stat st {};
    // stat follows links, so a link to a folder given as an argument counts as a folder. A path
    // that does not exist gives false and is handled as a file, whose loading then reports the
    // problem.
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool IsMp3Name(const std::string& name) {
    // Without this the unsigned subtraction below would wrap around for a short name such as "a".
    if (name.size() < 4)
        return false;
    std::string extension = name.substr(name.size() - 4);
    // The lambda takes unsigned char because tolower is undefined for the negative values that
    // bytes of a non-ASCII name can have.
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return extension == ".mp3";
}

// The songs the arguments name: a file as it is, a folder as every *.mp3 (any letter case) under
// it, each folder's songs in byte order. Links to folders are not followed.
std::vector<std::string> SongsIn(const std::vector<std::string>& paths) {
    namespace fs = std::filesystem;
    std::vector<std::string> songs;
    for (const std::string& path : paths) {
        if (!IsFolder(path)) {
            // Kept whatever its extension, and even if it does not exist: the user named it, so
            // ShowMany gives it a line of its own, with an error if need be.
            songs.push_back(path);
            continue;
        }
        std::vector<std::string> found;
        std::error_code error;
        for (fs::recursive_directory_iterator
                 it(path, fs::directory_options::skip_permission_denied, error),
             end;
             !error && it != end; it.increment(error)) {
            // Separate from the walk's own error code: an entry whose type cannot be determined is
            // skipped, while the loop goes on to the next one.
            std::error_code kind;
            if (it->is_regular_file(kind) && IsMp3Name(it->path().filename().native()))
                found.push_back(it->path().native());
        }
        // Directory order is unspecified, so sorting makes the output repeatable. It covers one
        // argument at a time: the order of the arguments stays, and a song named twice is listed
        // twice.
        std::sort(found.begin(), found.end());
        songs.insert(songs.end(), found.begin(), found.end());
    }
    return songs;
}

} // namespace

int CLiro::Run(const std::vector<std::string>& args) {
    if (args.empty())
        return Fail(kUsage);
    const std::string& verb = args[0];
    // The option counts only directly after the verb. It is noted in the member and removed, and
    // the remaining arguments run as if it had never been there: "save --no-id3v2 a.mp3 d.json"
    // becomes "save a.mp3 d.json", which meets the two-argument check below.
    if ((verb == "save" || verb == "import-lrc") && args.size() > 1 && args[1] == "--no-id3v2") {
        m_saveOptions.addId3v2 = false;
        std::vector<std::string> rest = args;
        rest.erase(rest.begin() + 1);
        return Run(rest);
    }
    // Arguments after the verb. The empty case has returned above, so this cannot wrap.
    const std::size_t n = args.size() - 1;
    if (verb == "--help" || verb == "-h" || verb == "help") {
        m_out << kHelp;
        return 0;
    }
    // Must come before the general "show" below, which would accept a single file too but print
    // the other form. A single folder falls through to ShowMany.
    if (verb == "show" && n == 1 && !IsFolder(args[1]))
        return Show(args[1]);
    if (verb == "show" && n >= 1)
        return ShowMany({args.begin() + 1, args.end()});
    // A null pointer stands for standard input.
    if (verb == "parse" && n <= 1)
        return Parse(n == 1 ? &args[1] : nullptr);
    if (verb == "compose" && n == 1)
        return Compose(args[1]);
    if (verb == "tag" && n == 1)
        return Tag(args[1]);
    if (verb == "save" && n == 2)
        return Save(args[1], args[2]);
    if (verb == "export-lrc" && n == 1)
        return ExportLrc(args[1]);
    if (verb == "import-lrc" && n == 2)
        return ImportLrc(args[1], args[2]);
    // Reached by an unknown verb and by a known one with the wrong number of arguments.
    return Fail(kUsage);
}

int CLiro::Show(const std::string& file) {
    // The block's lines with the milliseconds the SYLT frame beside it keeps.
    const lyrics::CTimedLyrics timed = lyrics::LoadTimedLyrics(file);
    const lyrics::CSongTail& tail = timed.tail;
    if (!tail.Readable())
        return Fail(file + ": " + TailProblem(tail));
    std::string line;
    CJsonWriter out(line);
    out.BeginObject();
    WriteTail(out, tail);
    // This form has no "source" key, so it lists lines only when they come from the block; lines
    // found elsewhere show as an empty list here, while ShowMany lists them and names their
    // source.
    if (tail.hasBlock) {
        WriteHeader(out.Key("header"), timed.header);
        WriteLines(out.Key("lines"), timed.source == lyrics::LyricsSource::Block
                                         ? timed.lines
                                         : std::vector<lyrics::CSyncLine>());
    } else {
        out.Key("header").Null();
        WriteLines(out.Key("lines"), {});
    }
    WriteUnsynced(out.Key("unsynced"), timed);
    out.EndObject();
    m_out << line << '\n';
    return 0;
}

int CLiro::ShowMany(const std::vector<std::string>& paths) {
    int code = 0;
    std::string line;
    for (const std::string& file : SongsIn(paths)) {
        // The writer refers to this string, not a copy. Clearing it and making a new writer for
        // each song starts the next line with empty text and no comma due.
        line.clear();
        CJsonWriter out(line);
        out.BeginObject();
        // A path is bytes; what is not UTF-8 in it shows as U+FFFD.
        out.Key("file").String(file);
        const lyrics::CTimedLyrics timed = lyrics::LoadTimedLyrics(file);
        const lyrics::CSongTail& tail = timed.tail;
        if (!tail.Readable()) {
            // An unreadable song puts its error in its own JSON line and the run goes on with the
            // next one; the exit code is then 1 for the whole run.
            out.Key("error").String(TailProblem(tail));
            code = 1;
        } else {
            WriteTail(out, tail);
            if (tail.hasBlock)
                WriteHeader(out.Key("header"), timed.header);
            else
                out.Key("header").Null();
            out.Key("source").String(lyrics::LyricsSourceName(timed.source));
            WriteLines(out.Key("lines"), timed.lines);
            WriteUnsynced(out.Key("unsynced"), timed);
        }
        out.EndObject();
        line += '\n';
        // Written song by song, so output appears as the work proceeds and only one song's line is
        // held at a time.
        m_out << line;
    }
    return code;
}

int CLiro::Parse(const std::string* file) {
    std::string bytes;
    if (file) {
        if (!ReadInput(*file, bytes))
            return 1;
    } else {
        // The stream's buffer reports a failed read by throwing, whatever the stream's mask.
        try {
            // Buffer iterators take the bytes as they are; formatted reading with >> would drop
            // blanks and line breaks from the markup.
            bytes.assign(std::istreambuf_iterator<char>(m_in), {});
        } catch (const std::ios_base::failure&) {
            return Fail("standard input: could not be read");
        }
    }
    std::string line;
    CJsonWriter out(line);
    WriteDocument(out, lyrics::ParseMarkup(bytes));
    m_out << line << '\n';
    return 0;
}

int CLiro::Compose(const std::string& json) {
    lyrics::CLyricsDocument document;
    if (!ReadDocument(json, document))
        return 1;
    const auto markup = lyrics::ComposeMarkup(document);
    if (!markup)
        return Fail(OneLine(lyrics::SaveFailureText(lyrics::SaveFailure::NothingTimed)));
    // No newline is added, unlike in the JSON verbs: the output is the markup's bytes and nothing
    // else.
    m_out << *markup;
    return 0;
}

int CLiro::Tag(const std::string& json) {
    lyrics::CLyricsDocument document;
    if (!ReadDocument(json, document))
        return 1;
    const lyrics::CLyricsHeader& h = document.header;
    // Also without a newline, which would make the 128-byte record 129 bytes long.
    m_out << lyrics::BuildTagRecord(h);
    return 0;
}

int CLiro::Save(const std::string& file, const std::string& json) {
    lyrics::CLyricsDocument document;
    if (!ReadDocument(json, document))
        return 1;
    // The JSON file's name goes along so that a refused text is reported against the document, not
    // the song.
    return Store(file, document, json);
}

int CLiro::ExportLrc(const std::string& file) {
    const lyrics::CTimedLyrics timed = lyrics::LoadTimedLyrics(file);
    if (!timed.tail.Readable())
        return Fail(file + ": " + TailProblem(timed.tail));
    if (!timed.tail.hasBlock)
        return Fail(file + ": no lyrics");
    const std::vector<lyrics::CSyncLine> none;
    // As in Show, only the block's own lines count. When the lines came from another source, the
    // LRC text is made from the header and an empty list.
    m_out << lyrics::LrcText(
        {timed.header, timed.source == lyrics::LyricsSource::Block ? timed.lines : none});
    return 0;
}

int CLiro::ImportLrc(const std::string& file, const std::string& lrc) {
    std::string text;
    if (!ReadInput(lrc, text))
        return 1;
    std::string error;
    // The LRC is read and converted before the song is loaded, and nothing is written until Store,
    // so a bad LRC leaves the song as it was.
    const lyrics::CLrc parsed = lyrics::ReadLrc(text);
    auto lines = lyrics::LrcSyncLinesExact(parsed, error);
    if (!lines)
        return Fail(lrc + ": " + error);
    // The song keeps every field it has, the ID3v2 tag's whole.
    lyrics::CTimedLyrics song = lyrics::LoadTimedLyrics(file);
    if (!song.tail.Readable())
        return Fail(file + ": " + TailProblem(song.tail));
    lyrics::CLyricsDocument document;
    // The song's fields must be in place before the LRC's tags are taken, since those may fill
    // only what is lacking. The song's old lines are not carried over; the LRC's replace them.
    document.header = std::move(song.header);
    document.exact = std::move(song.exact);
    // The LRC's [ti:], [ar:], [al:] and [by:] fill only the fields the song lacks.
    lyrics::TakeLrcTags(parsed, document.header, document.exact);
    document.lines = std::move(*lines);
    return Store(file, document, lrc);
}

int CLiro::Store(const std::string& file, const lyrics::CLyricsDocument& document,
                 const std::string& source) {
    const lyrics::CSaveOutcome outcome = lyrics::SaveSong(file, document, m_saveOptions);
    if (!outcome) {
        const std::string message = OneLine(lyrics::SaveFailureText(outcome.failure));
        // Only this failure is reported with a place, as in "doc.json: lines[2].text: ..."; the
        // others print their message alone.
        if (outcome.failure == lyrics::SaveFailure::ForbiddenText)
            return Fail(source + ": " + PlaceName(outcome.place) + ": " + message);
        return Fail(message);
    }
    m_out << file << " 로 저장하였습니다.\n";
    // From here on the song is saved. The notices below go to the output stream, and the exit code
    // stays 0.
    if (!outcome.approximatedFields.empty()) {
        std::string names;
        // Gives the names their JSON form: artist and album become "header.artist, header.album".
        for (const std::string_view name : outcome.approximatedFields)
            names += (names.empty() ? "header." : ", header.") + std::string(name);
        m_out << lyrics::ApproximatedFieldsText(names) << '\n';
    }
    if (outcome.unwrittenLines > 0) {
        const std::size_t first = document.lines.size() - outcome.unwrittenLines + 1;
        m_out << lyrics::UnwrittenLinesText(outcome.unwrittenLines, first) << '\n';
    }
    return 0;
}

int CLiro::Fail(const std::string& message) {
    // Escaping here covers whatever a message contains, so a path with a newline in it cannot
    // split the message in two. The fixed return value lets a verb end with "return Fail(...)".
    m_err << "liro: " << Escaped(message) << '\n';
    return 1;
}

bool CLiro::ReadInput(const std::string& path, std::string& bytes) {
    std::string problem;
    bytes = ReadAll(path, problem);
    // Failure is told by the problem text, not by empty bytes, because an empty file is a valid
    // input.
    if (!problem.empty()) {
        Fail(path + ": " + problem);
        return false;
    }
    return true;
}

bool CLiro::ReadDocument(const std::string& path, lyrics::CLyricsDocument& document) {
    std::string text;
    if (!ReadInput(path, text))
        return false;
    std::string error;
    auto parsed = DocumentFromJson(text, error);
    if (!parsed) {
        Fail(path + ": " + error);
        return false;
    }
    // Reached only after a full parse, so on failure the caller's document is left unchanged.
    document = std::move(*parsed);
    return true;
}
