/*
 * Wraps POSIX calls for making folders, testing and listing entries, resolving paths and reading
 * local times. Failures come back as an errno, false or nullopt rather than as exceptions of its
 * own. Listing runs through one chain: ReadFolder collects what VisitFolder reports, and
 * VisitFolder opens the path and hands the descriptor, even a failed one, to VisitOpenFolder,
 * which owns it from then on. File times pass through ToLocalDateTime, which evens the seconds,
 * while LocalNow converts directly and keeps odd ones.
 */
#include "platform/FileSystem.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <ctime>
#include <memory>

#include "platform/Paths.h"

namespace velmor::platform {

namespace {

struct DirCloser {
    void operator()(DIR* dir) const { closedir(dir); }
};

// The tests run left to right and stop at the NUL, so a one-character name is never read past its
// end.
bool IsDot(const char* name) {
    return name[0] == '.' && (name[1] == '\0' || (name[1] == '.' && name[2] == '\0'));
}

// std::tm counts years from 1900 and months from 0: tm_year 124 with tm_mon 0 becomes 2024, month
// 1.
LocalDateTime FromTm(const std::tm& local) {
    LocalDateTime time;
    time.year = local.tm_year + 1900;
    time.month = local.tm_mon + 1;
    time.day = local.tm_mday;
    time.hour = local.tm_hour;
    time.minute = local.tm_min;
    time.second = local.tm_sec;
    time.dayOfWeek = local.tm_wday;
    return time;
}

}  // namespace

int MakeFolders(const std::string& path) {
    if (path.empty()) {
        return ENOENT;
    }
    // The search starts at 1 so that a leading "/" gives no empty part. "/a/b" makes "/a", then,
    // with slash at npos, the whole "/a/b"; doubled or trailing slashes only name a folder again,
    // which EEXIST lets pass.
    for (std::size_t slash = path.find('/', 1);; slash = path.find('/', slash + 1)) {
        const std::string part = path.substr(0, slash);
        if (mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) {
            return errno;
        }
        if (slash == std::string::npos) {
            break;
        }
    }
    // EEXIST is also what mkdir gives for a plain file, so only this check tells whether path
    // ended up a folder; stat lets a link to a folder count.
    struct stat st;
    if (stat(path.c_str(), &st) != 0) {
        return errno;
    }
    return S_ISDIR(st.st_mode) ? 0 : ENOTDIR;
}

bool EntryExists(const std::string& path) {
    struct stat st;
    return lstat(path.c_str(), &st) == 0;
}

bool IsMountPoint(const std::string& path) {
    if (path == "/") {
        return true;
    }
    struct stat self {};
    struct stat parent {};
    return stat(path.c_str(), &self) == 0 && S_ISDIR(self.st_mode) &&
           stat(ParentFolder(path).c_str(), &parent) == 0 && self.st_dev != parent.st_dev;
}

std::optional<LocalDateTime> ToLocalDateTime(std::int64_t seconds) {
    const std::time_t t = static_cast<std::time_t>(seconds);
    std::tm local{};
    if (localtime_r(&t, &local) == nullptr) {
        return std::nullopt;
    }
    LocalDateTime time = FromTm(local);
    // Date stamps hold two-second steps; an odd second reads as the even one below.
    time.second &= ~1;
    return time;
}

LocalDateTime LocalNow() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    return FromTm(local);
}

std::string AbsolutePath(const std::string& path) {
    if (path.empty() || path.front() == '/') {
        return path;
    }
    // Given a null buffer, getcwd allocates the result with malloc, hence free as the deleter.
    const std::unique_ptr<char, decltype(&std::free)> cwd(getcwd(nullptr, 0), &std::free);
    return cwd ? JoinPath(cwd.get(), path) : path;
}

std::optional<std::string> RealPath(const std::string& path) {
    const std::unique_ptr<char, decltype(&std::free)> real(realpath(path.c_str(), nullptr),
                                                           &std::free);
    if (!real) {
        return std::nullopt;
    }
    return std::string(real.get());
}

std::optional<LocalDateTime> LastWriteTime(const std::string& path) {
    struct stat st;
    if (lstat(path.c_str(), &st) != 0) {
        return std::nullopt;
    }
    return ToLocalDateTime(st.st_mtim.tv_sec);
}

std::optional<std::vector<FolderEntry>> ReadFolder(const std::string& path) {
    std::vector<FolderEntry> entries;
    if (!VisitFolder(path, [&](std::string_view name, bool isFolder) {
            entries.push_back({std::string(name), isFolder});
        })) {
        return std::nullopt;
    }
    return entries;
}

bool VisitFolder(const std::string& path,
                 const std::function<void(std::string_view name, bool isFolder)>& visit) {
    return VisitOpenFolder(open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC), visit);
}

bool VisitOpenFolder(int fd,
                     const std::function<void(std::string_view name, bool isFolder)>& visit) {
    if (fd < 0) {
        return false;
    }
    // Once fdopendir succeeds the stream owns fd and closedir closes it; after a failure fd must
    // be closed here.
    std::unique_ptr<DIR, DirCloser> dir(fdopendir(fd));
    if (!dir) {
        close(fd);
        return false;
    }
    for (;;) {
        // readdir returns null both at the end and on an error, and only errno tells them apart.
        // It is cleared on every round because visit or fstatat may have left a value in it.
        errno = 0;
        const dirent* entry = readdir(dir.get());
        if (entry == nullptr) {
            return errno == 0;
        }
        if (IsDot(entry->d_name)) {
            continue;
        }
        bool isFolder = entry->d_type == DT_DIR;
        if (entry->d_type == DT_UNKNOWN) {
            // Some file systems do not fill d_type; ask for the entry itself, not its target.
            struct stat st;
            isFolder = fstatat(dirfd(dir.get()), entry->d_name, &st, AT_SYMLINK_NOFOLLOW) == 0 &&
                       S_ISDIR(st.st_mode);
        }
        visit(entry->d_name, isFolder);
    }
}

}  // namespace velmor::platform
