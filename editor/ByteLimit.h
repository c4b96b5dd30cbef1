#pragma once
// Text limits of edit boxes counted in CP949 bytes, as the stored files count them: a Korean
// character takes two bytes, a line break in a multi-line box two (CR LF). A box refuses what
// would pass its limit, whether typed or pasted; a paste is cut to what still fits.

#include <QString>
#include <QValidator>

class QLineEdit;
class QTextEdit;

class CByteLimit : public QValidator {
    Q_OBJECT
public:
    // Limits a one-line box; the limiter lives as long as the box.
    static void Apply(QLineEdit* box, int bytes);
    // Limits a multi-line box; the limiter lives as long as the box.
    static void Apply(QTextEdit* box, int bytes);

    // CP949 bytes of a text; a character CP949 lacks counts as two (saving refuses it anyway),
    // a line feed as two (it is stored as CR LF).
    static int ByteCount(const QString& text);

    // Removes characters just before `end` until the text fits; gives the new position of `end`.
    static int CutToFit(QString& text, int end, int bytes);

    State validate(QString& input, int& pos) const override;

private:
    explicit CByteLimit(int bytes, QObject* parent);
    void LimitDocument(QTextEdit* box, int position, int added);

    int m_bytes;
    bool m_cutting = false;
};
