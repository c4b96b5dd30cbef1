// Playing through a PulseAudio server: a private one (its own runtime folder and home, one null
// sink) started for the test when pulseaudio is installed. The player's stream in the server,
// its queue dropped by a pause and a stop, half speed, positions never ahead of the sound, the
// end reported once the last frame has played; and SDL's output when no server answers.
#include "engine/PulseOutput.h"
#include "EngineTestSupport.h"
#include "engine/FrameFeed.h"
#include "engine/Output.h"

#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <regex>
#include <span>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

bool Installed(const char* program) {
    return std::system((std::string("command -v ") + program + " >/dev/null 2>&1").c_str()) == 0;
}

std::string Run(const std::string& command) {
    std::string out;
    if (FILE* pipe = popen(command.c_str(), "r")) {
        std::array<char, 4096> chunk{};
        size_t got = 0;
        while ((got = fread(chunk.data(), 1, chunk.size(), pipe)) > 0) {
            out.append(chunk.data(), got);
        }
        pclose(pipe);
    }
    return out;
}

// A PulseAudio server of the test's own; clients of this process reach it and no other.
class CPulseServer {
public:
    CPulseServer()
        : m_folder(std::filesystem::temp_directory_path() /
                   ("voxliro-pulse-" + std::to_string(getpid()))) {
        std::filesystem::create_directories(m_folder / "run");
        std::filesystem::create_directories(m_folder / "home/.config/pulse");
        std::filesystem::permissions(m_folder / "run", std::filesystem::perms::owner_all);
        std::ofstream(m_folder / "home/.config/pulse/daemon.conf").flush();
        std::ofstream(m_folder / "client.conf") << "autospawn = no\n";
        const std::string socket = (m_folder / "run/native").string();
        setenv("PULSE_CLIENTCONFIG", (m_folder / "client.conf").c_str(), 1);
        setenv("PULSE_SERVER", ("unix:" + socket).c_str(), 1);
        const std::string home = (m_folder / "home").string();
        const std::string script =
            "HOME=" + home + " XDG_CONFIG_HOME=" + home +
            "/.config XDG_RUNTIME_DIR=" + (m_folder / "run").string() +
            " exec pulseaudio -n --daemonize=no --exit-idle-time=-1 --disallow-exit"
            " --use-pid-file=no --log-level=error -L 'module-null-sink sink_name=test'"
            " -L 'module-native-protocol-unix auth-anonymous=1 socket=" +
            socket + "'";
        m_pid = Start({"sh", "-c", script.c_str()});
        if (m_pid <= 0) {
            return;
        }
        for (int i = 0; i < 100 && !Answers(); ++i) {
            std::this_thread::sleep_for(50ms);
        }
        // A silent stream keeps the sink running, as a sound card's is: an idle null sink has
        // rendered far ahead and starts a new stream only once that has passed.
        m_keeper = Start({"pacat", "--raw", "--latency-msec=1000", "/dev/zero"});
        std::this_thread::sleep_for(200ms);
    }
    ~CPulseServer() {
        if (m_keeper > 0) {
            kill(m_keeper, SIGTERM);
            waitpid(m_keeper, nullptr, 0);
        }
        if (m_pid > 0) {
            kill(m_pid, SIGTERM);
            waitpid(m_pid, nullptr, 0);
        }
        std::error_code ignored;
        std::filesystem::remove_all(m_folder, ignored);
    }
    CPulseServer(const CPulseServer&) = delete;
    CPulseServer& operator=(const CPulseServer&) = delete;

    // Runs a program that ends with the test process however it ends, its output dropped (it
    // would keep the test runner waiting for the end of the test's output).
    static pid_t Start(std::vector<const char*> argv) {
        argv.push_back(nullptr);
        const pid_t pid = fork();
        if (pid == 0) {
            prctl(PR_SET_PDEATHSIG, SIGKILL);
            const int null = open("/dev/null", O_WRONLY);
            dup2(null, STDOUT_FILENO);
            dup2(null, STDERR_FILENO);
            execvp(argv[0], const_cast<char**>(argv.data()));
            _exit(127);
        }
        return pid;
    }

    static bool Answers() { return std::system("pactl info >/dev/null 2>&1") == 0; }

