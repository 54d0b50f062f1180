/*
 * Reads, writes, replaces and locks files through POSIX calls, most results being 0 or an errno. A
 * replacement is built beside its target as path + ".new" and renamed over it, so the target's
 * name never shows a half-written state. WriteAll does the writing for whole files and appends
 * alike, and SyncFolder makes folder entries durable. An AppendFile must be opened before use; it
 * remembers the folder of a file it created until Sync has dealt with it.
 */
#include "platform/DataFiles.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <utility>

#include "platform/Paths.h"

namespace velmor::platform {

namespace {

// The folder to sync for a file: a bare name lies in the current folder.
std::string FolderOf(const std::string& path) {
    std::string folder = ParentFolder(path);
    return folder.empty() ? "." : folder;
}

// write may take fewer bytes than offered, so the part taken is dropped from text and the loop
// goes on. After an error, the bytes already written stay in the file.
int WriteAll(int fd, std::string_view text) {
    while (!text.empty()) {
        const ssize_t written = write(fd, text.data(), text.size());
        if (written < 0) {
            if (errno == EINTR) {
                continue;
            }
            return errno;
        }
        text.remove_prefix(static_cast<std::size_t>(written));
    }
    return 0;
}

// Syncing a file does not make its name durable; that is part of the folder and needs an fsync
// there.
int SyncFolder(const std::string& folder) {
    const int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        return errno;
    }
    const int result = fsync(fd) == 0 ? 0 : errno;
    close(fd);
    return result;
}

}  // namespace

std::string UserDataFolder() {
    if (const char* home = std::getenv("VELMOR_HOME"); home != nullptr && *home != '\0') {
        // A relative folder would be another one in each current folder: two Velmors would
        // keep two histories and two locks.
        return *home == '/' ? home : "";
    }
    if (const char* data = std::getenv("XDG_DATA_HOME"); data != nullptr && *data == '/') {
        return std::string(data) + "/Velmor";
    }
    const char* home = std::getenv("HOME");
    return std::string(home != nullptr ? home : "") + "/.local/share/Velmor";
}

// After a read error content keeps what arrived before it, so the result must be checked first.
int ReadWholeFile(const std::string& path, std::string& content) {
    content.clear();
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        return errno;
    }
    char buffer[1 << 16];
    int result = 0;
    for (;;) {
        const ssize_t got = read(fd, buffer, sizeof buffer);
        if (got < 0) {
            if (errno == EINTR) {
                continue;
            }
            // Saved here because close may change errno.
            result = errno;
            break;
        }
        if (got == 0) {
            break;
        }
        content.append(buffer, static_cast<std::size_t>(got));
    }
    close(fd);
    return result;
}

int ReplaceFile(const std::string& path, std::string_view content, unsigned mode) {
    const std::string temporary = path + ".new";
    const int fd = open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) {
        return errno;
    }
    // The umask can clear bits of open's mode, and a leftover ".new" file keeps its old mode, so
    // the bits are set explicitly.
    int result = fchmod(fd, static_cast<mode_t>(mode)) == 0 ? 0 : errno;
    if (result == 0) {
        result = WriteAll(fd, content);
    }
    if (result == 0 && fdatasync(fd) != 0) {
        result = errno;
    }
    // The descriptor is closed whatever happened before, but the first error is the one reported.
    if (close(fd) != 0 && result == 0) {
        result = errno;
    }
    if (result == 0 && rename(temporary.c_str(), path.c_str()) != 0) {
        result = errno;
    }
    if (result != 0) {
        unlink(temporary.c_str());
        return result;
    }
    // An error from here on comes after the rename: path already has the new content.
    return SyncFolder(FolderOf(path));
}

int ReplaceLink(const std::string& path, const std::string& target) {
    const std::string temporary = path + ".new";
    // symlink fails when the name exists, so a leftover is cleared first; usually there is none,
    // hence the ignored result.
    unlink(temporary.c_str());
    if (symlink(target.c_str(), temporary.c_str()) != 0) {
        return errno;
    }
    if (rename(temporary.c_str(), path.c_str()) != 0) {
        const int error = errno;
        unlink(temporary.c_str());
        return error;
    }
    return 0;
}

int WriteNewFile(const std::string& path, std::string_view content) {
    // O_EXCL joins the check and the creation in one step, so the unlink below is reached only for
    // a file that this call created.
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0) {
        return errno;
    }
    int result = WriteAll(fd, content);
    if (close(fd) != 0 && result == 0) {
        result = errno;
    }
    if (result != 0) {
        unlink(path.c_str());
    }
    return result;
}

// stat follows links, so a link gives its target's length.
long long FileLength(const std::string& path) {
    struct stat status {};
    return stat(path.c_str(), &status) == 0 ? static_cast<long long>(status.st_size) : -1;
}

int RemoveFile(const std::string& path) {
    return unlink(path.c_str()) == 0 || errno == ENOENT ? 0 : errno;
}

int AppendFile::Open(const std::string& path) {
    // Exclusive creation tells a new file from an existing one: only a new one sets folder_ and
    // needs its folder synced.
    fd_.Reset(open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_EXCL | O_CLOEXEC, 0600));
    if (fd_.Valid()) {
        folder_ = FolderOf(path);
        return 0;
    }
    if (errno != EEXIST) {
        return errno;
    }
    fd_.Reset(open(path.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC));
    return fd_.Valid() ? 0 : errno;
}

int AppendFile::Append(std::string_view text) {
    return fd_.Valid() ? WriteAll(fd_.Get(), text) : EBADF;
}

long long AppendFile::Length() const {
    // Moving the offset does no harm, since O_APPEND puts each write at the end.
    return fd_.Valid() ? static_cast<long long>(lseek(fd_.Get(), 0, SEEK_END)) : -1;
}

int AppendFile::CutTo(long long length) {
    if (!fd_.Valid()) {
        return EBADF;
    }
    return ftruncate(fd_.Get(), static_cast<off_t>(length)) == 0 ? 0 : errno;
}

int AppendFile::Sync() {
    if (!fd_.Valid()) {
        return EBADF;
    }
    if (fdatasync(fd_.Get()) != 0) {
        return errno;
    }
    if (!folder_.empty()) {
        if (const int error = SyncFolder(folder_); error != 0) {
            return error;
        }
        // Cleared only after success, so a failed folder sync is tried again by the next Sync.
        folder_.clear();
    }
    return 0;
}

int FileLock::TryLock(const std::string& path) {
    const int fd = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0) {
        return errno;
    }
    // The lock belongs to this open, so a second TryLock on the same file fails even within one
    // process while the first is held.
    if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
        const int error = errno;
        close(fd);
        return error;
    }
    fd_.Reset(fd);
    return 0;
}

}  // namespace velmor::platform
