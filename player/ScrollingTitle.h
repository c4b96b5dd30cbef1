#pragma once
// The main window's scrolling title: a text of CP949 bytes shown rotated by a byte offset that
// grows by two at every step.

#include <QString>
#include <string>

class CScrollingTitle {
public:
    static constexpr int PaddedLength = 61;

    // Starts with the player's own greeting.
    CScrollingTitle();

    // " TITLE:" + the display name without ".mp3", then each field that is not empty with its
    // label, spaces up to 61 bytes, and "_" and "-" made two spaces each. The offset restarts.
    void Compose(const QString& displayName, const QString& artistUrl, const QString& editor,
                 const QString& comment);

    // The text rotated by the offset, for the screen; then the offset moves on by two bytes.
    QString Step();

    const std::string& Text() const { return m_text; }
    int Offset() const { return m_offset; }
    // What the last step showed.
    QString Shown() const { return m_shown; }

private:
    std::string m_text;
    int m_offset = 0;
    QString m_shown;
};
