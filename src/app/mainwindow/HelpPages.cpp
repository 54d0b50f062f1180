/*
 * Looks a page's relative name up in an ordered list of folders and hands the resulting path, as a
 * URL, to an opener that callers can replace.
 */
#include "app/mainwindow/HelpPages.h"

#include <QDesktopServices>
#include <QUrl>

#include "app/QtText.h"
#include "platform/FileSystem.h"
#include "platform/Paths.h"
#include "platform/ProgramPaths.h"

namespace velmor::app {

HelpPages::HelpPages(std::vector<std::string> folders, UrlOpener opener)
    : folders_(folders.empty() ? FoldersBeside(platform::ExecutableFolder()) : std::move(folders)),
      opener_(opener ? std::move(opener) : UrlOpener(&QDesktopServices::openUrl)) {}

std::vector<std::string> HelpPages::FoldersBeside(const std::string& programFolder) {
    if (programFolder.empty()) {
        return {};
    }
    // The program folder's parent is the prefix: /opt/velmor/bin gives /opt/velmor/share/velmor.
    return {platform::JoinPath(platform::ParentFolder(programFolder), "share/velmor")};
}

std::string HelpPages::PathOf(std::string_view page) const {
    for (const std::string& folder : folders_) {
        std::string path = platform::JoinPath(folder, std::string(page));
        if (platform::EntryExists(path)) {
            return path;
        }
    }
    // The emptiness test must come first, since front() on an empty vector is undefined.
    return folders_.empty() ? std::string()
                            : platform::JoinPath(folders_.front(), std::string(page));
}

void HelpPages::Open(std::string_view page) const {
    const std::string path = PathOf(page);
    // PathOf gives an empty path when there are no folders; the opener is then not called.
    if (!path.empty()) {
        opener_(FileUrl(path));
    }
}

}  // namespace velmor::app
