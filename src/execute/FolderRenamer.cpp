/*
 * Renames and looks up single entries relative to an open folder descriptor instead of a full
 * path. Each method asks folders_ for the descriptor of folder below top, then hands it with the
 * bare name to the platform call. Rename returns a failure to open as an errno; the two queries
 * answer false.
 */
#include "execute/FolderRenamer.h"

#include <cerrno>
#include <cstring>

#include "platform/Rename.h"

namespace velmor::execute {

namespace {

// A name with "/" is a path, which could lead out of the folder (a new name "../x" from a list).
bool IsBareName(const char* name) {
    return std::strchr(name, '/') == nullptr;
}

}  // namespace

int FolderRenamer::Rename(const std::string& top, std::string_view folder, const char* oldName,
                          const char* newName) {
    if (!IsBareName(oldName) || !IsBareName(newName)) {
        return EINVAL;
    }
    int error = 0;
    const int fd = folders_.Fd(top, folder, error);
    if (fd < 0) {
        return error;
    }
    error = platform::RenameNoReplace(fd, oldName, newName);
    if (error == 0) {
        // After "b" in "/a/" becomes "c", a handle kept for "/a/b/" would still reach the
        // directory now called "c".
        folders_.Forget(folder, oldName);
        folders_.Forget(folder, newName);
    }
    return error;
}

bool FolderRenamer::Exists(const std::string& top, std::string_view folder, const char* name) {
    int error = 0;
    const int fd = folders_.Fd(top, folder, error);
    return fd >= 0 && IsBareName(name) && platform::EntryExistsAt(fd, name);
}

bool FolderRenamer::IsFolder(const std::string& top, std::string_view folder, const char* name) {
    int error = 0;
    const int fd = folders_.Fd(top, folder, error);
    return fd >= 0 && IsBareName(name) && platform::IsFolderAt(fd, name);
}

}  // namespace velmor::execute
