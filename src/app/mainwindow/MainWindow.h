#pragma once

#include <QMainWindow>
#include <array>
#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/mainwindow/HelpPages.h"
#include "app/mainwindow/IdleAction.h"
#include "app/mainwindow/StartUp.h"
#include "app/renamepane/ExecuteKey.h"
#include "app/settings/AppSettings.h"
#include "engine/Environment.h"
#include "execute/ChangeRecord.h"
#include "execute/RenameRun.h"
#include "execute/RenameUi.h"
#include "model/FileEntry.h"

class QAction;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QMenu;
class QSplitter;
class QToolBar;
class QToolButton;
class QWidget;

namespace velmor::execute {
class HistorySession;
}
namespace velmor::listing {
class FileTypeNamer;
class NameCollator;
struct ListingOutcome;
}  // namespace velmor::listing

namespace velmor::app {

class AboutDialog;
class DuplicateDialog;
class FileListModel;
class FileListView;
class FilterPanel;
class FixedListMenu;
class FolderNavigation;
class FolderTree;
class InputHistory;
class ListOperations;
class ListingController;
class ListRenameDialog;
class OneByOneRenameDialog;
class PreviewArea;
class RenamePane;
class UndoConfirmDialog;
class SearchProgressDialog;
class SettingsDialog;
class SettingsStore;
class StatusLine;
class TutorialWindow;
class UserDialogs;

/// How the window starts: the command line and, for tests, the dialogs and the help pages' folders
/// and browser to use.
struct MainWindowOptions {
    std::vector<std::string> arguments;  ///< the arguments after the program's name, as bytes
    UserDialogs* dialogs = nullptr;      ///< null: message boxes over the window
    /// Where the help pages are, the first folder first; empty: beside the program.
    std::vector<std::string> helpFolders{};
    /// What opens a help page's address; null: the desktop's browser.
    UrlOpener openUrl{};
};

/// The main window (object name TActForm). It owns the rows, the rule settings, the change history
/// and every window of the program, and carries the handlers of the command table.
class MainWindow : public QMainWindow {
    Q_OBJECT
  public:
    explicit MainWindow(const MainWindowOptions& options);
    ~MainWindow() override;

    // The operations the command table reaches, public so tests can drive them as a user would.
    /// Selects folder in the tree, which lists it; false when the tree cannot reach it.
    bool OpenFolder(const std::string& folder);
    /// The user asked for a fresh list: the selected folder is listed again.
    void RefreshList();
    /// The user asked for a full refresh: the tree is built again and the last folder listed.
    void RefreshAll();
    /// The new-name cells of the selected rows show what the rule or command chain gives.
    void RunNewNamePass();
    /// The user pressed Go: the selected rows are renamed and the change recorded for undo.
    void ExecuteCommand();
    /// The user pressed undo: after confirmation the last recorded change is reversed.
    void UndoLastChange();
    /// The user asked for the last change as text: it goes to the clipboard.
    void CopyLastRecord();
    /// The user selected every row: the new names follow when the window is idle.
    void SelectAllRows();
    /// The tutorial shows its first page beside the window.
    void ShowTutorial();
    /// The user reset the settings: the stored ones are deleted and the defaults shown.
    void ResetSettings();
    /// The menu checks and the folder button show the regions and switches as they are.
    void SyncMenuChecks();
    /// The user dropped files or a folder on the window: its folder is listed and the dropped
    /// entry (every row, for a folder) selected.
    void HandleDroppedFiles(const QList<QUrl>& urls);
    /// The preview area shows the focused row when it is selected, else the first selected
    /// one; nothing happens with the preview switched off or no row selected.
    void RefreshPreview();
    /// A stop signal arrived: a subfolder search stops after the folder it reads, the start-up
    /// not yet run is dropped, a direct rename run stops at its next entry with what it renamed
    /// recorded (one through temporary names goes on to its end), and every event loop returns,
    /// a modal window's as if cancelled. Once QApplication::exec() has returned, the caller
    /// closes the window.
    void StopOnSignal();

    const std::vector<FileEntry>& Rows() const { return rows_; }
    const std::string& ListedFolder() const { return listedFolder_; }
    const execute::ChangeHistory& History() const;
    bool FastMode() const { return fastMode_; }
    /// A folder is being listed: its rows arrive while the window goes on.
    bool Listing() const;
    int SortKey() const { return sortKey_; }
    const SpecialFolders& Folders() const { return folders_; }
    /// True once the deferred start-up has run.
    bool Started() const { return started_; }

