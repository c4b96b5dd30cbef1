/*
 * Starts the liro binary as a child process for a gtest test and collects what it printed. Run
 * writes the input file, forks, points the three standard streams of the child at files in the
 * test's folder and waits; then it reads both output files. Copy and Write put songs and documents
 * into the same folder and return their paths, ready to pass as arguments.
 */
#pragma once
// Runs the built liro in a fresh folder, with standard input, output and error as files there.

#include "lyrics/tests/TestFiles.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace lirotest {

namespace fs = std::filesystem;

struct Result {
    int code; // -1 when the program did not exit
    std::string out;
    std::string err;
};

inline const fs::path kFixtures = VOX_FIXTURES;

class LiroFolder : public ::testing::Test {
protected:
    // An empty path stops the test before its body runs.
    void SetUp() override { ASSERT_FALSE(m_dir.empty()); }

    // `environment` holds "NAME=value" entries added to the program's environment.
    Result Run(const std::vector<std::string>& args, const std::string& input = "",
               const std::vector<std::string>& environment = {}) {
        testfiles::Spit(m_dir / "stdin", input);
        const pid_t pid = ::fork();
        if (pid == 0) {
            const auto redirect = [](const fs::path& p, int flags, int fd) {
                const int f = ::open(p.c_str(), flags, 0600);
                ::dup2(f, fd);
                ::close(f);
            };
            redirect(m_dir / "stdin", O_RDONLY, 0);
            // O_TRUNC clears the output of an earlier Run, so the results of two calls do not mix.
            redirect(m_dir / "stdout", O_WRONLY | O_CREAT | O_TRUNC, 1);
            redirect(m_dir / "stderr", O_WRONLY | O_CREAT | O_TRUNC, 2);
            // putenv keeps the pointer itself, and `environment` lives until execv.
            for (const std::string& e : environment)
                ::putenv(const_cast<char*>(e.c_str()));
            std::vector<char*> argv{const_cast<char*>(LIRO)};
            for (const std::string& a : args)
                argv.push_back(const_cast<char*>(a.c_str()));
            // execv finds the end of the arguments by this null.
            argv.push_back(nullptr);
            ::execv(LIRO, argv.data());
            ::_exit(127);
        }
        int status = 0;
        ::waitpid(pid, &status, 0);
        return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, testfiles::Slurp(m_dir / "stdout"),
                testfiles::Slurp(m_dir / "stderr")};
    }

    std::string Copy(const std::string& fixture) {
        fs::copy_file(kFixtures / fixture, m_dir / fixture, fs::copy_options::overwrite_existing);
        return m_dir / fixture;
    }

    std::string Write(const std::string& name, const std::string& bytes) {
        testfiles::Spit(m_dir / name, bytes);
        return m_dir / name;
    }

    // Declared before m_dir, because members are set up in this order and m_dir takes its path.
    testfiles::TempFolder folder_;
    const fs::path m_dir = folder_.path();
};

} // namespace lirotest
