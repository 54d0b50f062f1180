#include "platform/Rename.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

namespace velmor::platform {

namespace {

bool LacksNoReplace(int error) {
    return error == EINVAL || error == ENOSYS;
}

// Where the kernel cannot check for us. A folder is renamed onto an empty placeholder made under
// newName first: mkdirat fails when the name is taken, and once it is made, another process can
// no longer take the name, only fill the placeholder, which makes the rename fail. A file has no
// such placeholder (renaming a file onto a file replaces it), so it is refused. Either is renamed
// when newName finds oldName's own entry (a case-only change on a case-insensitive file system).
int RenameIfFree(int folderFd, const char* oldName, const char* newName) {
    struct stat from;
    if (fstatat(folderFd, oldName, &from, AT_SYMLINK_NOFOLLOW) != 0) {
        return errno;
    }
    struct stat to;
    if (fstatat(folderFd, newName, &to, AT_SYMLINK_NOFOLLOW) == 0) {
        if (to.st_dev != from.st_dev || to.st_ino != from.st_ino) {
            return EEXIST;
        }
        return renameat(folderFd, oldName, folderFd, newName) == 0 ? 0 : errno;
    }
    if (errno != ENOENT) {
        return errno;
    }
    if (!S_ISDIR(from.st_mode)) {
        return EOPNOTSUPP;
    }
    if (mkdirat(folderFd, newName, 0700) != 0) {
        return errno;
    }
    if (renameat(folderFd, oldName, folderFd, newName) != 0) {
        const int error = errno;
        // Fails, leaving it, when another process has put something in it.
        unlinkat(folderFd, newName, AT_REMOVEDIR);
        return error;
    }
    return 0;
}

}  // namespace

int RenameNoReplace(int folderFd, const char* oldName, const char* newName) {
    if (renameat2(folderFd, oldName, folderFd, newName, RENAME_NOREPLACE) == 0) {
        return 0;
    }
    const int error = errno;
    if (!LacksNoReplace(error)) {
        return error;
    }
    struct stat from;
    if (fstatat(folderFd, oldName, &from, AT_SYMLINK_NOFOLLOW) != 0) {
        return errno;
    }
    return S_ISDIR(from.st_mode) ? RenameIfFree(folderFd, oldName, newName)
                                 : RenameByLink(folderFd, oldName, newName);
}

int RenameNoReplace(const std::string& oldPath, const std::string& newPath) {
    if (renameat2(AT_FDCWD, oldPath.c_str(), AT_FDCWD, newPath.c_str(), RENAME_NOREPLACE) == 0) {
        return 0;
    }
    const int error = errno;
    if (!LacksNoReplace(error)) {
        return error;
    }
    struct stat from;
    if (lstat(oldPath.c_str(), &from) != 0) {
        return errno;
    }
    return S_ISDIR(from.st_mode) ? RenameIfFree(AT_FDCWD, oldPath.c_str(), newPath.c_str())
                                 : RenameByLink(AT_FDCWD, oldPath.c_str(), newPath.c_str());
}

int RenameByLink(int folderFd, const char* oldName, const char* newName) {
    if (linkat(folderFd, oldName, folderFd, newName, 0) != 0) {
        const int error = errno;
        if (error == EPERM || error == EOPNOTSUPP || error == EMLINK) {
            return RenameIfFree(folderFd, oldName, newName);
        }
        if (error == EEXIST) {
            // newName may be oldName's own entry on a case-insensitive file system.
            return RenameIfFree(folderFd, oldName, newName);
        }
        return error;
    }
    if (unlinkat(folderFd, oldName, 0) != 0) {
        const int error = errno;
        unlinkat(folderFd, newName, 0);
        return error;
    }
    return 0;
}

}  // namespace velmor::platform