  protected:
    bool event(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    /// None: the View menu alone shows and hides the bars, so its check marks stay true.
    QMenu* createPopupMenu() override;

  private:
    class Hooks;

    // Construction (MainWindowLayout.cpp).
    void BuildActions();
    void BuildMenus();
    void BuildToolBar();
    QWidget* BuildLeftPane();
    QWidget* BuildCentre();
    /// The back and forward buttons and the favourites, once their controls exist.
    void BuildFolderNavigation();
    void BuildSecondaryWindows();
    void BuildListOperations();  // MainWindowList.cpp
    void BuildListRename();      // MainWindowListRename.cpp
    QAction* NewAction(const char* name, const char* caption, bool enabled = true);

    // The settings window (MainWindowSettings.cpp).
    /// Creates it and lets the menu bar, the list pop-up and the preview pop-up open it.
    void BuildSettingsWindow();
    /// The user asked for the settings window: it shows the settings, and on OK they are applied
    /// with the refreshes their changes need.
    void M_CustmizeClick();
    /// The start folder changed: the tree shows its mark on it.
    void RefreshFolderIcons();

    // Start-up and shut-down (MainWindow.cpp).
    /// The start-up that needs the shown window: the regex library, the tree, the first folder
    /// and the day's history.
    void IdleStartup();
    /// Opens the folder the command line names, else the stored start or last folder.
    bool ApplyCommandLine();
    /// Reads the stored settings (deleted first for "/d") and applies them; its messages wait
    /// in startMessages_.
    void LoadSettings();
    /// Reads the settings store and applies what it holds to the window.
    void ReadStoredSettings();
    /// The size a first start opens at on a screen of available size: every column of the list
    /// shown beside the tree and the rename pane, as far as the screen allows.
    QSize FirstStartSize(QSize available) const;
    /// Keeps the window at least as large as its layouts need.
    void FitMinimumSize();
    /// Moves the window into the available area of its screen, then shrinks it to fit there.
    void KeepOnScreen();
    /// Sizes, regions, switches and histories of the window from settings_.
    void ApplySettings();
    /// settings_ from the window as the user left it.
    void CollectSettings();
    /// Writes the window's settings and its state to the store.
    void SaveSettings();
    /// Run when the window is idle after a selection change: the new names of the selection.
    void IdleNamesAndPreview();
    /// Run when the window is idle after a selection change: the preview follows.
    void IdlePreview();

    // The preview area (MainWindowPreview.cpp).
    void ConnectPreview();
    /// The image plug-ins are loaded again from the folders the settings name.
    void LoadPlugins();
    /// The user switched picture stretching: the menu check and the preview follow.
    void P_AutoStretchClick();

    // Handlers (MainWindowHandlers.cpp).
    /// Lists folder with the filter panel's settings; one that cannot be opened leaves the list
    /// as it is. A subfolder search runs here behind its progress window; a plain folder is
    /// listed on a thread of its own: this returns with a small folder listed in full, with a
    /// large one's first rows shown and the others on their way.
    void ListFolder(const std::string& folder);
    /// Makes the listing controller: its rows go to the list, its hooks to the handlers here.
    void BuildListing();
    /// The first rows of folder took the place of the list before: the list and the path box
    /// show them, unsorted.
    void FirstListedRowsShown(const std::string& folder);
    /// The rows of folder are listed: the first row selected, the mode decided, the counts shown.
    void ShowListedRows(const std::string& folder, const listing::ListingOutcome& outcome);
    /// Files were changed: the rows a running listing ends with may be out of date, so the
    /// folder is listed again after it.
    void NoteFilesChanged();
    /// Builds the tree from its fixed places, the program folder and the drive groups to show,
    /// with "[ TreeMaking. ]" on the status line meanwhile.
    void MakeTree();
    /// The user chose a folder in the tree: it is listed and becomes the last path.
    void TreeViewChanging(const std::string& folder);
    /// The list's selection changed: new names are computed (now, or when idle in fast mode)
    /// and the preview follows.
    void ListViewSelectItem(bool rowsBecameSelected, bool rowsBecameUnselected);
    /// A key was released in the list: in fast mode the new names are computed now.
    void ListViewKeyUp(int key);
    /// A mouse button was released in the list: in fast mode, or after a right click, the new
    /// names are computed; the preview follows.
    void ListViewMouseUp(Qt::MouseButton button);
    /// A column heading was clicked: the rows are sorted by the next key that column gives.
    void ListViewColumnClick(int column);
    /// A rule was chosen in the pane: the command chain is switched off and the names computed.
    void RuleSelected();
    /// The rule settings as the pane and the command bar hold them.
    RenameSettings CurrentRenameSettings() const;
    /// What the status line says about the chain's command text in place of the counts.
    struct CommandNotice {
        QString text;  ///< empty when the text runs as written
        /// The text cannot run: the cells keep their names and Go renames nothing.
        bool holds = false;
    };
    /// Whether the command chain's text, when it is on, can run as written.
    CommandNotice CheckCommandText(const RenameSettings& settings) const;
    /// The status line shows notice, or the row counts when there is none.
    void ShowCountsOrNotice(const CommandNotice& notice);
    /// Empties the new-name cells of the selected rows.
    void ClearSelectedNewNames();
    /// Whether a selected row shows a new name.
    bool AnySelectedNewName() const;
    /// The rows were replaced or reordered: the list shows them and their selection again.
    void ListRowsChanged();
    /// The status line shows the number of rows and of selected rows.
    void ShowCounts();
    /// Lists the selected folder again with the filter panel as it is now set.
    void ListFilteredIfChosen();
    /// The filter panel's requests are wired to the listing.
    void ConnectFilterPanel();
    /// The user switched folder rows on or off: the menu check follows and the list is redone.
    void SpeedButton_ShowFolderClick();
    /// The user switched sizes in bytes on or off: the menu check follows and the list is redone.
    void M_SizeClick();
    /// The user switched times with seconds on or off: the menu check follows and the list is
    /// redone.
    void M_TimeClick();
    /// The user asked for a help page: it opens in the browser.
    void OpenHelpPage(std::string_view page) const;
    /// The user pressed refresh: the list alone, or the tree and the list, by the button's mode.
    void ToolButton_RefreshClick();
    /// The user chose what refresh does; the button shows it.
    void SetRefreshMode(const QString& caption);
    /// The user switched a region of the window on or off from the menu.
    void ToggleRegion(QWidget* region, QAction* entry);
    /// The user chose a font size: the list and the tree take it.
    void SetListFontHeight(int height);
    /// The undo button shows the depth of the history.
    void SetUndoCaption();
    /// Takes the shared history for a change (reloaded); false, with the message shown, when
    /// another Velmor holds it or it cannot be read.
    bool BeginHistoryChange();
    /// Writes the history back, lets it go and shows its depth on the undo button.
    void EndHistoryChange();
    /// The shared history taken for a change (BeginHistoryChange) for as long as this lives,
    /// and given back (EndHistoryChange) on every way out; false when it could not be taken.
    class HistoryChange {
      public:
        explicit HistoryChange(MainWindow& window)
            : window_(window), held_(window.BeginHistoryChange()) {}
        ~HistoryChange() {
            if (held_) {
                window_.EndHistoryChange();
            }
        }
        HistoryChange(const HistoryChange&) = delete;
        HistoryChange& operator=(const HistoryChange&) = delete;
        explicit operator bool() const { return held_; }

      private:
        MainWindow& window_;
        bool held_;
    };
    /// Tells the user the history could not be read or written, and where and why.
    void ShowHistoryError(std::string_view text, int error);
    /// The user confirmed the path box: its folder (relative to the listed one) is opened.
    void OpenPathBox();
    /// Shows folder in the path box; PathBoxText gives its bytes back while the box shows it.
    void ShowInPathBox(const std::string& folder);
    std::string PathBoxText() const;
    /// The user asked for the parent folder: it is opened, or a message says why not.
    void P_UpFolderClick();

    // Renaming by hand (MainWindowHandRename.cpp).
    void BuildHandRenaming();
    std::optional<int> FirstSelectedRow() const;
    /// F2, or a double-click that edits: the name editor opens on the first selected row.
    void StartEditingFirstSelected();
    /// Opens the name editor on row, which becomes the only selected row; with MoveCaret on, the
    /// caret goes where the caret settings put it.
    void StartEditing(int row);
    /// A key was released over the list: Enter opens the editor (on the next row after an
    /// edit), any other key ends the continuous input.
    void HandRenameKeyUp(int key);
    /// The user accepted the name editor of row with text: renamed on disk and recorded, or
    /// the message says why not.
    void RenameInPlace(int row, const QString& text);
    /// Row row now has newName on disk: the row, its tree node and the new names follow.
    void RenamedRow(int row, const std::string& newName);
    /// A folder in the folder parentFolder changed its name: the tree's nodes and the folder
    /// history follow it.
    void FolderRenamed(const std::string& oldName, const std::string& newName,
                       const std::string& parentFolder);
    /// The user renamed folder's node in the tree: renamed on disk; the tree, the listed folder,
    /// the path box and the last path follow.
    void RenameFolderInPlace(const std::string& folder, const QString& newName);
    /// The one-by-one window asks for the new name of each selected row in turn.
    void RenameOneByOne();

    // List rename (MainWindowListRename.cpp).
    /// The user chose "テキスト入力": the list-rename dialog, prefilled from the clipboard when
    /// asked, and on OK its lines give the new names under the list rule.
    void ListRenameFromText();
    /// The user chose "ファイル読込": a list file, chosen in the file window, gives the new names
    /// under the list rule; nothing happens while the list is empty.
    void ListRenameFromFile();
    /// ApplyNameList: the list rule chosen, every row selected and its new name emptied, then the
    /// lines of text (old name, TAB, new name) write the new names, which no pending pass may
    /// recompute.
    void ApplyNameList(std::string_view text);

    MainWindowOptions options_;
    std::unique_ptr<UserDialogs> ownDialogs_;
    UserDialogs* dialogs_ = nullptr;
    std::unique_ptr<SettingsStore> store_;
    AppSettings settings_;
    SpecialFolders folders_;
    engine::Environment environment_;
    std::unique_ptr<listing::NameCollator> collator_;
    std::unique_ptr<listing::FileTypeNamer> typeNamer_;
    // After what its listings read, so that its thread ends before they go.
    std::unique_ptr<ListingController> listing_;
    execute::SystemClock clock_;
    std::unique_ptr<execute::HistorySession> history_;
    std::unique_ptr<Hooks> hooks_;
    execute::RenameServices renameServices_;  ///< what every Execute talks to
    std::vector<FileEntry> rows_;
    std::string listedFolder_;
    std::string pathBoxFolder_;  ///< what ShowInPathBox last put into the path box
    IdleAction idle_;
    /// What LoadSettings has to ask or say, shown by the start-up once the window is made.
    std::vector<std::function<void()>> startMessages_;
    std::atomic<bool> stopping_{false};  ///< a stop signal came: a rename run stops too
    bool fastMode_ = false;
    int sortKey_ = 1;
    bool recordHistory_ = false;
    bool started_ = false;
    bool closing_ = false;
    /// Ctrl+Enter or Shift+Enter in the command box.
    ExecuteKey commandKey_;
    bool chainNamesShown_ = false;  ///< the new-name cells come from the command chain
    int caretOffset_ = 0;           ///< CaretOffset: caret pixels taken when Enter is released
    int lastCaretPixels_ = 0;       ///< where the caret stood when the last edit was accepted
    bool editStarted_ = false;      ///< EditStarted: Enter goes on to the next row

    // Regions and controls.
    QToolBar* toolBar_ = nullptr;
    QWidget* panelTree_ = nullptr;
    QWidget* panelFavorite_ = nullptr;
    QWidget* panelCommand_ = nullptr;
    QSplitter* splitterLeft_ = nullptr;
    QSplitter* splitterRight_ = nullptr;
    FolderTree* tree_ = nullptr;
    FileListModel* model_ = nullptr;
    FileListView* list_ = nullptr;
    RenamePane* pane_ = nullptr;
    StatusLine* statusLine_ = nullptr;
    QLineEdit* editFullPath_ = nullptr;
    FilterPanel* filterPanel_ = nullptr;
    PreviewArea* preview_ = nullptr;
    QCheckBox* checkCommands_ = nullptr;
    QComboBox* boxCommands_ = nullptr;
    QToolButton* refreshButton_ = nullptr;
    QToolButton* undoButton_ = nullptr;
    std::unique_ptr<InputHistory> wordHistory_;
    std::unique_ptr<InputHistory> deleteWordHistory_;
    std::unique_ptr<InputHistory> commandHistory_;

    // Actions of the menus, tool bar and pop-ups, by their names.
    QAction* mFolderTree_ = nullptr;
    QAction* mFavorite_ = nullptr;
    QAction* mRenameWindow_ = nullptr;
    QAction* mToolButton_ = nullptr;
    QAction* mCExCommand_ = nullptr;
    QAction* mShowFolder_ = nullptr;
    QAction* mSize_ = nullptr;
    QAction* mTime_ = nullptr;
    QAction* pCaretOnOff_ = nullptr;
    QAction* pAutoStretch_ = nullptr;
    QMenu* listMenu_ = nullptr;
    QMenu* treeMenu_ = nullptr;
    ListOperations* listOperations_ = nullptr;
    FolderNavigation* navigation_ = nullptr;

    // The secondary windows, created once and hidden.
    DuplicateDialog* duplicateDialog_ = nullptr;
    UndoConfirmDialog* undoConfirmDialog_ = nullptr;
    SearchProgressDialog* searchProgress_ = nullptr;
    SettingsDialog* settingsDialog_ = nullptr;
    AboutDialog* aboutDialog_ = nullptr;
    TutorialWindow* tutorial_ = nullptr;
    OneByOneRenameDialog* oneByOneRenameDialog_ = nullptr;
    ListRenameDialog* listRenameDialog_ = nullptr;
    FixedListMenu* fixedList_ = nullptr;
};

}  // namespace velmor::app
