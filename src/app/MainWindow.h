#pragma once

#include <QMainWindow>
#include <array>
#include <atomic>
#include <memory>
#include <string>
#include <vector>

#include "app/AppSettings.h"
#include "app/IdleAction.h"
#include "app/StartUp.h"
#include "engine/Environment.h"
#include "execute/ChangeRecord.h"
#include "execute/RenameUi.h"
#include "model/FileEntry.h"

class QAction;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QMenu;
class QRadioButton;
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
}  // namespace velmor::listing

namespace velmor::app {

class DuplicateDialog;
class FileListModel;
class FileListView;
class FolderTree;
class InputHistory;
class ListOperations;
class RenamePane;
class UndoConfirmDialog;
class SearchProgressDialog;
class SettingsStore;
class StatusLine;
class UserDialogs;

/// How the window starts: the command line and, for tests, the dialogs to use.
struct MainWindowOptions {
    std::vector<std::string> arguments;  ///< the arguments after the program's name, as bytes
    UserDialogs* dialogs = nullptr;      ///< null: message boxes over the window
};

/// TActForm: the main window. It owns the rows, the rule settings, the change history and every
/// window of the program, and carries the handlers of the command table.
class MainWindow : public QMainWindow {
    Q_OBJECT
  public:
    explicit MainWindow(const MainWindowOptions& options);
    ~MainWindow() override;

    // The operations the command table reaches, public so tests can drive them as a user would.
    bool OpenFolder(const std::string& folder);
    void RefreshList();
    void RefreshAll();
    void RunNewNamePass();
    void ExecuteCommand();
    void UndoLastChange();
    void CopyLastRecord();
    void SelectAllRows();
    void ResetSettings();
    void SyncMenuChecks();
    void HandleDroppedFiles(const QList<QUrl>& urls);

    const std::vector<FileEntry>& Rows() const { return rows_; }
    const std::string& ListedFolder() const { return listedFolder_; }
    const execute::ChangeHistory& History() const;
    bool FastMode() const { return fastMode_; }
    int SortKey() const { return sortKey_; }
    const SpecialFolders& Folders() const { return folders_; }
    /// True once the deferred start-up has run.
    bool Started() const { return started_; }

