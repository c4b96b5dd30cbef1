/*
 * Converts between the fixed 128-byte ID3v1 layout and text fields, for saving and for showing.
 * Building concatenates blank-filled fields in file order, so each offset that decoding reads
 * follows from the widths used there. Decoding keeps padding and the title marker; a separate
 * display step strips them, and the summary prints whatever fields it is handed. Genres travel as
 * one byte, an index into the name table, and both directions share that table.
 */
#include "lyrics/TagRecord.h"

#include <algorithm>

namespace lyrics {

// The position is the value stored in files, so reordering or inserting a name changes what
// existing records read as. Spelling matters too, since lookup is an exact, case-sensitive
// comparison. An entry left out of the initializer would become an empty name, which an empty
// genre would then match instead of giving kNoGenre.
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
constexpr std::string_view kMarker = "[VOXLIRO]";

// `value` cut to `keep` bytes, then filled with blanks to `width` bytes.
void AppendField(std::string& out, std::string_view value, std::size_t keep, std::size_t width) {
    // `keep` must not exceed `width`, or the unsigned subtraction below wraps to a huge fill
    // count. Cutting counts bytes, so a multi-byte character can be split.
    value = value.substr(0, std::min(keep, value.size()));
    out += value;
    out.append(width - value.size(), ' ');
}

// The bytes of a field up to its first NUL.
std::string FieldText(std::string_view field) {
    // Without a NUL, find gives npos and the minimum falls back to the full field size.
    return std::string(field.substr(0, std::min(field.find('\0'), field.size())));
}

// The genre's index in the list, or kNoGenre for a name the list lacks.
char GenreByte(std::string_view genre) {
    const auto found = std::find(GenreNames.begin(), GenreNames.end(), genre);
    // Indexes reach 125 and kNoGenre is 255, so char may turn the latter negative; readers cast
    // back to unsigned char before comparing.
    return static_cast<char>(found == GenreNames.end()
                                 ? kNoGenre
                                 : static_cast<unsigned char>(found - GenreNames.begin()));
}

// The name a genre byte reads as.
std::string GenreName(unsigned char genre) {
    return genre < GenreNames.size() ? std::string(GenreNames[genre])
           : genre == kNoGenre       ? std::string()
                                     : std::string("Unknown");
}

} // namespace

std::string BuildTagRecord(std::string_view title, std::string_view artist, std::string_view album,
                           std::string_view year, std::string_view comment,
                           std::string_view genre) {
    const char genreByte = GenreByte(genre);
    std::string record = "TAG";
    record.reserve(kTagRecordSize);
    // The marker takes 9 of the 29 bytes kept, leaving 20 for the title, and the 30th byte is a
    // blank. The widths add up to 3 + 30 + 30 + 30 + 4 + 30 + 1 = 128.
    AppendField(record, std::string(kMarker) + std::string(title), 29, 30);
    AppendField(record, artist, 29, 30);
    AppendField(record, album, 30, 30);
    AppendField(record, year, 4, 4);
    // Blank filling puts a space, not a NUL, in byte 125 for a short comment, so decoding such a
    // record gives track 0.
    AppendField(record, comment, 30, 30);
    record += genreByte;
    return record;
}

bool IsTagRecord(std::string_view record) {
    return record.size() == kTagRecordSize && record.substr(0, 3) == "TAG";
}

// Call this only after IsTagRecord has accepted the record: the indexing of bytes 125 to 127 is
// unchecked.
CTagFields DecodeTagRecord(std::string_view record) {
    CTagFields f;
    f.title = FieldText(record.substr(3, 30));
    f.artist = FieldText(record.substr(33, 30));
    f.album = FieldText(record.substr(63, 30));
    f.year = FieldText(record.substr(93, 4));
    f.comment = FieldText(record.substr(97, 28));
    // Byte 125 is the comment's last byte unless it is 0: only then is byte 126 a track number.
    if (record[125] == '\0')
        f.track = static_cast<unsigned char>(record[126]);
    f.genre = GenreName(static_cast<unsigned char>(record[127]));
    return f;
}

char SavedGenreByte(std::string_view genre, std::string_view current) {
    if (IsTagRecord(current)) {
        const auto old = static_cast<unsigned char>(current[127]);
        // With old byte 200, genre "Unknown" keeps 200, while "Rock" falls through and gives 17.
        // kNoGenre is excluded because it reads as an empty name, not "Unknown".
        if (old >= GenreNames.size() && old != kNoGenre && GenreName(old) == genre)
            return static_cast<char>(old);
    }
    return GenreByte(genre);
}

CTagFields DisplayTagFields(const CTagFields& fields) {
    const auto trimmed = [](std::string s) {
        // The explicit length 2 keeps the NUL in the search set. For a field of nothing but
        // padding, find_last_not_of gives npos, and npos + 1 wraps to 0, so the whole string is
        // erased.
        s.erase(s.find_last_not_of(std::string_view(" \0", 2)) + 1);
        return s;
    };
    CTagFields f = fields;
    if (std::string_view(f.title).starts_with(kMarker))
        f.title.erase(0, kMarker.size());
    f.title = trimmed(f.title);
    f.artist = trimmed(f.artist);
    f.album = trimmed(f.album);
    f.year = trimmed(f.year);
    f.comment = trimmed(f.comment);
    return f;
}

// Values are inserted unescaped, and the last line has no line break after it. A track of 0 is
// still printed.
std::string TagSummaryText(const CTagFields& f) {
    return "title:" + f.title + "\r\nartist:" + f.artist + "\r\nalbum:" + f.album +
           "\r\nyear:" + f.year + "\r\ncomment:" + f.comment +
           "\r\ntrack:" + std::to_string(f.track) + "\r\ngenre:" + f.genre;
}

} // namespace lyrics
