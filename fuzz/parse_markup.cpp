// ParseMarkup on arbitrary bytes: no crash, no hang, and for inputs small enough for the
// quadratic direct algorithm, the same document as that algorithm gives.

#include "lyrics/Markup.h"
#include "lyrics/tests/NaiveMarkup.h"

#include <cstdint>
#include <cstdlib>

using namespace lyrics;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string input(reinterpret_cast<const char*>(data), size);
    const CLyricsDocument document = ParseMarkup(input);
    if (size <= 4096 && !(document == naive::ParseAsSuite(input)))
        std::abort();
    return 0;
}
