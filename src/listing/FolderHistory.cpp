/*
 * Keeps the back and forward lists of visited folders, newest entry first. Push records a folder
 * being left, and Move carries entries from one list to the other.
 */
#include "listing/FolderHistory.h"

#include <utility>

#include "platform/Paths.h"

namespace velmor::listing {

std::string HistoryCaption(const std::string& path, bool isMountPoint) {
    if (isMountPoint || path == "/") {
        return path;
    }
    return std::string(platform::LastComponent(path));
}

void FolderHistory::Push(HistoryEntry left) {
    used_ = true;
    back_.push_front(std::move(left));
    // Drops the oldest entry, at the far end of the list.
    if (static_cast<std::ptrdiff_t>(back_.size()) > backLimit_) {
        back_.pop_back();
    }
    forward_.clear();
}

void FolderHistory::FolderMoved(const std::string& oldPath, const std::string& newPath) {
    for (List* list : {&back_, &forward_}) {
        for (HistoryEntry& entry : *list) {
            // Compared before path is rewritten below, or the caption would never match.
            if (entry.path == oldPath) {
                entry.caption = HistoryCaption(newPath, false);
            }
            entry.path = platform::MovedPath(entry.path, oldPath, newPath);
        }
    }
}

std::optional<std::string> FolderHistory::GoBackTo(std::size_t k, HistoryEntry current) {
    return Move(back_, forward_, k, std::move(current));
}

std::optional<std::string> FolderHistory::GoForwardTo(std::size_t k, HistoryEntry current) {
    return Move(forward_, back_, k, std::move(current));
}

std::optional<std::string> FolderHistory::Move(List& from, List& to, std::size_t k,
                                               HistoryEntry current) {
    // An index out of range changes neither list.
    if (k >= from.size()) {
        return std::nullopt;
    }
    used_ = true;
    to.push_front(std::move(current));
    // With from = A, B, C, k = 1 and current X, to begins A, X, the target is B and from keeps C.
    for (std::size_t i = 0; i < k; ++i) {
        to.push_front(std::move(from.front()));
        from.pop_front();
    }
    std::string target = std::move(from.front().path);
    from.pop_front();
    return target;
}

}  // namespace velmor::listing
