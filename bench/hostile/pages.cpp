// Hostile pages in the lyrics pane, one row each: a lyric line or a skin template with boxes
// nested deep, templates of megabytes of words, style or placeholders, and pictures too large to
// decode or too many for the cache. Each row runs in a child process of its own: the lyrics
// window over a real song with that line, in a copy of the shipped Skins set, applies the row's
// template (read, filled, page.htm written, laid out and drawn) and then draws the page ten
// times more (as resizes do). The table gives the milliseconds of the apply and of one further
// draw (the median of the ten), the child's peak resident memory, and how the page ended up:
// drawn, drawn as text, or refused (the pane kept the page it had). A row still working after the
// time limit is stopped and shown as such. Run by hand, never as a test:
//   bench_hostile_pages [SECONDS [WORDS]]   (the time limit of a row, default 30; only the rows
//                                            whose name holds WORDS)
#include "lyrics/SongFile.h"
#include "player/lyricspane/PageTemplate.h"
#include "player/lyricspane/WebBrowser2.h"
#include "player/session/PlayerSession.h"
#include "player/tests/NoOperations.h"
#include "player/windows/LyricsDlg.h"
#include "tests/CopyFolder.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QImage>
#include <QTemporaryDir>
#include <algorithm>
#include <csignal>
#include <cstdio>
#include <functional>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

// One row of the table. Shapes() fills the fields by position, so their order matters. The child
// gets its row through fork, as part of the parent's memory.
struct CShape {
    // Printed as the first column and searched for WORDS by main.
    std::string name;
    std::string line;  // the song's one lyric line
    std::string templ; // the skin template applied; "" keeps basic.htm
    // File name and size in pixels. main makes a name once and reuses the file for later rows, so
    // one name must stand for one size.
    std::vector<std::pair<QString, QSize>> pictures; // made in Image/ for the template
};

// Reserves the final length first, so that texts of megabytes grow without being copied again.
std::string Repeated(std::string_view piece, std::size_t times) {
    std::string text;
    text.reserve(piece.size() * times);
    for (std::size_t i = 0; i < times; ++i) {
        text += piece;
    }
    return text;
}

// Puts all the openings first and all the closings last: two levels of <b> around "la" give
// <b><b>la</b></b>. An opening of several tags needs a closing that lists them in reverse order. A
// negative count would turn into a huge one in the cast.
std::string Nested(std::string_view opening, std::string_view closing, int levels,
                   std::string_view inside) {
    return Repeated(opening, std::size_t(levels)) + std::string(inside) +
           Repeated(closing, std::size_t(levels));
}

// Made by the parent, so that the child's memory counts only their reading.
bool PutPicture(const QString& path, QSize size) {
    // RGB32 takes 4 bytes a pixel, so a 5000 x 5000 picture needs 100 MB here, however small its
    // one colour makes the file.
    QImage picture(size, QImage::Format_RGB32);
    picture.fill(Qt::darkBlue);
    return picture.save(path);
}

