#pragma once

#include <string>

namespace velmor::platform {

/// The folder of the running program ("" when the system does not tell).
std::string ExecutableFolder();

/// Where an installed Velmor keeps its own shared objects (<libdir>/velmor), found from the
/// folder of the running program ("" when the system does not tell that folder).
std::string InstalledLibraryFolder();

}  // namespace velmor::platform
