#pragma once
// Runs a piece of work in a child process whose address space may grow by at most a given
// number of bytes beyond what the test process already maps: a reader that holds more than it
// should fails to allocate there and the child reports it, while the test process carries on.
// Sanitizers map far more address space than they use: under them the work runs unlimited, for
// the sanitizers' own checks.

#include <cstdio>
#include <functional>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace testlimits {

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
inline constexpr bool kAddressSpaceLimitsHold = false;
#else
inline constexpr bool kAddressSpaceLimitsHold = true;
#endif

// The bytes the process maps now.
inline std::size_t MappedBytes() {
    std::FILE* statm = std::fopen("/proc/self/statm", "r");
    unsigned long pages = 0;
    if (statm) {
        if (std::fscanf(statm, "%lu", &pages) != 1)
            pages = 0;
        std::fclose(statm);
    }
    return pages * static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
}

// Whether `work` returned true in a child allowed `extra` bytes of address space more than the
// test process maps (an allocation beyond it fails; a crash or an uncaught std::bad_alloc
// counts as false).
inline bool WithinAddressSpace(std::size_t extra, const std::function<bool()>& work) {
    const std::size_t limit = MappedBytes() + extra;
    const pid_t child = ::fork();
    if (child == 0) {
        const rlimit rl{limit, limit};
        if (kAddressSpaceLimitsHold && ::setrlimit(RLIMIT_AS, &rl) != 0)
            ::_exit(3);
        bool ok = false;
        try {
            ok = work();
        } catch (...) {
            ok = false;
        }
        ::_exit(ok ? 0 : 1);
    }
    int status = 0;
    if (child < 0 || ::waitpid(child, &status, 0) != child)
        return false;
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

} // namespace testlimits
