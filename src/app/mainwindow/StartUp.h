#pragma once

#include <QRect>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class QLocale;
class QTranslator;

// The values fixed at start-up and the command line's first argument turned into a folder.

namespace velmor::app {

/// The folders the window keeps for the whole run. Empty only when the system has none.
struct SpecialFolders {
    std::string program;    ///< the per-user data folder (history, lists)
    std::string desktop;    ///< the XDG desktop, or the home folder
    std::string documents;  ///< the XDG documents folder, or the home folder
    std::string recycle;    ///< the freedesktop Trash's files folder
};

SpecialFolders FindSpecialFolders();

/// Qt's own texts (the standard buttons, the text boxes' pop-up menu) in the language of locale,
/// from the translations installed with Qt; null when Qt has none for it.
std::unique_ptr<QTranslator> QtTranslations(const QLocale& locale);

/// Names the program for the desktop. It sets no display name: the platform would append one
/// to the title of every window and message box, which must show exactly their own titles.
void NameApplication();

/// A stored window geometry fitted into the screen's available area: first moved so that as much
/// of it as possible lies inside, then shrunk to what still sticks out. A geometry inside comes
/// back unchanged.
QRect FitIntoScreen(const QRect& wanted, const QRect& available);

/// Whether a command-line argument asks to start from the default settings: "/d" or
/// "--defaults".
bool IsDefaultsOption(const std::string& argument);

/// What the program prints instead of opening its window when an argument (before a "--") is
/// "--help" or "-h" (the usage) or "--version" (the version); nothing otherwise. It is looked
/// for before Qt starts, so that it needs no display.
std::optional<std::string> CommandLineInformation(const std::vector<std::string>& arguments);

/// What the first command-line argument asks to open, before any fallback.
struct CommandLineTarget {
    bool fromSettings = false;  ///< no argument, or the defaults option: StartPath, else LastPath
    std::string folder;         ///< otherwise the folder to open (absolute)
};

/// ApplyCommandLine's choice: a folder opens itself, a file its folder, a symbolic link its
/// target (or the folder holding a target file), a path that does not exist itself (the caller
/// falls back to its parent). Relative paths are taken from the current folder.
CommandLineTarget ChooseCommandLineTarget(const std::string& argument);

}  // namespace velmor::app
