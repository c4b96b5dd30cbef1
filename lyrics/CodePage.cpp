#include "lyrics/CodePage.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <iconv.h>
#include <memory>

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

// A table of remembered answers, all unknown (0) at first. It is taken zeroed from the system
// (calloc), so that only the pages of the characters a thread meets become memory of its own:
// Hangul syllables fill a few of its 32 pages of 4 KB. Without memory for it, nothing is kept.
class CAnswerTable {
public:
    explicit CAnswerTable(std::size_t entries) : m_entries(entries) {}

    std::uint16_t& operator[](std::size_t i) {
        if (!m_table && !m_refused) {
            m_table.reset(
                static_cast<std::uint16_t*>(std::calloc(m_entries, sizeof(std::uint16_t))));
            m_refused = !m_table;
        }
        if (!m_table) {
            m_scratch = 0;
            return m_scratch;
        }
        return m_table[i];
    }

private:
    struct CFree {
        void operator()(std::uint16_t* table) const { std::free(table); }
    };
    std::size_t m_entries;
    std::unique_ptr<std::uint16_t[], CFree> m_table;
    bool m_refused = false;
    std::uint16_t m_scratch = 0;
};

// What iconv makes of single characters, asked once per character and thread and remembered:
// CP949 is stateless, so a text converts as its characters do, and iconv's own cost per
// character (tens of instructions through its internal form) goes. ASCII is itself both ways.
// Only characters of the Basic Multilingual Plane (no surrogates) and two-byte CP949 codes are
// kept; a text with anything else takes iconv's whole path.
class CCharacterMemo {
public:
    // The CP949 code of c (0x80 to 0xFFFF, no surrogate), 0 when CP949 lacks it.
    std::uint16_t Cp949Of(char32_t c) {
        std::uint16_t& known = m_toCp949[c];
        if (known == kUnknown) {
            std::string utf8;
            AppendUtf8(utf8, c);
            known = Ask(Direction::ToCp949, utf8, kNone, [](std::string_view out) {
                return out.size() == 2
                           ? static_cast<std::uint16_t>(static_cast<unsigned char>(out[0]) << 8 |
                                                        static_cast<unsigned char>(out[1]))
                           : kNone;
            });
        }
        return known == kNone ? 0 : known;
    }

    // The character of the two-byte code lead, trail (lead 0x81 to 0xFE), 0 when it is none.
    char32_t CharacterOf(unsigned char lead, unsigned char trail) {
        std::uint16_t& known = m_toUnicode[static_cast<std::size_t>(lead - 0x81) << 8 | trail];
        if (known == kUnknown) {
            const char code[] = {static_cast<char>(lead), static_cast<char>(trail)};
            known = Ask(Direction::ToUtf8, {code, 2}, kNoCharacter, [](std::string_view out) {
                const auto [c, size] = Utf8Character(out);
                return size == out.size() && c >= 0x80 && c < kNoCharacter
                           ? static_cast<std::uint16_t>(c)
                           : kNoCharacter;
            });
        }
        return known == kNoCharacter ? 0 : known;
    }

private:
    static constexpr std::uint16_t kUnknown = 0;
    static constexpr std::uint16_t kNone = 1;             // no CP949 code is 1
    static constexpr std::uint16_t kNoCharacter = 0xFFFF; // no CP949 code means U+FFFF

    template <class Take>
    static std::uint16_t Ask(Direction direction, std::string_view in, std::uint16_t none,
                             Take take) {
        std::string out;
        if (!ThreadConverter(direction).Run(in, out))
            return none;
        return take(out);
    }

    CAnswerTable m_toCp949{0x10000};                  // by code point
    CAnswerTable m_toUnicode{std::size_t{0x7E} << 8}; // by (lead - 0x81) * 256 + trail
};

CCharacterMemo& Memo() {
    thread_local CCharacterMemo memo;
    return memo;
}

// The bytes before the first one beyond ASCII.
std::size_t AsciiRun(std::string_view text) {
    std::size_t n = 0;
    while (n < text.size() && static_cast<unsigned char>(text[n]) < 0x80)
        ++n;
    return n;
}

// UTF-8 to CP949 through the memo, each character CP949 lacks given `standIn(c)`. Nothing when
// the text holds what the memo does not keep (a character beyond U+FFFF, a byte that is not
// UTF-8): iconv's path decides then.
template <class StandIn>
std::optional<std::string> MemoToCp949(std::string_view utf8, StandIn standIn) {
    std::string out;
    out.reserve(utf8.size());
    CCharacterMemo& memo = Memo();
    while (!utf8.empty()) {
        const std::size_t ascii = AsciiRun(utf8);
        out.append(utf8.substr(0, ascii));
        utf8.remove_prefix(ascii);
        if (utf8.empty())
            break;
        const auto [c, size] = Utf8Character(utf8);
        if (size == 0 || c > 0xFFFF)
            return std::nullopt;
        if (const std::uint16_t code = memo.Cp949Of(c)) {
            out += static_cast<char>(code >> 8);
            out += static_cast<char>(code & 0xFF);
        } else {
            out += standIn(c);
        }
        utf8.remove_prefix(size);
    }
    return out;
}

