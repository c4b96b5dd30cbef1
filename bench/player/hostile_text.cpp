// Hostile lyric text on the window thread: a lyric line nested 50,000 deep and one as long as the
// read limit turned into the media interface's text, the scrolling title with a 1 MB comment
// (composed once per song, then one step), and the skin template filled with the nested line and
// with a template line of 200,000 "<h5>" for a picture line. Each figure is the best of five
// rounds, in milliseconds. Run by hand, never as a test:
//   bench_hostile_text [FOLDER]   (the template is written there, default /tmp)
#include "lyrics/LineText.h"
#include "player/lyricspane/PageTemplate.h"
#include "player/windows/ScrollingTitle.h"

#include <QCoreApplication>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <functional>
#include <string>
#include <unistd.h>

namespace {

double BestMs(const std::function<void()>& work, int rounds = 5) {
    double best = 1e300;
    for (int i = 0; i < rounds; ++i) {
        const auto start = std::chrono::steady_clock::now();
        work();
        best = std::min(best, std::chrono::duration<double, std::milli>(
                                  std::chrono::steady_clock::now() - start)
                                  .count());
    }
    return best;
}

std::string Repeated(std::string_view piece, int times) {
    std::string text;
    text.reserve(piece.size() * times);
    for (int i = 0; i < times; ++i) {
        text += piece;
    }
    return text;
}

bool Write(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary);
    out << bytes;
    return bool(out.flush());
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication application(argc, argv);
    const std::string folder = argc > 1 ? argv[1] : "/tmp";
    const std::string nested = Repeated("<b>", 50000) + "la" + Repeated("</b>", 50000);
    const std::string longest = Repeated("<b>", int(lyrics::kLineTextInputLimit / 3));
    std::size_t sink = 0;
    std::printf("line text, 50,000 nested <b>: %.3f ms\n",
                BestMs([&] { sink += lyrics::LineText(nested).size(); }));
    std::printf("line text, %zu KiB of <b> (the part of a line that is read): %.3f ms\n",
                lyrics::kLineTextInputLimit / 1024,
                BestMs([&] { sink += lyrics::LineText(longest).size(); }));
    const std::string block = Repeated("<b>", (64 << 20) / 3);
    std::printf("line text, 64 MiB of <b> (the largest block): %.3f ms\n",
                BestMs([&] { sink += lyrics::LineText(block).size(); }));

    const std::string comment(1 << 20, 'c');
    CScrollingTitle title;
    std::printf("scrolling title, 1 MB comment: compose %.3f ms",
                BestMs([&] { title.Compose(QStringLiteral("song.mp3"), "", "", comment); }));
    std::printf(", one step %.4f ms\n", BestMs([&] {
                                            for (int i = 0; i < 1000; ++i) {
                                                sink += std::size_t(title.Step().size());
                                            }
                                        }) / 1000);

    const std::string basic = folder + "/bench_hostile_basic.htm";
    const std::string headings = folder + "/bench_hostile_h5.htm";
    if (!Write(basic, "<html><body><h5>VOXLIRO</h5></body></html>\n") ||
        !Write(headings, Repeated("<h5>", 200000) + "VOXLIRO\n")) {
        std::fprintf(stderr, "cannot write templates in %s\n", folder.c_str());
        return 1;
    }
    const std::optional<CPageTemplate> basicTemplate = CPageTemplate::Read(basic);
    const std::optional<CPageTemplate> headingsTemplate = CPageTemplate::Read(headings);
    if (!basicTemplate || !headingsTemplate) {
        std::fprintf(stderr, "cannot read templates in %s\n", folder.c_str());
        return 1;
    }
    std::printf("template fill, 50,000 nested <b>: %.3f ms\n",
                BestMs([&] { sink += basicTemplate->Fill(nested)->size(); }));
    std::printf("template fill, 200,000 <h5> in a line, picture line: %.3f ms\n",
                BestMs([&] { sink += headingsTemplate->Fill("<img src=a.png>")->size(); }));
    ::unlink(basic.c_str());
    ::unlink(headings.c_str());
    return sink == 0;
}
