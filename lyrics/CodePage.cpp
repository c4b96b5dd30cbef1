#include "lyrics/CodePage.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <iconv.h>

namespace lyrics {

class CIconvConverter {
public:
    CIconvConverter(const char* to, const char* from) : cd_(iconv_open(to, from)) {}
    ~CIconvConverter() {
        if (valid())
            iconv_close(cd_);
    }
    CIconvConverter(const CIconvConverter&) = delete;
    CIconvConverter& operator=(const CIconvConverter&) = delete;

    bool valid() const { return cd_ != reinterpret_cast<iconv_t>(-1); }

    // Converts as much as possible; returns false at the first input byte that cannot be
    // converted, leaving `in` pointing at it.
    bool Run(std::string_view& in, std::string& out) {
        while (!in.empty()) {
            char buffer[4096];
            char* src = const_cast<char*>(in.data());
            size_t srcLeft = in.size();
            char* dst = buffer;
            size_t dstLeft = sizeof buffer;
            size_t r = iconv(cd_, &src, &srcLeft, &dst, &dstLeft);
            int error = errno;
            out.append(buffer, static_cast<size_t>(dst - buffer));
            in.remove_prefix(in.size() - srcLeft);
            if (r == static_cast<size_t>(-1) && error != E2BIG)
                return false;
        }
        return true;
    }

    // Forgets a character left half converted by a failure.
    void Reset() {
        if (valid())
            iconv(cd_, nullptr, nullptr, nullptr, nullptr);
    }

private:
    iconv_t cd_;
};

namespace {

enum class Direction { ToCp949, ToUtf8 };

// One descriptor per thread and direction, kept: a descriptor may not be shared between threads,
// and opening one for every text costs microseconds and may load the conversion module again.
CIconvConverter& ThreadConverter(Direction direction) {
    thread_local CIconvConverter toCp949("CP949", "UTF-8");
    thread_local CIconvConverter toUtf8("UTF-8", "CP949");
    CIconvConverter& converter = direction == Direction::ToCp949 ? toCp949 : toUtf8;
    converter.Reset();
    return converter;
}

} // namespace

std::optional<std::string> Utf8ToCp949(std::string_view utf8) {
    CIconvConverter& conv = ThreadConverter(Direction::ToCp949);
    std::string out;
    if (!conv.valid() || !conv.Run(utf8, out))
        return std::nullopt;
    return out;
}

std::string Cp949ToUtf8(std::string_view cp949) {
    CIconvConverter& conv = ThreadConverter(Direction::ToUtf8);
    std::string out;
    if (!conv.valid())
        return out;
    std::string_view all = cp949;
    if (conv.Run(all, out))
        return out;
    // Where a conversion fails, iconv may have taken the bad character already (it does so for
    // some unassigned codes), so the text is taken again character by character, as CP949
    // frames them: a lead byte with the byte after it, any other byte alone.
    out.clear();
    while (!cp949.empty()) {
        const auto lead = static_cast<unsigned char>(cp949.front());
        const std::size_t size =
            std::min<std::size_t>(lead >= 0x81 && lead <= 0xFE ? 2 : 1, cp949.size());
        std::string_view character = cp949.substr(0, size);
        conv.Reset();
        if (conv.Run(character, out)) {
            cp949.remove_prefix(size);
        } else {
            // A bad byte; what follows it is read afresh.
            out += "\xEF\xBF\xBD";
            cp949.remove_prefix(1);
        }
    }
    return out;
}

CCp949Encoder::CCp949Encoder() : m_converter(std::make_unique<CIconvConverter>("CP949", "UTF-8")) {}

CCp949Encoder::~CCp949Encoder() = default;

std::optional<std::string> CCp949Encoder::Encode(char32_t c) {
    if ((c >= 0xD800 && c <= 0xDFFF) || c > 0x10FFFF || !m_converter->valid())
        return std::nullopt;
    std::string utf8;
    AppendUtf8(utf8, c);
    std::string_view in(utf8);
    std::string out;
    if (!m_converter->Run(in, out)) {
        m_converter->Reset();
        return std::nullopt;
    }
    return out;
}

std::pair<char32_t, std::size_t> Utf8Character(std::string_view s) {
    const auto byte = [&s](std::size_t i) { return static_cast<unsigned char>(s[i]); };
    const unsigned char lead = byte(0);
    if (lead < 0x80)
        return {lead, 1};
    std::size_t size = 0;
    char32_t c = 0;
    char32_t lowest = 0;
    if (lead >= 0xC2 && lead <= 0xDF) {
        size = 2, c = lead & 0x1F, lowest = 0x80;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        size = 3, c = lead & 0x0F, lowest = 0x800;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        size = 4, c = lead & 0x07, lowest = 0x10000;
    } else {
        return {0, 0};
    }
    if (s.size() < size)
        return {0, 0};
    for (std::size_t i = 1; i < size; ++i) {
        if ((byte(i) & 0xC0) != 0x80)
            return {0, 0};
        c = (c << 6) | (byte(i) & 0x3F);
    }
    if (c < lowest || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF))
        return {0, 0};
    return {c, size};
}

