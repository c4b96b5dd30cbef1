// ParseId3v2 and RenderId3v2 on arbitrary tags: no crash, no read outside the input; a rendered
// tag is either the old one given back or a tag of its own length that reads back with the
// document's title and lines.

#include "fuzz/Require.h"
#include "lyrics/Id3v2Tag.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>

using namespace lyrics;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const auto claimed = static_cast<std::size_t>(Id3v2TagSize(bytes));
    // A save hands over only a whole tag; the reader may get less than the header claims.
    const std::string_view tag = bytes.substr(0, std::min(claimed, size));
    ParseId3v2(tag, bytes.substr(tag.size()));
    if (claimed == 0 || claimed > size)
        return 0;
    CLyricsDocument document;
    document.header.title = "t";
    document.lines = {{CTime::FromMs(1000), "a"}, {CTime::FromMs(2500), "b"}};
    const auto rendered = RenderId3v2(tag, document);
    if (!rendered || *rendered == tag)
        return 0;
    Require(Id3v2TagSize(*rendered) == static_cast<std::int64_t>(rendered->size()));
    const auto back = ParseId3v2(*rendered, "");
    Require(back && (back->version == 3 || back->version == 4));
    Require(back->title == "t" && back->lines == document.lines);
    return 0;
}
