#include "lyrics/Id3v2Tag.h"

#include "lyrics/CodePage.h"
#include "lyrics/HeaderFields.h"
#include "lyrics/LineText.h"
#include "lyrics/LineUnits.h"
#include "lyrics/RegularFile.h"
#include "lyrics/TagRecord.h"
#include "lyrics/TimeOrder.h"

#include <taglib/commentsframe.h>
#include <taglib/id3v2extendedheader.h>
#include <taglib/id3v2frame.h>
#include <taglib/id3v2framefactory.h>
#include <taglib/id3v2header.h>
#include <taglib/id3v2synchdata.h>
#include <taglib/mpegheader.h>
#include <taglib/relativevolumeframe.h>
#include <taglib/synchronizedlyricsframe.h>
#include <taglib/tbytevectorstream.h>
#include <taglib/textidentificationframe.h>
#include <taglib/tfile.h>
#include <taglib/unsynchronizedlyricsframe.h>
#include <zlib.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <fcntl.h>
#include <functional>
#include <limits>
#include <memory>
#include <type_traits>

namespace lyrics {

namespace {

using TagLib::ByteVector;
using TagLib::String;
namespace ID3v2 = TagLib::ID3v2;

constexpr std::size_t kHeaderSize = 10;
// The synchsafe size field holds 28 bits.
constexpr std::size_t kMaxTagBody = (std::size_t{1} << 28) - 1;
// How far into the audio the first MPEG frame header is looked for.
constexpr std::size_t kAudioProbe = 4096;
const ByteVector kKorean("kor", 3);

ByteVector Bytes(std::string_view s) {
    return ByteVector(s.data(), static_cast<unsigned int>(s.size()));
}

std::string StdString(const ByteVector& v) {
    return std::string(v.data(), v.size());
}

// One frame of a tag: its bytes as they stand in the tag (sharing the tag's buffer), and
// TagLib's reading of them (a frame no part needs, or one over a bound, is an opaque frame).
struct CFramePiece {
    ByteVector raw;
    std::unique_ptr<ID3v2::Frame> frame;
};

struct CSplitTag {
    unsigned version = 0;
    std::int64_t size = 0; // Id3v2TagSize of the tag
    std::vector<CFramePiece> frames;
    // The frames are the whole tag: the walk ended in padding or at the end, and none of them
    // depends on the tag's header to be read (2.4's unsynchronisation of all frames).
    bool whole = false;
};

template <class Method> struct CParameterOf;
template <class Result, class Class, class Parameter>
struct CParameterOf<Result (Class::*)(Parameter) const> {
    using Type = Parameter;
};

// TagLib lets only its own classes name the frame header type; a factory's hook is given one,
// so its type is taken from the hook.
struct CFactoryHook : ID3v2::FrameFactory {
    using HeaderPointer = CParameterOf<decltype(&CFactoryHook::updateFrame)>::Type;
};
using CFrameHeader = std::remove_pointer_t<CFactoryHook::HeaderPointer>;

ByteVector FrameId(std::string_view id) {
    return ByteVector(id.data(), static_cast<unsigned int>(id.size()));
}

// A frame kept as its bytes only: its header (id and size), its contents never parsed nor
// inflated. A save copies such a frame as it stands.
class COpaqueFrame : public ID3v2::Frame {
public:
    explicit COpaqueFrame(CFrameHeader* header) : Frame(header) {}
    String toString() const override { return {}; }

protected:
    void parseFields(const ByteVector&) override {}
    ByteVector renderFields() const override { return {}; }
};

// `packed` (a zlib stream) inflated, or nothing when it is broken or would exceed `limit`.
std::optional<ByteVector> Inflated(const ByteVector& packed, std::size_t limit) {
    z_stream z{};
    if (inflateInit(&z) != Z_OK)
        return std::nullopt;
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(packed.data()));
    z.avail_in = packed.size();
    std::string out;
    char chunk[16384];
    int result = Z_OK;
    while (result == Z_OK && out.size() <= limit) {
        z.next_out = reinterpret_cast<Bytef*>(chunk);
        z.avail_out = sizeof chunk;
        result = inflate(&z, Z_NO_FLUSH);
        out.append(chunk, sizeof chunk - z.avail_out);
    }
    inflateEnd(&z);
    if (result != Z_STREAM_END || out.size() > limit)
        return std::nullopt;
    return Bytes(out);
}

// Reads a tag's frames with TagLib's frame factory, but only the frames that `wanted` names
// (by their 2.4 ids): every other frame is opaque. Chapters (CHAP, CTOC), which nest frames in
// frames, are thus never parsed unless asked for. A compressed frame that is read is inflated
// here within kMaxInflatedFrame, and within kMaxInflatedTag for all of one reading; a SYLT is
// read up to kMaxSyltSize. A frame over a bound is opaque too.
class CFrameReader : public ID3v2::FrameFactory {
public:
    using Wanted = std::function<bool(unsigned version, const ByteVector& id)>;
    explicit CFrameReader(Wanted wanted) : m_wanted(std::move(wanted)) {}

