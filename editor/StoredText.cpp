/*
 * Carries a text from FromFile through Edited to Bytes. While m_fromFile holds, Bytes hands back
 * the stored bytes; otherwise it converts m_text to CP949, which can fail.
 */
#include "editor/StoredText.h"

#include "platform/CodePage.h"

#include <QList>

namespace {

// Whether CP949 bytes end in a lead byte whose second byte was cut off.
bool EndsInHalfCharacter(const std::string& bytes) {
    // The walk has to start at the front, because a second byte can have the same value as a lead
    // byte. B0 A1 B0 steps from 0 to 2 and finds the last byte alone; B0 A1 ends evenly.
    size_t i = 0;
    while (i < bytes.size()) {
        const auto byte = static_cast<unsigned char>(bytes[i]);
        if (byte < 0x81 || byte == 0xFF) {
            ++i;
        } else if (i + 1 == bytes.size()) {
            return true;
        } else {
            i += 2;
        }
    }
    return false;
}

// The first character of the text that CP949 cannot represent.
QString FirstForeignCharacter(const QString& text) {
    // Going by whole code points keeps a surrogate pair together, so an emoji is named as one
    // character.
    for (const char32_t c : text.toUcs4()) {
        QString character = QString::fromUcs4(&c, 1);
        if (AnsiLength(character) < 0)
            return character;
    }
    return QString();
}

} // namespace

CStoredText CStoredText::FromFile(std::string bytes) {
    // Both readings of the bytes come before the move that empties them.
    CStoredText text(FromAnsi(bytes));
    text.m_halfAtEnd = EndsInHalfCharacter(bytes);
    text.m_bytes = std::move(bytes);
    text.m_fromFile = true;
    return text;
}

CStoredText CStoredText::Edited(const CStoredText& before, const QString& text) {
    if (text == before.m_text)
        return before;
    CStoredText edited(text);
    edited.m_halfAtEnd = before.m_halfAtEnd;
    return edited;
}

std::optional<std::string> CStoredText::Bytes(QString* foreign) const {
    if (m_fromFile)
        return m_bytes;
    QString text = m_text;
    // Only a replacement character still at the very end is dropped; text typed after it leaves it
    // in place.
    if (m_halfAtEnd && text.endsWith(QChar::ReplacementCharacter))
        text.chop(1);
    auto bytes = ToAnsi(text);
    if (!bytes && foreign)
        *foreign = FirstForeignCharacter(text);
    return bytes;
}
