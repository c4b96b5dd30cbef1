// Loaded with LD_PRELOAD into a program under test: makes chosen system calls fail, or transfer
// less than asked, so that a test can check what the program leaves behind.
//   VOX_FAULT=call:n:what[,call:n:what...]  the n-th call (from 1) of `call` fails with `what`:
//       an errno name (EIO, ENOSPC, EINTR, ...) or "short" (half the bytes, at least one);
//       n "*" means every call
//   VOX_FAULT_COUNT=FILE  at exit, "call count" lines for every call seen
// Transfers on the standard streams (descriptors 0 to 2) are passed through and not counted.

#include <array>
#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <fcntl.h>
#include <string>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The values index both kNames and counts, so a new call goes in at the same place here and in
// kNames, and kCallCount stays last because it sizes the two arrays. A name left out would leave a
// null pointer at the end of kNames, which ReadFaults compares with a string.
enum Call {
    kOpen,
    kOpenat,
    kFstat,
    kRead,
    kPread,
    kWrite,
    kCopyFileRange,
    kFdatasync,
    kFsync,
    kFchmod,
    kFchown,
    kRenameat,
    kUnlinkat,
    kFlock,
    kCallCount
};
constexpr std::array<const char*, kCallCount> kNames = {
    "open",      "openat", "fstat",  "read",   "pread",    "write",    "copy_file_range",
    "fdatasync", "fsync",  "fchmod", "fchown", "renameat", "unlinkat", "flock"};

struct Fault {
    // -1 equals no Call, so a plan entry with an unknown name takes up a slot but never fires.
    int call = -1;
    long nth = 0;  // 0: every call
    int error = 0; // 0: a short transfer
};

std::array<long, kCallCount> counts{};
// Room for eight faults: ReadFaults stops once the array is full and ignores the rest of the plan.
std::array<Fault, 8> faults{};
int faultCount = 0;

int ErrnoOf(const std::string& name) {
    static const std::pair<const char*, int> kErrors[] = {
        {"EIO", EIO},       {"ENOSPC", ENOSPC}, {"EINTR", EINTR},   {"EDQUOT", EDQUOT},
        {"EFBIG", EFBIG},   {"EACCES", EACCES}, {"EPERM", EPERM},   {"EROFS", EROFS},
        {"EMFILE", EMFILE}, {"ENOSYS", ENOSYS}, {"ENOENT", ENOENT}, {"EBUSY", EBUSY}};
    for (const auto& [text, value] : kErrors) {
        if (name == text)
            return value;
    }
    // A name outside the table still makes the call fail. The result must not be 0, which Fault
    // reads as a short transfer.
    return EIO;
}

// Writes a line for each entry of kNames, also when its count is 0, so a reader can look up any
// call without checking that it is there. Being an atexit handler, it does not run when the
// process is killed by a signal or leaves through _exit.
void WriteCounts() {
    const char* path = std::getenv("VOX_FAULT_COUNT");
    if (!path)
        return;
    if (FILE* out = std::fopen(path, "w")) {
        for (int i = 0; i < kCallCount; ++i)
            std::fprintf(out, "%s %ld\n", kNames[i], counts[i]);
        std::fclose(out);
    }
}

// Runs when the library is loaded, before the program's main, so the plan is in place for the
// program's own calls. The entry "openat:2:EIO" becomes call kOpenat, nth 2, error EIO;
// "read:*:short" becomes kRead, nth 0, error 0.
__attribute__((constructor)) void ReadFaults() {
    if (const char* plan = std::getenv("VOX_FAULT")) {
        std::string rest = plan;
        while (!rest.empty() && faultCount < static_cast<int>(faults.size())) {
            const std::size_t comma = rest.find(',');
            const std::string one = rest.substr(0, comma);
            // The last entry has no comma and must empty `rest` explicitly: npos + 1 wraps to 0,
            // and substr(0) would yield the same entry again.
            rest = comma == std::string::npos ? "" : rest.substr(comma + 1);
            const std::size_t a = one.find(':');
            const std::size_t b = one.find(':', a + 1);
            // An entry with fewer than two colons is skipped without using a slot.
            if (a == std::string::npos || b == std::string::npos)
                continue;
            Fault f;
            for (int i = 0; i < kCallCount; ++i) {
                if (one.substr(0, a) == kNames[i])
                    f.call = i;
            }
            const std::string nth = one.substr(a + 1, b - a - 1);
            f.nth = nth == "*" ? 0 : std::atol(nth.c_str());
            const std::string what = one.substr(b + 1);
            f.error = what == "short" ? 0 : ErrnoOf(what);
            faults[static_cast<std::size_t>(faultCount++)] = f;
        }
    }
    // Registered even without VOX_FAULT, so a run with no faults can still be counted.
    std::atexit(WriteCounts);
}

// Counts the call; the fault that applies to it, or null.
const Fault* Hit(Call call) {
    // Counted before the plan is consulted, so numbering starts at 1 and calls that are made to
    // fail count too.
    const long n = ++counts[call];
    // The first match in plan order wins, so a specific fault belongs before a general one: with
    // "copy_file_range:2:EIO,copy_file_range:*:ENOSYS" the second call gets EIO and the others
    // ENOSYS.
    for (int i = 0; i < faultCount; ++i) {
        const Fault& f = faults[static_cast<std::size_t>(i)];
        if (f.call == call && (f.nth == 0 || f.nth == n))
            return &f;
    }
    return nullptr;
}