    // The frame at the start of `data` (the rest of the tag) and its size in the tag; nothing
    // where TagLib's reading of a tag would stop: a frame it finds broken.
    std::unique_ptr<ID3v2::Frame> Read(const ByteVector& data, const ID3v2::Header& tagHeader,
                                       unsigned int& size) const {
        const unsigned version = tagHeader.majorVersion();
        const unsigned int headerSize = ID3v2::Frame::headerSize(version);
        auto header = std::make_unique<CFrameHeader>(data, version);
        size = header->frameSize();
        // The id the factory knows the frame by (2.2 and 2.3 names become 2.4 ones).
        CFrameHeader named(data.mid(0, headerSize), version);
        ByteVector id = named.frameID();
        // iTunes writes 2.2 frame ids in 2.3 tags, NUL-padded; TagLib reads them as 2.2 ones.
        if (version == 3 && id.size() == 4 && id[3] == '\0') {
            named.setFrameID(id.mid(0, 3));
            named.setVersion(2);
        }
        const bool known = updateFrame(&named);
        id = named.frameID();
        // The checks TagLib's factory makes before it builds any frame.
        if (header->frameID().size() != (version < 3 ? 3u : 4u) ||
            size <= (header->dataLengthIndicator() ? 4u : 0u) || size > data.size() ||
            !std::all_of(id.begin(), id.end(),
                         [](char c) { return (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'); }))
            return nullptr;
        const auto opaque = [&] {
            header->setFrameID(id);
            return std::make_unique<COpaqueFrame>(header.release());
        };
        if (!known || !m_wanted(version, id) || header->encryption())
            return opaque();
        const bool sylt = id == "SYLT";
        if (!header->compression()) {
            if (sylt && size > kMaxSyltSize)
                return opaque();
            return std::unique_ptr<ID3v2::Frame>(createFrame(data, &tagHeader));
        }
        // Compressed: [header][inflated size, 4 bytes][zlib stream], the whole unsynchronised
        // in 2.4 when its flags say so. TagLib is handed the frame inflated.
        ByteVector packed = data.mid(headerSize, size);
        if (version == 4 && (tagHeader.unsynchronisation() || header->unsynchronisation()))
            packed = ID3v2::SynchData::decode(packed);
        const std::size_t left = kMaxInflatedTag - std::min(m_inflated, kMaxInflatedTag);
        const auto inflated =
            packed.size() > 4
                ? Inflated(packed.mid(4), std::min(sylt ? kMaxSyltSize : kMaxInflatedFrame, left))
                : std::nullopt;
        if (!inflated)
            return opaque();
        m_inflated += inflated->size();
        CFrameHeader plain(data.mid(0, headerSize), version);
        plain.setFrameSize(inflated->size());
        ID3v2::Header plainTag;
        plainTag.setMajorVersion(version);
        std::unique_ptr<ID3v2::Frame> frame(createFrame(plain.render() + *inflated, &plainTag));
        return frame ? std::move(frame) : opaque();
    }

private:
    Wanted m_wanted;
    mutable std::size_t m_inflated = 0; // bytes this reader has inflated
};

// The frames of the given parts, by their 2.4 ids (compared as bytes: a reading asks for every
// frame of its tag).
CFrameReader ReaderFor(const CId3v2Parts& parts) {
    constexpr std::size_t kMost = kHeaderFields.size() + 4;
    std::array<std::string_view, kMost> ids{};
    std::size_t count = 0;
    if (parts.textFields)
        for (const CHeaderField& field : kHeaderFields)
            if (!field.frame.empty())
                ids[count++] = field.frame;
    if (parts.syncedLyrics)
        ids[count++] = "SYLT";
    if (parts.plainLyrics)
        ids[count++] = "USLT";
    if (parts.replayGain) {
        ids[count++] = "TXXX";
        ids[count++] = "RVA2";
    }
    return CFrameReader([ids, count](unsigned, const ByteVector& id) {
        const std::string_view name(id.data(), id.size());
        return std::find(ids.begin(), ids.begin() + static_cast<std::ptrdiff_t>(count), name) !=
               ids.begin() + static_cast<std::ptrdiff_t>(count);
    });
}

// The tag's frames in their order, each read by `reader`; the walk stops where TagLib's own
// reading of a tag stops: at the padding or at a frame it finds broken. Every frame's bytes
// share the one buffer of the tag's body.
std::optional<CSplitTag> SplitTag(const ByteVector& tag, const CFrameReader& reader) {
    const std::int64_t size =
        Id3v2TagSize(std::string_view(tag.data(), std::min<std::size_t>(tag.size(), kHeaderSize)));
    if (size == 0 || tag.size() < kHeaderSize)
        return std::nullopt;
    const ID3v2::Header header(tag.mid(0, kHeaderSize));
    CSplitTag split;
    split.size = size;
    split.version = header.majorVersion();
    const std::size_t bodySize = std::min<std::size_t>(header.tagSize(), tag.size() - kHeaderSize);
    // Versions before 2.4 unsynchronise the whole tag; 2.4 does it frame by frame. Only const
    // access from here on: a shared buffer written through would be copied.
    const ByteVector body = header.unsynchronisation() && split.version <= 3
                                ? ID3v2::SynchData::decode(tag.mid(kHeaderSize, bodySize))
                                : tag.mid(kHeaderSize, bodySize);
    std::size_t position = 0;
    if (header.extendedHeader()) {
        ID3v2::ExtendedHeader extended;
        extended.setData(body);
        position = extended.size();
    }
    const std::size_t frameHeaderSize = ID3v2::Frame::headerSize(split.version);
    // An extended header may claim any size: the walk stays inside the body.
    while (position < body.size() && body.size() - position >= frameHeaderSize &&
           body[static_cast<int>(position)] != 0) {
        const ByteVector rest = body.mid(static_cast<unsigned int>(position));
        unsigned int frameSize = 0;
        CFramePiece piece;
        piece.frame = reader.Read(rest, header, frameSize);
        if (!piece.frame || frameSize == 0 || frameSize > body.size() - position - frameHeaderSize)
            break;
        piece.raw = rest.mid(0, frameHeaderSize + frameSize);
        split.frames.push_back(std::move(piece));
        position += frameHeaderSize + frameSize;
    }
    split.whole = !(split.version == 4 && header.unsynchronisation()) &&
                  std::all_of(body.begin() + std::min<std::size_t>(position, body.size()),
                              body.end(), [](char c) { return c == 0; });
    return split;
}

bool IsKorean(const ByteVector& language) {
    return language.size() == 3 && String(language).upper() == String("KOR");
}

// The frames of `id` the suite reads and a save replaces: every Korean one, else the first;
// comments only those without a description (others are other programs' data). A frame of the
// id that TagLib could not read as such (an encrypted one, say) is not among them.
template <class Frame>
std::vector<std::size_t> ChosenFrames(const CSplitTag& split, std::string_view id) {
    std::vector<std::size_t> all;
    std::vector<std::size_t> korean;
    for (std::size_t i = 0; i < split.frames.size(); ++i) {
        const auto* frame = dynamic_cast<const Frame*>(split.frames[i].frame.get());
        if (!frame || frame->frameID() != FrameId(id))
            continue;
        if constexpr (std::is_same_v<Frame, ID3v2::CommentsFrame>) {
            if (!frame->description().isEmpty())
                continue;
        }
        all.push_back(i);
        if (IsKorean(frame->language()))
            korean.push_back(i);
    }
    if (!korean.empty())
        return korean;
    if (all.empty())
        return all;
    return {all.front()};
}

bool IsHigh(unsigned char c) {
    return c >= 0x81;
}

// Whether bytes a frame marks as Latin-1 are really CP949: valid CP949 with at least one
// Korean character made of two high bytes, and no fewer of those than characters whose second
// byte is ASCII. Latin-1 words put accented letters between ASCII ones: "Café" ends in a lone
// lead byte, "Ålesund" would read as one CP949 character with an ASCII second byte.
bool ReadsAsCp949(std::string_view bytes) {
    if (std::none_of(bytes.begin(), bytes.end(), [](char c) { return IsHigh(c); }))
        return false;
    std::size_t bothHigh = 0;
    std::size_t asciiTrail = 0;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        if (!IsHigh(bytes[i]))
            continue;
        if (i + 1 == bytes.size())
            return false;
        ++(IsHigh(bytes[i + 1]) ? bothHigh : asciiTrail);
        ++i;
    }
    if (bothHigh == 0 || bothHigh < asciiTrail)
        return false;
    return Utf8ToCp949(Cp949ToUtf8(bytes)) == std::string(bytes);
}

// A frame's text as UTF-8, or as CP949.
struct CFrameText {
    String text;
    bool latin1 = false;

    std::string Utf8() const {
        if (latin1) {
            const std::string bytes = StdString(text.data(String::Latin1));
            if (ReadsAsCp949(bytes))
                return Cp949ToUtf8(bytes);
        }
        return text.to8Bit(true);
    }
    std::string Cp949() const {
        if (latin1) {
            std::string bytes = StdString(text.data(String::Latin1));
            if (ReadsAsCp949(bytes))
                return bytes;
        }
        // Without surrogates, the units convert as their UTF-8 would, without it between.
        const std::wstring_view units(text.toCWString(), text.size());
        if (std::none_of(units.begin(), units.end(),
                         [](wchar_t u) { return u >= 0xD800 && u <= 0xDFFF; })) {
            std::string out;
            AppendUtf16AsCp949Lossy(out, units);
            return out;
        }
        return Utf8ToCp949Lossy(text.to8Bit(true));
    }
};

std::string FirstTextField(const CSplitTag& split, std::string_view id) {
    for (const CFramePiece& piece : split.frames) {
        const auto* frame = dynamic_cast<const ID3v2::TextIdentificationFrame*>(piece.frame.get());
        if (!frame || frame->frameID() != FrameId(id))
            continue;
        const bool latin1 = frame->textEncoding() == String::Latin1;
        if (id == "TCON") {
            // A genre may be given by its number, "(13)" in 2.3 read as "13".
            for (const String& field : frame->fieldList()) {
                if (field.isEmpty())
                    continue;
                bool number = false;
                const int index = field.toInt(&number);
                if (number && index >= 0 && static_cast<std::size_t>(index) < GenreNames.size())
                    return std::string(GenreNames[static_cast<std::size_t>(index)]);
                return CFrameText{field, latin1}.Utf8();
            }
            return {};
        }
        return CFrameText{frame->toString(), latin1}.Utf8();
    }
    return {};
}

// "\n" and "\r\n" line ends become CR LF, the suite's own.
std::string WithCrLf(std::string_view text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
            continue;
        if (text[i] == '\n')
            out += '\r';
        out += text[i];
    }
    return out;
}

std::string_view WithoutLineEnds(std::string_view text) {
    while (!text.empty() && (text.front() == '\n' || text.front() == '\r'))
        text.remove_prefix(1);
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r'))
        text.remove_suffix(1);
    return text;
}

// TagLib's MPEG header reader works on a file; the probed audio is handed to it in memory.
struct CStreamHolder {
    explicit CStreamHolder(const ByteVector& bytes) : stream(bytes) {}
    TagLib::ByteVectorStream stream;
};

class CMemoryFile : private CStreamHolder, public TagLib::File {
public:
    explicit CMemoryFile(const ByteVector& bytes) : CStreamHolder(bytes), TagLib::File(&stream) {}
    TagLib::Tag* tag() const override { return nullptr; }
    TagLib::AudioProperties* audioProperties() const override { return nullptr; }
    bool save() override { return false; }
};

// Milliseconds per MPEG frame of the stream that `audio` begins (near enough) with.
std::optional<double> MillisecondsPerFrame(std::string_view audio) {
    const std::size_t probe = std::min(audio.size(), kAudioProbe);
    CMemoryFile file(Bytes(audio.substr(0, probe)));
    for (std::size_t offset = 0; offset + 4 <= probe; ++offset) {
        if (static_cast<unsigned char>(audio[offset]) != 0xFF)
            continue;
        const TagLib::MPEG::Header header(&file, static_cast<long>(offset), false);
        if (header.isValid() && header.sampleRate() > 0 && header.samplesPerFrame() > 0)
            return 1000.0 * header.samplesPerFrame() / header.sampleRate();
    }
    return std::nullopt;
}

// The SYLT frame's lines in time order. A frame that times syllables starts each line's first
// syllable with a line break and the others not: those are joined into their lines.
std::vector<CSyncLine> SyncedLines(const ID3v2::SynchronizedLyricsFrame& frame,
                                   const std::function<std::string_view()>& audio) {
    double scale = 1.0;
    if (frame.timestampFormat() == ID3v2::SynchronizedLyricsFrame::AbsoluteMpegFrames) {
        const auto perFrame = MillisecondsPerFrame(audio());
        if (!perFrame)
            return {};
        scale = *perFrame;
    }
    const auto entries = frame.synchedText();
    // All texts converted at once (a conversion costs a descriptor), NUL between them: a text
    // field of the frame ends at a NUL, so none holds one.
    std::string joined;
    joined.reserve(frame.size());
    if (frame.textEncoding() == String::Latin1) {
        for (const auto& entry : entries)
            joined += StdString(entry.text.data(String::Latin1)) + '\0';
        // Latin-1 marked texts decide as one text whether they are CP949. Latin-1 is the first
        // 256 code points; TagLib's conversion of a byte string would stop at its first NUL.
        if (!ReadsAsCp949(joined)) {
            std::string utf8;
            utf8.reserve(2 * joined.size());
            for (const char c : joined)
                AppendUtf8(utf8, static_cast<unsigned char>(c));
            joined = Utf8ToCp949Lossy(utf8);
        }
    } else {
        // TagLib holds a text as UTF-16 units, converted here without UTF-8 between (and
        // without String::to8Bit's allocation for each text).
        for (const auto& entry : entries) {
            AppendUtf16AsCp949Lossy(joined, {entry.text.toCWString(), entry.text.size()});
            joined += '\0';
        }
    }
    // Syllables: some entry begins a line with a line feed (the first one too, for a frame of
    // one line); without any, every entry is a line.
    bool syllables = false;
    for (auto it = entries.begin(); it != entries.end(); ++it) {
        if (!it->text.isEmpty() && (it->text[0] == L'\n' || it->text[0] == L'\r'))
            syllables = true;
    }
    // A line of the frame: its CP949 text and where each of its entries begins (syllables).
    struct CFrameLine {
        std::string text;
        std::vector<std::pair<std::size_t, CTime>> entries;
    };
    std::vector<std::pair<std::int64_t, CFrameLine>> timed; // ms
    timed.reserve(entries.size());
    std::string_view rest(joined);
    for (const auto& entry : entries) {
        const std::size_t end = std::min(rest.find('\0'), rest.size());
        const std::string_view text = rest.substr(0, end);
        rest.remove_prefix(std::min(end + 1, rest.size()));
        const bool newLine =
            !syllables || timed.empty() || text.starts_with('\n') || text.starts_with('\r');
        const auto ms = static_cast<std::int64_t>(entry.time * scale);
        if (newLine)
            timed.emplace_back(ms, CFrameLine{});
        CFrameLine& line = timed.back().second;
        const std::string_view words = WithoutLineEnds(text);
        if (syllables) {
            // The entry times what it begins with after any blank ("작은 ", " 꽃잎").
            const std::size_t blanks = std::min(words.find_first_not_of(' '), words.size());
            line.entries.emplace_back(line.text.size() + blanks, CTime::FromMs(ms));
        }
        line.text += words;
    }
    SortByTime(timed);
    std::vector<CSyncLine> lines;
    lines.reserve(timed.size());
    for (auto& [ms, frameLine] : timed) {
        lines.push_back({CTime::FromMs(ms), std::move(frameLine.text)});
        // Each syllable entry times the unit it begins (a line of one entry is timed whole).
        if (frameLine.entries.size() > 1)
            TimeUnitsAt(lines.back(), frameLine.entries);
    }
    return lines;
}

// A UTF-16 SYLT frame whose texts carry no byte-order mark at all, not even its descriptor
// (TagLib then reads each text as empty, while the frame holds the lines), read again with the
// little-endian mark the Windows programs that write such frames leave out put before its
// descriptor; TagLib takes a text without a mark in the descriptor's byte order. Nothing for
// any other frame (a frame with flags is left to TagLib as it is).
std::unique_ptr<ID3v2::SynchronizedLyricsFrame> WithByteOrderMark(const CFramePiece& piece,
                                                                  unsigned version) {
    const auto& frame = static_cast<const ID3v2::SynchronizedLyricsFrame&>(*piece.frame);
    const unsigned int header = ID3v2::Frame::headerSize(version);
    constexpr unsigned int kDescriptor = 6; // encoding, language, format and type come first
    if (frame.textEncoding() != String::UTF16 || version < 3 ||
        piece.raw.size() < header + kDescriptor + 2 || piece.raw[8] != 0 || piece.raw[9] != 0)
        return nullptr;
    const ByteVector mark = piece.raw.mid(header + kDescriptor, 2);
    if (mark == ByteVector("\xFF\xFE", 2) || mark == ByteVector("\xFE\xFF", 2))
        return nullptr;
    ByteVector data = piece.raw.mid(header, kDescriptor);
    data.append(ByteVector("\xFF\xFE", 2));
    data.append(piece.raw.mid(header + kDescriptor));
    // The frame given to TagLib alone is read with a 2.4 header.
    ByteVector bytes("SYLT");
    bytes.append(ID3v2::SynchData::fromUInt(data.size()));
    bytes.append(ByteVector(2, '\0'));
    bytes.append(data);
    return std::make_unique<ID3v2::SynchronizedLyricsFrame>(bytes);
}

// The ReplayGain values of the TXXX frames (descriptions in any case) and of the RVA2 frames.
void ReadReplayGainFrames(const CSplitTag& split, CId3v2Lyrics& out) {
    for (const CFramePiece& piece : split.frames) {
        if (const auto* text =
                dynamic_cast<const ID3v2::UserTextIdentificationFrame*>(piece.frame.get())) {
            const auto fields = text->fieldList();
            if (fields.size() < 2)
                continue;
            const std::string name = text->description().upper().to8Bit(true);
            const auto value = ParseGainValue(fields[1].to8Bit(true));
            CReplayGain& gain = out.replayGainText;
            if (name == "REPLAYGAIN_TRACK_GAIN" && !gain.trackGain)
                gain.trackGain = value;
            else if (name == "REPLAYGAIN_TRACK_PEAK" && !gain.trackPeak)
                gain.trackPeak = value;
            else if (name == "REPLAYGAIN_ALBUM_GAIN" && !gain.albumGain)
                gain.albumGain = value;
            else if (name == "REPLAYGAIN_ALBUM_PEAK" && !gain.albumPeak)
                gain.albumPeak = value;
        } else if (const auto* volume =
                       dynamic_cast<const ID3v2::RelativeVolumeFrame*>(piece.frame.get())) {
            const auto master = ID3v2::RelativeVolumeFrame::MasterVolume;
            if (!volume->channels().contains(master))
                continue;
            const std::string name = volume->identification().upper().to8Bit(true);
            const bool album = name == "ALBUM";
            if (!album && name != "TRACK")
                continue;
            CReplayGain& gain = out.replayGainRva2;
            std::optional<double>& target = album ? gain.albumGain : gain.trackGain;
            if (target)
                continue;
            target = volume->volumeAdjustment(master);
            // The peak is an unsigned number of the given bits, full scale at half its range.
            const auto peak = volume->peakVolume(master);
            const unsigned bits = peak.bitsRepresentingPeak;
            if (bits > 0 && bits <= 32 && peak.peakVolume.size() == (bits + 7) / 8) {
                double value = 0;
                for (const char c : peak.peakVolume)
                    value = value * 256 + static_cast<unsigned char>(c);
                (album ? gain.albumPeak : gain.trackPeak) = value / std::ldexp(1.0, int(bits) - 1);
            }
        }
    }
}

std::optional<CId3v2Lyrics> Parse(const ByteVector& tag,
                                  const std::function<std::string_view()>& audio,
                                  const CId3v2Parts& parts) {
    const auto split = SplitTag(tag, ReaderFor(parts));
    if (!split)
        return std::nullopt;
    CId3v2Lyrics out;
    out.version = split->version;
    out.size = split->size;
    // Frames no part asked for are unknown frames here: none of the lookups below finds them.
    // 2.3's TYER is read as TDRC; the comment is read below.
    for (const CHeaderField& field : kHeaderFields)
        if (field.id3 && field.frame != kCommentFrame)
            out.*field.id3 = FirstTextField(*split, field.frame);
    if (out.year.size() > 4 && std::all_of(out.year.begin(), out.year.begin() + 4,
                                           [](char c) { return c >= '0' && c <= '9'; }))
        out.year.resize(4);
    if (const auto chosen = ChosenFrames<ID3v2::CommentsFrame>(*split, kCommentFrame);
        !chosen.empty()) {
        const auto& frame =
            static_cast<const ID3v2::CommentsFrame&>(*split->frames[chosen.front()].frame);
        out.comment = CFrameText{frame.text(), frame.textEncoding() == String::Latin1}.Utf8();
    }
    if (const auto chosen = ChosenFrames<ID3v2::UnsynchronizedLyricsFrame>(*split, "USLT");
        !chosen.empty()) {
        const auto& frame = static_cast<const ID3v2::UnsynchronizedLyricsFrame&>(
            *split->frames[chosen.front()].frame);
        out.hasPlainLyrics = true;
        out.plainText =
            WithCrLf(CFrameText{frame.text(), frame.textEncoding() == String::Latin1}.Cp949());
    }
    if (const auto chosen = ChosenFrames<ID3v2::SynchronizedLyricsFrame>(*split, "SYLT");
        !chosen.empty()) {
        const CFramePiece& piece = split->frames[chosen.front()];
        const auto marked = WithByteOrderMark(piece, split->version);
        out.lines = SyncedLines(
            marked ? *marked : static_cast<const ID3v2::SynchronizedLyricsFrame&>(*piece.frame),
            audio);
        out.hasSyncedLyrics = !out.lines.empty();
    }
    if (parts.replayGain)
        ReadReplayGainFrames(*split, out);
    return out;
}

// A line's SYLT entries (milliseconds, CP949 text): one for a line timed whole, else one per
// timed unit, its text running to the next timed unit (blanks after it included, breaks as
// blanks, since a line feed starts a line there); the first entry holds what comes before the first
// timed unit and starts with the line.
std::vector<std::pair<unsigned int, std::string>>
SyncedEntries(const CSyncLine& line, std::int64_t lineMs, const std::string& words) {
    const auto clamp = [](std::int64_t ms) {
        return static_cast<unsigned int>(
            std::clamp<std::int64_t>(ms, 0, std::numeric_limits<unsigned int>::max()));
    };
    std::vector<std::pair<unsigned int, std::string>> entries;
    entries.emplace_back(clamp(lineMs), std::string());
    std::size_t from = 0;
    if (line.HasUnitTiming()) {
        const std::vector<CLineUnit> units = LineUnits(line.text, line.unitMode);
        for (std::size_t i = 0; i < units.size() && i < line.unitStarts.size(); ++i) {
            if (!line.unitStarts[i])
                continue;
            entries.back().second.append(words, from, units[i].at - from);
            from = units[i].at;
            if (i == 0)
                entries.back().first = clamp(line.unitStarts[i]->Ms());
            else if (!entries.back().second.empty())
                entries.emplace_back(clamp(line.unitStarts[i]->Ms()), std::string());
        }
    }
    entries.back().second.append(words, from);
    return entries;
}

// The suite's CP949 text as TagLib's string.
String FromCp949(std::string_view cp949) {
    return String(Cp949ToUtf8(cp949), String::UTF8);
}

// A frame of ours, rendered for the tag's version (frames are made as 2.4 ones).
template <class Frame> class COurFrame : public Frame {
public:
    using Frame::Frame;
    ByteVector RenderFor(unsigned version) {
        this->header()->setVersion(version);
        return this->render();
    }
};

ByteVector TextFrame(std::string_view id, const std::string& utf8, unsigned version) {
    COurFrame<ID3v2::TextIdentificationFrame> frame(FrameId(id), String::UTF16);
    frame.setText(String(utf8, String::UTF8));
    return frame.RenderFor(version);
}

// The file's first `size` bytes, read straight into TagLib's buffer: the tag is held once.
bool ReadTag(CRegularFile& file, std::int64_t size, ByteVector& bytes) {
    bytes = ByteVector(static_cast<unsigned int>(size));
    std::size_t done = 0;
    if (!file.ReadInto(0, {bytes.data(), bytes.size()}, done) || done != bytes.size()) {
        bytes.clear();
        return false;
    }
    return true;
}

// The tag a save writes, for the old tag's bytes (empty when the song has none).
std::size_t PiecesSize(const std::vector<ByteVector>& pieces) {
    std::size_t size = 0;
    for (const ByteVector& piece : pieces)
        size += piece.size();
    return size;
}

// Its pieces in order (header, frames, padding), the kept frames sharing the old tag's buffer.
std::optional<std::vector<ByteVector>> Render(const ByteVector& old,
                                              const CLyricsDocument& document) {
    // Only the frames a save may replace are read (a 2.2 tag's, which are carried over in their
    // 2.4 form, all but chapters, which 2.2 does not have); the others are copied as they stand.
    const CFrameReader reader([](unsigned version, const ByteVector& id) {
        return version == 2 || id == "COMM" || id == "USLT" || id == "SYLT";
    });
    std::optional<CSplitTag> split = old.isEmpty() ? std::nullopt : SplitTag(old, reader);
    // Frames that cannot all be told apart would be lost or mangled in a new tag.
    if (split && !split->whole)
        return std::vector<ByteVector>{old};
    // A 2.2 tag's frames carried over are rendered by TagLib in their 2.4 form (TagLib writes
    // no 2.2), so such a tag becomes a 2.4 one.
    const unsigned version = split && split->version != 3 ? 4 : 3;
    // The header's place, the new frames, then the kept ones. The fields' whole texts: the
    // header holds only the closest CP949 form of some.
    std::vector<ByteVector> frames(1);
    for (const CHeaderField& field : kHeaderFields) {
        const std::string text = FieldText(document, field.member);
        if (!text.empty() && !field.frame.empty() && field.frame != kCommentFrame)
            frames.push_back(TextFrame(version == 4 ? field.frame : field.frame23, text, version));
    }
    if (const std::string text = FieldText(document, &CLyricsHeader::comment); !text.empty()) {
        COurFrame<ID3v2::CommentsFrame> comment(String::UTF16);
        comment.setLanguage(kKorean);
        comment.setText(String(text, String::UTF8));
        frames.push_back(comment.RenderFor(version));
    }
    // The lines the markup holds: up to the first untimed one.
    ID3v2::SynchronizedLyricsFrame::SynchedTextList synced;
    String plain;
    // With word timing anywhere, every line's first entry begins with a line feed and each
    // further entry continues its line: the convention taggers read syllables in.
    const bool units = std::any_of(document.lines.begin(), document.lines.end(),
                                   [](const CSyncLine& line) { return line.HasUnitTiming(); });
    for (const CSyncLine& line : document.lines) {
        if (!line.start)
            break;
        const std::int64_t ms =
            std::clamp<std::int64_t>(line.start->Ms(), 0, std::numeric_limits<unsigned int>::max());
        // Other players show these frames as they are: the words, not the line's HTML.
        const std::string words = LineText(line.text);
        if (!synced.isEmpty())
            plain += "\n";
        plain += FromCp949(words);
        bool first = true;
        for (auto& [start, entry] : SyncedEntries(line, ms, words)) {
            if (units)
                std::replace(entry.begin(), entry.end(), '\n', ' ');
            synced.append({start, FromCp949((units && first ? "\n" : "") + entry)});
            first = false;
        }
    }
    if (!synced.isEmpty()) {
        COurFrame<ID3v2::SynchronizedLyricsFrame> sylt(String::UTF16);
        sylt.setLanguage(kKorean);
        sylt.setTimestampFormat(ID3v2::SynchronizedLyricsFrame::AbsoluteMilliseconds);
        sylt.setType(ID3v2::SynchronizedLyricsFrame::Lyrics);
        sylt.setSynchedText(synced);
        frames.push_back(sylt.RenderFor(version));
        COurFrame<ID3v2::UnsynchronizedLyricsFrame> uslt(String::UTF16);
        uslt.setLanguage(kKorean);
        uslt.setText(plain);
        frames.push_back(uslt.RenderFor(version));
    }

    if (split) {
        std::vector<bool> replaced(split->frames.size(), false);
        for (const auto& chosen : {ChosenFrames<ID3v2::CommentsFrame>(*split, kCommentFrame),
                                   ChosenFrames<ID3v2::UnsynchronizedLyricsFrame>(*split, "USLT"),
                                   ChosenFrames<ID3v2::SynchronizedLyricsFrame>(*split, "SYLT")}) {
            for (const std::size_t i : chosen)
                replaced[i] = true;
        }
        for (std::size_t i = 0; i < split->frames.size(); ++i) {
            const CFramePiece& piece = split->frames[i];
            const ByteVector id = piece.frame->frameID();
            const auto textField = [&id](const CHeaderField& field) {
                return field.frame != kCommentFrame &&
                       (id == FrameId(field.frame) || id == FrameId(field.frame23));
            };
            if (replaced[i] || std::any_of(kHeaderFields.begin(), kHeaderFields.end(), textField))
                continue;
            if (split->version == version) {
                frames.push_back(piece.raw);
            } else if (id.size() == 4 && !dynamic_cast<const COpaqueFrame*>(piece.frame.get())) {
                // A 2.2 frame TagLib knows, in its 2.4 form; others cannot be carried over.
                frames.push_back(piece.frame->render());
            }
        }
    }

    // Room for other programs to edit the tag in place.
    constexpr unsigned int kPadding = 1024;
    std::size_t size = kPadding;
    for (const ByteVector& frame : frames)
        size += frame.size();
    if (size > kMaxTagBody)
        return std::nullopt;
    ID3v2::Header header;
    header.setMajorVersion(version);
    header.setTagSize(static_cast<unsigned int>(size));
    frames.front() = header.render();
    frames.emplace_back(kPadding, '\0');
    return frames;
}

} // namespace

std::int64_t Id3v2TagSize(std::string_view head) {
    if (head.size() < kHeaderSize || !head.starts_with("ID3"))
        return 0;
    const ID3v2::Header header(Bytes(head.substr(0, kHeaderSize)));
    // TagLib leaves the size 0 when a size byte is not synchsafe.
    if (header.majorVersion() < 2 || header.majorVersion() > 4 || header.tagSize() == 0)
        return 0;
    return header.completeTagSize();
}

std::optional<CId3v2Lyrics> ParseId3v2(std::string_view tag, std::string_view audio,
                                       CId3v2Parts parts) {
    return Parse(
        Bytes(tag), [audio] { return audio; }, parts);
}

std::optional<CId3v2Lyrics> ReadId3v2(CRegularFile& file, CId3v2Parts parts) {
    std::string head;
    if (!file.ReadAt(0, kHeaderSize, head))
        return std::nullopt;
    const std::int64_t size = Id3v2TagSize(head);
    if (size == 0 || size > file.Status().st_size || size > kMaxId3v2Size)
        return std::nullopt;
    ByteVector tag;
    if (!ReadTag(file, size, tag))
        return std::nullopt;
    std::string audio;
    return Parse(
        tag,
        [&]() -> std::string_view {
            if (!file.ReadAt(size, kAudioProbe, audio))
                audio.clear();
            return audio;
        },
        parts);
}

std::optional<CId3v2Lyrics> ReadId3v2(const std::string& path, CId3v2Parts parts) {
    CRegularFile file(AT_FDCWD, path, O_RDONLY);
    if (!file.Valid())
        return std::nullopt;
    return ReadId3v2(file, parts);
}

struct CId3v2Bytes::CBuffer {
    ByteVector bytes;
};

CId3v2Bytes::CId3v2Bytes() : m_buffer(std::make_unique<CBuffer>()) {}
CId3v2Bytes::~CId3v2Bytes() = default;
CId3v2Bytes::CId3v2Bytes(CId3v2Bytes&&) noexcept = default;
CId3v2Bytes& CId3v2Bytes::operator=(CId3v2Bytes&&) noexcept = default;

bool CId3v2Bytes::Read(CRegularFile& file, std::int64_t size) {
    return ReadTag(file, size, m_buffer->bytes);
}

std::int64_t CId3v2Bytes::Size() const {
    return m_buffer->bytes.size();
}

std::optional<std::string> RenderId3v2(std::string_view old, const CLyricsDocument& document) {
    const auto pieces = Render(Bytes(old), document);
    if (!pieces)
        return std::nullopt;
    std::string out;
    out.reserve(PiecesSize(*pieces));
    for (const ByteVector& piece : *pieces)
        out.append(piece.data(), piece.size());
    return out;
}

struct CRenderedId3v2::CPieces {
    std::vector<ByteVector> pieces;
};

CRenderedId3v2::CRenderedId3v2() : m_pieces(std::make_unique<CPieces>()) {}
CRenderedId3v2::~CRenderedId3v2() = default;
CRenderedId3v2::CRenderedId3v2(CRenderedId3v2&&) noexcept = default;
CRenderedId3v2& CRenderedId3v2::operator=(CRenderedId3v2&&) noexcept = default;

std::int64_t CRenderedId3v2::Size() const {
    return static_cast<std::int64_t>(PiecesSize(m_pieces->pieces));
}

bool CRenderedId3v2::WriteTo(const std::function<bool(std::string_view)>& write) const {
    // Small pieces (frames of a few bytes, thousands of them) are gathered into writes of a
    // fixed size; a large one is written from where it lies.
    constexpr std::size_t kGather = 64 * 1024;
    std::string gathered;
    for (const ByteVector& piece : m_pieces->pieces) {
        if (gathered.size() + piece.size() > kGather && !gathered.empty()) {
            if (!write(gathered))
                return false;
            gathered.clear();
        }
        if (piece.size() >= kGather) {
            if (!write(std::string_view(piece.data(), piece.size())))
                return false;
        } else {
            gathered.append(piece.data(), piece.size());
        }
    }
    return gathered.empty() || write(gathered);
}

std::optional<CRenderedId3v2> RenderId3v2(const CId3v2Bytes& old, const CLyricsDocument& document) {
    auto pieces = Render(old.m_buffer->bytes, document);
    if (!pieces)
        return std::nullopt;
    CRenderedId3v2 rendered;
    rendered.m_pieces->pieces = *std::move(pieces);
    return rendered;
}

} // namespace lyrics
