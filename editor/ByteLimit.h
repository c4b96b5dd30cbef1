#pragma once
// Text limits of edit boxes counted in CP949 bytes, as the stored files count them: a Korean
// character takes two bytes, a line break in a multi-line box two (CR LF). A box refuses what
// would take it past its limit, whether typed or pasted; a paste is cut to what still fits.
// Texts the program puts in (SetText) are kept whole, so that a longer field read from a file is
// not cut; such a box then takes nothing more until it is back under its limit.

#include <QString>
#include <QValidator>
#include <functional>

class QLineEdit;
class QTextEdit;

class CByteLimit : public QValidator {
    Q_OBJECT
public:
    // Limits a box; the limiter lives as long as the box.
    static void Apply(QLineEdit* box, int bytes);
    static void Apply(QTextEdit* box, int bytes);

    // Puts the program's text into a box, whole.
    static void SetText(QLineEdit* box, const QString& text);
    static void SetText(QTextEdit* box, const QString& text);

    // CP949 bytes of a text: one per ASCII character, two per other character (a character
    // CP949 lacks counts as two; saving refuses it anyway) and two per line feed (CR LF).
    static int ByteCount(QStringView text);

    // Removes characters just before `end` until the text takes at most `bytes`; gives the new
    // position of `end`.
    static int CutToFit(QString& text, int end, int bytes);

    State validate(QString& input, int& pos) const override;

private:
    CByteLimit(int bytes, QObject* parent);
    static CByteLimit* Of(QObject* box);
    // Runs a change of the box's text as the program's.
    static void AsProgram(QObject* box, const std::function<void()>& change);
    void LimitDocument(QTextEdit* box, int position, int added);

    int m_bytes;
    bool m_programText = false;  // the change at hand is the program's, not the user's
    mutable int m_lastBytes = 0; // what the box held before the change at hand
};
