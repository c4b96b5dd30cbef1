#include "editor/ByteLimit.h"

#include "platform/CodePage.h"

#include <QLineEdit>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>

#include <algorithm>

namespace {

int CharBytes(char32_t c) {
    if (c == U'\n')
        return 2;
    if (c < 0x80)
        return 1;
    const int bytes = AnsiLength(QString::fromUcs4(&c, 1));
    return bytes > 0 ? bytes : 2;
}

// Length in UTF-16 units of the character that ends at `end`.
int UnitsBefore(const QString& text, int end) {
    if (end >= 2 && text.at(end - 1).isLowSurrogate() && text.at(end - 2).isHighSurrogate())
        return 2;
    return 1;
}

} // namespace

CByteLimit::CByteLimit(int bytes, QObject* parent) : QValidator(parent), m_bytes(bytes) {}

void CByteLimit::Apply(QLineEdit* box, int bytes) {
    box->setValidator(new CByteLimit(bytes, box));
}

void CByteLimit::Apply(QTextEdit* box, int bytes) {
    auto* limit = new CByteLimit(bytes, box);
    connect(
        box->document(), &QTextDocument::contentsChange, limit,
        [limit, box](int position, int, int added) { limit->LimitDocument(box, position, added); });
}

int CByteLimit::ByteCount(const QString& text) {
    int bytes = 0;
    for (const char32_t c : text.toUcs4())
        bytes += CharBytes(c);
    return bytes;
}

int CByteLimit::CutToFit(QString& text, int end, int bytes) {
    int excess = ByteCount(text) - bytes;
    int cut = end;
    while (excess > 0 && cut > 0) {
        const int units = UnitsBefore(text, cut);
        cut -= units;
        excess -= ByteCount(text.mid(cut, units));
    }
    text.remove(cut, end - cut);
    return cut;
}

QValidator::State CByteLimit::validate(QString& input, int& pos) const {
    if (ByteCount(input) > m_bytes)
        pos = CutToFit(input, pos, m_bytes);
    return Acceptable;
}

void CByteLimit::LimitDocument(QTextEdit* box, int position, int added) {
    if (m_cutting || added <= 0)
        return;
    QString text = box->toPlainText();
    if (ByteCount(text) <= m_bytes)
        return;
    // The document counts a paragraph end as one character, as toPlainText gives it.
    const int end = std::min(position + added, static_cast<int>(text.size()));
    const int cut = CutToFit(text, end, m_bytes);
    m_cutting = true;
    QTextCursor cursor(box->document());
    // One undo step takes back the insertion and the cut together.
    cursor.joinPreviousEditBlock();
    cursor.setPosition(cut);
    cursor.setPosition(end, QTextCursor::KeepAnchor);
    cursor.removeSelectedText();
    cursor.endEditBlock();
    m_cutting = false;
    box->setTextCursor(cursor);
}
