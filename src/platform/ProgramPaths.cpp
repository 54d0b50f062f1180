#include "platform/ProgramPaths.h"

#include <unistd.h>

#include <climits>

#include "platform/Paths.h"

namespace velmor::platform {

std::string ExecutableFolder() {
    char path[PATH_MAX];
    const ssize_t length = readlink("/proc/self/exe", path, sizeof path);
    if (length <= 0 || static_cast<std::size_t>(length) >= sizeof path) {
        return {};
    }
    return ParentFolder(std::string_view(path, static_cast<std::size_t>(length)));
}

std::string InstalledLibraryFolder() {
    const std::string programFolder = ExecutableFolder();
    return programFolder.empty() ? std::string()
                                 : JoinPath(programFolder, VELMOR_LIBDIR_FROM_BINDIR);
}

}  // namespace velmor::platform
