#pragma once

#include <cstddef>
#include <deque>
#include <optional>
#include <string>

namespace velmor::listing {

/// One folder of the back or forward list: what its menu item shows, and the folder.
struct HistoryEntry {
    std::string caption;
    std::string path;

    bool operator==(const HistoryEntry&) const = default;
};

/// The menu caption of a folder: the whole path for "/" and for a mount point (where the last
/// component would say little, as with a drive), otherwise the path's last component.
std::string HistoryCaption(const std::string& path, bool isMountPoint);

/// The folders the user has left, newest first, in a back and a forward list like a web
/// browser's. It lives while the program runs. The same folder may stand in a list several
/// times, also twice in a row.
class FolderHistory {
  public:
    using List = std::deque<HistoryEntry>;

    /// backLimit: the length beyond which a push drops the oldest back entry.
    explicit FolderHistory(int backLimit = 10) : backLimit_(backLimit) {}

    void SetBackLimit(int backLimit) { backLimit_ = backLimit; }

    /// PushHistory: the folder being left goes to the front of the back list, which then drops
    /// its oldest entry when it is longer than the limit (one entry per push, so a lowered limit
    /// takes effect gradually); the forward list empties.
    void Push(HistoryEntry left);

    /// GoBackTo: current goes to the front of the forward list, followed there by the k entries
    /// in front of the chosen one, nearest to it first; the chosen entry (position k of the back
    /// list) leaves the list and its folder is returned. nullopt, and nothing changes, when the
    /// back list holds no entry k. GoBack is GoBackTo(0, ...). Never trims a list.
    std::optional<std::string> GoBackTo(std::size_t k, HistoryEntry current);
    /// The mirror image of GoBackTo, with the two lists exchanged.
    std::optional<std::string> GoForwardTo(std::size_t k, HistoryEntry current);

    /// A folder was renamed: the entries at or below oldPath take their paths below newPath,
    /// and an entry of the folder itself its new name as caption.
    void FolderMoved(const std::string& oldPath, const std::string& newPath);

    const List& Back() const { return back_; }
    const List& Forward() const { return forward_; }
    /// Whether anything was pushed or navigated yet: until then the buttons' hints are plain.
    bool Used() const { return used_; }

  private:
    std::optional<std::string> Move(List& from, List& to, std::size_t k, HistoryEntry current);

    int backLimit_;
    List back_;
    List forward_;
    bool used_ = false;
};

}  // namespace velmor::listing
