// Start-up benchmark of the player: the time from starting the program to its first top-level
// window being shown on the X server, and the program's memory once it stands, side by side with
// other skinned players started the same way under the same server. The player's main window is
// known by its title; another program's first window counts.
//
//   xvfb-run -a -s "-screen 0 1280x1024x24" bench_player_start [ROUNDS] [-- OTHER PROGRAM...]
//
// The player starts as installed: in a folder holding the shipped Skins (the files skin.dat
// lists) and a pl.dat naming the demo song, so it loads the idle page a real installation loads.
// The other players (default: qmmp, and audacious when it is on PATH) run twice each, with their
// defaults and with QT_XCB_GL_INTEGRATION=none (their Qt then sets up no OpenGL at start). Each
// program gets a home and working folder of its own, kept across its rounds; a warm-up round of
// each is not counted, then the rounds alternate between the programs. A window counts as shown
// when it is a viewable top-level window of the program's process (_NET_WM_PID). Memory is read
// 1.5 s after that over the program and every process it started: resident sets (RSS) and
// anonymous memory (heap, stacks, private mappings: what the program itself made), added up, from
// smaps_rollup; PSS beside them only, since it moves with what other programs share the pages.
// Targets (medians): start no more than 0.8x each other player's without OpenGL, RSS and
// anonymous memory no more than any other player's.
#include <xcb/xcb.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <filesystem>
#include <fstream>
#include <signal.h>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

struct Round {
    double startMs = -1;
    long rssKb = 0;
    long anonKb = 0;
    long pssKb = 0;
    int processes = 0;
};

// A program as it is started: its command, the environment it gets on top of ours, the title of
// the window that counts (any when empty) and its folder.
struct Program {
    std::string name;
    std::vector<std::string> command;
    std::vector<std::pair<std::string, std::string>> environment;
    std::string title;
    std::string folder;
    std::vector<Round> rounds;
};

xcb_atom_t Atom(xcb_connection_t* x, const char* name) {
    auto* reply = xcb_intern_atom_reply(x, xcb_intern_atom(x, 0, std::strlen(name), name), nullptr);
    const xcb_atom_t atom = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    std::free(reply);
    return atom;
}

// Whether the window's title (WM_NAME) is the given one; any title when it is empty.
bool TitleIs(xcb_connection_t* x, xcb_window_t window, const std::string& title) {
    if (title.empty()) {
        return true;
    }
    auto* property = xcb_get_property_reply(
        x, xcb_get_property(x, 0, window, XCB_ATOM_WM_NAME, XCB_ATOM_ANY, 0, 256), nullptr);
    const bool same =
        property && std::string(static_cast<const char*>(xcb_get_property_value(property)),
                                xcb_get_property_value_length(property)) == title;
    std::free(property);
    return same;
}

// Whether a viewable top-level window of the process, with the title if one is given, is on the
// screen.
bool WindowShown(xcb_connection_t* x, xcb_window_t root, xcb_atom_t pidAtom, pid_t pid,
                 const std::string& title) {
    auto* tree = xcb_query_tree_reply(x, xcb_query_tree(x, root), nullptr);
    if (!tree) {
        return false;
    }
    bool shown = false;
    const xcb_window_t* children = xcb_query_tree_children(tree);
    for (int i = 0; i < xcb_query_tree_children_length(tree) && !shown; ++i) {
        auto* attributes =
            xcb_get_window_attributes_reply(x, xcb_get_window_attributes(x, children[i]), nullptr);
        const bool viewable = attributes && attributes->map_state == XCB_MAP_STATE_VIEWABLE;
        std::free(attributes);
        if (!viewable) {
            continue;
        }
        auto* property = xcb_get_property_reply(
            x, xcb_get_property(x, 0, children[i], pidAtom, XCB_ATOM_CARDINAL, 0, 1), nullptr);
        if (property && xcb_get_property_value_length(property) == 4) {
            shown = *static_cast<uint32_t*>(xcb_get_property_value(property)) ==
                        static_cast<uint32_t>(pid) &&
                    TitleIs(x, children[i], title);
        }
        std::free(property);
    }
    std::free(tree);
    return shown;
}

long StatusKb(pid_t pid, const char* file, const char* field) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/" + file);
    std::string line;
    while (std::getline(in, line)) {
        if (line.rfind(field, 0) == 0) {
            return std::atol(line.c_str() + std::strlen(field));
        }
    }
    return 0;
}

