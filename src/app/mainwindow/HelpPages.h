#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

class QUrl;

namespace velmor::app {

// The pages, relative to the folder that holds Velmor's shared files.
inline constexpr std::string_view kManualPage = "Help/index.html";
inline constexpr std::string_view kCommandsHelpPage = "help/66 macro.htm";
inline constexpr std::string_view kDateHelpPage = "help/61 dateformat.htm";

/// Hands an address to the user's browser.
using UrlOpener = std::function<bool(const QUrl&)>;

/// Finds the help pages that ship with Velmor and opens them in the user's browser.
class HelpPages {
  public:
    /// folders: where the pages may be, the first one first; empty: FoldersBeside the running
    /// program. opener: null for the desktop's browser (QDesktopServices).
    HelpPages(std::vector<std::string> folders, UrlOpener opener);

    /// <prefix>/share/velmor for a program in <prefix>/bin: the installed pages, and in the build
    /// tree the copy that the build puts beside bin/. Nothing when programFolder is empty.
    static std::vector<std::string> FoldersBeside(const std::string& programFolder);

    /// The full path of page in the first folder that holds it. When none does, its path in the
    /// first folder, so that the browser tells the user it is missing; "" without folders.
    std::string PathOf(std::string_view page) const;

    /// Opens page in the browser as the file:// address of its path's bytes, so that blanks and
    /// names that are not valid text reach the browser as they are.
    void Open(std::string_view page) const;

  private:
    std::vector<std::string> folders_;
    UrlOpener opener_;
};

}  // namespace velmor::app
