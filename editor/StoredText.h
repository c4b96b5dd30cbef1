#pragma once
// A text of the lyrics work as the song file keeps it: CP949 bytes. Text read from a file keeps
// its bytes exactly until the user changes it, even bytes that are not CP949 or half a character
// that a fixed-size tag field cut (both shown as U+FFFD), so that saving gives back what was read.
// Text the user typed is kept as typed and converted when it is written; a character CP949 lacks
// is named then.

#include <QString>

#include <optional>
#include <string>

class CStoredText {
public:
    CStoredText() = default;
    // Text the user typed or pasted.
    explicit CStoredText(QString typed) : m_text(std::move(typed)) {}
    static CStoredText FromFile(std::string bytes);
    // What the user made of `before`: `before` itself when the text is the same. A half character
    // the file left at the end goes when the text is written.
    static CStoredText Edited(const CStoredText& before, const QString& text);

    const QString& Text() const { return m_text; }
    // The bytes to write; nothing when the text holds a character CP949 lacks, which then goes
    // to *foreign.
    std::optional<std::string> Bytes(QString* foreign) const;

private:
    QString m_text;
    std::string m_bytes; // the file's own bytes while m_fromFile
    bool m_fromFile = false;
    bool m_halfAtEnd = false; // the file's bytes ended in the first byte of a character
};
