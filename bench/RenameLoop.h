#pragma once

#ifdef __cplusplus
extern "C" {
#endif

/* Renames from[i] to to[i] in the folder dirfd, i from 0 to count - 1, each with one
 * renameat2(RENAME_NOREPLACE): the least any renamer must do. Returns the number of renames
 * that failed. */
long VelmorRenameLoop(int dirfd, const char* const* from, const char* const* to, long count);

#ifdef __cplusplus
}
#endif
