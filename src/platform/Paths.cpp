/*
 * Takes paths apart and joins them purely as text, working on the positions of slashes.
 * ParentFolder and LastComponent both strip trailing slashes first and then split at the last
 * remaining one, which keeps their answers consistent with each other.
 */
#include "platform/Paths.h"

namespace velmor::platform {

std::string JoinPath(const std::string& a, const std::string& b) {
    if (a.empty()) {
        return b;
    }
    const std::size_t aEnd = a.find_last_not_of('/');
    const std::size_t bStart = b.find_first_not_of('/');
    std::string joined;
    joined.reserve(a.size() + b.size() + 1);
    // When a is only slashes nothing of it is kept, and the separator added next serves as the
    // root. An empty b leaves the result ending in "/".
    joined.append(a, 0, aEnd == std::string::npos ? 0 : aEnd + 1);
    joined += '/';
    if (bStart != std::string::npos) {
        joined.append(b, bStart);
    }
    return joined;
}

std::string_view WithoutTrailingSlashes(std::string_view path) {
    const std::size_t end = path.find_last_not_of('/');
    if (end == std::string_view::npos) {
        return path.substr(0, 1);  // "" or the root
    }
    return path.substr(0, end + 1);
}

std::string ParentFolder(std::string_view path) {
    path = WithoutTrailingSlashes(path);
    const std::size_t slash = path.rfind('/');
    if (slash == std::string_view::npos) {
        return {};
    }
    // The slash is kept in the cut so that "/a" yields "/" and not ""; trimming then turns the
    // "/a//" of "/a//b" into "/a".
    return std::string(WithoutTrailingSlashes(path.substr(0, slash + 1)));
}

std::string_view LastComponent(std::string_view path) {
    path = WithoutTrailingSlashes(path);
    const std::size_t slash = path.rfind('/');
    return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

std::string MovedPath(const std::string& path, const std::string& oldFolder,
                      const std::string& newFolder) {
    if (path == oldFolder) {
        return newFolder;
    }
    // Requiring a separator after the prefix leaves "/a/bc" untouched when "/a/b" moves.
    if (path.size() > oldFolder.size() && path.compare(0, oldFolder.size(), oldFolder) == 0 &&
        path[oldFolder.size()] == '/') {
        return newFolder + path.substr(oldFolder.size());
    }
    return path;
}

}  // namespace velmor::platform
