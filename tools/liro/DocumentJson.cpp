#include "DocumentJson.h"

#include "lyrics/CodePage.h"
#include "lyrics/HeaderFields.h"

#include <array>

namespace {

using lyrics::CHeaderField;
using lyrics::kHeaderFields;

bool IsStartTime(const std::string& start) {
    return start.find_first_not_of("0123456789") == std::string::npos;
}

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
        auto field = std::find_if(kHeaderFields.begin(), kHeaderFields.end(),
                                  [&key](const CHeaderField& f) { return key == f.name; });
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
        for (const auto& [key, value] : line.items()) {
            if (key != "start" && key != "text") {
                error = name + "." + key + ": unknown field";
                return false;
            }
            if (!TakeText(value, name + "." + key, key == "start" ? out.start : out.text, error))
                return false;
        }
        if (!IsStartTime(out.start)) {
            error = name + ".start: expected tenths of a second in decimal digits";
            return false;
        }
        lines.push_back(std::move(out));
    }
    return true;
}

} // namespace

Json HeaderToJson(const lyrics::CLyricsHeader& header) {
    Json j = Json::object();
    for (const CHeaderField& field : kHeaderFields)
        j[std::string(field.name)] = lyrics::Cp949ToUtf8(header.*field.member);
    return j;
}

Json LinesToJson(const std::vector<lyrics::CSyncLine>& lines) {
    Json j = Json::array();
    for (const lyrics::CSyncLine& line : lines)
        j.push_back(Json{{"start", lyrics::Cp949ToUtf8(line.start)},
                         {"text", lyrics::Cp949ToUtf8(line.text)}});
    return j;
}

Json DocumentToJson(const lyrics::CLyricsDocument& document) {
    return Json{{"header", HeaderToJson(document.header)}, {"lines", LinesToJson(document.lines)}};
}

Json TagToJson(const lyrics::CTagFields& f) {
    return Json{{"title", lyrics::Cp949ToUtf8(f.title)},
                {"artist", lyrics::Cp949ToUtf8(f.artist)},
                {"album", lyrics::Cp949ToUtf8(f.album)},
                {"year", lyrics::Cp949ToUtf8(f.year)},
                {"comment", lyrics::Cp949ToUtf8(f.comment)},
                {"track", f.track},
                {"genre", f.genre}};
}

std::optional<lyrics::CLyricsDocument> DocumentFromJson(std::string_view text, std::string& error) {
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
        const bool ok = key == "header"  ? ReadHeader(value, document, error)
                        : key == "lines" ? ReadLines(value, document.lines, error)
                                         : (error = key + ": unknown field", false);
        if (!ok)
            return std::nullopt;
    }
    if (!j.contains("lines")) {
        error = "lines: missing";
        return std::nullopt;
    }
    return document;
}
