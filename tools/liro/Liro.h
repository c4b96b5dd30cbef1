#pragma once
// The verbs of the liro tool. Each returns the process exit code: 0, or 1 after writing a
// one-line message to the error stream.

#include "lyrics/SongFile.h"

#include <iosfwd>
#include <string>
#include <vector>

class CLiro {
public:
    CLiro(std::istream& in, std::ostream& out, std::ostream& err)
        : m_in(in), m_out(out), m_err(err) {}

    int Run(const std::vector<std::string>& args);

private:
    int Show(const std::string& file);
    int ShowMany(const std::vector<std::string>& paths);
    int Parse(const std::string* file);
    int Compose(const std::string& json);
    int Tag(const std::string& json);
    int Save(const std::string& file, const std::string& json);
    int ExportLrc(const std::string& file);
    int ImportLrc(const std::string& file, const std::string& lrc);

    int Fail(const std::string& message);
    bool ReadInput(const std::string& path, std::string& bytes);
    bool ReadDocument(const std::string& path, lyrics::CLyricsDocument& document);
    // Saves through the one save operation; `source` (the document's file) is named in a
    // message about a text the format cannot hold.
    int Store(const std::string& file, const lyrics::CLyricsDocument& document,
              const std::string& source);

    lyrics::CSaveOptions m_saveOptions;
    std::istream& m_in;
    std::ostream& m_out;
    std::ostream& m_err;
};
