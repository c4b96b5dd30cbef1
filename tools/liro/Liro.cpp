#include "Liro.h"

#include "DocumentJson.h"
#include "Lrc.h"
#include "lyrics/Markup.h"
#include "lyrics/Mp3Tail.h"

#include <fstream>
#include <iostream>
#include <iterator>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The editor's messages; the save failure's line break becomes a blank on the one-line stderr.
constexpr const char* kNothingTimed = "입력된 가사가 없습니다. 작업 후 저장하세요!";
constexpr const char* kNotSaved =
    "파일이 다른곳에서 열려 있거나 다른 이유로 인해 저장하지 못했습니다.";

constexpr const char* kUsage = "usage: liro show|parse|compose|tag|save|export-lrc|import-lrc "
                               "... (see liro --help)";

constexpr const char* kHelp = R"(liro - timed lyrics inside MP3 files

usage:
  liro show FILE              the file's tag, lyrics header and timed lines as JSON
  liro parse [FILE]           raw block text (markup and size trailer, CP949) from FILE or
                              standard input, printed as a lyrics document in JSON
  liro compose DOC.json       the markup of a lyrics document, as CP949 bytes
  liro tag DOC.json           the 128-byte ID3v1 record built from the document's header
  liro save FILE DOC.json     writes the document into FILE, as the editor's save does
  liro export-lrc FILE        the file's timed lines as LRC ([mm:ss.xx]text)
  liro import-lrc FILE SONG.lrc
                              stores the LRC's lines as FILE's lyrics, keeping its other fields
  liro --help                 this text

A lyrics document in JSON:
  {"header":{"artist":"","title":"","album":"","year":"","genre":"","comment":"","editor":"",
  "artist_url":""},"lines":[{"start":"123","text":"..."}]}
Start times are tenths of a second ("123" is 12.3 s). Texts are UTF-8 here and CP949 in the
files; text that CP949 cannot represent is refused and nothing is written.
Exit status: 0 on success, 1 with a one-line message on standard error otherwise.
)";

// Input texts may come through pipes too (process substitution); folders are refused.
bool IsReadableInput(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && !S_ISDIR(st.st_mode) &&
           ::access(path.c_str(), R_OK) == 0;
}

bool IsReadableFile(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) &&
           ::access(path.c_str(), R_OK) == 0;
}

// The header a file already has: from its lyrics block, else from a tag of another program
// (as a user sees its fields; a genre byte outside the list gives no genre).
lyrics::CLyricsHeader HeaderOf(const lyrics::CTagReading& tag, const lyrics::CBlockReading& block) {
    if (block.found)
        return lyrics::ParseMarkup(block.text).header;
    lyrics::CLyricsHeader h;
    if (!tag.tagged)
        return h;
    const lyrics::CTagFields f = lyrics::DisplayTagFields(tag.fields);
    h.title = f.title;
    h.artist = f.artist;
    h.album = f.album;
    h.year = f.year;
    h.comment = f.comment;
    h.genre = f.genre == "Unknown" ? "" : f.genre;
    return h;
}

} // namespace

int CLiro::Run(const std::vector<std::string>& args) {
    if (args.empty())
        return Fail(kUsage);
    const std::string& verb = args[0];
    const std::size_t n = args.size() - 1;
    if (verb == "--help" || verb == "-h" || verb == "help") {
        out_ << kHelp;
        return 0;
    }
    if (verb == "show" && n == 1)
        return Show(args[1]);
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
    return Fail(kUsage);
}

int CLiro::Show(const std::string& file) {
    if (!IsReadableFile(file))
        return Fail(file + ": not a readable file");
    const lyrics::CTagReading tag = lyrics::ReadTag(file);
    const lyrics::CBlockReading block = lyrics::ReadBlock(file, tag.tagged);
    Json j;
    j["tagged"] = tag.tagged;
    j["audio_length"] = block.found ? block.audioLength : tag.audioLength;
    j["tag"] = tag.tagged ? TagToJson(tag.fields) : Json(nullptr);
    j["block"] = block.found;
    if (block.found) {
        const lyrics::CLyricsDocument document = lyrics::ParseMarkup(block.text);
        j["header"] = HeaderToJson(document.header);
        j["lines"] = LinesToJson(document.lines);
    } else {
        j["header"] = nullptr;
        j["lines"] = Json::array();
    }
    out_ << j.dump() << '\n';
    return 0;
}

