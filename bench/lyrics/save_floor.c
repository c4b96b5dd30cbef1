/*
 * Builds the new song in a side file and renames it into place, so the original is only read until
 * that last step. The three parts go through one descriptor in turn, each starting at the file
 * offset where the previous one ended.
 */
#define _GNU_SOURCE
#include "save_floor.h"

#include <errno.h>
#include <fcntl.h>
#include <stdio.h> /* renameat */
#include <unistd.h>

static int WriteAll(int fd, const char* bytes, size_t size) {
    while (size > 0) {
        const ssize_t n = write(fd, bytes, size);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return -1;
        bytes += n;
        size -= (size_t)n;
    }
    return 0;
}

static int CopyAll(int from, int to, off_t start, off_t end) {
    loff_t in = start;
    while (in < end) {
        /* The call advances `in` itself: from 100 to 250, after 60 bytes the next round asks for
           90. */
        const ssize_t n = copy_file_range(from, &in, to, NULL, (size_t)(end - in), 0);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return -1;
    }
    return 0;
}

int SaveFloor(const char* folder, const char* song, const char* head, size_t headSize,
              off_t audioStart, off_t audioEnd, const char* tail, size_t tailSize) {
    static const char kCopy[] = ".save-floor-copy";
    const int dir = open(folder, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir < 0)
        return -1;
    const int from = openat(dir, song, O_RDONLY | O_CLOEXEC);
    /* O_EXCL makes an existing copy an error; `to` is then negative, so the cleanup below leaves
       that file alone. */
    const int to = openat(dir, kCopy, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    int ok = from >= 0 && to >= 0 && WriteAll(to, head, headSize) == 0 &&
             CopyAll(from, to, audioStart, audioEnd) == 0 && WriteAll(to, tail, tailSize) == 0 &&
             fdatasync(to) == 0;
    /* Kept now because the later close and unlinkat calls may overwrite errno. */
    int error = errno;
    if (to >= 0 && close(to) != 0 && ok) {
        ok = 0;
        error = errno;
    }
    if (ok && renameat(dir, kCopy, dir, song) != 0) {
        ok = 0;
        error = errno;
    }
    if (ok)
        fsync(dir); /* the song is replaced either way */
    else if (to >= 0)
        unlinkat(dir, kCopy, 0);
    if (from >= 0)
        close(from);
    close(dir);
    errno = error;
    return ok ? 0 : -1;
}