// Builds every row before main filters any, so each child starts out with the texts of all the
// rows in its memory, not just its own.
std::vector<CShape> Shapes() {
    const std::string table = "<table><tr><td>", tableEnd = "</td></tr></table>";
    const std::string body = "<html><body>", bodyEnd = "</body></html>\n";
    std::vector<CShape> shapes;
    shapes.push_back({"a plain line (the shipped basic skin)", "la la la", "", {}});
    for (int levels : {6, 7, 12, 16, 20}) {
        shapes.push_back({std::to_string(levels) + " nested tables in the line",
                          Nested(table, tableEnd, levels, "la"),
                          "",
                          {}});
    }
    shapes.push_back({"20 nested tables in the template",
                      "la",
                      body + Nested(table, tableEnd, 20, "VOXLIRO") + bodyEnd,
                      {}});
    shapes.push_back({"6 nested inline blocks in the line",
                      Nested("<span style=\"display:inline-block\">", "</span>", 6, "la"),
                      "",
                      {}});
    shapes.push_back({"20 nested inline blocks in the line",
                      Nested("<span style=\"display:inline-block\">", "</span>", 20, "la"),
                      "",
                      {}});
    shapes.push_back({"6 nested floats in the line",
                      Nested("<div style=\"float:left\">", "</div>", 6, "la"),
                      "",
                      {}});
    shapes.push_back({"20 nested floats in the line",
                      Nested("<div style=\"float:left\">", "</div>", 20, "la"),
                      "",
                      {}});
    shapes.push_back({"20 nested display:table boxes in the line",
                      Nested("<div style=\"display:table\">", "</div>", 20, "la"),
                      "",
                      {}});
    for (int levels : {60, 100, 500}) {
        shapes.push_back({std::to_string(levels) + " nested plain blocks in the line",
                          Nested("<div>", "</div>", levels, "la"),
                          "",
                          {}});
    }
    for (int levels : {5, 6, 7}) {
        shapes.push_back({std::to_string(levels) + " nested tables around 100 words",
                          Nested(table, tableEnd, levels, Repeated("la ", 100)),
                          "",
                          {}});
    }
    shapes.push_back({"3 nested tables around 5,000 words",
                      Nested(table, tableEnd, 3, Repeated("la ", 5000)),
                      "",
                      {}});
    for (int levels : {6, 8, 10}) {
        // Each level opens a table and then a box inside its cell, so the closing ends the box
        // before the table. Six levels here are twelve boxes deep.
        shapes.push_back({std::to_string(levels) + " nested tables, each with an inline block",
                          Nested(table + "<span style=\"display:inline-block\">",
                                 "</span>" + tableEnd, levels, "la"),
                          "",
                          {}});
        shapes.push_back(
            {std::to_string(levels) + " nested tables, each with a float",
             Nested(table + "<div style=\"float:left\">", "</div>" + tableEnd, levels, "la"),
             "",
             {}});
    }
    shapes.push_back({"500 nested inline blocks in the line",
                      Nested("<span style=\"display:inline-block\">", "</span>", 500, "la"),
                      "",
                      {}});
    shapes.push_back({"500 nested floats in the line",
                      Nested("<div style=\"float:left\">", "</div>", 500, "la"),
                      "",
                      {}});
    shapes.push_back({"500 nested absolute boxes in the line",
                      Nested("<div style=\"position:absolute\">", "</div>", 500, "la"),
                      "",
                      {}});
    shapes.push_back(
        {"500 nested inline elements in the line", Nested("<b>", "</b>", 500, "la"), "", {}});
    shapes.push_back({"50,000 nested <b> in the line", Nested("<b>", "</b>", 50000, "la"), "", {}});
    const std::size_t bound = MaxPageBytes;
    // The 40 bytes set aside cover what surrounds the words: 12 for the opening tags, 7 for
    // VOXLIRO and 15 for the closing ones, 34 together. The division rounds down, so the template
    // stays within the bound.
    shapes.push_back({"template: words up to the page bound",
                      "la",
                      body + Repeated("word ", (bound - 40) / 5) + "VOXLIRO" + bodyEnd,
                      {}});
    // 1.6 million words of 5 bytes, whatever the page bound is.
    shapes.push_back({"template: 8 MB of words",
                      "la",
                      body + Repeated("word ", 8000000 / 5) + "VOXLIRO" + bodyEnd,
                      {}});
    // One rule is 13 bytes, and the tags and the placeholder around the rules take 62 of the 80
    // set aside.
    shapes.push_back({"template: inline style up to the page bound",
                      "la",
                      "<html><head><style>" + Repeated(".a{color:red}", (bound - 80) / 13) +
                          "</style></head><body>VOXLIRO" + bodyEnd,
                      {}});
    shapes.push_back({"template: 16 MB of inline style",
                      "la",
                      "<html><head><style>" + Repeated(".a{color:red}", 16000000 / 13) +
                          "</style></head><body>VOXLIRO" + bodyEnd,
                      {}});
    // The bound is met by the template before it is filled. The page's size afterwards depends on
    // what takes the place of each placeholder.
    shapes.push_back({"template: placeholders up to the page bound",
                      "la",
                      body + Repeated("VOXLIRO ", (bound - 40) / 8) + bodyEnd,
                      {}});
    shapes.push_back({"template: 2 million placeholders",
                      "la",
                      body + Repeated("VOXLIRO ", 2000000) + bodyEnd,
                      {}});
    shapes.push_back({"a 5000 x 5000 PNG",
                      "la",
                      body + "<img src=\"Image/huge.png\">VOXLIRO" + bodyEnd,
                      {{QStringLiteral("huge.png"), QSize(5000, 5000)}}});
    // At 4 bytes a pixel each picture is 16 MB in memory and the twelve are 192 MB, though each
    // takes only 20 x 20 on the page. The names in the tags and in the list must match, big0.png
    // to big11.png.
    std::string twelve = body;
    std::vector<std::pair<QString, QSize>> bigs;
    for (int i = 0; i < 12; ++i) {
        twelve += "<img width=20 height=20 src=\"Image/big" + std::to_string(i) + ".png\">";
        bigs.emplace_back(QStringLiteral("big%1.png").arg(i), QSize(2000, 2000));
    }
    shapes.push_back({"twelve 2000 x 2000 PNGs (more than the cache)", "la",
                      twelve + "VOXLIRO" + bodyEnd, bigs});
    return shapes;
}