pid_t ParentOf(pid_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::string stat((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // pid (comm) state ppid ...: the name may hold blanks and parentheses, so read after the last.
    const size_t close = stat.rfind(')');
    if (close == std::string::npos)
        return 0;
    char state = 0;
    int parent = 0;
    return std::sscanf(stat.c_str() + close + 1, " %c %d", &state, &parent) == 2 ? parent : 0;
}

// The process and all its descendants.
std::vector<pid_t> ProcessTree(pid_t root) {
    std::vector<std::pair<pid_t, pid_t>> all; // pid, parent
    if (DIR* proc = opendir("/proc")) {
        while (const dirent* entry = readdir(proc)) {
            const pid_t pid = std::atoi(entry->d_name);
            if (pid > 0)
                all.emplace_back(pid, ParentOf(pid));
        }
        closedir(proc);
    }
    std::vector<pid_t> tree{root};
    for (size_t i = 0; i < tree.size(); ++i) {
        for (const auto& [pid, parent] : all) {
            if (parent == tree[i])
                tree.push_back(pid);
        }
    }
    return tree;
}

// One connection for the whole run: an X server without clients may reset itself between rounds.
Round RunOnce(xcb_connection_t* x, const Program& program) {
    Round round;
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(x)).data->root;
    const xcb_atom_t pidAtom = Atom(x, "_NET_WM_PID");

    const auto start = Clock::now();
    const pid_t pid = fork();
    if (pid == 0) {
        if (chdir(program.folder.c_str()) != 0) {
            _exit(127);
        }
        setenv("HOME", program.folder.c_str(), 1);
        for (const auto& [name, value] : program.environment) {
            setenv(name.c_str(), value.c_str(), 1);
        }
        std::vector<char*> argv;
        for (const std::string& word : program.command) {
            argv.push_back(const_cast<char*>(word.c_str()));
        }
        argv.push_back(nullptr);
        execvp(argv[0], argv.data());
        _exit(127);
    }
    while (Clock::now() - start < std::chrono::seconds(20)) {
        if (WindowShown(x, root, pidAtom, pid, program.title)) {
            round.startMs = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
            break;
        }
        int status = 0;
        if (waitpid(pid, &status, WNOHANG) == pid) {
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    if (round.startMs >= 0) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1500));
        for (const pid_t member : ProcessTree(pid)) {
            round.rssKb += StatusKb(member, "smaps_rollup", "Rss:");
            round.anonKb += StatusKb(member, "smaps_rollup", "Anonymous:");
            round.pssKb += StatusKb(member, "smaps_rollup", "Pss:");
            ++round.processes;
        }
    }
    kill(pid, SIGTERM);
    int status = 0;
    for (int i = 0; i < 300 && waitpid(pid, &status, WNOHANG) == 0; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    kill(pid, SIGKILL);
    waitpid(pid, &status, 0);
    return round;
}

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

struct Summary {
    double bestMs, medianMs, rssMb, anonMb, pssMb;
};

Summary Summarise(const std::vector<Round>& rounds) {
    std::vector<double> times, rss, anon, pss;
    for (const Round& r : rounds) {
        times.push_back(r.startMs);
        rss.push_back(r.rssKb / 1024.0);
        anon.push_back(r.anonKb / 1024.0);
        pss.push_back(r.pssKb / 1024.0);
    }
    return {*std::min_element(times.begin(), times.end()), Median(times), Median(rss), Median(anon),
            Median(pss)};
}

std::string NewFolder() {
    char folder[] = "/tmp/bench-player-XXXXXX";
    if (!mkdtemp(folder)) {
        std::perror("mkdtemp");
        std::exit(2);
    }
    return folder;
}

// The player's folder as an installation leaves it: the Skins skin.dat lists, and a playlist
// naming the demo song.
void Install(const std::string& folder) {
    namespace fs = std::filesystem;
    const fs::path resources(VOX_PLAYER_RESOURCES);
    std::ifstream manifest(resources / "skin.dat");
    std::string entry;
    int files = 0;
    while (std::getline(manifest, entry)) {
        if (!entry.empty() && entry.back() == '\r')
            entry.pop_back();
        if (entry.empty())
            continue;
        const fs::path target = fs::path(folder) / entry;
        fs::create_directories(target.parent_path());
        fs::copy_file(resources / entry, target, fs::copy_options::overwrite_existing);
        ++files;
    }
    std::ofstream playlist(fs::path(folder) / "pl.dat", std::ios::binary);
    playlist << "<name>" << fs::path(VOX_DEMO_SONG).filename().string() << "</name>\r\n<path>"
             << VOX_DEMO_SONG << "</path>\r\n";
    if (files == 0 || !playlist.flush()) {
        std::fprintf(stderr, "could not install the player into %s\n", folder.c_str());
        std::exit(2);
    }
}

bool OnPath(const std::string& name) {
    const char* path = std::getenv("PATH");
    std::string rest = path ? path : "";
    while (!rest.empty()) {
        const size_t colon = rest.find(':');
        const std::string folder = rest.substr(0, colon);
        if (!folder.empty() && access((folder + '/' + name).c_str(), X_OK) == 0)
            return true;
        rest = colon == std::string::npos ? "" : rest.substr(colon + 1);
    }
    return false;
}

void Print(const Program& program, int index, const Round& round, bool warmUp) {
    std::printf("  %-22s round %d: %7.1f ms  %d processes: RSS %6.1f MB  anon %6.1f MB  "
                "PSS %6.1f MB%s\n",
                program.name.c_str(), index, round.startMs, round.processes, round.rssKb / 1024.0,
                round.anonKb / 1024.0, round.pssKb / 1024.0, warmUp ? "  (warm-up)" : "");
}

} // namespace

