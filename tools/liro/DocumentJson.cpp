/*
 * Converts lyrics documents between JSON in UTF-8 and the CP949 text that the program's structures
 * hold. DocumentFromJson parses the text and passes "header" to ReadHeader and "lines" to
 * ReadLines, which fill one document; the first problem ends the read with a message in `error`
 * and no document. The Write functions go the other way on the caller's CJsonWriter, with
 * WriteDocument built from WriteHeader and WriteLines. Header reading and writing both follow
 * kHeaderFields, so that table decides which names are accepted and written.
 */
#include "DocumentJson.h"

#include "lyrics/CodePage.h"
#include "lyrics/HeaderFields.h"

#include <array>
#include <cstdint>
#include <optional>

namespace {

using lyrics::CHeaderField;
using lyrics::kHeaderFields;

// The CP949 bytes of a JSON string value; on failure `error` names the field.
bool TakeText(const Json& value, const std::string& name, std::string& out, std::string& error) {
    if (!value.is_string()) {
        error = name + ": expected a string";
        return false;
    }
    const auto converted = lyrics::Utf8ToCp949(value.get<std::string>());
    if (!converted) {
        error = name + ": text that CP949 cannot represent";
        return false;
    }
    out = *converted;
    return true;
}

// A header field CP949 cannot hold is taken too: whole for the ID3v2 tag, in its closest CP949
// form for the block and the ID3v1 record.
bool ReadHeader(const Json& j, lyrics::CLyricsDocument& document, std::string& error) {
    if (!j.is_object()) {
        error = "header: expected an object";
        return false;
    }
    for (const auto& [key, value] : j.items()) {
        // The init-capture gives the lambda a plain reference, because a structured binding cannot
        // be captured by name before C++20.
        auto field = std::find_if(kHeaderFields.begin(), kHeaderFields.end(),
                                  [&name = key](const CHeaderField& f) { return name == f.name; });
        if (field == kHeaderFields.end()) {
            error = "header." + key + ": unknown field";
            return false;
        }
        if (!value.is_string()) {
            error = "header." + key + ": expected a string";
            return false;
        }
        const std::string text = value.get<std::string>();
        if (const auto converted = lyrics::Utf8ToCp949(text)) {
            document.header.*(field->member) = *converted;
        } else {
            document.header.*(field->member) = lyrics::Utf8ToCp949Closest(text);
            document.exact.*(field->member) = text;
        }
    }
    return true;
}

// Lines are appended as they are read, so after a failure `lines` still holds those before the bad
// one; DocumentFromJson then drops the whole document.
bool ReadLines(const Json& j, std::vector<lyrics::CSyncLine>& lines, std::string& error) {
    if (!j.is_array()) {
        error = "lines: expected an array";
        return false;
    }
    for (std::size_t i = 0; i < j.size(); ++i) {
        const std::string name = "lines[" + std::to_string(i) + "]";
        const Json& line = j[i];
        if (!line.is_object()) {
            error = name + ": expected an object";
            return false;
        }
        lyrics::CSyncLine out;
        std::string start;
        // Kept apart from `out.start` until all keys are read, since "ms" and "start" may come in
        // either order.
        std::optional<lyrics::CTime> ms;
        for (const auto& [key, value] : line.items()) {
            if (key == "ms") {
                // The type test comes first and refuses -1 and 5.0 alike. Comparing as unsigned
                // 64-bit keeps a huge number from turning negative and slipping under the limit.
                if (!value.is_number_unsigned() ||
                    value.get<std::uint64_t>() >= std::uint64_t{lyrics::kClockLimitMs}) {
                    error = name + ".ms: expected milliseconds, a whole number from 0 below " +
                            std::to_string(lyrics::kClockLimitMs);
                    return false;
                }
                ms = lyrics::CTime::FromMs(value.get<std::int64_t>());
                continue;
            }
            if (key != "start" && key != "text") {
                error = name + "." + key + ": unknown field";
                return false;
            }
            if (!TakeText(value, name + "." + key, key == "start" ? start : out.text, error))
                return false;
        }
        // An absent or empty start passes. Eighteen digits always fit in a signed 64-bit integer.
        if (start.find_first_not_of("0123456789") != std::string::npos || start.size() > 18) {
            error = name + ".start: expected tenths of a second in decimal digits";
            return false;
        }
        out.start = lyrics::ParseBlockStart(start);
        if (ms) {
            // "ms" is the exact time; a "start" beside it must be its tenths.
            if (out.start && out.start->Tenths() != ms->Tenths()) {
                error = name + ".ms: does not fall in the tenth that start gives";
                return false;
            }
            // Keeps the precision that tenths lose: start "123" with ms 12345 agrees, and 12345 is
            // stored. Also reached when start gave no time, so "ms" alone is enough.
            out.start = ms;
        }
        lines.push_back(std::move(out));
    }
    return true;
}

} // namespace

