/*
 * Forwards the callbacks of the executor and the undo to the main window, using a nested class's
 * access to its private members.
 */
#pragma once

#include <string>
#include <string_view>

#include "app/FileListView.h"
#include "app/FolderTree.h"
#include "app/MainWindow.h"
#include "execute/RenameUi.h"
#include "listing/NaturalOrder.h"

namespace velmor::app {

/// What the executor and the undo change in the window around them.
class MainWindow::Hooks final : public execute::WindowHooks {
  public:
    explicit Hooks(MainWindow* form) : form_(form) {}
    void RefreshList() override { form_->RefreshList(); }
    void SortList() override {
        // Reorders the window's own rows, so a row index taken before this call may name another
        // file afterwards.
        listing::SortList(form_->rows_, form_->sortKey_, *form_->collator_);
        form_->list_->SetSortIndicator(form_->sortKey_);
        form_->ListRowsChanged();
    }
    void RenameFolderNode(std::string_view oldName, std::string_view newName,
                          std::string_view parent) override {
        form_->tree_->RenameFolderNode(std::string(oldName), std::string(newName),
                                       std::string(parent));
    }
    // The text passed in is ignored; the window works out its own caption.
    void SetUndoCaption(std::string_view) override { form_->SetUndoCaption(); }

  private:
    // Not owned: the window owns this object through hooks_.
    MainWindow* form_;
};

}  // namespace velmor::app