// RTLD_NEXT finds the definition that comes after this library in the search order. Calling the
// function by its plain name would enter the wrapper again without end. F has to match the real
// signature, as the cast checks nothing.
template <class F> F Real(const char* name) {
    return reinterpret_cast<F>(::dlsym(RTLD_NEXT, name));
}

// Fails with the fault's errno; a short fault only shortens transfers.
bool Fails(const Fault* f) {
    if (!f || f->error == 0)
        return false;
    errno = f->error;
    return true;
}

// Halves the request rather than the result, so the real call moves just the bytes it reports: 5
// becomes 2, and 1 stays 1, because a read of 0 bytes would look like the end of the file.
std::size_t Shortened(const Fault* f, std::size_t count) {
    return f && f->error == 0 && count > 1 ? count / 2 : count;
}

} // namespace

extern "C" {

// The mode argument exists only when a file may be created.
#define VOX_MODE_ARGUMENT(flags, mode)                                                             \
    mode_t mode = 0;                                                                               \
    if ((flags) & (O_CREAT | __O_TMPFILE)) {                                                       \
        va_list args;                                                                              \
        va_start(args, flags);                                                                     \
        mode = va_arg(args, mode_t);                                                               \
        va_end(args);                                                                              \
    }

// The mode is passed on in every case; it is 0 when the flags create nothing, and then it is
// ignored.
int open(const char* path, int flags, ...) {
    VOX_MODE_ARGUMENT(flags, mode)
    if (Fails(Hit(kOpen)))
        return -1;
    return Real<int (*)(const char*, int, ...)>("open")(path, flags, mode);
}
// Both names run the same body, so they share one counter and one set of faults.
int open64(const char* path, int flags, ...) __attribute__((alias("open")));

int openat(int dir, const char* path, int flags, ...) {
    VOX_MODE_ARGUMENT(flags, mode)
    if (Fails(Hit(kOpenat)))
        return -1;
    return Real<int (*)(int, const char*, int, ...)>("openat")(dir, path, flags, mode);
}
int openat64(int dir, const char* path, int flags, ...) __attribute__((alias("openat")));

int fstat(int fd, struct stat* st) {
    if (Fails(Hit(kFstat)))
        return -1;
    return Real<int (*)(int, struct stat*)>("fstat")(fd, st);
}
// Has its own body since the struct type differs, but counts as kFstat together with fstat.
int fstat64(int fd, struct stat64* st) {
    if (Fails(Hit(kFstat)))
        return -1;
    return Real<int (*)(int, struct stat64*)>("fstat64")(fd, st);
}

ssize_t read(int fd, void* buffer, std::size_t count) {
    // Without a Hit the fault is null, which both Fails and Shortened treat as "pass through
    // unchanged".
    const Fault* f = fd > 2 ? Hit(kRead) : nullptr;
    if (Fails(f))
        return -1;
    return Real<ssize_t (*)(int, void*, std::size_t)>("read")(fd, buffer, Shortened(f, count));
}

ssize_t pread(int fd, void* buffer, std::size_t count, off_t offset) {
    const Fault* f = Hit(kPread);
    if (Fails(f))
        return -1;
    return Real<ssize_t (*)(int, void*, std::size_t, off_t)>("pread")(fd, buffer,
                                                                      Shortened(f, count), offset);
}
ssize_t pread64(int fd, void* buffer, std::size_t count, off_t offset)
    __attribute__((alias("pread")));

ssize_t write(int fd, const void* buffer, std::size_t count) {
    // Printed messages must not shift the numbering: "write:1" means the first write beyond the
    // standard streams.
    const Fault* f = fd > 2 ? Hit(kWrite) : nullptr;
    if (Fails(f))
        return -1;
    return Real<ssize_t (*)(int, const void*, std::size_t)>("write")(fd, buffer,
                                                                     Shortened(f, count));
}

ssize_t copy_file_range(int in, off_t* inOffset, int out, off_t* outOffset, std::size_t count,
                        unsigned flags) {
    const Fault* f = Hit(kCopyFileRange);
    if (Fails(f))
        return -1;
    return Real<ssize_t (*)(int, off_t*, int, off_t*, std::size_t, unsigned)>("copy_file_range")(
        in, inOffset, out, outOffset, Shortened(f, count), flags);
}

// Here and in the calls below there is no length to shorten, so a "short" fault is counted but
// changes nothing.
int fdatasync(int fd) {
    return Fails(Hit(kFdatasync)) ? -1 : Real<int (*)(int)>("fdatasync")(fd);
}

int fsync(int fd) {
    return Fails(Hit(kFsync)) ? -1 : Real<int (*)(int)>("fsync")(fd);
}

int fchmod(int fd, mode_t mode) {
    return Fails(Hit(kFchmod)) ? -1 : Real<int (*)(int, mode_t)>("fchmod")(fd, mode);
}

int fchown(int fd, uid_t owner, gid_t group) {
    return Fails(Hit(kFchown)) ? -1 : Real<int (*)(int, uid_t, gid_t)>("fchown")(fd, owner, group);
}

// A failure is reported without making the real call, so both names stay as they were.
int renameat(int fromDir, const char* from, int toDir, const char* to) {
    return Fails(Hit(kRenameat)) ? -1
                                 : Real<int (*)(int, const char*, int, const char*)>("renameat")(
                                       fromDir, from, toDir, to);
}

int unlinkat(int dir, const char* path, int flags) {
    return Fails(Hit(kUnlinkat))
               ? -1
               : Real<int (*)(int, const char*, int)>("unlinkat")(dir, path, flags);
}

int flock(int fd, int operation) {
    return Fails(Hit(kFlock)) ? -1 : Real<int (*)(int, int)>("flock")(fd, operation);
}

} // extern "C"
