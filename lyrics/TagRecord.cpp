/*
 * Writes a song's header fields into a fixed 128-byte tag record and reads such a record back.
 * Both directions, and the trimming for display, walk the same kHeaderFields table, so a slot's
 * offset is stated once for all of them. Decoding keeps blanks and the marker as stored;
 * DisplayTagFields takes them off a copy. A record should pass IsTagRecord before DecodeTagRecord,
 * which indexes up to byte 127 without checking the size.
 */
#include "lyrics/TagRecord.h"

#include "lyrics/HeaderFields.h"

#include <algorithm>

namespace lyrics {

// A name's position is the byte stored in the file, so entries must keep their order. Lookup is by
// exact spelling: a name respelled here no longer matches headers that hold the old form, and they
// would be saved as 0xFF.
const std::array<std::string_view, 126> GenreNames = {
    "Blues",
    "Classic Rock",
    "Country",
    "Dance",
    "Disco",
    "Funk",
    "Grunge",
    "Hip-Hop",
    "Jazz",
    "Metal",
    "New Age",
    "Oldies",
    "Other",
    "Pop",
    "R&B",
    "Rap",
    "Reggae",
    "Rock",
    "Techno",
    "Industrial",
    "Alternative",
    "Ska",
    "Death Metal",
    "Pranks",
    "Soundtrack",
    "Euro-Techno",
    "Ambient",
    "Trip-Hop",
    "Vocal",
    "Jazz+Funk",
    "Fusion",
    "Trance",
    "Classical",
    "Instrumental",
    "Acid",
    "House",
    "Game",
    "Sound Clip",
    "Gospel",
    "Noise",
    "AlternRock",
    "Bass",
    "Soul",
    "Punk",
    "Space",
    "Meditative",
    "Instrumental Pop",
    "Instrumental Rock",
    "Ethnic",
    "Gothic",
    "Darkwave",
    "Techno-Industrial",
    "Electronic",
    "Pop-Folk",
    "Eurodance",
    "Dream",
    "Southern Rock",
    "Comedy",
    "Cult",
    "Gangsta",
    "Top 40",
    "Christian Rap",
    "Pop/Funk",
    "Jungle",
    "Native American",
    "Cabaret",
    "New Wave",
    "Psychadelic",
    "Rave",
    "Showtunes",
    "Trailer",
    "Lo-Fi",
    "Tribal",
    "Acid Punk",
    "Acid Jazz",
    "Polka",
    "Retro",
    "Musical",
    "Rock & Roll",
    "Hard Rock",
    "Folk",
    "Folk-Rock",
    "National Folk",
    "Swing",
    "Fast Fusion",
    "Bebob",
    "Latin",
    "Revival",
    "Celtic",
    "Bluegrass",
    "Avantgarde",
    "Gothic Rock",
    "Progressive Rock",
    "Psychedelic Rock",
    "Symphonic Rock",
    "Slow Rock",
    "Big Band",
    "Chorus",
    "Easy Listening",
    "Acoustic",
    "Humour",
    "Speech",
    "Chanson",
    "Opera",
    "Chamber Music",
    "Sonata",
    "Symphony",
    "Booty Bass",
    "Primus",
    "Porn Groove",
    "Satire",
    "Slow Jam",
    "Club",
    "Tango",
    "Samba",
    "Folklore",
    "Ballad",
    "Power Ballad",
    "Rhythmic Soul",
    "Freestyle",
    "Duet",
    "Punk Rock",
    "Drum Solo",
    "Acapella",
    "Euro-House",
    "Dance Hall",
};

namespace {

constexpr unsigned char kNoGenre = 0xFF; // the byte ID3v1 readers take as "no genre"
// Nine bytes that count against the title's slot: with 30 bytes kept, 21 remain for the title
// itself.
constexpr std::string_view kMarker = "[VOXLIRO]";

// The bytes of a field up to its first NUL.
std::string FieldText(std::string_view field) {
    // Without a NUL, find gives npos and the minimum selects the whole field.
    return std::string(field.substr(0, std::min(field.find('\0'), field.size())));
}

// The genre's index in the list, or kNoGenre for a name the list lacks.
char GenreByte(std::string_view genre) {
    // Case matters: "Rock" gives 17, while "rock" or an empty genre gives 0xFF.
    const auto found = std::find(GenreNames.begin(), GenreNames.end(), genre);
    return static_cast<char>(found == GenreNames.end()
                                 ? kNoGenre
                                 : static_cast<unsigned char>(found - GenreNames.begin()));
}

// The name a genre byte reads as.
std::string GenreName(unsigned char genre) {
    // The parameter is unsigned so that bytes from 128 up cannot turn into negative indexes. Bytes
    // 126 to 254 all read as "Unknown", which is itself not in the list.
    return genre < GenreNames.size() ? std::string(GenreNames[genre])
           : genre == kNoGenre       ? std::string()
                                     : std::string("Unknown");
}

} // namespace

std::string BuildTagRecord(const CLyricsHeader& header) {
    std::string record = "TAG";
    record.append(kTagRecordSize - record.size(), ' ');
    for (const CHeaderField& field : kHeaderFields) {
        const CTagSlot& slot = field.tag;
        // A field without a member in its slot has no text in the record.
        if (!slot.member)
            continue;
        std::string value = header.*field.member;
        if (slot.member == &CTagFields::title)
            value.insert(0, kMarker);
        // Replaces as many bytes as it copies, so the record stays at 128 and later offsets hold.
        // With 30 bytes kept, a 4-byte value overwrites 4 blanks and a 40-byte one loses its last
        // 10.
        record.replace(slot.offset, std::min(slot.keep, value.size()), value, 0, slot.keep);
    }
    record.back() = GenreByte(header.genre);
    return record;
}

bool IsTagRecord(std::string_view record) {
    return record.size() == kTagRecordSize && record.substr(0, 3) == "TAG";
}

CTagFields DecodeTagRecord(std::string_view record) {
    CTagFields f;
    for (const CHeaderField& field : kHeaderFields)
        if (field.tag.member)
            f.*field.tag.member = FieldText(record.substr(field.tag.offset, field.tag.read));
    // Byte 125 is the comment's last byte unless it is 0: only then is byte 126 a track number.
    if (record[125] == '\0')
        f.track = static_cast<unsigned char>(record[126]);
    // Byte 127 is the one BuildTagRecord and SavedGenreByte supply, as an index and not as text.
    f.genre = GenreName(static_cast<unsigned char>(record[127]));
    return f;
}

char SavedGenreByte(std::string_view genre, std::string_view current) {
    if (IsTagRecord(current)) {
        const auto old = static_cast<unsigned char>(current[127]);
        // With 200 in the current record and the genre still "Unknown", 200 is returned; GenreByte
        // alone would turn it into 0xFF. Changing the genre to "Rock" gives 17.
        if (old >= GenreNames.size() && old != kNoGenre && GenreName(old) == genre)
            return static_cast<char>(old);
    }
    return GenreByte(genre);
}

CTagFields DisplayTagFields(const CTagFields& fields) {
    const auto trimmed = [](std::string s) {
        // The length 2 is needed because a plain literal would end at its NUL. For a field of
        // padding only, the search gives npos, and adding 1 wraps to 0, so the whole string is
        // erased.
        s.erase(s.find_last_not_of(std::string_view(" \0", 2)) + 1);
        return s;
    };
    CTagFields f = fields;
    if (std::string_view(f.title).starts_with(kMarker))
        f.title.erase(0, kMarker.size());
    for (const CHeaderField& field : kHeaderFields)
        if (field.tag.member)
            f.*field.tag.member = trimmed(f.*field.tag.member);
    return f;
}

std::string TagSummaryText(const CTagFields& f) {
    return "title:" + f.title + "\r\nartist:" + f.artist + "\r\nalbum:" + f.album +
           "\r\nyear:" + f.year + "\r\ncomment:" + f.comment +
           "\r\ntrack:" + std::to_string(f.track) + "\r\ngenre:" + f.genre;
}

} // namespace lyrics
