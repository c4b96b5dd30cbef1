// Start-up benchmark of the player: the time from starting the program to its first top-level
// window being shown on the X server, and the program's memory once it stands, side by side with
// another skinned player started the same way under the same server. The player's main window is
// known by its title; the other program's first window counts.
//
//   xvfb-run -a -s "-screen 0 1280x1024x24" bench_player_start [ROUNDS] [-- OTHER PROGRAM...]
//
// Default other program: qmmp. Each program gets a home and working folder of its own, kept
// across its rounds; its first round warms the caches and is not counted. A window counts as
// shown when it is a viewable top-level window of the program's process (_NET_WM_PID). Memory is
// read 1.5 s after that over the program and every process it started (any helper processes
// count too): resident sets (RSS, added up, so pages the processes share count more than
// once) and proportional sets (PSS, shared pages divided among their users: the fair total).
// Target: the player no slower (median) than the other, and at most 0.8x its PSS.
#include <xcb/xcb.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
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
    long pssKb = 0;
    int processes = 0;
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
Round RunOnce(xcb_connection_t* x, const std::vector<std::string>& command,
              const std::string& title, const std::string& folder) {
    Round round;
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(x)).data->root;
    const xcb_atom_t pidAtom = Atom(x, "_NET_WM_PID");

    const auto start = Clock::now();
    const pid_t pid = fork();
    if (pid == 0) {
        if (chdir(folder.c_str()) != 0) {
            _exit(127);
        }
        setenv("HOME", folder.c_str(), 1);
        std::vector<char*> argv;
        for (const std::string& word : command) {
            argv.push_back(const_cast<char*>(word.c_str()));
        }
        argv.push_back(nullptr);
        execvp(argv[0], argv.data());
        _exit(127);
    }
    while (Clock::now() - start < std::chrono::seconds(20)) {
        if (WindowShown(x, root, pidAtom, pid, title)) {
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
            round.rssKb += StatusKb(member, "status", "VmRSS:");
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

struct Summary {
    double bestMs, medianMs;
    long rssKb, pssKb;
};

Summary Measure(xcb_connection_t* x, const char* name, const std::vector<std::string>& command,
                const std::string& title, int rounds) {
    char folder[] = "/tmp/bench-player-XXXXXX";
    if (!mkdtemp(folder)) {
        std::perror("mkdtemp");
        std::exit(2);
    }
    std::vector<Round> results;
    for (int i = 0; i <= rounds; ++i) {
        const Round round = RunOnce(x, command, title, folder);
        if (round.startMs < 0) {
            std::fprintf(stderr, "%s: no window within 20 s\n", name);
            std::exit(2);
        }
        std::printf("  %-8s round %d: %7.1f ms  %d processes: RSS %6ld KB  PSS %6ld KB%s\n", name,
                    i, round.startMs, round.processes, round.rssKb, round.pssKb,
                    i == 0 ? "  (warm-up)" : "");
        if (i > 0) {
            results.push_back(round);
        }
    }
    std::vector<double> times;
    Summary summary{0, 0, 0, 0};
    for (const Round& r : results) {
        times.push_back(r.startMs);
        summary.rssKb = std::max(summary.rssKb, r.rssKb);
        summary.pssKb = std::max(summary.pssKb, r.pssKb);
    }
    std::sort(times.begin(), times.end());
    summary.bestMs = times.front();
    summary.medianMs = times[times.size() / 2];
    std::string remove = std::string("rm -rf ") + folder;
    if (std::system(remove.c_str()) != 0) {
        std::fprintf(stderr, "could not remove %s\n", folder);
    }
    return summary;
}

} // namespace

int main(int argc, char** argv) {
    int rounds = 5;
    std::vector<std::string> other{"qmmp"};
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--") == 0) {
            other.assign(argv + i + 1, argv + argc);
            break;
        }
        rounds = std::max(1, std::atoi(argv[i]));
    }
    xcb_connection_t* x = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(x)) {
        std::fprintf(stderr, "bench_player_start: no X server (run under xvfb-run)\n");
        return 2;
    }
    std::printf("start to first window shown, and memory of all the program's processes 1.5 s "
                "later (%d rounds each)\n",
                rounds);
    const Summary player = Measure(x, "VOXLIRO", {VOX_PLAYER}, "VOXLIRO PLAYER", rounds);
    const Summary rival = Measure(x, other[0].c_str(), other, std::string(), rounds);
    xcb_disconnect(x);
    std::printf("\n%-10s %12s %12s %12s %12s\n", "", "best ms", "median ms", "max RSS KB",
                "max PSS KB");
    std::printf("%-10s %12.1f %12.1f %12ld %12ld\n", "VOXLIRO", player.bestMs, player.medianMs,
                player.rssKb, player.pssKb);
    std::printf("%-10s %12.1f %12.1f %12ld %12ld\n", other[0].c_str(), rival.bestMs, rival.medianMs,
                rival.rssKb, rival.pssKb);
    const bool faster = player.medianMs <= rival.medianMs;
    const bool lighter = player.pssKb * 5 <= rival.pssKb * 4;
    std::printf("start: %s   memory: %s\n", faster ? "PASS" : "FAIL", lighter ? "PASS" : "FAIL");
    return faster && lighter ? 0 : 1;
}
