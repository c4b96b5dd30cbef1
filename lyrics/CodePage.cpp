#include "lyrics/CodePage.h"

#include <cerrno>
#include <iconv.h>

namespace lyrics {

namespace {

// One iconv descriptor per call keeps the functions thread-safe; opening one costs microseconds.
class Converter {
public:
    Converter(const char* to, const char* from) : cd_(iconv_open(to, from)) {}
    ~Converter() {
        if (valid())
            iconv_close(cd_);
    }
    Converter(const Converter&) = delete;
    Converter& operator=(const Converter&) = delete;

    bool valid() const { return cd_ != reinterpret_cast<iconv_t>(-1); }

    // Converts as much as possible; returns false at the first input byte that cannot be
    // converted, leaving `in` pointing at it.
    bool Run(std::string_view& in, std::string& out) {
        while (!in.empty()) {
            char buffer[4096];
            char* src = const_cast<char*>(in.data());
            size_t srcLeft = in.size();
            char* dst = buffer;
            size_t dstLeft = sizeof buffer;
            size_t r = iconv(cd_, &src, &srcLeft, &dst, &dstLeft);
            int error = errno;
            out.append(buffer, static_cast<size_t>(dst - buffer));
            in.remove_prefix(in.size() - srcLeft);
            if (r == static_cast<size_t>(-1) && error != E2BIG)
                return false;
        }
        return true;
    }

private:
    iconv_t cd_;
};

} // namespace

std::optional<std::string> Utf8ToCp949(std::string_view utf8) {
    Converter conv("CP949", "UTF-8");
    std::string out;
    if (!conv.valid() || !conv.Run(utf8, out))
        return std::nullopt;
    return out;
}

std::string Cp949ToUtf8(std::string_view cp949) {
    Converter conv("UTF-8", "CP949");
    std::string out;
    if (!conv.valid())
        return out;
    while (!conv.Run(cp949, out)) {
        out += "\xEF\xBF\xBD";
        cp949.remove_prefix(1);
    }
    return out;
}

} // namespace lyrics
