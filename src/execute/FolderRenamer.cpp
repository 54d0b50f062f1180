#include "execute/FolderRenamer.h"

#include "platform/Rename.h"

namespace velmor::execute {

int FolderRenamer::Rename(const std::string& top, std::string_view folder, const char* oldName,
                          const char* newName) {
    int error = 0;
    const int fd = folders_.Fd(top, folder, error);
    if (fd < 0) {
        return error;
    }
    error = platform::RenameNoReplace(fd, oldName, newName);
    if (error == 0) {
        folders_.Forget(folder, oldName);
        folders_.Forget(folder, newName);
    }
    return error;
}

bool FolderRenamer::Exists(const std::string& top, std::string_view folder, const char* name) {
    int error = 0;
    const int fd = folders_.Fd(top, folder, error);
    return fd >= 0 && platform::EntryExistsAt(fd, name);
}

bool FolderRenamer::IsFolder(const std::string& top, std::string_view folder, const char* name) {
    int error = 0;
    const int fd = folders_.Fd(top, folder, error);
    return fd >= 0 && platform::IsFolderAt(fd, name);
}

}  // namespace velmor::execute
