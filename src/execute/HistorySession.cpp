/*
 * Begin readies the folder, locks, then loads, giving up at the first error; End saves while the
 * lock is still held.
 */
#include "execute/HistorySession.h"

#include <cerrno>
#include <utility>

#include "platform/FileSystem.h"
#include "platform/Paths.h"

namespace velmor::execute {

// The clock is held by reference, so it must outlive the session.
HistorySession::HistorySession(std::string folder, bool keep, const Clock& clock)
    : clock_(clock), store_(std::move(folder), keep), keep_(keep) {}

int HistorySession::Begin() {
    if (keep_) {
        const std::string& folder = store_.Folder();
        if (folder.empty()) {
            return EINVAL;
        }
        // The lock file lies in this folder, so the folder has to exist first.
        if (const int error = platform::MakeFolders(folder); error != 0) {
            return error;
        }
        if (const int error = lock_.TryLock(platform::JoinPath(folder, "velmor.lock"));
            error != 0) {
            return error;
        }
    }
    day_ = clock_.Now();
    if (const int error = store_.Load(history_, day_); error != 0) {
        // begun_ is still false here, so a later End saves nothing over the unread history.
        lock_ = platform::FileLock();
        return error;
    }
    begun_ = true;
    return 0;
}

int HistorySession::End() {
    if (!begun_) {
        return 0;
    }
    // Into the day's file it was read from and journaled in, also when midnight came meanwhile.
    const int error = store_.Save(history_, day_);
    // Cleared even after a failed save: a second End returns 0 without retrying.
    begun_ = false;
    lock_ = platform::FileLock();
    return error;
}

}  // namespace velmor::execute
