#pragma once

#include <string>

namespace velmor::platform {

/// The real path of the running program, links resolved, whatever it was started as ("" when
/// the system does not tell).
std::string ExecutablePath();

/// The folder of the running program ("" when the system does not tell).
std::string ExecutableFolder();

/// Where an installed Velmor keeps its own shared objects (<libdir>/velmor), found from the
/// folder of the running program ("" when the system does not tell that folder).
std::string InstalledLibraryFolder();

}  // namespace velmor::platform