// A field held in its closest CP949 form is written in that form, as `exact` is not consulted
// here.
void WriteHeader(CJsonWriter& out, const lyrics::CLyricsHeader& header) {
    out.BeginObject();
    for (const CHeaderField& field : kHeaderFields)
        out.Key(field.name).String(lyrics::Cp949ToUtf8(header.*field.member));
    out.EndObject();
}

void WriteLines(CJsonWriter& out, const std::vector<lyrics::CSyncLine>& lines) {
    out.BeginArray();
    for (const lyrics::CSyncLine& line : lines) {
        out.BeginObject();
        // A line without a time gets an empty start and no "ms", a pair that ReadLines accepts.
        out.Key("start").String(line.start ? lyrics::BlockStartText(*line.start) : std::string());
        if (line.start)
            out.Key("ms").Number(line.start->Ms());
        out.Key("text").String(lyrics::Cp949ToUtf8(line.text));
        out.EndObject();
    }
    out.EndArray();
}

void WriteDocument(CJsonWriter& out, const lyrics::CLyricsDocument& document) {
    out.BeginObject();
    WriteHeader(out.Key("header"), document.header);
    WriteLines(out.Key("lines"), document.lines);
    out.EndObject();
}

void WriteTag(CJsonWriter& out, const lyrics::CTagFields& f) {
    out.BeginObject();
    out.Key("title").String(lyrics::Cp949ToUtf8(f.title));
    out.Key("artist").String(lyrics::Cp949ToUtf8(f.artist));
    out.Key("album").String(lyrics::Cp949ToUtf8(f.album));
    out.Key("year").String(lyrics::Cp949ToUtf8(f.year));
    out.Key("comment").String(lyrics::Cp949ToUtf8(f.comment));
    out.Key("track").Number(f.track);
    // Passed on without the CP949 conversion that the texts above go through.
    out.Key("genre").String(f.genre);
    out.EndObject();
}

std::optional<lyrics::CLyricsDocument> DocumentFromJson(std::string_view text, std::string& error) {
    // With exceptions turned off, malformed text yields a discarded value, tested next.
    const Json j = Json::parse(text, nullptr, false);
    if (j.is_discarded()) {
        error = "not valid JSON";
        return std::nullopt;
    }
    if (!j.is_object()) {
        error = "expected an object with \"header\" and \"lines\"";
        return std::nullopt;
    }
    lyrics::CLyricsDocument document;
    for (const auto& [key, value] : j.items()) {
        // The comma expression sets the message and yields false for an unknown key.
        const bool ok = key == "header"  ? ReadHeader(value, document, error)
                        : key == "lines" ? ReadLines(value, document.lines, error)
                                         : (error = key + ": unknown field", false);
        if (!ok)
            return std::nullopt;
    }
    // "header" may be left out, but "lines" may not; an empty array is enough.
    if (!j.contains("lines")) {
        error = "lines: missing";
        return std::nullopt;
    }
    return document;
}
