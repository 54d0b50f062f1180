#include "platform/ProgramPaths.h"

#include <unistd.h>

#include <climits>

namespace velmor::platform {

std::string ExecutableFolder() {
    char path[PATH_MAX];
    const ssize_t length = readlink("/proc/self/exe", path, sizeof path);
    if (length <= 0 || static_cast<std::size_t>(length) >= sizeof path) {
        return {};
    }
    std::string folder(path, static_cast<std::size_t>(length));
    folder.resize(folder.rfind('/') == 0 ? 1 : folder.rfind('/'));
    return folder;
}

std::string InstalledLibraryFolder() {
    return VELMOR_INSTALL_LIBDIR;
}

}  // namespace velmor::platform
