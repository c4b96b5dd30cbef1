#pragma once
/* The least a crash-safe save of a song must do, written plainly in C: the floor that the
 * suite's SaveSong is measured against (bench_lyrics). */

#include <stddef.h>
#include <sys/types.h>

#ifdef __cplusplus
extern "C" {
#endif

/* Writes, beside `song` in `folder`, a new file holding `head`, the song's bytes from
 * `audioStart` to `audioEnd` (copied inside the kernel) and `tail`; flushes it, renames it over
 * the song and flushes the folder. 0 on success; -1 with errno set, the new file removed and
 * the song as it was, on any failure. */
int SaveFloor(const char* folder, const char* song, const char* head, size_t headSize,
              off_t audioStart, off_t audioEnd, const char* tail, size_t tailSize);

#ifdef __cplusplus
}
#endif
