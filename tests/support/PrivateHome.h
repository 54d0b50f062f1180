#pragma once

#include <cstdlib>
#include <string>

namespace velmor::testing {

/// Makes a fresh folder from pattern (ending in XXXXXX) and points HOME and every per-user
/// folder into it, so that a window run by a test or a benchmark reads and writes no settings
/// of the person who runs it. The folder made; empty when it could not be made.
inline std::string UsePrivateHome(std::string pattern) {
    if (mkdtemp(pattern.data()) == nullptr) {
        return {};
    }
    setenv("HOME", pattern.c_str(), 1);
    setenv("XDG_CONFIG_HOME", (pattern + "/config").c_str(), 1);
    setenv("XDG_DATA_HOME", (pattern + "/data").c_str(), 1);
    setenv("XDG_CACHE_HOME", (pattern + "/cache").c_str(), 1);
    setenv("XDG_RUNTIME_DIR", pattern.c_str(), 1);
    unsetenv("VELMOR_HOME");
    return pattern;
}

}  // namespace velmor::testing