// CP949 to UTF-8 through the memo; nothing when the text holds a byte or code that is not
// CP949 (iconv's path then decides what stands for it).
std::optional<std::string> MemoToUtf8(std::string_view cp949) {
    std::string out;
    out.reserve(cp949.size() + cp949.size() / 2);
    CCharacterMemo& memo = Memo();
    while (!cp949.empty()) {
        const std::size_t ascii = AsciiRun(cp949);
        out.append(cp949.substr(0, ascii));
        cp949.remove_prefix(ascii);
        if (cp949.empty())
            break;
        const auto lead = static_cast<unsigned char>(cp949[0]);
        if (lead < 0x81 || lead > 0xFE || cp949.size() < 2)
            return std::nullopt;
        const char32_t c = memo.CharacterOf(lead, static_cast<unsigned char>(cp949[1]));
        if (c == 0)
            return std::nullopt;
        AppendUtf8(out, c);
        cp949.remove_prefix(2);
    }
    return out;
}

} // namespace

std::optional<std::string> Utf8ToCp949(std::string_view utf8) {
    bool lacking = false;
    if (auto out = MemoToCp949(utf8, [&lacking](char32_t) {
            lacking = true;
            return std::string_view();
        }))
        return lacking ? std::nullopt : std::move(out);
    CIconvConverter& conv = ThreadConverter(Direction::ToCp949);
    std::string out;
    if (!conv.valid() || !conv.Run(utf8, out))
        return std::nullopt;
    return out;
}

std::string Cp949ToUtf8(std::string_view cp949) {
    if (auto out = MemoToUtf8(cp949))
        return *std::move(out);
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

CCp949Encoder::CCp949Encoder() = default;

CCp949Encoder::~CCp949Encoder() = default;

std::optional<std::string> CCp949Encoder::Encode(char32_t c) {
    if ((c >= 0xD800 && c <= 0xDFFF) || c > 0x10FFFF)
        return std::nullopt;
    if (c < 0x80)
        return std::string(1, static_cast<char>(c));
    if (c <= 0xFFFF) {
        const std::uint16_t code = Memo().Cp949Of(c);
        if (code == 0)
            return std::nullopt;
        return std::string{static_cast<char>(code >> 8), static_cast<char>(code & 0xFF)};
    }
    if (!m_converter)
        m_converter = std::make_unique<CIconvConverter>("CP949", "UTF-8");
    if (!m_converter->valid())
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
    if (auto out = MemoToCp949(utf8, Unknown))
        return *std::move(out);
    if (auto whole = Utf8ToCp949(utf8))
        return *std::move(whole);
    return EachCharacterToCp949(utf8, encoder, Unknown);
}

std::string Utf8ToCp949Lossy(std::string_view utf8) {
    if (auto out = MemoToCp949(utf8, Unknown))
        return *std::move(out);
    if (auto whole = Utf8ToCp949(utf8))
        return *std::move(whole);
    CCp949Encoder encoder;
    return EachCharacterToCp949(utf8, encoder, Unknown);
}

void AppendUtf16AsCp949Lossy(std::string& out, std::wstring_view units) {
    // Written through a pointer: at most two bytes a unit.
    const std::size_t before = out.size();
    out.resize(before + 2 * units.size());
    char* at = out.data() + before;
    CCharacterMemo& memo = Memo();
    for (const wchar_t unit : units) {
        const auto c = static_cast<char32_t>(unit);
        if (c < 0x80) {
            *at++ = static_cast<char>(c);
        } else if (c <= 0xFFFF && (c < 0xD800 || c > 0xDFFF)) {
            if (const std::uint16_t code = memo.Cp949Of(c)) {
                *at++ = static_cast<char>(code >> 8);
                *at++ = static_cast<char>(code & 0xFF);
            } else {
                *at++ = '?';
            }
        } else {
            // Surrogates and what lies beyond: through UTF-8 as they pair up.
            std::string utf8;
            AppendUtf16(utf8, units.size(),
                        [units](std::size_t i) { return static_cast<char32_t>(units[i]); });
            out.resize(before);
            out += Utf8ToCp949Lossy(utf8);
            return;
        }
    }
    out.resize(static_cast<std::size_t>(at - out.data()));
}

std::string Utf8ToCp949Closest(std::string_view utf8) {
    if (auto out = MemoToCp949(utf8, ClosestStandIn))
        return *std::move(out);
    if (auto whole = Utf8ToCp949(utf8))
        return *std::move(whole);
    CCp949Encoder encoder;
    return EachCharacterToCp949(utf8, encoder, ClosestStandIn);
}

} // namespace lyrics
