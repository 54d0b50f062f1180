/* The reference for the listing benchmarks: the least any listing must do, one readdir of every
 * folder and one lstat (fstatat relative to the folder, no path built) of every entry, and with
 * xattrs one read of user.DOSATTRIB of every file and folder, keeping nothing. Written in plain
 * C so that no library of ours is in the way. */
#include "ReadLoop.h"

#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <stdint.h>
#include <stdio.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/xattr.h>
#include <unistd.h>

#ifndef SYS_getxattrat
#define SYS_getxattrat 464
#endif

struct XattrArgs {
    uint64_t value;
    uint32_t size;
    uint32_t flags;
};

/* The attribute's length, or -1. getxattrat (Linux 6.13) reads it relative to the folder, as
 * the listing does; older kernels get lgetxattr on the joined path. */
static long ReadDosAttrib(int folder, const char* folderPath, const char* name) {
    char value[256];
    struct XattrArgs args = {(uint64_t)(uintptr_t)value, sizeof value, 0};
    const long length = syscall(SYS_getxattrat, folder, name, AT_SYMLINK_NOFOLLOW, "user.DOSATTRIB",
                                &args, sizeof args);
    if (length >= 0 || errno != ENOSYS) {
        return length;
    }
    char path[4096];
    snprintf(path, sizeof path, "%s/%s", folderPath, name);
    return lgetxattr(path, "user.DOSATTRIB", value, sizeof value);
}

static long ReadFolder(int fd, const char* path, int recursive, int xattrs,
                       unsigned long long* checksum) {
    DIR* dir = fdopendir(fd);
    if (dir == NULL) {
        close(fd);
        return 0;
    }
    long count = 0;
    struct dirent* entry;
    while ((entry = readdir(dir)) != NULL) {
        const char* name = entry->d_name;
        if (name[0] == '.' && (name[1] == '\0' || (name[1] == '.' && name[2] == '\0'))) {
            continue;
        }
        struct stat st;
        if (fstatat(dirfd(dir), name, &st, AT_SYMLINK_NOFOLLOW) != 0) {
            continue;
        }
        ++count;
        *checksum += (unsigned long long)st.st_size + (unsigned long long)st.st_mtime;
        if (xattrs && (S_ISREG(st.st_mode) || S_ISDIR(st.st_mode))) {
            *checksum += (unsigned long long)ReadDosAttrib(dirfd(dir), path, name);
        }
        if (recursive && S_ISDIR(st.st_mode)) {
            const int child = openat(dirfd(dir), name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW);
            if (child >= 0) {
                char childPath[4096];
                snprintf(childPath, sizeof childPath, "%s/%s", path, name);
                count += ReadFolder(child, childPath, recursive, xattrs, checksum);
            }
        }
    }
    closedir(dir);
    return count;
}

long VelmorReadLoop(const char* path, int recursive, int xattrs, unsigned long long* checksum) {
    const int fd = open(path, O_RDONLY | O_DIRECTORY);
    if (fd < 0) {
        return -1;
    }
    return ReadFolder(fd, path, recursive, xattrs, checksum);
}
