#pragma once

#include <string>
#include <vector>

// Deleting from the window: into the desktop's trash, and a word to the user about every entry
// that could not go, which stays where it was.

namespace velmor::app {

class UserDialogs;

/// Moves each of paths into the trash. Those the trash refused are named in one message, each
/// with the reason.
void MoveToTrashWithReport(const std::vector<std::string>& paths, UserDialogs& dialogs);

}  // namespace velmor::app
