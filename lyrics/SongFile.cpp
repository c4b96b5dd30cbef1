#include "lyrics/SongFile.h"

#include "lyrics/Markup.h"
#include "lyrics/Mp3Tail.h"

#include <sys/stat.h>

namespace lyrics {

CLyricsDocument CSongTail::Document() const {
    return hasBlock ? ParseMarkup(blockText) : CLyricsDocument{};
}

CSongTail ReadSongTail(const std::string& path) {
    CSongTail tail;
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode))
        return tail;
    const CTagReading tag = ReadTag(path);
    const CBlockReading block = ReadBlock(path, tag.tagged);
    tail.status = CSongTail::Status::Readable;
    tail.tagged = tag.tagged;
    tail.tagFields = tag.fields;
    tail.hasBlock = block.found;
    tail.blockText = block.text;
    tail.audioLength = block.found ? block.audioLength : tag.audioLength;
    return tail;
}

CSaveOutcome SaveSong(const std::string& path, const CLyricsDocument& document) {
    CSaveOutcome outcome;
    const auto markup = ComposeMarkup(document);
    if (!markup) {
        outcome.failure = SaveFailure::NothingTimed;
        return outcome;
    }
    if (path.empty()) {
        outcome.failure = SaveFailure::NoFile;
        return outcome;
    }
    const CSongTail tail = ReadSongTail(path);
    if (!tail.Readable()) {
        outcome.failure = SaveFailure::ReadFailed;
        return outcome;
    }
    const CLyricsHeader& h = document.header;
    const std::string record =
        BuildTagRecord(h.title, h.artist, h.album, h.year, h.comment, h.genre);
    if (!WriteTaggedCopy(path, tail.audioLength, *markup, record) || !ReplaceWithCopy(path))
        outcome.failure = SaveFailure::WriteFailed;
    return outcome;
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
    case SaveFailure::WriteFailed:
        break;
    }
    return "파일이 다른곳에서 열려 있거나\n다른 이유로 인해 저장하지 못했습니다.";
}

} // namespace lyrics
