#include "player/ScrollingTitle.h"

#include "platform/CodePage.h"

namespace {

// CP949 bytes of a text; a character the code page lacks becomes "?" rather than dropping the
// whole title.
std::string Bytes(const QString& text) {
    std::string bytes;
    for (const QChar c : text) {
        const auto converted = ToAnsi(QString(c));
        bytes += converted ? *converted : std::string("?");
    }
    return bytes;
}

bool IsLeadByte(unsigned char c) {
    return c >= 0x81 && c <= 0xFE;
}

// Whether byte offset `at` falls between the two bytes of one double-byte character.
bool SplitsCharacter(const std::string& text, size_t at) {
    size_t i = 0;
    while (i < at) {
        i += IsLeadByte(static_cast<unsigned char>(text[i])) && i + 1 < text.size() ? 2 : 1;
    }
    return i != at;
}

} // namespace

CScrollingTitle::CScrollingTitle() : m_text("         MY FRIEND VOXLIRO         ") {}

void CScrollingTitle::Compose(const QString& displayName, const QString& artistUrl,
                              const QString& editor, const QString& comment) {
    QString text = QStringLiteral(" TITLE:") + QString(displayName).remove(QStringLiteral(".mp3"));
    if (!artistUrl.isEmpty()) {
        text += QStringLiteral("  Home:") + artistUrl;
    }
    if (!editor.isEmpty()) {
        text += QStringLiteral("  Editor:") + editor;
    }
    if (!comment.isEmpty()) {
        text += QStringLiteral("  Comment:") + comment;
    }
    std::string bytes = Bytes(text);
    if (bytes.size() < PaddedLength) {
        bytes.append(PaddedLength - bytes.size(), ' ');
    }
    m_text.clear();
    for (const char c : bytes) {
        if (c == '_' || c == '-') {
            m_text += "  ";
        } else {
            m_text += c;
        }
    }
    m_offset = 0;
}

QString CScrollingTitle::Step() {
    const size_t offset = static_cast<size_t>(m_offset);
    std::string shown = m_text.substr(offset) + m_text.substr(0, offset);
    // A rotation inside a Korean character leaves its halves at the two ends; each is shown as
    // a blank, so the title keeps its width and shows no stray symbol.
    if (offset > 0 && offset < m_text.size() && SplitsCharacter(m_text, offset)) {
        shown.front() = ' ';
        shown.back() = ' ';
    }
    m_shown = FromAnsi(shown);
    m_offset += 2;
    if (m_offset >= static_cast<int>(m_text.size())) {
        m_offset = 0;
    }
    return m_shown;
}
