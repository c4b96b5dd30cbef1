#include "editor/ByteLimit.h"

#include <QLineEdit>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>

#include <algorithm>
#include <limits>

namespace {

// CP949 has one byte for ASCII and two for everything else it holds.
int CharBytes(char32_t c) {
    return c == U'\n' ? 2 : c < 0x80 ? 1 : 2;
}

// Length in UTF-16 units of the character that ends at `end`.
int UnitsBefore(const QString& text, int end) {
    if (end >= 2 && text.at(end - 1).isLowSurrogate() && text.at(end - 2).isHighSurrogate())
        return 2;
    return 1;
}

} // namespace

CByteLimit::CByteLimit(int bytes, QObject* parent) : QValidator(parent), m_bytes(bytes) {}

CByteLimit* CByteLimit::Of(QObject* box) {
    return box->findChild<CByteLimit*>(QString(), Qt::FindDirectChildrenOnly);
}

void CByteLimit::Apply(QLineEdit* box, int bytes) {
    box->setValidator(new CByteLimit(bytes, box));
    // The bytes are the limit: Qt's own cap of 32,767 characters would cut a longer text from a
    // file without a word.
    box->setMaxLength(std::numeric_limits<int>::max());
}

void CByteLimit::Apply(QTextEdit* box, int bytes) {
    auto* limit = new CByteLimit(bytes, box);
    connect(
        box->document(), &QTextDocument::contentsChange, limit,
        [limit, box](int position, int, int added) { limit->LimitDocument(box, position, added); });
}

void CByteLimit::AsProgram(QObject* box, const std::function<void()>& change) {
    CByteLimit* limit = Of(box);
    if (limit)
        limit->m_programText = true;
    change();
    if (limit)
        limit->m_programText = false;
}

void CByteLimit::SetText(QLineEdit* box, const QString& text) {
    AsProgram(box, [&] { box->setText(text); });
}

void CByteLimit::SetText(QTextEdit* box, const QString& text) {
    AsProgram(box, [&] { box->setPlainText(text); });
}

int CByteLimit::ByteCount(QStringView text) {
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
        excess -= ByteCount(QStringView(text).mid(cut, units));
    }
    text.remove(cut, end - cut);
    return cut;
}

QValidator::State CByteLimit::validate(QString& input, int& pos) const {
    const int allowed = std::max(m_bytes, m_lastBytes);
    if (!m_programText && ByteCount(input) > allowed)
        pos = CutToFit(input, pos, allowed);
    m_lastBytes = ByteCount(input);
    return Acceptable;
}

void CByteLimit::LimitDocument(QTextEdit* box, int position, int added) {
    const QString text = box->toPlainText();
    const int bytes = ByteCount(text);
    const int allowed = std::max(m_bytes, m_lastBytes);
    if (m_programText || added <= 0 || bytes <= allowed) {
        m_lastBytes = bytes;
        return;
    }
    // Positions in the document match those in its plain text, one character per line break.
    const int end = std::min(position + added, static_cast<int>(text.size()));
    QString kept = text;
    const int cut = CutToFit(kept, end, allowed);
    m_lastBytes = ByteCount(kept);
    m_programText = true; // the cut below is not another insertion
    QTextCursor cursor(box->document());
    // One undo step takes back the insertion and the cut together.
    cursor.joinPreviousEditBlock();
    cursor.setPosition(cut);
    cursor.setPosition(end, QTextCursor::KeepAnchor);
    cursor.removeSelectedText();
    cursor.endEditBlock();
    m_programText = false;
    box->setTextCursor(cursor);
}
