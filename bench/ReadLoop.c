/* The reference for the listing benchmarks: the least any listing must do, one readdir of every
 * folder and one lstat (fstatat relative to the folder, no path built) of every entry, keeping
 * nothing. Written in plain C so that no library of ours is in the way. */
#include "ReadLoop.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

static long ReadFolder(int fd, int recursive, unsigned long long* checksum) {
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
        if (recursive && S_ISDIR(st.st_mode)) {
            const int child = openat(dirfd(dir), name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW);
            if (child >= 0) {
                count += ReadFolder(child, recursive, checksum);
            }
        }
    }
    closedir(dir);
    return count;
}

long VelmorReadLoop(const char* path, int recursive, unsigned long long* checksum) {
    const int fd = open(path, O_RDONLY | O_DIRECTORY);
    if (fd < 0) {
        return -1;
    }
    return ReadFolder(fd, recursive, checksum);
}
