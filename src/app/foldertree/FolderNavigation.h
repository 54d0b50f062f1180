#pragma once

#include <QObject>
#include <array>
#include <functional>
#include <string>

#include "listing/FolderHistory.h"

class QAction;
class QMenu;
class QToolButton;

namespace velmor::app {

/// The two ways back to a folder beside the tree: the back and forward buttons with their
/// drop-down lists and menu entries (the folder history of this run), and the six favourite
/// buttons with their pop-up. Both open folders through the window's OpenFolder.
class FolderNavigation : public QObject {
    Q_OBJECT
  public:
    struct Hooks {
        /// Opens a folder the history navigates to; the tree change it makes must push
        /// nothing, since the history has already moved.
        std::function<bool(const std::string&)> openWithoutRecording;
        /// Opens a favourite's folder as a user's choice.
        std::function<bool(const std::string&)> openFolder;
        /// The folder the tree shows now.
        std::function<std::string()> currentFolder;
        /// The folder the path box names, which a favourite takes when registered.
        std::function<std::string()> pathBoxFolder;
    };
    struct HistoryControls {
        QToolButton* backButton;
        QToolButton* forwardButton;
        QAction* backEntry;  ///< the File menu's entries
        QAction* forwardEntry;
    };
    struct FavoriteControls {
        std::array<QToolButton*, 6> buttons;
        QMenu* popup;
        QAction* registerEntry;
        QAction* clearEntry;
    };

    FolderNavigation(Hooks hooks, const HistoryControls& history, const FavoriteControls& favorites,
                     QObject* parent);

    /// PushHistory: the folder being left goes onto the back list.
    void Push(const std::string& folder);
    void GoBack() { GoBackTo(0); }
    void GoForward() { GoForwardTo(0); }
    /// The k-th entry of the back list (0 the newest) is opened.
    void GoBackTo(std::size_t k);
    void GoForwardTo(std::size_t k);
    /// A folder was renamed: the history's entries at or below it follow it.
    void FolderMoved(const std::string& oldPath, const std::string& newPath) {
        history_.FolderMoved(oldPath, newPath);
    }
    /// MaxHDirList.
    void SetBackLimit(int limit) { history_.SetBackLimit(limit); }
    const listing::FolderHistory& History() const { return history_; }

    void SetFavorites(const std::array<std::string, 6>& folders);
    const std::array<std::string, 6>& Favorites() const { return favorites_; }
    /// SpButton_Favo_Click: an empty slot opens the pop-up at the pointer, a filled one its
    /// folder (a folder that is gone is reported by OpenFolder, and the slot keeps it).
    void FavoriteClicked(int slot);

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void ShowHistory();
    void FillMenu(QMenu* menu, const listing::FolderHistory::List& list, bool back);
    void ShowFavorite(int slot);
    /// P_FavoRegistClick / P_FavoClearClick on the button last pressed.
    void SetFavoriteTarget(std::string folder);
    listing::HistoryEntry EntryOf(const std::string& folder) const;

    Hooks hooks_;
    HistoryControls historyControls_;
    FavoriteControls favoriteControls_;
    listing::FolderHistory history_;
    std::array<std::string, 6> favorites_;
    int favoriteTarget_ = 0;
};

}  // namespace velmor::app
