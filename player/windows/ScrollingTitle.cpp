#include "player/windows/ScrollingTitle.h"

#include "lyrics/CodePage.h"
#include "platform/CodePage.h"

#include <QList>
#include <algorithm>

namespace {

// CP949 bytes of a text; a character the code page lacks becomes "?" rather than dropping the
// whole title.
std::string Bytes(const QString& text) {
    if (const auto whole = ToAnsi(text)) {
        return *whole;
    }
    // One descriptor for all the characters: a name may be long.
    lyrics::CCp949Encoder encoder;
    std::string bytes;
    for (const char32_t c : text.toUcs4()) {
        const auto converted = encoder.Encode(c);
        bytes += converted ? *converted : std::string("?");
    }
    return bytes;
}

bool IsLeadByte(unsigned char c) {
    return c >= 0x81 && c <= 0xFE;
}

// From a character start `from` at or before `at`, the first character start at or after `at`.
std::size_t NextStart(const std::string& text, std::size_t from, std::size_t at) {
    while (from < at) {
        from +=
            IsLeadByte(static_cast<unsigned char>(text[from])) && from + 1 < text.size() ? 2 : 1;
    }
    return from;
}

} // namespace

CScrollingTitle::CScrollingTitle() : m_text("         MY FRIEND VOXLIRO         ") {
    m_shown = Window();
}

void CScrollingTitle::Compose(const QString& displayName, std::string_view artistUrl,
                              std::string_view editor, std::string_view comment) {
    std::string bytes =
        Bytes(QStringLiteral(" TITLE:") + QString(displayName).remove(QStringLiteral(".mp3")));
    const auto add = [&bytes](std::string_view label, std::string_view field) {
        if (!field.empty()) {
            bytes.append(label).append(field);
        }
    };
    add("  Home:", artistUrl);
    add("  Editor:", editor);
    add("  Comment:", comment);
    if (bytes.size() < PaddedLength) {
        bytes.append(PaddedLength - bytes.size(), ' ');
    }
    m_text.clear();
    m_text.reserve(bytes.size());
    for (const char c : bytes) {
        if (c == '_' || c == '-') {
            m_text += "  ";
        } else {
            m_text += c;
        }
    }
    m_offset = 0;
    m_start = 0;
    m_shown = Window();
}

QString CScrollingTitle::Step() {
    m_shown = Window();
    m_offset += 2;
    if (m_offset >= static_cast<int>(m_text.size())) {
        m_offset = 0;
        m_start = 0;
    }
    return m_shown;
}

QString CScrollingTitle::Window() {
    const std::size_t size = m_text.size();
    const auto offset = static_cast<std::size_t>(m_offset);
    const std::size_t length = std::min<std::size_t>(size, PaddedLength);
    const std::size_t head = std::min(length, size - offset);
    std::string shown = m_text.substr(offset, head) + m_text.substr(0, length - head);
    // A cut inside a Korean character, at either end of what is shown, leaves half of it there;
    // each half is shown as a blank, so the title keeps its width and shows no stray symbol.
    m_start = NextStart(m_text, m_start, offset);
    const std::size_t end = offset + length;
    const bool tailSplit = end <= size ? NextStart(m_text, m_start, end) != end
                                       : NextStart(m_text, 0, end - size) != end - size;
    if (!shown.empty() && m_start != offset) {
        shown.front() = ' ';
    }
    if (!shown.empty() && tailSplit) {
        shown.back() = ' ';
    }
    return FromAnsi(shown);
}