// Counts from nanoseconds to keep the fractions that a whole number of milliseconds would lose:
// 1,500,000 ns gives 1.5.
double Ms(const QElapsedTimer& since) {
    return double(since.nsecsElapsed()) / 1e6;
}

// In the child: the row's work; prints "apply-ms draw-ms outcome" on out.
int RunShape(const CShape& shape, const QString& pictures, FILE* out) {
    // QApplication keeps references to argc and argv, so both are declared before it and outlive
    // it.
    int argc = 1;
    char name[] = "bench_hostile_pages";
    char* argv[] = {name, nullptr};
    QApplication app(argc, argv);
    // Removed when this function returns, which is why the function returns a status and leaves
    // ending the process to main.
    QTemporaryDir folder;
    const QString skins = folder.path() + "/Skins";
    // From here on the row works in its own copy, so a template or picture added for it does not
    // reach the shipped set. Each failed step of the preparation returns 2, which main shows as a
    // failed row.
    if (!CopyFolder(QStringLiteral(VOX_SKINS), skins) || !QDir::setCurrent(folder.path())) {
        return 2;
    }
    const QString song = folder.path() + "/song.mp3";
    lyrics::CLyricsDocument document;
    document.lines = {{lyrics::CTime(), shape.line}};
    if (!QFile::copy(QStringLiteral(VOX_FIXTURES "/untagged.mp3"), song) ||
        !lyrics::SaveSong(QFile::encodeName(song).toStdString(), document)) {
        return 2;
    }
    // A row without a template of its own applies basic.htm a second time, so that it too has an
    // apply to measure.
    QString templatePath = skins + "/basic.htm";
    if (!shape.templ.empty()) {
        templatePath = skins + "/hostile.htm";
        // The file closes at the end of this block, which puts its buffered bytes on the disk
        // before ApplySkin needs them.
        QFile file(templatePath);
        if (!file.open(QIODevice::WriteOnly) ||
            file.write(shape.templ.data(), qint64(shape.templ.size())) !=
                qint64(shape.templ.size())) {
            return 2;
        }
    }
    for (const auto& [name, size] : shape.pictures) {
        if (!QFile::copy(pictures + '/' + name, skins + "/Image/" + name)) {
            return 2;
        }
    }
    // The window is given both objects, so they are declared before it and destroyed after it.
    CNoOperations operations;
    CPlayerSession session;
    CLyricsDlg lyrics(operations, session, nullptr);
    // Qt's repaint() does nothing for a hidden widget, so the window must be shown before anything
    // is timed.
    lyrics.show();
    lyrics.SetSkinTemplate(skins + "/basic.htm");
    if (!session.LoadLyrics(QFile::encodeName(song))) {
        return 2;
    }
    // Reads the page file anew at each call. A file that cannot be opened counts as an empty page.
    const auto page = [&] {
        QFile file(lyrics.PagePath());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    };
    // Taken after the song is loaded with the basic skin and before the clock starts, so neither
    // the loading nor this reading counts in the apply.
    const QByteArray before = page();
    QElapsedTimer clock;
    clock.start();
    lyrics.ApplySkin(templatePath);
    // Draws before it returns, where update() would leave the drawing to an event loop that is not
    // run here.
    lyrics.Browser()->repaint();
    const double apply = Ms(clock);
    std::vector<double> draws;
    for (int i = 0; i < 10; ++i) {
        clock.restart();
        // The width goes one pixel up and one down in turn, so each round is a real change of size
        // and the ten together end at the width they began with.
        lyrics.Browser()->resize(lyrics.Browser()->size() + QSize(i % 2 ? -1 : 1, 0));
        lyrics.Browser()->repaint();
        draws.push_back(Ms(clock));
    }
    std::sort(draws.begin(), draws.end());
    // A refused line leaves the idle page; a refused template, the line's page as it was.
    const bool refused = lyrics.Browser()->ShownPath() != lyrics.PagePath() ||
                         (!shape.templ.empty() && page() == before);
    // A refusal is tested first, since what the browser then shows is not the row's page.
    const char* outcome = refused                           ? "refused, page kept"
                          : lyrics.Browser()->ShownAsText() ? "drawn as text"
                                                            : "drawn";
    // With ten draws sorted, index 5 is the sixth smallest, the upper of the two middle ones. The
    // outcome comes last because it may hold spaces: main reads it up to the end of the line.
    std::fprintf(out, "%.2f %.2f %s\n", apply, draws[draws.size() / 2], outcome);
    return 0;
}

} // namespace

