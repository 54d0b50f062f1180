#pragma once

#include <string>

#include "engine/Text.h"
#include "execute/ChangeRecord.h"
#include "execute/FolderRenamer.h"
#include "execute/Journal.h"
#include "execute/RenameUi.h"

// Renames the user makes by hand, one entry at a time: a name edited in place in the list or the
// tree, or typed into the one-by-one window. Each goes through the no-replace rename, is written
// to the journal before it is made, and the renames made until Finish form one record of the
// change history, so that a single undo takes them all back.

namespace velmor::execute {

/// The extension of oldName (from its last ".", the dot included; empty without a dot) appended
/// to typed when typed holds no "." at all; typed as it is otherwise.
std::string WithOldExtension(const std::string& typed, const std::string& oldName,
                             engine::Scheme scheme);

class HandRenames {
  public:
    /// header: the folder the entries' folder fields are relative to (the listed folder).
    /// history null: nothing is recorded and no journal is written.
    HandRenames(std::string header, engine::Scheme scheme, ChangeHistory* history, Journal* journal,
                const Clock& clock);
    HandRenames(const HandRenames&) = delete;
    HandRenames& operator=(const HandRenames&) = delete;
    /// Finish.
    ~HandRenames();

    /// Renames name in folder ("/" or "/sub/dir/") to newName without ever replacing an entry.
    /// A change of letter case only goes through a temporary name (and back to name when the
    /// last step fails), so that it works on a file system that ignores case as well. Returns 0;
    /// EEXIST when another entry has newName; EINVAL for a name no entry can have (or newName
    /// equal to name); the errno of the journal or of the rename otherwise.
    [[nodiscard]] int Rename(const std::string& folder, const std::string& name,
                             const std::string& newName);
    /// Whether the last Rename failed because the history could not be written first (its errno
    /// is then that of the history file, and the entry keeps its name).
    bool HistoryFailed() const { return historyFailed_; }

    /// Pushes one record of the renames made since the last Finish onto the history; none when
    /// nothing was renamed. Returns whether a record was pushed.
    bool Finish();

  private:
    std::string header_;
    engine::Scheme scheme_;
    ChangeHistory* history_;
    Journal* journal_;
    const Clock& clock_;
    Journal none_;
    FolderRenamer renamer_;
    CList done_;
    bool historyFailed_ = false;
};

}  // namespace velmor::execute
