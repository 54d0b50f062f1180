/*
 * Each function builds on the one before it, so an empty string from a failed readlink passes
 * through to the library folder unchanged.
 */
#include "platform/ProgramPaths.h"

#include <unistd.h>

#include <climits>

#include "platform/Paths.h"

namespace velmor::platform {

std::string ExecutablePath() {
    char path[PATH_MAX];
    const ssize_t length = readlink("/proc/self/exe", path, sizeof path);
    // readlink adds no terminator and cuts silently, so a result that fills the buffer may be
    // incomplete and counts as failure.
    if (length <= 0 || static_cast<std::size_t>(length) >= sizeof path) {
        return {};
    }
    return std::string(path, static_cast<std::size_t>(length));
}

std::string ExecutableFolder() {
    const std::string path = ExecutablePath();
    return path.empty() ? std::string() : ParentFolder(path);
}

std::string InstalledLibraryFolder() {
    const std::string programFolder = ExecutableFolder();
    return programFolder.empty() ? std::string()
                                 : JoinPath(programFolder, VELMOR_LIBDIR_FROM_BINDIR);
}

}  // namespace velmor::platform
