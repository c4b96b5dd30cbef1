#include "lyrics/TagRecord.h"

#include <gtest/gtest.h>

using namespace lyrics;

TEST(TagRecord, LayoutAndCuts) {
    const std::string r = BuildTagRecord({.artist = "가수",
                                          .title = "0123456789012345678901234",
                                          .album = std::string(40, 'b'),
                                          .year = "2001",
                                          .genre = "Blues",
                                          .comment = "c"});
    ASSERT_EQ(r.size(), 128u);
    EXPECT_EQ(r.substr(0, 33), "TAG[VOXLIRO]01234567890123456789 "); // 20 bytes of the title
    EXPECT_EQ(r.substr(33, 30), "가수" + std::string(24, ' '));      // bytes as given
    EXPECT_EQ(r.substr(63, 30), std::string(30, 'b'));               // album may fill all 30 bytes
    EXPECT_EQ(r.substr(93, 4), "2001");
    EXPECT_EQ(r.substr(97, 30), "c" + std::string(29, ' '));
    EXPECT_EQ(r[127], '\0'); // Blues
}

TEST(TagRecord, AlwaysExactly128Bytes) {
    const std::string longText(200, 'x');
    for (const std::string& year : {std::string(), std::string("20011"), longText})
        EXPECT_EQ(BuildTagRecord({.artist = longText,
                                  .title = longText,
                                  .album = longText,
                                  .year = year,
                                  .genre = longText,
                                  .comment = longText})
                      .size(),
                  128u)
            << year.size();
    EXPECT_EQ(BuildTagRecord({.year = "123456"}).substr(93, 4), "1234");
}

TEST(TagRecord, GenresByteForByte) {
    struct Case {
        std::string name;
        char byte;
        const char* readBack;
    };
    // A name outside the list is written as 0xFF, the byte that reads as no genre.
    for (const Case& c : std::vector<Case>{{"Blues", 0, "Blues"},
                                           {"Dance Hall", 125, "Dance Hall"},
                                           {"", '\xFF', ""},
                                           {"blues", '\xFF', ""}, // case matters
                                           {"Polka ", '\xFF', ""}}) {
        const std::string r = BuildTagRecord({.title = "t", .genre = c.name});
        EXPECT_EQ(r[127], c.byte) << c.name;
        EXPECT_EQ(DecodeTagRecord(r).genre, c.readBack) << c.name;
    }
    std::string r = BuildTagRecord({});
    for (unsigned char b : {126, 200, 254}) {
        r[127] = static_cast<char>(b);
        EXPECT_EQ(DecodeTagRecord(r).genre, "Unknown");
    }
    r[127] = ' '; // what earlier versions wrote for no genre
    EXPECT_EQ(DecodeTagRecord(r).genre, "Classical");
    EXPECT_EQ(GenreNames[79], "Hard Rock");
    EXPECT_EQ(GenreNames[67], "Psychadelic"); // the list's own spelling
}

// A genre byte only other programs know survives a save of the name it reads as; any other
// genre, the empty one included, is the user's choice and gets its own byte.
TEST(TagRecord, SavedGenreKeepsBytesOtherProgramsKnow) {
    struct Case {
        std::string genre;
        int current; // the song's genre byte; -1: untagged
        char saved;
    };
    for (const Case& c : std::vector<Case>{{"Unknown", 147, '\x93'},
                                           {"Unknown", 126, '\x7E'},
                                           {"Unknown", 254, '\xFE'},
                                           {"", 147, '\xFF'},
                                           {"Pop", 147, 13},
                                           {"Unknown", 0xFF, '\xFF'},
                                           {"Unknown", 13, '\xFF'},
                                           {"Unknown", -1, '\xFF'},
                                           {"Blues", -1, 0}}) {
        std::string current;
        if (c.current >= 0) {
            current = BuildTagRecord({});
            current[127] = static_cast<char>(c.current);
        }
        EXPECT_EQ(SavedGenreByte(c.genre, current), c.saved) << c.genre << " over " << c.current;
    }
}

TEST(TagRecord, DecodingKeepsBlanksAndStopsAtNul) {
    std::string r = BuildTagRecord({.artist = "a",
                                    .title = "제목",
                                    .album = "b",
                                    .genre = "Pop",
                                    .comment = "0123456789012345678901234567XY"});
    CTagFields f = DecodeTagRecord(r);
    EXPECT_EQ(f.title, "[VOXLIRO]제목" + std::string(15, ' '));
    EXPECT_EQ(f.year, "    ");
    EXPECT_EQ(f.comment, "0123456789012345678901234567"); // bytes 97..124 only
    EXPECT_EQ(f.track, 0); // byte 125 is the comment's: no track number

    r.replace(33, 3, std::string("ab\0", 3));
    r[125] = 0;
    r[126] = 9;
    EXPECT_EQ(DecodeTagRecord(r).track, 9);
    r[126] = 0;
    f = DecodeTagRecord(r);
    EXPECT_EQ(f.artist, "ab");
    EXPECT_EQ(f.track, 0);
    EXPECT_EQ(TagSummaryText(f),
              "title:" + f.title + "\r\nartist:ab\r\nalbum:b" + std::string(29, ' ') +
                  "\r\nyear:    \r\ncomment:" + f.comment + "\r\ntrack:0\r\ngenre:Pop");
    EXPECT_TRUE(IsTagRecord(r));
    EXPECT_FALSE(IsTagRecord("TAB" + r.substr(3)));
    EXPECT_FALSE(IsTagRecord(r.substr(1)));
}

TEST(TagRecord, DisplayDropsPaddingAndTheMarker) {
    CTagFields f =
        DecodeTagRecord(BuildTagRecord({.artist = "a", .title = "노래 ", .comment = "c"}));
    f.year = std::string("19\0 ", 4); // bytes as another program may leave them
    const CTagFields shown = DisplayTagFields(f);
    EXPECT_EQ(shown.title, "노래");
    EXPECT_EQ(shown.artist, "a");
    EXPECT_EQ(shown.album, "");
    EXPECT_EQ(shown.year, "19");
    EXPECT_EQ(shown.comment, "c");
    EXPECT_EQ(shown.genre, "");
    // Only a leading marker is the file's; one inside the title is the user's.
    f.title = "A [VOXLIRO] ";
    EXPECT_EQ(DisplayTagFields(f).title, "A [VOXLIRO]");
    f.title = "[VOXLIRO][VOXLIRO]x";
    EXPECT_EQ(DisplayTagFields(f).title, "[VOXLIRO]x");
    // Shown fields saved again give the same record.
    const std::string once = BuildTagRecord({.artist = "가수",
                                             .title = "제목",
                                             .album = "앨범",
                                             .year = "2001",
                                             .genre = "Pop",
                                             .comment = "말"});
    const CTagFields back = DisplayTagFields(DecodeTagRecord(once));
    EXPECT_EQ(BuildTagRecord({.artist = back.artist,
                              .title = back.title,
                              .album = back.album,
                              .year = back.year,
                              .genre = back.genre,
                              .comment = back.comment}),
              once);
}