    // Of this process's stream: whether the server has one, its queue (the buffer's latency)
    // and whether it is corked.
    struct SStream {
        bool found = false;
        long bufferUs = 0;
        long sinkUs = 0;
        bool corked = false;
    };
    static SStream Ours() {
        const std::string list = Run("pactl list sink-inputs");
        const std::string pid = "application.process.id = \"" + std::to_string(getpid()) + "\"";
        SStream stream;
        size_t at = 0;
        while ((at = list.find("Sink Input #", at)) != std::string::npos) {
            const size_t end = list.find("Sink Input #", at + 1);
            const std::string entry = list.substr(at, end - at);
            at = end;
            if (entry.find(pid) == std::string::npos) {
                continue;
            }
            std::smatch match;
            stream.found = true;
            stream.corked = entry.find("Corked: yes") != std::string::npos;
            if (std::regex_search(entry, match, std::regex("Buffer Latency: ([0-9]+) usec"))) {
                stream.bufferUs = std::stol(match[1]);
            }
            if (std::regex_search(entry, match, std::regex("Sink Latency: ([0-9]+) usec"))) {
                stream.sinkUs = std::stol(match[1]);
            }
        }
        return stream;
    }

private:
    std::filesystem::path m_folder;
    pid_t m_pid = 0;
    pid_t m_keeper = 0;
};

// Polls `done` for up to `limit`.
bool Within(std::chrono::milliseconds limit, const std::function<bool()>& done) {
    const auto until = Clock::now() + limit;
    while (!done() && Clock::now() < until) {
        std::this_thread::sleep_for(5ms);
    }
    return done();
}

long MsSince(Clock::time_point at) {
    return long(std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - at).count());
}

} // namespace

TEST(PulseOutput, PlaysThroughTheServerAndDropsItsQueueOnCommands) {
    if (!Installed("pulseaudio") || !Installed("pactl")) {
        GTEST_SKIP() << "pulseaudio and pactl are not installed (scripts/setup.sh)";
    }
    CPulseServer server;
    ASSERT_TRUE(CPulseServer::Answers()) << "the private PulseAudio server did not start";
    unsetenv("SDL_AUDIODRIVER");
    setenv("VOXLIRO_OUTPUT", "default", 1); // read when a player is made
    voxtest::CRecordingPlayer player;
    setenv("VOXLIRO_OUTPUT", "null", 1);
    const auto heard = [&] { return long(vox_heard_ms(player.Handle())); };

    // Never ahead of the sound: nothing is heard before the play, and the server's buffer
    // (500 ms) is taken off from the first write on.
    const auto played = Clock::now();
    player.OpenAndPlay(voxtest::Fixture("untagged.mp3"));
    long ahead = 0;
    Within(600ms, [&] {
        ahead = std::max(ahead, heard() - MsSince(played));
        return false;
    });
    EXPECT_LE(ahead, 2) << "the position ran ahead of what the server can have played";
    EXPECT_GE(heard(), 100) << "the position does not move";
    const CPulseServer::SStream playing = CPulseServer::Ours();
    ASSERT_TRUE(playing.found) << "the player has no stream in the server";
    EXPECT_FALSE(playing.corked);
    EXPECT_GT(playing.bufferUs, 100000) << "the server holds less than was asked of it";

    // A pause corks the stream and empties its queue at once; the position holds.
    player.Send(VOX_CMD_PAUSE);
    ASSERT_TRUE(player.WaitForCode(VOX_NOTIFY_PLAYER_STATE, VOX_STATE_PAUSED));
    EXPECT_TRUE(Within(300ms, [] {
        const CPulseServer::SStream s = CPulseServer::Ours();
        return s.corked && s.bufferUs == 0;
    })) << "the server still holds the sound after a pause";
    const long stopped = heard();
    std::this_thread::sleep_for(300ms);
    EXPECT_EQ(heard(), stopped);
    player.Send(VOX_CMD_PLAY);
    EXPECT_TRUE(Within(3s, [&] { return heard() >= stopped + 200; }));

    // Half speed: the queue made at the old speed is dropped, and the song moves on at half the
    // pace from where it was heard.
    ASSERT_EQ(vox_set_speed(player.Handle(), 50), 0);
    const long slowFrom = heard();
    std::this_thread::sleep_for(400ms);
    EXPECT_GE(heard() - slowFrom, 120);
    EXPECT_LE(heard() - slowFrom, 230);
    ASSERT_EQ(vox_set_speed(player.Handle(), 100), 0);

    // A stop empties the queue and goes back to the start.
    player.Send(VOX_CMD_STOP);
    ASSERT_TRUE(player.WaitForCode(VOX_NOTIFY_PLAYER_STATE, VOX_STATE_STOPPED));
    EXPECT_TRUE(Within(300ms, [] { return CPulseServer::Ours().bufferUs == 0; }))
        << "the server still holds the sound after a stop";
    EXPECT_EQ(heard(), 0);

    // A seek near the end while playing: the new position is heard from its target on, never
    // ahead, and the end comes once the rest (840 ms of the song) has played through the
    // server's buffer, not when it was handed over.
    player.Forget();
    player.Send(VOX_CMD_PLAY);
    const auto seeked = Clock::now();
    vox_seek_ms(player.Handle(), 1200);
    ahead = 0;
    Within(400ms, [&] {
        ahead = std::max(ahead, heard() - 1200 - MsSince(seeked));
        return false;
    });
    EXPECT_LE(ahead, 2) << "the position ran ahead of the sound after a seek";
    ASSERT_TRUE(player.WaitForCode(VOX_NOTIFY_PLAYER_STATE, VOX_STATE_EOF));
    const long ended = MsSince(seeked);
    EXPECT_GE(ended, 800) << "the end was reported before the last frame was heard";
    EXPECT_LE(ended, 2000);
}

