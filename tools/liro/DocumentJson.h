#pragma once
// Lyrics documents and tag fields as JSON, with texts converted between CP949 and UTF-8: written
// as they go, read through the JSON library.

#include "JsonWriter.h"
#include "lyrics/LyricsDocument.h"
#include "lyrics/TagRecord.h"

#include <nlohmann/json.hpp>

#include <optional>
#include <string>
#include <string_view>

using Json = nlohmann::ordered_json;

// {"artist":..,"title":..,"album":..,"year":..,"genre":..,"comment":..,"editor":..,"artist_url":..}
void WriteHeader(CJsonWriter& out, const lyrics::CLyricsHeader& header);

// [{"start":..,"ms":..,"text":..},...] ("ms" for a timed line only)
void WriteLines(CJsonWriter& out, const std::vector<lyrics::CSyncLine>& lines);

// {"header":{...},"lines":[...]}
void WriteDocument(CJsonWriter& out, const lyrics::CLyricsDocument& document);

// {"title","artist","album","year","comment","track":int,"genre"}
void WriteTag(CJsonWriter& out, const lyrics::CTagFields& fields);

// Reads {"header":{...},"lines":[...]} strictly: unknown keys, wrong types and start times that
// are not decimal digits are errors; missing header fields are empty. Texts must be writable in
// CP949. On failure `error` names the field.
std::optional<lyrics::CLyricsDocument> DocumentFromJson(std::string_view text, std::string& error);
