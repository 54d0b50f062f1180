/*
 * Tries every rename in turn, counting failures without stopping at them; _GNU_SOURCE makes
 * stdio.h declare renameat2 and RENAME_NOREPLACE.
 */
#define _GNU_SOURCE
#include "RenameLoop.h"

#include <fcntl.h>
#include <stdio.h>

long VelmorRenameLoop(int dirfd, const char* const* from, const char* const* to, long count) {
    long failed = 0;
    for (long i = 0; i < count; ++i) {
        if (renameat2(dirfd, from[i], dirfd, to[i], RENAME_NOREPLACE) != 0) {
            ++failed;
        }
    }
    return failed;
}
