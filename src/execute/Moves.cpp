/*
 * Renames entries and looks them up relative to a folder's descriptor, keeping the handles by path
 * so that successive calls for one folder reuse its handle. FolderFd supplies the descriptor to
 * the other methods, and Forget drops handles that failed to open or whose path a rename may have
 * changed.
 */
#include "execute/Moves.h"

#include <cerrno>

namespace velmor::execute {

int FolderRenamer::FolderFd(const std::string& folder) {
    if (lastPath_ != nullptr && *lastPath_ == folder) {
        return lastFd_;
    }
    auto it = folders_.find(folder);
    if (it == folders_.end()) {
        it = folders_.emplace(folder, platform::FolderHandle(folder)).first;
    }
    lastPath_ = &it->first;
    lastFd_ = it->second.Fd();
    return lastFd_;
}

// Paths that share a prefix lie together in key order, so the walk starts at lower_bound and stops
// at the first other path. lastPath_ points at a key of folders_ and must be cleared before that
// key is erased.
void FolderRenamer::Forget(const std::string& prefix) {
    auto it = folders_.lower_bound(prefix);
    while (it != folders_.end() && it->first.compare(0, prefix.size(), prefix) == 0) {
        if (lastPath_ == &it->first) {
            lastPath_ = nullptr;
        }
        it = folders_.erase(it);
    }
}

int FolderRenamer::Rename(const std::string& folder, const char* oldName, const char* newName) {
    const int fd = FolderFd(folder);
    if (fd < 0) {
        // The error is read before Forget destroys the handle that holds it.
        const auto it = folders_.find(folder);
        const int error = it->second.Error() != 0 ? it->second.Error() : ENOENT;
        // Not kept: the folder may appear later (a folder renamed back in the same undo).
        Forget(folder);
        return error;
    }
    const int error = platform::RenameNoReplace(fd, oldName, newName);
    if (error == 0 && folders_.size() > 1) {
        // Handles below either name may now stand for another folder: renaming a to b in x/ drops
        // the paths beginning with x/a/ and x/b/.
        Forget(folder + oldName + "/");
        Forget(folder + newName + "/");
    }
    return error;
}

bool FolderRenamer::Exists(const std::string& folder, const std::string& name) {
    const int fd = FolderFd(folder);
    if (fd < 0) {
        Forget(folder);
        return false;
    }
    return platform::EntryExistsAt(fd, name.c_str());
}

}  // namespace velmor::execute

namespace velmor::execute {

bool FolderRenamer::IsFolder(const std::string& folder, const std::string& name) {
    const int fd = FolderFd(folder);
    if (fd < 0) {
        Forget(folder);
        return false;
    }
    return platform::IsFolderAt(fd, name.c_str());
}

}  // namespace velmor::execute
