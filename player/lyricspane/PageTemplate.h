#pragma once
// A skin template filled with a lyric line: every placeholder word "VOXLIRO" becomes the line's
// text, unescaped, so that a line may carry a picture; for such a media line the template's
// "<h5>" and "</h5>" go, so the picture is not forced into a heading. Bytes in, bytes out.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

// The largest template, the largest page a template is filled to, and the largest page file the
// pane reads. A skin is a few KB and a lyric line is shown from at most its first 256 KiB; a
// larger page costs the renderer hundreds of bytes of memory per byte for nothing a skin needs.
inline constexpr std::size_t MaxPageBytes = std::size_t{64} << 10;

// A line holding "<img" or "<embed".
bool IsMediaLine(std::string_view text);

// One line of a template, filled. Tags are dropped from the template's text only, before the
// placeholder is replaced; the text is never searched again.
std::string FillTemplateLine(std::string_view line, std::string_view text, bool media);

class CPageTemplate {
public:
    // The template file, read once for every line it is filled with: nothing when it is no
    // regular file (a FIFO or a device is never waited on; a link is not followed, so the
    // caller's check of where the path leads stays true), cannot be read, or is larger than
    // MaxPageBytes.
    static std::optional<CPageTemplate> Read(const std::string& path);

    // The whole template filled line by line, however long its lines are; nothing when the page
    // would be larger than MaxPageBytes.
    std::optional<std::string> Fill(std::string_view text) const;

private:
    explicit CPageTemplate(std::string bytes);

    std::string m_bytes;
    std::size_t m_placeholders;
};