// Takes the rows one at a time, so that no two compete for the machine: make the pictures, fork,
// wait up to the limit, print the line.
int main(int argc, char** argv) {
    const int limit = argc > 1 ? std::atoi(argv[1]) : 30;
    const std::string only = argc > 2 ? argv[2] : "";
    QTemporaryDir pictures;
    // Set before the first fork, so that each child inherits it. A platform already chosen in the
    // environment is kept.
    qputenv("QT_QPA_PLATFORM",
            qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    std::printf("%-48s %12s %12s %10s  %s\n", "shape", "apply ms", "redraw ms", "peak MB",
                "outcome");
    for (const CShape& shape : Shapes()) {
        if (shape.name.find(only) == std::string::npos) {
            continue;
        }
        // Done before the fork and the clock, so making pictures does not use up the row's time.
        for (const auto& [name, size] : shape.pictures) {
            if (!QFile::exists(pictures.filePath(name)) &&
                !PutPicture(pictures.filePath(name), size)) {
                return 1;
            }
        }
        // Empties the buffer before the fork, so the child holds no copy of unprinted rows, and
        // finished rows can be seen while the next one works.
        std::fflush(stdout);
        int channel[2];
        if (::pipe(channel) != 0) {
            return 1;
        }
        const pid_t child = ::fork();
        if (child == 0) {
            ::close(channel[0]);
            FILE* out = ::fdopen(channel[1], "w");
            const int status = RunShape(shape, pictures.path(), out);
            // _Exit does not flush streams, so the child's line reaches the pipe only through this
            // close.
            std::fclose(out);
            // Leaves without running destructors. Returning from main would destroy the child's
            // copy of the pictures folder object and delete the files that later rows need.
            std::_Exit(status);
        }
        ::close(channel[1]);
        int status = 0;
        rusage usage{};
        QElapsedTimer waited;
        waited.start();
        pid_t done = 0;
        // wait4 gives 0 while the child still runs. It is asked before the time is checked, so a
        // child that ends during the last sleep still counts as finished. The sleep of 20 ms does
        // not blur the figures, as the child takes its own times.
        while ((done = ::wait4(child, &status, WNOHANG, &usage)) == 0 &&
               waited.elapsed() < limit * 1000) {
            ::usleep(20000);
        }
        char result[256] = "";
        if (done == 0) {
            ::kill(child, SIGKILL);
            ::wait4(child, &status, 0, &usage);
            // By now the second wait4 has reaped the killed child and filled in usage, so the row
            // still shows the peak it had reached.
            std::snprintf(result, sizeof result, "stopped after %d s", limit);
            std::printf("%-48s %12s %12s %10.0f  %s\n", shape.name.c_str(), "-", "-",
                        double(usage.ru_maxrss) / 1024, result);
        } else {
            // Read only once the child has ended. Its one short line fits in the pipe's buffer, so
            // it never had to wait for a reader, and with both write ends closed the reading
            // cannot block.
            FILE* in = ::fdopen(channel[0], "r");
            double apply = 0, draw = 0;
            char outcome[128] = "";
            // The width 127 leaves room for the final zero in outcome. Fewer than three values, as
            // from a child that died early, make the row a failed one.
            const bool read =
                in && std::fscanf(in, "%lf %lf %127[^\n]", &apply, &draw, outcome) == 3;
            if (in) {
                std::fclose(in);
                // fclose has closed the descriptor as well; -1 keeps the check below from closing
                // it a second time.
                channel[0] = -1;
            }
            if (read && WIFEXITED(status) && WEXITSTATUS(status) == 0) {
                // Linux gives ru_maxrss in kilobytes, so dividing by 1024 yields megabytes.
                std::printf("%-48s %12.2f %12.2f %10.0f  %s\n", shape.name.c_str(), apply, draw,
                            double(usage.ru_maxrss) / 1024, outcome);
            } else {
                // The status is printed as wait4 gave it: an exit with 2 appears as 512, a death
                // by signal 11 as 11, or 139 with a core dump.
                std::printf("%-48s %12s %12s %10.0f  failed (status %d)\n", shape.name.c_str(), "-",
                            "-", double(usage.ru_maxrss) / 1024, status);
            }
        }
        // Still open when the row was stopped, or when fdopen failed.
        if (channel[0] >= 0) {
            ::close(channel[0]);
        }
    }
    // Rows that failed or were stopped do not change the exit status; only a picture or a pipe
    // that could not be made ends the run with 1.
    return 0;
}