int main(int argc, char** argv) {
    int rounds = 5;
    std::vector<std::vector<std::string>> others{{"qmmp"}};
    if (OnPath("audacious")) {
        others.push_back({"audacious"});
    }
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--") == 0) {
            others = {std::vector<std::string>(argv + i + 1, argv + argc)};
            break;
        }
        rounds = std::max(1, std::atoi(argv[i]));
    }
    xcb_connection_t* x = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(x)) {
        std::fprintf(stderr, "bench_player_start: no X server (run under xvfb-run)\n");
        return 2;
    }
    std::vector<Program> programs;
    programs.push_back({"VOXLIRO", {VOX_PLAYER}, {}, "VOXLIRO PLAYER", NewFolder(), {}});
    Install(programs.back().folder);
    for (const auto& command : others) {
        programs.push_back({command[0], command, {}, "", NewFolder(), {}});
        programs.push_back({command[0] + " (GL none)",
                            command,
                            {{"QT_XCB_GL_INTEGRATION", "none"}},
                            "",
                            NewFolder(),
                            {}});
    }
    std::printf("start to first window shown, and memory of all the program's processes 1.5 s "
                "later (%d rounds each after a warm-up, alternating)\n",
                rounds);
    for (int i = 0; i <= rounds; ++i) {
        for (Program& program : programs) {
            const Round round = RunOnce(x, program);
            if (round.startMs < 0) {
                std::fprintf(stderr, "%s: no window within 20 s\n", program.name.c_str());
                return 2;
            }
            Print(program, i, round, i == 0);
            if (i > 0)
                program.rounds.push_back(round);
        }
    }
    xcb_disconnect(x);

    std::printf("\nmedians of %d rounds\n%-22s %9s %10s %8s %8s %8s %6s\n", rounds, "", "best ms",
                "median ms", "RSS MB", "anon MB", "PSS MB", "procs");
    std::vector<Summary> summaries;
    for (const Program& program : programs) {
        summaries.push_back(Summarise(program.rounds));
        const Summary& s = summaries.back();
        std::printf("%-22s %9.1f %10.1f %8.1f %8.1f %8.1f %6d\n", program.name.c_str(), s.bestMs,
                    s.medianMs, s.rssMb, s.anonMb, s.pssMb, program.rounds.back().processes);
        std::filesystem::remove_all(program.folder);
    }
    const Summary& player = summaries.front();
    bool fast = true, light = true;
    for (size_t i = 1; i < programs.size(); ++i) {
        const Summary& other = summaries[i];
        std::printf("against %-22s start %.2fx  RSS %.2fx  anon %.2fx  (PSS %.2fx)\n",
                    programs[i].name.c_str(), player.medianMs / other.medianMs,
                    player.rssMb / other.rssMb, player.anonMb / other.anonMb,
                    player.pssMb / other.pssMb);
        if (!programs[i].environment.empty())
            fast = fast && player.medianMs <= 0.8 * other.medianMs;
        light = light && player.rssMb <= other.rssMb && player.anonMb <= other.anonMb;
    }
    std::printf("start (<= 0.8x without GL): %s   memory (RSS and anon <= each): %s\n",
                fast ? "PASS" : "FAIL", light ? "PASS" : "FAIL");
    return fast && light ? 0 : 1;
}
