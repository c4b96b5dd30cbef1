// Runs the built voxliro-play: it stops on Ctrl-C and SIGTERM whatever the output, and an output
// that cannot be written ends the song with one message.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <poll.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

using Clock = std::chrono::steady_clock;

const std::string kSong = VOX_DEMO_SONG;   // 36 s
const std::string kShort = VOX_SHORT_SONG; // 2 s

// A running voxliro-play whose standard output and error are read through pipes.
class CPlayer {
public:
    explicit CPlayer(const std::vector<std::string>& args) {
        int out[2], err[2];
        if (::pipe(out) != 0 || ::pipe(err) != 0) {
            return;
        }
        m_pid = ::fork();
        if (m_pid == 0) {
            ::dup2(out[1], 1);
            ::dup2(err[1], 2);
            ::close(out[0]);
            ::close(err[0]);
            std::vector<char*> argv{const_cast<char*>(VOXLIRO_PLAY)};
            for (const std::string& arg : args) {
                argv.push_back(const_cast<char*>(arg.c_str()));
            }
            argv.push_back(nullptr);
            ::execv(argv[0], argv.data());
            ::_exit(127);
        }
        ::close(out[1]);
        ::close(err[1]);
        m_out = out[0];
        m_err = err[0];
    }

    ~CPlayer() {
        if (m_pid > 0 && !m_status) {
            ::kill(m_pid, SIGKILL);
            ::waitpid(m_pid, nullptr, 0);
        }
        ::close(m_out);
        ::close(m_err);
    }

    // Reads output until `line` has been printed (true) or `seconds` passed.
    bool WaitForLine(const std::string& line, int seconds) {
        const auto until = Clock::now() + std::chrono::seconds(seconds);
        while (Clock::now() < until) {
            if (("\n" + m_stdout).find("\n" + line + "\n") != std::string::npos) {
                return true;
            }
            if (!ReadSome(until)) {
                return false;
            }
        }
        return false;
    }

    // The wait status once the program has ended within `seconds`; -1 when it has not.
    int Wait(int seconds) {
        const auto until = Clock::now() + std::chrono::seconds(seconds);
        while (ReadSome(until)) {
        }
        for (;;) {
            int status = 0;
            if (::waitpid(m_pid, &status, WNOHANG) == m_pid) {
                m_status = status;
                return status;
            }
            if (Clock::now() >= until) {
                return -1;
            }
            ::usleep(20000);
        }
    }

    pid_t Pid() const { return m_pid; }
    const std::string& Out() const { return m_stdout; }
    const std::string& Err() const { return m_stderr; }

private:
    // Reads what is there from both pipes; false once both are closed or the time is up.
    bool ReadSome(Clock::time_point until) {
        pollfd fds[2] = {{m_out, POLLIN, 0}, {m_err, POLLIN, 0}};
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(until - Clock::now());
        if (left.count() <= 0 || (fds[0].fd < 0 && fds[1].fd < 0)) {
            return false;
        }
        if (::poll(fds, 2, static_cast<int>(left.count())) <= 0) {
            return false;
        }
        bool open = false;
        for (auto [fd, text] : {std::pair{&m_out, &m_stdout}, std::pair{&m_err, &m_stderr}}) {
            char buffer[4096];
            const pollfd& polled = fds[fd == &m_out ? 0 : 1];
            if (*fd < 0) {
                continue;
            }
            if (polled.revents) {
                const ssize_t got = ::read(*fd, buffer, sizeof buffer);
                if (got <= 0) {
                    ::close(*fd);
                    *fd = -1;
                    continue;
                }
                text->append(buffer, static_cast<size_t>(got));
            }
            open = true;
        }
        return open;
    }

    pid_t m_pid = -1;
    int m_out = -1;
    int m_err = -1;
    int m_status = 0;
    std::string m_stdout;
    std::string m_stderr;
};

class TempFolder {
public:
    TempFolder() {
        char pattern[] = "/tmp/voxliro-play-XXXXXX";
        m_path = ::mkdtemp(pattern);
    }
    ~TempFolder() { fs::remove_all(m_path); }
    const fs::path& Path() const { return m_path; }

private:
    fs::path m_path;
};

// Every output, each signal: playback stops at once and the program ends by that signal, as a
// program that does not catch it would; a disk output's file holds whole frames.
TEST(VoxliroPlay, EndsOnInterruptAndTerminate) {
    TempFolder folder;
    for (const std::string output : {"default", "null", "disk"}) {
        for (const int signal : {SIGINT, SIGTERM}) {
            SCOPED_TRACE(output + " " + strsignal(signal));
            const fs::path raw = folder.Path() / "out.f32";
            CPlayer player({"--output", output == "disk" ? "disk:" + raw.string() : output, kSong});
            ASSERT_TRUE(player.WaitForLine("78 1", 20)) << player.Out() << player.Err();
            ::usleep(200000);
            ::kill(player.Pid(), signal);
            const int status = player.Wait(5);
            ASSERT_NE(status, -1) << "still running";
            EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signal) << status;
            EXPECT_EQ(player.Out().find("78 3"), std::string::npos);
            if (output == "disk") {
                const auto size = fs::file_size(raw);
                EXPECT_GT(size, 0u);
                EXPECT_EQ(size % 8, 0u); // 32-bit float stereo
            }
        }
    }
}

// A disk that is full fails every write: the song still ends, after one message, and the program
// goes on to the next file.
TEST(VoxliroPlay, AnOutputThatFailsForGoodEndsTheSongOnce) {
    CPlayer player({"--output", "disk:/dev/full", kShort, kShort});
    const int status = player.Wait(30);
    ASSERT_NE(status, -1) << "still running:\n" << player.Out();
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    std::string ends = player.Out();
    size_t count = 0;
    for (size_t at = ends.find("\n78 3\n"); at != std::string::npos;
         at = ends.find("\n78 3\n", at + 1)) {
        ++count;
    }
    EXPECT_EQ(count, 2u) << player.Out();
    EXPECT_EQ(std::count(player.Err().begin(), player.Err().end(), '\n'), 1) << player.Err();
}

// Files one after the other, as the player goes through its list: one that cannot be played is
// skipped after its closed input and stopped state, and the next plays to its end.
TEST(VoxliroPlay, PlaysTheFilesInTurnAndSkipsOnesThatCannotBePlayed) {
    CPlayer player({"--output", "null", "--unthrottled", "/nonexistent/song.mp3", kShort, kShort});
    const int status = player.Wait(30);
    ASSERT_NE(status, -1) << "still running:\n" << player.Out();
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    const std::string out = "\n" + player.Out();
    const size_t skipped = out.find("\n82 1\n78 0\n");
    const size_t opened = out.find("\n82 0\n");
    ASSERT_NE(skipped, std::string::npos) << player.Out();
    EXPECT_LT(skipped, opened) << player.Out();
    size_t ends = 0;
    for (size_t at = out.find("\n78 3\n"); at != std::string::npos;
         at = out.find("\n78 3\n", at + 1)) {
        ++ends;
    }
    EXPECT_EQ(ends, 2u) << player.Out();
}

} // namespace
