#pragma once

#include <cstddef>
#include <string>

#include "execute/ChangeRecord.h"
#include "execute/HistoryFile.h"
#include "execute/Journal.h"
#include "execute/RenameUi.h"
#include "platform/DataFiles.h"

// One Velmor's use of the day's change history, which every Velmor of the user (each window and
// each velmor-cli command) shares through the history file of the data folder.
//
// A change of files runs between Begin and End. Begin takes the data folder's lock, so that no
// other Velmor changes files or the history meanwhile, and reads the history afresh (replaying
// a journal that an interrupted Velmor left); End writes it back and lets the lock go. So every
// record another Velmor wrote before Begin is kept, and a run's journal goes to the file the
// others read. Between End and the next Begin the history held here may be out of date.

namespace velmor::execute {

class HistorySession {
  public:
    /// keep (AdvRecovery on): the history lives in the data folder; off, it lives in this object
    /// only and nothing is locked, read, written or deleted.
    HistorySession(std::string folder, bool keep, const Clock& clock);

    /// Takes the lock and reloads today's history. Returns 0; EWOULDBLOCK when another Velmor
    /// holds the lock; EINVAL when the folder is empty (no usable data folder); or the errno of
    /// the folder or file that could not be used. On failure the lock is not held.
    [[nodiscard]] int Begin();
    /// Writes the history (HistoryStore::Save) and lets the lock go, either way. Returns 0 or the
    /// errno of the file that could not be written; the journal then stays in the file, and the
    /// next Begin of any Velmor records what it tells. A session dropped without End leaves its
    /// journal the same way. Without a Begin, nothing happens.
    [[nodiscard]] int End();

    ChangeHistory& History() { return history_; }
    const ChangeHistory& History() const { return history_; }
    /// The journal of the change under way; outside Begin and End one that writes nothing.
    Journal& SessionJournal() { return begun_ ? store_.SessionJournal() : idle_; }
    /// Interrupted changes that the last Begin found and recorded.
    std::size_t Recovered() const { return store_.Recovered(); }
    const std::string& Folder() const { return store_.Folder(); }

  private:
    const Clock& clock_;
    HistoryStore store_;
    bool keep_;
    LocalDateTime day_{};  // of the last Begin
    bool begun_ = false;
    platform::FileLock lock_;
    ChangeHistory history_;
    Journal idle_;
};

}  // namespace velmor::execute
