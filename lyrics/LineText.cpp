#include "lyrics/LineText.h"

#include "lyrics/CodePage.h"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <utility>

// Every byte that steers the stripping ("<", ">", "&", ";", quotes, "=", "/", white space) is
// ASCII, and no CP949 trail byte falls in that range (trail bytes are 0x41 and above), so the
// bytes are scanned one by one without decoding: a steering byte always starts a character.
// Each byte of the input is looked at a bounded number of times, so the work is linear in the
// input, which is itself bounded.

namespace lyrics {

namespace {

constexpr std::size_t npos = std::string_view::npos;

bool IsSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}

bool IsAsciiLetter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

char Lower(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// Whether `name` is `lower` in any letter case (ASCII).
bool IsNamed(std::string_view name, std::string_view lower) {
    if (name.size() != lower.size())
        return false;
    for (std::size_t i = 0; i < name.size(); ++i) {
        if (Lower(name[i]) != lower[i])
            return false;
    }
    return true;
}

// Elements whose start or end breaks the line, as a browser would lay them out.
constexpr std::string_view LineBreakers[] = {"br", "p",  "div", "li",    "tr",        "h1", "h2",
                                             "h3", "h4", "h5",  "h6",    "hr",        "ul", "ol",
                                             "dt", "dd", "pre", "table", "blockquote"};
// Elements whose contents are no text.
constexpr std::string_view RawTextElements[] = {"script", "style"};

bool BreaksLine(std::string_view name) {
    for (const std::string_view block : LineBreakers) {
        if (IsNamed(name, block))
            return true;
    }
    return false;
}

// The lower-case name of a raw-text element; empty for any other.
std::string_view RawTextName(std::string_view name) {
    for (const std::string_view raw : RawTextElements) {
        if (IsNamed(name, raw))
            return raw;
    }
    return {};
}

// The text as it is made: white space waits for the next word, so runs collapse to one blank or
// one break and nothing leads or trails.
class CTextOut {
public:
    void Blank() {
        if (m_pending == Pending::None)
            m_pending = Pending::Blank;
    }
    void Break() { m_pending = Pending::Break; }
    // Bytes of the text that come from the markup at `source`: each byte from the one at its own
    // offset when `copied`, all from the one character reference up to `sourceEnd` otherwise.
    void Append(std::string_view bytes, std::size_t source, bool copied,
                std::size_t sourceEnd = 0) {
        if (Full())
            return;
        if (!m_text.empty() && m_pending != Pending::None) {
            m_text += m_pending == Pending::Break ? '\n' : ' ';
            Record(source, source);
        }
        m_pending = Pending::None;
        // Up to one byte past the limit, so Take sees where a character was cut.
        const std::size_t room =
            m_text.size() <= kLineTextLimit ? kLineTextLimit + 1 - m_text.size() : 0;
        const std::string_view kept = bytes.substr(0, room);
        m_text.append(kept);
        for (std::size_t i = 0; i < kept.size() && m_sources; ++i) {
            if (copied)
                Record(source + i, source + i + 1);
            else
                Record(source, sourceEnd);
        }
    }
    // Where the bytes of the text come from, when asked.
    void RecordSources(CMappedLineText* mapped) { m_sources = mapped; }
    bool Full() const { return m_text.size() > kLineTextLimit; }

    // The text, cut at the limit and never inside a double-byte character (a lead byte without
    // its trail, from a line cut short, goes too).
    std::string Take() {
        std::size_t end = 0;
        while (end < m_text.size()) {
            const auto c = static_cast<unsigned char>(m_text[end]);
            const std::size_t step = c >= 0x81 && c <= 0xFE ? 2 : 1;
            if (end + step > std::min(m_text.size(), kLineTextLimit))
                break;
            end += step;
        }
        m_text.resize(end);
        if (m_sources) {
            m_sources->sources.resize(end);
            m_sources->ends.resize(end);
        }
        return std::move(m_text);
    }

private:
    void Record(std::size_t source, std::size_t end) {
        if (!m_sources)
            return;
        m_sources->sources.push_back(static_cast<std::uint32_t>(source));
        m_sources->ends.push_back(static_cast<std::uint32_t>(end));
    }

    enum class Pending { None, Blank, Break };
    std::string m_text;
    Pending m_pending = Pending::None;
    CMappedLineText* m_sources = nullptr;
};

class CStripper {
public:
    explicit CStripper(std::string_view html, CMappedLineText* sources = nullptr) : m_html(html) {
        m_out.RecordSources(sources);
    }

    std::string Run() {
        std::size_t i = 0;
        while (i < m_html.size() && !m_out.Full()) {
            const char c = m_html[i];
            if (c == '<') {
                i = Markup(i);
            } else if (c == '&') {
                i = Reference(i);
            } else if (IsSpace(c)) {
                m_out.Blank();
                ++i;
            } else {
                std::size_t end = i + 1;
                while (end < m_html.size() && m_html[end] != '<' && m_html[end] != '&' &&
                       !IsSpace(m_html[end])) {
                    ++end;
                }
                m_out.Append(m_html.substr(i, end - i), i, true);
                i = end;
            }
        }
        return m_out.Take();
    }

private:
    // At a "<": a comment, a declaration, a tag (with what a script or style element holds), or a
    // "<" of the text. Returns where the text goes on; a construct left open runs to the end.
    std::size_t Markup(std::size_t at) {
        const std::size_t size = m_html.size();
        if (m_html.substr(at, 4) == "<!--") {
            const std::size_t end = m_html.find("-->", at + 4);
            return end == npos ? size : end + 3;
        }
        std::size_t i = at + 1;
        if (i < size && (m_html[i] == '!' || m_html[i] == '?')) {
            const std::size_t end = m_html.find('>', i);
            return end == npos ? size : end + 1;
        }
        const bool closing = i < size && m_html[i] == '/';
        if (closing)
            ++i;
        if (i >= size || !IsAsciiLetter(m_html[i])) {
            m_out.Append("<", at, true);
            return at + 1;
        }
        const std::size_t nameStart = i;
        while (i < size && !IsSpace(m_html[i]) && m_html[i] != '/' && m_html[i] != '>')
            ++i;
        const std::string_view name = m_html.substr(nameStart, i - nameStart);
        const std::size_t end = TagEnd(i);
        if (BreaksLine(name))
            m_out.Break();
        const std::string_view raw = RawTextName(name);
        return !closing && !raw.empty() ? RawTextEnd(end, raw) : end;
    }

    // Past the ">" that closes a tag, stepping over quoted attribute values, which may hold ">".
    std::size_t TagEnd(std::size_t i) const {
        const std::size_t size = m_html.size();
        while (i < size) {
            const char c = m_html[i];
            if (c == '>')
                return i + 1;
            ++i;
            if (c != '=')
                continue;
            while (i < size && IsSpace(m_html[i]))
                ++i;
            if (i < size && (m_html[i] == '"' || m_html[i] == '\'')) {
                const std::size_t close = m_html.find(m_html[i], i + 1);
                if (close == npos)
                    return size;
                i = close + 1;
            }
        }
        return size;
    }

    // Where the end tag of a script or style element starts; its contents are no text.
    std::size_t RawTextEnd(std::size_t from, std::string_view lowerName) const {
        const std::size_t size = m_html.size();
        for (std::size_t at = m_html.find("</", from); at != npos; at = m_html.find("</", at + 2)) {
            const std::size_t after = at + 2 + lowerName.size();
            if (IsNamed(m_html.substr(at + 2, lowerName.size()), lowerName) &&
                (after >= size || IsSpace(m_html[after]) || m_html[after] == '/' ||
                 m_html[after] == '>')) {
                return at;
            }
        }
        return size;
    }

    // At a "&": a character reference decoded, or the "&" itself as text.
    std::size_t Reference(std::size_t at) {
        const std::size_t size = m_html.size();
        std::size_t i = at + 1;
        if (i < size && m_html[i] == '#') {
            ++i;
            const bool hex = i < size && (m_html[i] == 'x' || m_html[i] == 'X');
            if (hex)
                ++i;
            const std::size_t digits = i;
            std::uint32_t value = 0;
            for (; i < size; ++i) {
                const char c = m_html[i];
                int digit = -1;
                if (c >= '0' && c <= '9')
                    digit = c - '0';
                else if (hex && Lower(c) >= 'a' && Lower(c) <= 'f')
                    digit = Lower(c) - 'a' + 10;
                if (digit < 0)
                    break;
                // Past the last code point the value only has to stay out of range.
                value = std::min<std::uint32_t>(value * (hex ? 16 : 10) + digit, 0x110000);
            }
            if (i == digits) {
                m_out.Append("&", at, true);
                return at + 1;
            }
            if (i < size && m_html[i] == ';')
                ++i;
            Character(value, at, i);
            return i;
        }
        // Named references: the few that lyrics use; others stay as they are written.
        std::size_t end = i;
        while (end < size && end - i < 8 && IsAsciiLetter(m_html[end]))
            ++end;
        if (end < size && m_html[end] == ';') {
            const std::string_view name = m_html.substr(i, end - i);
            static constexpr std::pair<std::string_view, std::string_view> Named[] = {
                {"amp", "&"},   {"lt", "<"},   {"gt", ">"},
                {"quot", "\""}, {"apos", "'"}, {"nbsp", " "},
            };
            for (const auto& [entity, text] : Named) {
                if (name == entity) {
                    m_out.Append(text, at, false, end + 1);
                    return end + 1;
                }
            }
        }
        m_out.Append("&", at, true);
        return at + 1;
    }

    // A character given by the reference from `at` to `end`.
    void Character(std::uint32_t c, std::size_t at, std::size_t end) {
        if (c == '\t' || c == '\n' || c == '\r' || c == '\f') {
            m_out.Blank();
        } else if (c == 0xA0) {
            m_out.Append(" ", at, false, end); // CP949 has no no-break space
        } else if (c < 0x20 || c == 0x7F) {
            // Control characters show nothing.
        } else if (c < 0x80) {
            m_out.Append(std::string(1, static_cast<char>(c)), at, false, end);
        } else {
            if (!m_encoder)
                m_encoder.emplace();
            const std::optional<std::string> bytes = m_encoder->Encode(c);
            m_out.Append(bytes ? *bytes : "?", at, false, end);
        }
    }

    std::string_view m_html;
    CTextOut m_out;
    std::optional<CCp949Encoder> m_encoder; // made at the first reference beyond ASCII
};

} // namespace

std::string LineText(std::string_view html) {
    return CStripper(html.substr(0, kLineTextInputLimit)).Run();
}

CMappedLineText MappedLineText(std::string_view html) {
    CMappedLineText mapped;
    mapped.text = CStripper(html.substr(0, kLineTextInputLimit), &mapped).Run();
    return mapped;
}

} // namespace lyrics
