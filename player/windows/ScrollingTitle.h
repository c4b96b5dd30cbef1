#pragma once
// The main window's scrolling title: a text of CP949 bytes shown rotated by a byte offset that
// grows by two at every step. The text is built once per song; a step costs the same whatever
// its length, since only the bytes the display holds are shown.

#include <QString>
#include <string>
#include <string_view>

class CScrollingTitle {
public:
    // Titles are padded to this many bytes, and a step shows this many at most.
    static constexpr int PaddedLength = 61;

    // Starts with the player's own greeting.
    CScrollingTitle();

    // " TITLE:" + the display name without ".mp3", then each field that is not empty with its
    // label, spaces up to 61 bytes, and "_" and "-" made two spaces each. The fields are the
    // lyrics header's own CP949 bytes. The offset restarts, and Shown is the new title's start.
    void Compose(const QString& displayName, std::string_view artistUrl, std::string_view editor,
                 std::string_view comment);

    // The text rotated by the offset, cut to 61 bytes, for the screen; then the offset moves on
    // by two bytes.
    QString Step();

    const std::string& Text() const { return m_text; }
    int Offset() const { return m_offset; }
    // What the display shows: the last step, or the start of a title just composed.
    QString Shown() const { return m_shown; }

private:
    // The text from the offset, cut to what the display holds.
    QString Window();

    std::string m_text;
    int m_offset = 0;
    // The first character start at or after the offset, walked forward step by step.
    std::size_t m_start = 0;
    QString m_shown;
};
