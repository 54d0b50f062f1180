#include "platform/Trash.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>

#include "platform/FileSystem.h"
#include "platform/Paths.h"

namespace velmor::platform {

namespace {

std::string HomeTrash() {
    const char* dataHome = std::getenv("XDG_DATA_HOME");
    if (dataHome != nullptr && dataHome[0] == '/') {
        return std::string(dataHome) + "/Trash";
    }
    const char* home = std::getenv("HOME");
    return std::string(home != nullptr ? home : "") + "/.local/share/Trash";
}

/// The top folder of the mount that holds path's parent: the highest folder on its device.
std::string TopDir(const std::string& path, dev_t device) {
    std::string top = ParentFolder(path);
    while (top != "/") {
        const std::string up = ParentFolder(top);
        struct stat info {};
        if (stat(up.c_str(), &info) != 0 || info.st_dev != device) {
            break;
        }
        top = up;
    }
    return top;
}

bool IsOwnFolder(const std::string& path, bool sticky) {
    struct stat info {};
    if (lstat(path.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) {
        return false;
    }
    return sticky ? (info.st_mode & S_ISVTX) != 0 : info.st_uid == getuid();
}

/// The trash folder for an entry on another device than the home trash; empty with error set
/// when there is none to use.
std::string TopDirTrash(const std::string& top, int& error) {
    const std::string base = top == "/" ? std::string() : top;
    const std::string uid = std::to_string(getuid());
    const std::string shared = base + "/.Trash";
    if (IsOwnFolder(shared, true)) {
        const std::string own = shared + "/" + uid;
        if (MakeFolders(own) == 0 && IsOwnFolder(own, false)) {
            return own;
        }
    }
    const std::string own = base + "/.Trash-" + uid;
    if (mkdir(own.c_str(), 0700) != 0 && errno != EEXIST) {
        error = errno;
        return {};
    }
    if (!IsOwnFolder(own, false)) {
        error = EPERM;
        return {};
    }
    return own;
}

/// Percent-encodes everything but the unreserved characters and "/".
std::string EncodePath(const std::string& path) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    for (const unsigned char c : path) {
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
            c == '/' || c == '-' || c == '_' || c == '.' || c == '~') {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += kHex[c >> 4];
            out += kHex[c & 15];
        }
    }
    return out;
}

std::string DeletionDate() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%S", &local);
    return text;
}

int WriteAll(int fd, const std::string& text) {
    std::size_t done = 0;
    while (done < text.size()) {
        const ssize_t written = write(fd, text.data() + done, text.size() - done);
        if (written < 0) {
            if (errno == EINTR) {
                continue;
            }
            return errno;
        }
        done += static_cast<std::size_t>(written);
    }
    return 0;
}

}  // namespace

int MoveToTrash(const std::string& requested) {
    const std::string path(WithoutTrailingSlashes(AbsolutePath(requested)));
    struct stat entry {};
    if (path == "/" || lstat(path.c_str(), &entry) != 0) {
        return path == "/" ? EINVAL : errno;
    }
    std::string trash = HomeTrash();
    if (const int error = MakeFolders(trash); error != 0) {
        return error;
    }
    struct stat home {};
    if (stat(trash.c_str(), &home) != 0) {
        return errno;
    }
    std::string infoPath = path;  // home trash: the absolute path
    if (home.st_dev != entry.st_dev) {
        const std::string top = TopDir(path, entry.st_dev);
        int error = 0;
        trash = TopDirTrash(top, error);
        if (trash.empty()) {
            return error;
        }
        // A trash at the top of a mount names its entries relative to that top, so that they
        // can be restored wherever the disk is mounted next time.
        infoPath = top == "/" ? path.substr(1) : path.substr(top.size() + 1);
    }
    for (const char* sub : {"/files", "/info"}) {
        if (const int error = MakeFolders(trash + sub); error != 0) {
            return error;
        }
    }

    const std::string name(LastComponent(path));
    const std::string text =
        "[Trash Info]\nPath=" + EncodePath(infoPath) + "\nDeletionDate=" + DeletionDate() + "\n";
    for (int attempt = 1; attempt < 10000; ++attempt) {
        const std::string trashName = attempt == 1 ? name : name + "." + std::to_string(attempt);
        const std::string info = trash + "/info/" + trashName + ".trashinfo";
        // The info file is the claim on the name: made first and exclusively, so two programs
        // trashing at once never take the same one.
        const int fd = open(info.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd < 0) {
            if (errno == EEXIST) {
                continue;
            }
            return errno;
        }
        int error = WriteAll(fd, text);
        if (close(fd) != 0 && error == 0) {
            error = errno;
        }
        const std::string target = trash + "/files/" + trashName;
        struct stat taken {};
        if (error == 0 && lstat(target.c_str(), &taken) == 0) {
            unlink(info.c_str());  // a stray entry without its info: leave it, take another name
            continue;
        }
        if (error == 0 && rename(path.c_str(), target.c_str()) != 0) {
            error = errno;
        }
        if (error != 0) {
            unlink(info.c_str());
        }
        return error;
    }
    return EEXIST;
}

}  // namespace velmor::platform
