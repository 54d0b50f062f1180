/*
 * Forwards the window callbacks of a rename run to the main window, which it points to without
 * owning, and copies string views into owned strings for a renamed folder.
 */
#pragma once

#include <string>
#include <string_view>

#include "app/mainwindow/MainWindow.h"
#include "execute/RenameUi.h"

namespace velmor::app {

/// What the executor and the undo change in the window around them.
class MainWindow::Hooks final : public execute::WindowHooks {
  public:
    explicit Hooks(MainWindow* window) : window_(window) {}
    void RefreshList() override { window_->RefreshList(); }
    void RenameFolderNode(std::string_view oldName, std::string_view newName,
                          std::string_view parentFolder) override {
        window_->FolderRenamed(std::string(oldName), std::string(newName),
                               std::string(parentFolder));
    }
    // The given text is dropped, since the window's method takes no argument.
    void SetUndoCaption(std::string_view) override { window_->SetUndoCaption(); }

  private:
    MainWindow* window_;
};

}  // namespace velmor::app
