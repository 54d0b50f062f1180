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

int ReplaceFile(const std::string& path, std::string_view content) {
    const std::string temporary = path + ".new";
    const int fd = open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) {
        return errno;
    }
    int result = WriteAll(fd, content);
    if (result == 0 && fdatasync(fd) != 0) {
        result = errno;
    }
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
    return SyncFolder(FolderOf(path));
}

int ReplaceLink(const std::string& path, const std::string& target) {
    const std::string temporary = path + ".new";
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

long long FileLength(const std::string& path) {
    struct stat status {};
    return stat(path.c_str(), &status) == 0 ? static_cast<long long>(status.st_size) : -1;
}

int RemoveFile(const std::string& path) {
    return unlink(path.c_str()) == 0 || errno == ENOENT ? 0 : errno;
}

AppendFile::AppendFile(AppendFile&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)), folder_(std::move(other.folder_)) {}

AppendFile& AppendFile::operator=(AppendFile&& other) noexcept {
    if (this != &other) {
        Close();
        fd_ = std::exchange(other.fd_, -1);
        folder_ = std::move(other.folder_);
    }
    return *this;
}

AppendFile::~AppendFile() {
    Close();
}

int AppendFile::Open(const std::string& path) {
    Close();
    fd_ = open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd_ >= 0) {
        folder_ = FolderOf(path);
        return 0;
    }
    if (errno != EEXIST) {
        return errno;
    }
    fd_ = open(path.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
    return fd_ >= 0 ? 0 : errno;
}

int AppendFile::Append(std::string_view text) {
    return fd_ < 0 ? EBADF : WriteAll(fd_, text);
}

long long AppendFile::Length() const {
    return fd_ < 0 ? -1 : static_cast<long long>(lseek(fd_, 0, SEEK_END));
}

int AppendFile::CutTo(long long length) {
    if (fd_ < 0) {
        return EBADF;
    }
    return ftruncate(fd_, static_cast<off_t>(length)) == 0 ? 0 : errno;
}

int AppendFile::Sync() {
    if (fd_ < 0) {
        return EBADF;
    }
    if (fdatasync(fd_) != 0) {
        return errno;
    }
    if (!folder_.empty()) {
        if (const int error = SyncFolder(folder_); error != 0) {
            return error;
        }
        folder_.clear();
    }
    return 0;
}

void AppendFile::Close() {
    if (fd_ >= 0) {
        close(fd_);
        fd_ = -1;
    }
}

FileLock::FileLock(FileLock&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}

FileLock& FileLock::operator=(FileLock&& other) noexcept {
    if (this != &other) {
        if (fd_ >= 0) {
            close(fd_);
        }
        fd_ = std::exchange(other.fd_, -1);
    }
    return *this;
}

FileLock::~FileLock() {
    if (fd_ >= 0) {
        close(fd_);
    }
}

int FileLock::TryLock(const std::string& path) {
    const int fd = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0) {
        return errno;
    }
    if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
        const int error = errno;
        close(fd);
        return error;
    }
    if (fd_ >= 0) {
        close(fd_);
    }
    fd_ = fd;
    return 0;
}

}  // namespace velmor::platform
