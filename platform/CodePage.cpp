/*
 * Converts between QString and CP949 by way of UTF-8, the form the lyrics functions work with.
 */
#include "platform/CodePage.h"

#include "lyrics/CodePage.h"

std::optional<std::string> ToAnsi(const QString& text) {
    const QByteArray utf8 = text.toUtf8();
    return lyrics::Utf8ToCp949(
        std::string_view(utf8.constData(), static_cast<size_t>(utf8.size())));
}

QString FromAnsi(std::string_view bytes) {
    return QString::fromStdString(lyrics::Cp949ToUtf8(bytes));
}

// An empty text gives 0; "가a" gives 3.
int AnsiLength(const QString& text) {
    const auto bytes = ToAnsi(text);
    return bytes ? static_cast<int>(bytes->size()) : -1;
}
