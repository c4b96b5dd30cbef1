// ReadLrc on arbitrary bytes: no crash, no read outside the input, the lines' texts within
// kMaxLrcText in all, and every line converted for the suite, exactly or with '?'.

#include "lyrics/Lrc.h"
#include "fuzz/Require.h"

#include <cstdint>
#include <string>
#include <string_view>

using namespace lyrics;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const CLrc lrc = ReadLrc(std::string_view(reinterpret_cast<const char*>(data), size));
    std::size_t text = 0;
    for (const CLrcLine& line : lrc.lines)
        text += line.text.size();
    Require(text <= kMaxLrcText);
    Require(LrcSyncLines(lrc).size() == lrc.lines.size());
    std::string error;
    const auto exact = LrcSyncLinesExact(lrc, error);
    Require(exact ? exact->size() == lrc.lines.size() : !error.empty());
    return 0;
}