  protected:
    bool event(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    class Hooks;

    // Construction (MainWindowLayout.cpp).
    void BuildActions();
    void BuildMenus();
    void BuildToolBar();
    QWidget* BuildLeftPane();
    QWidget* BuildCentre();
    void BuildSecondaryWindows();
    void BuildListOperations();  // MainWindowList.cpp
    QAction* NewAction(const char* name, const char* caption, bool enabled = true);

    // Start-up and shut-down (MainWindow.cpp).
    void IdleStartup();
    bool ApplyCommandLine();
    void LoadSettings();
    void ReadStoredSettings();
    void FitMinimumSize();
    /// Moves the window into the available area of its screen, then shrinks it to fit there.
    void KeepOnScreen();
    void ApplySettings();
    void CollectSettings();
    void SaveSettings();
    void IdleNamesAndPreview();
    void IdlePreview();

    // Handlers (MainWindowHandlers.cpp).
    bool ListFolder(const std::string& folder);
    void PrepareTree();
    void PushBackHistory(const std::string& folder);
    void TreeViewChanging(const std::string& folder);
    void ListViewSelectItem(bool rowsBecameSelected, bool rowsBecameUnselected);
    void ListViewKeyUp(int key);
    void ListViewMouseUp(Qt::MouseButton button);
    void ListViewColumnClick(int column);
    void RuleSelected(int ruleCode);
    /// The rule settings as the pane and the command bar hold them.
    RenameSettings CurrentRenameSettings() const;
    /// What the status line says about the chain's command text in place of the counts.
    struct CommandNotice {
        QString text;  ///< empty when the text runs as written
        /// The text cannot run: the cells keep their names and Go renames nothing.
        bool holds = false;
    };
    CommandNotice CheckCommandText(const RenameSettings& settings) const;
    void ShowCountsOrNotice(const CommandNotice& notice);
    void ClearSelectedNewNames();
    bool AnySelectedNewName() const;
    void ListRowsChanged();
    void ShowCounts();
    void ListFilteredIfChosen();
    void RButton_AllClick();
    void RButton_ChoiceClick();
    void Edit_ExtChange();
    void SpeedButton2Click();
    void CheckBox_LowDirClick(bool checked);
    void SpeedButton_OneLowDirClick();
    void SpeedButton_ShowFolderClick();
    void M_SizeClick();
    void M_TimeClick();
    void ToolButton_RefreshClick();
    void SetRefreshMode(const QString& caption);
    void ToggleRegion(QWidget* region, QAction* entry);
    void SetListFontHeight(int height);
    void SetUndoCaption();
    /// Takes the shared history for a change (reloaded); false, with the message shown, when
    /// another Velmor holds it or it cannot be read.
    bool BeginHistoryChange();
    /// Writes the history back, lets it go and shows its depth on the undo button.
    void EndHistoryChange();
    void ShowHistoryError(const char* text, int error);
    void OpenPathBox();
    /// Shows folder in the path box; PathBoxText gives its bytes back while the box shows it.
    void ShowInPathBox(const std::string& folder);
    std::string PathBoxText() const;
    void ChangeTimestamps();
    void ChangeAttributes();
    void P_UpFolderClick();

    MainWindowOptions options_;
    std::unique_ptr<UserDialogs> ownDialogs_;
    UserDialogs* dialogs_ = nullptr;
    std::unique_ptr<SettingsStore> store_;
    AppSettings settings_;
    SpecialFolders folders_;
    engine::Environment environment_;
    std::unique_ptr<listing::NameCollator> collator_;
    std::unique_ptr<listing::FileTypeNamer> typeNamer_;
    execute::SystemClock clock_;
    std::unique_ptr<execute::HistorySession> history_;
    std::unique_ptr<Hooks> hooks_;
    std::vector<FileEntry> rows_;
    std::string listedFolder_;
    std::string pathBoxFolder_;  ///< what ShowInPathBox last put into the path box
    IdleAction idle_;
    std::atomic<bool> cancel_{false};
    bool fastMode_ = false;
    int sortKey_ = 1;
    bool filterOnce_ = false;
    bool subfoldersOnce_ = false;
    bool recordHistory_ = false;
    bool started_ = false;
    bool closing_ = false;
    bool chainNamesShown_ = false;  ///< the new-name cells come from the command chain

    // Regions and controls.
    QToolBar* toolBar_ = nullptr;
    QWidget* panelTree_ = nullptr;
    QWidget* panelFavorite_ = nullptr;
    QWidget* panelCommand_ = nullptr;
    QSplitter* splitterLeft_ = nullptr;
    QSplitter* splitterRight_ = nullptr;
    QSplitter* splitterSearch_ = nullptr;
    FolderTree* tree_ = nullptr;
    FileListModel* model_ = nullptr;
    FileListView* list_ = nullptr;
    RenamePane* pane_ = nullptr;
    StatusLine* statusLine_ = nullptr;
    QLineEdit* editFullPath_ = nullptr;
    QLineEdit* editExt_ = nullptr;
    QRadioButton* radioAll_ = nullptr;
    QRadioButton* radioChoice_ = nullptr;
    QCheckBox* checkAttr_ = nullptr;
    QCheckBox* checkLowDir_ = nullptr;
    QCheckBox* checkPreview_ = nullptr;
    QToolButton* showFolderButton_ = nullptr;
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

    // The secondary windows, created once and hidden.
    DuplicateDialog* duplicateDialog_ = nullptr;
    UndoConfirmDialog* undoConfirmDialog_ = nullptr;
    SearchProgressDialog* searchProgress_ = nullptr;
    QWidget* settingsDialog_ = nullptr;
    QWidget* aboutDialog_ = nullptr;
    QWidget* oneByOneRenameDialog_ = nullptr;
    QWidget* listRenameDialog_ = nullptr;
};

}  // namespace velmor::app