namespace {

// The letters of U+00C0 to U+017F without their marks (CP949 itself holds a few of them, such
// as Æ, Ø and ß, which are then taken as they are).
constexpr std::array<const char*, 192> kPlainLetters = {
    "A", "A", "A",  "A",  "A", "A", "AE", "C", "E", "E", "E", "E", "I", "I", "I",  "I",  // C0
    "D", "N", "O",  "O",  "O", "O", "O",  "x", "O", "U", "U", "U", "U", "Y", "TH", "ss", // D0
    "a", "a", "a",  "a",  "a", "a", "ae", "c", "e", "e", "e", "e", "i", "i", "i",  "i",  // E0
    "d", "n", "o",  "o",  "o", "o", "o",  "/", "o", "u", "u", "u", "u", "y", "th", "y",  // F0
    "A", "a", "A",  "a",  "A", "a", "C",  "c", "C", "c", "C", "c", "C", "c", "D",  "d",  // 100
    "D", "d", "E",  "e",  "E", "e", "E",  "e", "E", "e", "E", "e", "G", "g", "G",  "g",  // 110
    "G", "g", "G",  "g",  "H", "h", "H",  "h", "I", "i", "I", "i", "I", "i", "I",  "i",  // 120
    "I", "i", "IJ", "ij", "J", "j", "K",  "k", "k", "L", "l", "L", "l", "L", "l",  "L",  // 130
    "l", "L", "l",  "N",  "n", "N", "n",  "N", "n", "n", "N", "n", "O", "o", "O",  "o",  // 140
    "O", "o", "OE", "oe", "R", "r", "R",  "r", "R", "r", "S", "s", "S", "s", "S",  "s",  // 150
    "S", "s", "T",  "t",  "T", "t", "T",  "t", "U", "u", "U", "u", "U", "u", "U",  "u",  // 160
    "U", "u", "U",  "u",  "W", "w", "Y",  "y", "Y", "Z", "z", "Z", "z", "Z", "z",  "s",  // 170
};

// What stands for a character CP949 lacks in the closest form: its letter without marks, a
// plain dash or blank for typographic ones, else '?'.
std::string_view ClosestStandIn(char32_t c) {
    if (c >= 0xC0 && c < 0xC0 + kPlainLetters.size())
        return kPlainLetters[c - 0xC0];
    if (c >= 0x2010 && c <= 0x2015)
        return "-";
    if (c == 0xA0 || (c >= 0x2000 && c <= 0x200A))
        return " ";
    return "?";
}

template <class StandIn>
std::string EachCharacterToCp949(std::string_view utf8, CCp949Encoder& encoder, StandIn standIn) {
    std::string out;
    while (!utf8.empty()) {
        const auto [c, size] = Utf8Character(utf8);
        const auto bytes = size ? encoder.Encode(c) : std::nullopt;
        if (bytes)
            out += *bytes;
        else
            out += size ? standIn(c) : std::string_view("?");
        utf8.remove_prefix(size ? size : 1);
    }
    return out;
}

std::string_view Unknown(char32_t) {
    return "?";
}

} // namespace

std::string Utf8ToCp949Lossy(std::string_view utf8, CCp949Encoder& encoder) {
    if (auto whole = Utf8ToCp949(utf8))
        return *std::move(whole);
    return EachCharacterToCp949(utf8, encoder, Unknown);
}

std::string Utf8ToCp949Lossy(std::string_view utf8) {
    if (auto whole = Utf8ToCp949(utf8))
        return *std::move(whole);
    CCp949Encoder encoder;
    return EachCharacterToCp949(utf8, encoder, Unknown);
}

std::string Utf8ToCp949Closest(std::string_view utf8) {
    if (auto whole = Utf8ToCp949(utf8))
        return *std::move(whole);
    CCp949Encoder encoder;
    return EachCharacterToCp949(utf8, encoder, ClosestStandIn);
}

} // namespace lyrics
