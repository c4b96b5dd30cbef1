#pragma once
// A skin template filled with a lyric line: every placeholder word "VOXLIRO" becomes the line's
// text, unescaped, so that a line may carry a picture; for such a media line the template's
// "<h5>" and "</h5>" go, so the picture is not forced into a heading. Bytes in, bytes out.

#include <optional>
#include <string>
#include <string_view>

// A line holding "<img" or "<embed".
bool IsMediaLine(std::string_view text);

// One line of a template, filled. Tags are dropped from the template's text only, before the
// placeholder is replaced; the text is never searched again.
std::string FillTemplateLine(std::string_view line, std::string_view text, bool media);

// The largest page a template is filled to: twice the largest lyrics block, so any line fits a
// template with a placeholder or two.
inline constexpr size_t MaxPageSize = size_t{128} << 20;

// The whole template file filled line by line, however long its lines are; nothing when it
// is no regular file or cannot be read, or when the page would be larger than MaxPageSize.
std::optional<std::string> FillTemplate(const std::string& templatePath, std::string_view text);
