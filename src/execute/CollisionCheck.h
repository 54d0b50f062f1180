#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "engine/Text.h"
#include "execute/RenameUi.h"
#include "model/FileEntry.h"
#include "platform/FolderHandle.h"

// The collision check of a rename run: which new names overlap current names of the selection
// (renamed in two phases) and which collide with other files or with each other (the duplicate
// dialog's lists).

namespace velmor::listing {
struct UnlistedFile;
}

namespace velmor::execute {

/// The rows of the two collision lists, by index, in the order the lists show them.
struct CollisionRows {
    std::vector<std::size_t> inside;
    std::vector<std::size_t> outside;
};

/// The collision lists of the selected rows with new names. Files on disk are read from the
/// listed folder and from the folder of each relative path of the selection, each reached through
/// folders (TreeFolders::Visit, with the listed folder as the top), or, with unlisted (as
/// RenameRequest::unlistedFiles), taken from the rows and those files. false when the listed
/// folder cannot be read.
[[nodiscard]] bool FindCollisionRows(const std::vector<FileEntry>& rows,
                                     const std::string& listedFolder,
                                     platform::TreeFolders& folders, engine::Scheme scheme,
                                     const std::vector<listing::UnlistedFile>* unlisted,
                                     CollisionRows& report);

/// What the duplicate dialog shows of found: each list sorted by folder text.
CollisionReport MakeReport(const std::vector<FileEntry>& rows, const std::string& listedFolder,
                           const CollisionRows& found);

/// The collision lists of the selected rows, as the duplicate dialog shows them (grouped by
/// folder in byte order, the rows of one folder in list order), without the dialog. Names are
/// compared by AppendCaseKey (Unicode simple case folding); relative paths by their bytes. Files on
/// disk are read from the listed folder and from the folder of each relative path of the selection;
/// subfolders on disk are not counted. false when the listed folder cannot be read.
[[nodiscard]] bool FindCollisions(const std::vector<FileEntry>& rows,
                                  const std::string& listedFolder, engine::Scheme scheme,
                                  CollisionReport& report);

}  // namespace velmor::execute
