#include "platform/FolderHandle.h"

#include "platform/FileSystem.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

namespace velmor::platform {

namespace {

// O_PATH needs no read permission on the folder; the descriptor serves as a base for calls such as
// openat, not for reading.
constexpr int kFolderFlags = O_PATH | O_DIRECTORY | O_CLOEXEC;

// below as a key of the kept folders: "/" first and last, so that "/sub/" is no prefix of "/su/".
void MakeKey(std::string_view below, std::string& key) {
    key.clear();
    if (below.empty() || below.front() != '/') {
        key += '/';
    }
    key += below;
    if (key.back() != '/') {
        key += '/';
    }
}

}  // namespace

FolderHandle::FolderHandle(const std::string& path) {
    fd_.Reset(open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!fd_.Valid() && errno == EACCES) {
        // A folder that may be entered but not read.
        fd_.Reset(open(path.c_str(), kFolderFlags));
    }
    if (!fd_.Valid()) {
        error_ = errno;
    }
}

FolderHandle::FolderHandle(int topFd, std::string_view below) {
    int at = topFd;
    while (!below.empty()) {
        const std::size_t slash = below.find('/');
        const std::string name(below.substr(0, slash));
        below.remove_prefix(slash == std::string_view::npos ? below.size() : slash + 1);
        if (name.empty()) {
            continue;
        }
        const int next = name == ".." ? -1 : openat(at, name.c_str(), kFolderFlags | O_NOFOLLOW);
        const int error = name == ".." ? EXDEV : errno;
        if (at != topFd) {
            close(at);
        }
        if (next < 0) {
            error_ = error;
            return;
        }
        at = next;
    }
    // The top itself: a descriptor of our own, so that both can be closed.
    fd_.Reset(at == topFd ? fcntl(topFd, F_DUPFD_CLOEXEC, 0) : at);
    if (!fd_.Valid()) {
        error_ = errno;
    }
}

int TreeFolders::Fd(const std::string& top, std::string_view below, int& error) {
    error = 0;
    if (lastFd_ >= 0 && below == lastBelow_ && top == top_) {
        return lastFd_;
    }
    if (top != top_ || topFolder_.Fd() < 0) {
        error = Open(top);
        if (error != 0) {
            return -1;
        }
    }
    MakeKey(below, key_);
    if (key_ == "/") {
        lastFd_ = topFolder_.Fd();
    } else {
        auto it = folders_.find(key_);
        if (it == folders_.end()) {
            FolderHandle folder(topFolder_.Fd(), key_);
            if (folder.Fd() < 0) {
                error = folder.Error();
                lastFd_ = -1;
                return -1;
            }
            if (folders_.size() >= kKept) {
                folders_.clear();
            }
            it = folders_.emplace(key_, std::move(folder)).first;
        }
        lastFd_ = it->second.Fd();
    }
    lastBelow_ = below;
    return lastFd_;
}

int TreeFolders::Open(const std::string& top) {
    folders_.clear();
    lastFd_ = -1;
    top_ = top;
    topFolder_ = FolderHandle(top);
    if (topFolder_.Fd() < 0) {
        // Not kept: the folder may appear later.
        top_.clear();
        return topFolder_.Error();
    }
    return 0;
}

bool TreeFolders::Visit(const std::string& top, std::string_view below,
                        const std::function<void(std::string_view name, bool isFolder)>& visit) {
    while (!below.empty() && below.back() == '/') {
        below.remove_suffix(1);
    }
    const std::size_t slash = below.rfind('/');
    const std::string name(slash == std::string_view::npos ? below : below.substr(slash + 1));
    int error = 0;
    if (below.empty()) {
        // The top's own descriptor, in a copy for the read to take; the two share one position,
        // which an earlier read left at the end.
        if (Fd(top, "", error) < 0) {
            return false;
        }
        const int copy = fcntl(topFolder_.Fd(), F_DUPFD_CLOEXEC, 0);
        if (copy >= 0 && lseek(copy, 0, SEEK_SET) < 0) {
            close(copy);
            return false;
        }
        return VisitOpenFolder(copy, visit);
    }
    // Opened from its parent, as a read by path opens it: entering the parent and reading this
    // folder is all it takes.
    const int parent = Fd(top, below.substr(0, slash == std::string_view::npos ? 0 : slash), error);
    if (parent < 0 || name == "..") {
        return false;
    }
    return VisitOpenFolder(
        openat(parent, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC), visit);
}

// Kept descriptors would go on naming the same folders after a move, so the named folder and those
// under it are dropped. The map is sorted: "/a/b/" and "/a/b/c/" are neighbours, and the loop
// stops at the first key without the prefix, such as "/a/bc/".
void TreeFolders::Forget(std::string_view below, std::string_view name) {
    MakeKey(below, key_);
    key_ += name;
    key_ += '/';
    auto it = folders_.lower_bound(key_);
    while (it != folders_.end() && it->first.starts_with(key_)) {
        // Without this reset the shortcut in Fd could return a closed descriptor.
        if (it->second.Fd() == lastFd_) {
            lastFd_ = -1;
        }
        it = folders_.erase(it);
    }
}

bool EntryExistsAt(int folderFd, const char* name) {
    struct stat st;
    return fstatat(folderFd, name, &st, AT_SYMLINK_NOFOLLOW) == 0;
}

bool IsFolderAt(int folderFd, const char* name) {
    struct stat st;
    return fstatat(folderFd, name, &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISDIR(st.st_mode);
}

}  // namespace velmor::platform
