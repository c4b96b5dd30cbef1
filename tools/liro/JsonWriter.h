#pragma once
// JSON text written as it goes, without a document in memory: a collection of 100,000 songs is
// printed one line at a time. Strings come out byte for byte as the JSON library's dump writes
// them (no escaping beyond its own, bytes that are not UTF-8 replaced by U+FFFD).

#include <cstdint>
#include <string>
#include <string_view>

class CJsonWriter {
public:
    // Appends to `out`.
    explicit CJsonWriter(std::string& out) : m_out(out) {}

    void BeginObject();
    void EndObject();
    void BeginArray();
    void EndArray();
    // The key of the next value in an object.
    CJsonWriter& Key(std::string_view key);

    void String(std::string_view utf8);
    void Number(std::int64_t number);
    void Bool(bool value);
    void Null();

private:
    void BeforeValue();
    void Open(char bracket);
    void Close(char bracket);
    void AppendString(std::string_view utf8);

    std::string& m_out;
    bool m_needComma = false;
    bool m_afterKey = false;
};