// The heard position is what was handed to the server less what the server says it still holds
// (its buffer and its sink's), within a few milliseconds either way, while a decoder keeps the
// feed full. From a second on: a null sink mixes a new stream in only once what it rendered
// ahead has passed, which the server's timing shows late.
TEST(PulseOutput, HeardPositionIsWhatWasHandedLessWhatTheServerHolds) {
    if (!Installed("pulseaudio") || !Installed("pactl")) {
        GTEST_SKIP() << "pulseaudio and pactl are not installed (scripts/setup.sh)";
    }
    CPulseServer server;
    ASSERT_TRUE(CPulseServer::Answers()) << "the private PulseAudio server did not start";
    constexpr long kRate = 44100;
    vox::CFrameFeed feed(8192, nullptr);
    feed.Reset(0);
    std::atomic<bool> stop{false};
    std::thread decoder([&] {
        int64_t written = 0;
        while (!stop) {
            const std::span<float> region = feed.WriteRegion();
            if (region.empty()) {
                std::this_thread::sleep_for(2ms);
                continue;
            }
            for (size_t i = 0; i < region.size(); i += 2, ++written) {
                region[i] = region[i + 1] = 0.1f * float(std::sin(double(written) * 0.06));
            }
            feed.Commit(region.size() / 2);
        }
    });
    vox::CPulseOutput output(feed);
    ASSERT_TRUE(output.Open(kRate));
    feed.SetPaused(false);
    std::this_thread::sleep_for(1s);
    long worstAhead = -1000000, worstBehind = -1000000;
    for (int i = 0; i < 20; ++i) {
        std::this_thread::sleep_for(50ms);
        // Each bound read in the order that can only loosen it: the position moves on, and so
        // does what was handed over.
        const int64_t heardBefore = feed.HeardFrame();
        const int64_t handedBefore = feed.HandedFrame();
        const CPulseServer::SStream held = CPulseServer::Ours();
        const int64_t heardAfter = feed.HeardFrame();
        const int64_t handedAfter = feed.HandedFrame();
        ASSERT_TRUE(held.found);
        const int64_t heldFrames = (held.bufferUs + held.sinkUs) * kRate / 1000000;
        worstAhead = std::max<long>(worstAhead, long(heardBefore - (handedAfter - heldFrames)));
        worstBehind = std::max<long>(worstBehind, long(handedBefore - heldFrames - heardAfter));
    }
    EXPECT_LE(worstAhead, 5 * kRate / 1000) << "frames heard before the server played them";
    EXPECT_LE(worstBehind, 30 * kRate / 1000) << "frames played long before they count as heard";
    stop = true;
    decoder.join();
}

TEST(PulseOutput, WithoutAServerTheSoundGoesThroughSdl) {
    setenv("PULSE_SERVER", "unix:/nonexistent/voxliro-test-socket", 1);
    setenv("SDL_AUDIODRIVER", "pulseaudio", 1); // the server wanted, and SDL's other drivers next
    vox::CFrameFeed feed(8192, nullptr);
    const vox::SEngineOptions options;
    const std::unique_ptr<vox::COutput> output = vox::OpenOutput(options, feed, 44100);
    ASSERT_NE(output, nullptr);
    EXPECT_EQ(dynamic_cast<vox::CPulseOutput*>(output.get()), nullptr);
    unsetenv("SDL_AUDIODRIVER");
}
