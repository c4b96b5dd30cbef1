// voxliro-play [--output default|null|disk:PATH] [--unthrottled] [--eq BANDS] FILE...
#include "PlaySession.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <poll.h>
#include <pthread.h>
#include <sstream>
#include <sys/eventfd.h>
#include <sys/signalfd.h>
#include <thread>
#include <unistd.h>

namespace {

int Usage() {
    std::fputs("usage: voxliro-play [--output default|null|disk:PATH] [--unthrottled] "
               "[--eq BANDS] FILE...\n"
               "  BANDS: one value for every band, or 32 (both channels) or 64 (left, then right)\n"
               "         comma-separated values from -128 to 127\n",
               stderr);
    return 2;
}

// "N" or "N,N,..." with 1, 32 or 64 values into 64 equalizer bytes.
std::optional<std::vector<int8_t>> ParseBands(const std::string& text) {
    std::vector<int8_t> values;
    std::istringstream in(text);
    std::string item;
    while (std::getline(in, item, ',')) {
        char* end = nullptr;
        const long value = std::strtol(item.c_str(), &end, 10);
        if (item.empty() || *end != '\0' || value < -128 || value > 127) {
            return std::nullopt;
        }
        values.push_back(static_cast<int8_t>(value));
    }
    if (values.size() == 1) {
        return std::vector<int8_t>(64, values[0]);
    }
    if (values.size() == 32) {
        values.insert(values.end(), values.begin(), values.end());
    }
    return values.size() == 64 ? std::optional(values) : std::nullopt;
}

} // namespace

int main(int argc, char** argv) {
    std::string output = "default";
    bool unthrottled = false;
    std::optional<std::vector<int8_t>> bands;
    std::vector<std::string> files;
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        if (argument == "--output" && i + 1 < argc) {
            output = argv[++i];
            if (output != "default" && output != "null" &&
                !(output.starts_with("disk:") && output.size() > 5)) {
                return Usage();
            }
        } else if (argument == "--unthrottled") {
            unthrottled = true;
        } else if (argument == "--eq" && i + 1 < argc) {
            bands = ParseBands(argv[++i]);
            if (!bands) {
                return Usage();
            }
        } else if (argument == "--") {
            files.insert(files.end(), argv + i + 1, argv + argc);
            break;
        } else if (argument.starts_with("--")) {
            return Usage();
        } else {
            files.push_back(argument);
        }
    }
    if (files.empty()) {
        return Usage();
    }
    // An unthrottled clock paces only the silent output.
    if (unthrottled && output == "default") {
        output = "null";
    }
    setenv("VOXLIRO_OUTPUT", output.c_str(), 1);
    setenv("VOXLIRO_CLOCK", unthrottled ? "unthrottled" : "realtime", 1);
    // Ctrl-C and SIGTERM are taken by a thread of ours (blocked everywhere else, the engine's
    // threads included), so that playing stops, the output is closed and its file complete.
    sigset_t stops;
    sigemptyset(&stops);
    sigaddset(&stops, SIGINT);
    sigaddset(&stops, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &stops, nullptr);
    // Both descriptors wake the waiting thread at once: a signal, or the end of the last song.
    const int signals = signalfd(-1, &stops, SFD_CLOEXEC);
    const int finished = eventfd(0, EFD_CLOEXEC);
    if (signals < 0 || finished < 0) {
        std::perror("voxliro-play");
        return 1;
    }
    int stoppedBy = 0;
    {
        CPlaySession session(stdout, bands);
        std::thread waiter([&] {
            pollfd fds[2] = {{signals, POLLIN, 0}, {finished, POLLIN, 0}};
            while (poll(fds, 2, -1) < 0 && errno == EINTR) {
            }
            signalfd_siginfo caught{};
            if ((fds[0].revents & POLLIN) &&
                read(signals, &caught, sizeof caught) == ssize_t(sizeof caught)) {
                session.Interrupt(int(caught.ssi_signo));
            }
        });
        const bool started = session.Run(files);
        const uint64_t one = 1;
        if (write(finished, &one, sizeof one) != ssize_t(sizeof one)) {
            std::perror("voxliro-play");
        }
        waiter.join();
        if (!started) {
            std::fputs("voxliro-play: the engine could not be started\n", stderr);
            return 1;
        }
        stoppedBy = session.Interrupted();
    }
    close(signals);
    close(finished);
    if (stoppedBy) {
        // Ends by the signal, as a program that does not catch it would, for the shell's sake.
        std::signal(stoppedBy, SIG_DFL);
        pthread_sigmask(SIG_UNBLOCK, &stops, nullptr);
        std::raise(stoppedBy);
    }
    return 0;
}