int CLiro::Parse(const std::string* file) {
    std::string bytes;
    if (file) {
        if (!ReadInput(*file, bytes))
            return 1;
    } else {
        bytes.assign(std::istreambuf_iterator<char>(in_), {});
    }
    out_ << DocumentToJson(lyrics::ParseMarkup(bytes)).dump() << '\n';
    return 0;
}

int CLiro::Compose(const std::string& json) {
    lyrics::CLyricsDocument document;
    if (!ReadDocument(json, document))
        return 1;
    const auto markup = lyrics::ComposeMarkup(document);
    if (!markup)
        return Fail(kNothingTimed);
    out_ << *markup;
    return 0;
}

int CLiro::Tag(const std::string& json) {
    lyrics::CLyricsDocument document;
    if (!ReadDocument(json, document))
        return 1;
    const lyrics::CLyricsHeader& h = document.header;
    out_ << lyrics::BuildTagRecord(h.title, h.artist, h.album, h.year, h.comment, h.genre);
    return 0;
}

int CLiro::Save(const std::string& file, const std::string& json) {
    lyrics::CLyricsDocument document;
    if (!ReadDocument(json, document))
        return 1;
    return Store(file, document);
}

int CLiro::ExportLrc(const std::string& file) {
    if (!IsReadableFile(file))
        return Fail(file + ": not a readable file");
    const lyrics::CBlockReading block = lyrics::ReadBlock(file, lyrics::ReadTag(file).tagged);
    if (!block.found)
        return Fail(file + ": no lyrics");
    out_ << LrcText(lyrics::ParseMarkup(block.text));
    return 0;
}

int CLiro::ImportLrc(const std::string& file, const std::string& lrc) {
    std::string text;
    if (!ReadInput(lrc, text))
        return 1;
    std::string error;
    auto lines = LrcLines(text, error);
    if (!lines)
        return Fail(lrc + ": " + error);
    if (!IsReadableFile(file))
        return Fail(file + ": not a readable file");
    const lyrics::CTagReading tag = lyrics::ReadTag(file);
    lyrics::CLyricsDocument document;
    document.header = HeaderOf(tag, lyrics::ReadBlock(file, tag.tagged));
    document.lines = std::move(*lines);
    return Store(file, document);
}

int CLiro::Store(const std::string& file, const lyrics::CLyricsDocument& document) {
    const auto markup = lyrics::ComposeMarkup(document);
    if (!markup)
        return Fail(kNothingTimed);
    const lyrics::CTagReading tag = lyrics::ReadTag(file);
    const lyrics::CBlockReading block = lyrics::ReadBlock(file, tag.tagged);
    const lyrics::CLyricsHeader& h = document.header;
    const std::string record =
        lyrics::BuildTagRecord(h.title, h.artist, h.album, h.year, h.comment, h.genre);
    if (!lyrics::WriteTaggedCopy(file, block.found ? block.audioLength : tag.audioLength, *markup,
                                 record) ||
        !lyrics::ReplaceWithCopy(file))
        return Fail(kNotSaved);
    out_ << file << " 로 저장하였습니다.\n";
    return 0;
}

int CLiro::Fail(const std::string& message) {
    err_ << "liro: " << message << '\n';
    return 1;
}

bool CLiro::ReadInput(const std::string& path, std::string& bytes) {
    if (!IsReadableInput(path)) {
        Fail(path + ": not a readable file");
        return false;
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        Fail(path + ": not a readable file");
        return false;
    }
    bytes.assign(std::istreambuf_iterator<char>(in), {});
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
    document = std::move(*parsed);
    return true;
}
