/*
 * Builds JSON text by appending to the caller's string, with two flags instead of a nesting stack:
 * one says a comma is due, the other that a key was just written. Values pass through BeforeValue,
 * which settles the comma before the text is added. Callers must pair each Begin with its End and
 * give a Key before a value in an object.
 */
#include "JsonWriter.h"

#include "lyrics/CodePage.h"

#include <nlohmann/json.hpp>

namespace {

// Whether the library's dump writes `text` as it stands: well-formed UTF-8 without a quote, a
// backslash or a control character.
bool WrittenAsItIs(std::string_view text) {
    while (!text.empty()) {
        const auto c = static_cast<unsigned char>(text.front());
        if (c < 0x80) {
            if (c < 0x20 || c == '"' || c == '\\')
                return false;
            text.remove_prefix(1);
            continue;
        }
        const std::size_t size = lyrics::Utf8Character(text).second;
        if (size == 0)
            return false;
        text.remove_prefix(size);
    }
    return true;
}

} // namespace

void CJsonWriter::BeforeValue() {
    // After a key no comma is due, since Key wrote the one before the pair: in {"a":1,"b":2} it
    // comes from Key("b"), in [1,2] from the second Number.
    if (m_needComma && !m_afterKey)
        m_out += ',';
    m_afterKey = false;
    m_needComma = true;
}

void CJsonWriter::Open(char bracket) {
    BeforeValue();
    m_out += bracket;
    m_needComma = false;
}

void CJsonWriter::Close(char bracket) {
    m_out += bracket;
    // The closed collection is itself an item of its parent, so whatever follows it needs a comma.
    m_needComma = true;
}

void CJsonWriter::BeginObject() {
    Open('{');
}

void CJsonWriter::EndObject() {
    Close('}');
}

void CJsonWriter::BeginArray() {
    Open('[');
}

void CJsonWriter::EndArray() {
    Close(']');
}

CJsonWriter& CJsonWriter::Key(std::string_view key) {
    if (m_needComma)
        m_out += ',';
    AppendString(key);
    m_out += ':';
    m_afterKey = true;
    return *this;
}

void CJsonWriter::String(std::string_view utf8) {
    BeforeValue();
    AppendString(utf8);
}

void CJsonWriter::Number(std::int64_t number) {
    BeforeValue();
    m_out += std::to_string(number);
}

void CJsonWriter::Bool(bool value) {
    BeforeValue();
    m_out += value ? "true" : "false";
}

void CJsonWriter::Null() {
    BeforeValue();
    m_out += "null";
}

void CJsonWriter::AppendString(std::string_view utf8) {
    if (WrittenAsItIs(utf8)) {
        m_out += '"';
        m_out += utf8;
        m_out += '"';
        return;
    }
    // Escapes and replacements exactly as the library writes them.
    m_out += nlohmann::json(std::string(utf8))
                 .dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}
