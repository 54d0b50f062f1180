// The regions of the main window, its menus, tool bar and pop-ups: every entry of the command
// table bound to its operation. Entries whose operation is not built yet are present, disabled.
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QSplitter>
#include <QStyle>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>
#include <functional>

#include "app/FlatButton.h"
#include "app/MainWindowTexts.h"
#include "app/QtText.h"
#include "app/SplitButton.h"
#include "app/ThemeIcon.h"
#include "app/dialogs/AboutDialog.h"
#include "app/filelist/FileListModel.h"
#include "app/filelist/FileListView.h"
#include "app/filelist/FilterPanel.h"
#include "app/foldertree/FolderNavigation.h"
#include "app/foldertree/FolderTree.h"
#include "app/mainwindow/MainWindow.h"
#include "app/preview/PreviewArea.h"
#include "app/renamepane/RenamePane.h"

namespace velmor::app {

namespace {

// Runs an action when the watched widget is double-clicked.
class DoubleClickAction : public QObject {
  public:
    // The parent owns the filter and deletes it with itself. Construction alone does nothing: the
    // caller still has to pass the object to installEventFilter of the widget to watch.
    DoubleClickAction(QObject* parent, std::function<void()> action)
        : QObject(parent), action_(std::move(action)) {}

  protected:
    // Returning true ends the delivery of the double-click, so the watched widget does not handle
    // it as well. Other events go to the base class, which lets them through.
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::MouseButtonDblClick) {
            action_();
            return true;
        }
        return QObject::eventFilter(watched, event);
    }

  private:
    std::function<void()> action_;
};

// Searches all descendants of root, at any depth, for an object with this type and object name,
// and gives null when there is none. The names set in the Build methods therefore serve as keys:
// renaming one there without changing its lookup yields a null pointer and no compile error.
template <class T>
T* Named(const QObject& root, const char* name) {
    return root.findChild<T*>(QString::fromLatin1(name));
}

}  // namespace

// The window becomes the parent, so the action lives as long as the window and can be found by
// name even before a menu takes it in. Connecting it is left to the caller.
QAction* MainWindow::NewAction(const char* name, const char* caption, bool enabled) {
    auto* action = new QAction(FixedText(caption), this);
    action->setObjectName(QString::fromLatin1(name));
    action->setEnabled(enabled);
    return action;
}

// Has to run before BuildMenus, which puts these toggles into the view menu.
void MainWindow::BuildActions() {
    mFolderTree_ = NewAction("M_FolderTree", texts::kFolderTree);
    mFavorite_ = NewAction("M_Favorite", texts::kFavorite);
    mRenameWindow_ = NewAction("M_RenameWindow", texts::kRenameWindow);
    mToolButton_ = NewAction("M_ToolButton", texts::kToolButton);
    mCExCommand_ = NewAction("M_CExCommand", texts::kCExCommand);
    mShowFolder_ = NewAction("M_ShowFolder", texts::kShowFolder);
    mSize_ = NewAction("M_Size", texts::kSize);
    mTime_ = NewAction("M_Time", texts::kTime);
    // Qt flips the mark of a checkable action before it emits triggered, so the handlers below run
    // with the new state already in place. Setting the mark from code with setChecked does not
    // emit triggered and so does not run them.
    for (QAction* toggle : {mFolderTree_, mFavorite_, mRenameWindow_, mToolButton_, mCExCommand_,
                            mShowFolder_, mSize_, mTime_}) {
        toggle->setCheckable(true);
    }
    // The lambdas capture only the window and read the region pointers when the entry is chosen.
    // That lets them be connected here although panelTree_, toolBar_ and the other regions are
    // created by later steps.
    connect(mFolderTree_, &QAction::triggered, this,
            [this] { ToggleRegion(panelTree_, mFolderTree_); });
    connect(mFavorite_, &QAction::triggered, this,
            [this] { ToggleRegion(panelFavorite_, mFavorite_); });
    connect(mRenameWindow_, &QAction::triggered, this,
            [this] { ToggleRegion(pane_, mRenameWindow_); });
    connect(mToolButton_, &QAction::triggered, this,
            [this] { ToggleRegion(toolBar_, mToolButton_); });
    connect(mCExCommand_, &QAction::triggered, this,
            [this] { ToggleRegion(panelCommand_, mCExCommand_); });
    connect(mShowFolder_, &QAction::triggered, this, [this] { SpeedButton_ShowFolderClick(); });
    connect(mSize_, &QAction::triggered, this, [this] { M_SizeClick(); });
    connect(mTime_, &QAction::triggered, this, [this] { M_TimeClick(); });
}

// Fills the menu bar and also creates the pop-ups of the file list and the folder tree, which
// other methods open. It needs the toggles from BuildActions and must itself run before
// BuildLeftPane, which uses pAutoStretch_. Handlers that use tree_ or aboutDialog_ read the
// pointer only when they run.
void MainWindow::BuildMenus() {
    QMenuBar* bar = menuBar();
    bar->setObjectName(QStringLiteral("MainMenu"));

    QMenu* file = bar->addMenu(FixedText(texts::kMenuFile));
    file->setObjectName(QStringLiteral("M_File"));
    // Back and forward get no handler here. BuildFolderNavigation finds both by object name and
    // hands them to FolderNavigation together with the matching tool buttons.
    QAction* back = NewAction("M_FBack", texts::kBack, false);
    back->setShortcut(QKeySequence(Qt::ALT | Qt::Key_Left));
    QAction* forward = NewAction("M_FForward", texts::kForward, false);
    forward->setShortcut(QKeySequence(Qt::ALT | Qt::Key_Right));
    file->addAction(back);
    file->addAction(forward);
    file->addSeparator();
    file->addAction(NewAction("M_SListMake", texts::kFixedListMake, false));
    file->addAction(NewAction("M_SListEdit", texts::kFixedListEdit, false));
    file->addAction(NewAction("M_SListReload", texts::kFixedListReload, false));
    file->addSeparator();
    QAction* tutorial = NewAction("M_Tutorial", texts::kTutorial);
    connect(tutorial, &QAction::triggered, this, [this] { ShowTutorial(); });
    file->addAction(tutorial);
    QAction* clear = NewAction("M_Clear", texts::kClear);
    connect(clear, &QAction::triggered, this, [this] { ResetSettings(); });
    file->addAction(clear);
    file->addSeparator();
    QAction* close = NewAction("M_Close", texts::kClose);
    // The explicit this is needed: the local action named close hides the window's own close
    // method in this scope.
    connect(close, &QAction::triggered, this, [this] { this->close(); });
    file->addAction(close);

    QMenu* view = bar->addMenu(FixedText(texts::kMenuView));
    view->setObjectName(QStringLiteral("M_View"));
    // The menu shows the very actions made in BuildActions, not copies, so a mark changed through
    // the member pointer is at once the mark seen in the menu.
    for (QAction* toggle : {mFolderTree_, mFavorite_, mRenameWindow_, mToolButton_, mCExCommand_}) {
        view->addAction(toggle);
    }
    view->addSeparator();
    view->addAction(mShowFolder_);
    view->addAction(mSize_);
    view->addAction(mTime_);
    QMenu* fontSize = view->addMenu(FixedText(texts::kFontSize));
    fontSize->setObjectName(QStringLiteral("M_FSize"));
    const struct {
        const char* name;
        const char* caption;
        int height;
    } sizes[] = {{"M_FSize_N", texts::kFontNormal, -12},
                 {"M_FSize_M", texts::kFontMedium, -14},
                 {"M_FSize_B", texts::kFontLarge, -16}};
    for (const auto& size : sizes) {
        QAction* action = NewAction(size.name, size.caption);
        // The height is copied into the lambda because the table and the loop variable are gone
        // when the user picks an entry. Choosing M_FSize_B, for example, calls
        // SetListFontHeight(-16).
        const int height = size.height;
        connect(action, &QAction::triggered, this, [this, height] { SetListFontHeight(height); });
        fontSize->addAction(action);
    }
    view->addSeparator();
    QAction* refresh = NewAction("M_Refresh", texts::kRefresh);
    connect(refresh, &QAction::triggered, this, [this] {
        RefreshAll();
        RefreshList();
    });
    view->addAction(refresh);

    QMenu* run = bar->addMenu(FixedText(texts::kMenuRun));
    run->setObjectName(QStringLiteral("M_Run"));
    run->addAction(NewAction("M_Rename", texts::kRename, false));
    // The same command is reached in three ways: here, through P_Velmor in the list's pop-up and
    // through the Execute tool button. All three call ExecuteCommand, so a change in behaviour
    // belongs there and not in one of the handlers.
    QAction* velmor = NewAction("M_Velmor", texts::kVelmor);
    connect(velmor, &QAction::triggered, this, [this] { ExecuteCommand(); });
    run->addAction(velmor);
    QAction* undo = NewAction("M_Return", texts::kReturn);
    undo->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Z));
    connect(undo, &QAction::triggered, this, [this] { UndoLastChange(); });
    run->addAction(undo);
    run->addSeparator();
    run->addAction(NewAction("M_CCopy", texts::kCopy, false));
    run->addAction(NewAction("M_CCopyWithPath", texts::kCopyWithPath, false));
    run->addAction(NewAction("M_CFullCopy", texts::kFullCopy, false));
    QAction* historyCopy = NewAction("M_HCopy", texts::kHistoryCopy);
    connect(historyCopy, &QAction::triggered, this, [this] { CopyLastRecord(); });
    run->addAction(historyCopy);
    run->addSeparator();
    run->addAction(NewAction("M_Del", texts::kDeleteFiles, false));

    // This action sits directly on the menu bar, without a menu that drops down.
    bar->addAction(NewAction("M_Custmize", texts::kMenuSettings, false));

    QMenu* help = bar->addMenu(FixedText(texts::kMenuHelp));
    help->setObjectName(QStringLiteral("M_HelpMenu"));
    QAction* manual = NewAction("M_Help", texts::kHelp);
    connect(manual, &QAction::triggered, this, [this] { OpenHelpPage(kManualPage); });
    help->addAction(manual);
    QAction* supportPage = NewAction("M_HP", texts::kSupportPage);
    connect(supportPage, &QAction::triggered, this, [this] { aboutDialog_->OpenSupportPage(); });
    help->addAction(supportPage);
    QAction* about = NewAction("M_About", texts::kAbout);
    connect(about, &QAction::triggered, this, [this] { aboutDialog_->ShowModal(); });
    help->addAction(about);

    // Only filled here; BuildCentre opens it when the list asks for a context menu.
    listMenu_ = new QMenu(this);
    listMenu_->setObjectName(QStringLiteral("PMenu_List"));
    QAction* up = NewAction("P_UpFolder", texts::kUpFolder);
    connect(up, &QAction::triggered, this, [this] { P_UpFolderClick(); });
    listMenu_->addAction(up);
    listMenu_->addAction(NewAction("P_Rename", texts::kRename, false));
    QAction* listVelmor = NewAction("P_Velmor", texts::kVelmor);
    connect(listVelmor, &QAction::triggered, this, [this] { ExecuteCommand(); });
    listMenu_->addAction(listVelmor);
    listMenu_->addAction(NewAction("P_RelateOpen", texts::kRelateOpen, false));
    listMenu_->addAction(NewAction("P_SelectSort", texts::kSelectSort, false));
    listMenu_->addAction(NewAction("P_SelectSortLast", texts::kSelectSortLast, false));
    listMenu_->addAction(NewAction("P_DelFile", texts::kDeleteItems, false));
    pCaretOnOff_ = NewAction("P_CaretOnOff", texts::kCaretOnOff);
    pCaretOnOff_->setCheckable(true);
    // Qt has already flipped the mark when this runs. The handler inverts the stored setting
    // instead of copying the mark, so the two have to agree beforehand; SyncMenuChecks is called
    // after the setting has its new value.
    connect(pCaretOnOff_, &QAction::triggered, this, [this] {
        settings_.moveCaret = !settings_.moveCaret;
        SyncMenuChecks();
    });
    listMenu_->addAction(pCaretOnOff_);
    listMenu_->addAction(NewAction("P_CaretCustom", texts::kCaretCustom, false));
    QAction* refreshList = NewAction("P_RefreshList", texts::kRefreshListF5);
    connect(refreshList, &QAction::triggered, this, [this] { RefreshList(); });
    listMenu_->addAction(refreshList);
    listMenu_->addAction(NewAction("P_Property", texts::kProperty, false));

    // The handlers of this menu work on the tree's selected or current node, not on a mouse
    // position. The context menu code in BuildLeftPane therefore makes the clicked node current
    // before it opens the menu.
    treeMenu_ = new QMenu(this);
    treeMenu_->setObjectName(QStringLiteral("PMenu_Tree"));
    QAction* startFolder = NewAction("P_StartFolder", texts::kStartFolder);
    connect(startFolder, &QAction::triggered, this, [this] {
        // The new start path is stored first, so that the icon refresh already finds it in the
        // settings.
        settings_.startPath = tree_->SelectedPath();
        RefreshFolderIcons();
    });
    treeMenu_->addAction(startFolder);
    // The file manager has no separate tree view to ask for: both entries show the folder.
    for (const auto& [name, caption] :
         {std::pair{"P_ExpTree", texts::kExpTree}, std::pair{"P_ExpFolder", texts::kExpFolder}}) {
        QAction* explore = NewAction(name, caption);
        connect(explore, &QAction::triggered, this, [this] { tree_->ShowSelectedInFileManager(); });
        treeMenu_->addAction(explore);
    }
    // Renaming a folder in place comes with the direct rename of names.
    QAction* renameFolder = NewAction("P_RenameFolder", texts::kRenameFolder, false);
    // The handler is connected although the entry is disabled; the user cannot choose a disabled
    // entry, so it stays without effect until the action is enabled.
    connect(renameFolder, &QAction::triggered, this, [this] { tree_->StartRenameFolder(); });
    treeMenu_->addAction(renameFolder);
    QAction* deleteFolder = NewAction("P_DelFolder", texts::kDeleteFolder);
    connect(deleteFolder, &QAction::triggered, this, [this] {
        // A result is the folder to go on with, and it must become lastPath before RefreshAll, or
        // the settings would still name the old folder during the refresh. An empty result leaves
        // both the path and the tree as they are.
        if (const std::optional<std::string> parent = tree_->DeleteSelectedFolder()) {
            settings_.lastPath = *parent;
            RefreshAll();
        }
    });
    // The caption is rebuilt each time the menu is about to open, so that it names the node the
    // deletion would hit. With the node "docs" current, " [docs]" follows the fixed text; with no
    // current node the brackets stay empty.
    connect(treeMenu_, &QMenu::aboutToShow, this, [this, deleteFolder] {
        const QTreeWidgetItem* node = tree_->currentItem();
        deleteFolder->setText(FixedText(texts::kDeleteFolder) + QStringLiteral(" [") +
                              (node != nullptr ? node->text(0) : QString()) + QStringLiteral("]"));
    });
    treeMenu_->addAction(deleteFolder);
    QAction* refreshFolder = NewAction("P_RefreshFolder", texts::kRefreshFolder);
    connect(refreshFolder, &QAction::triggered, this, [this] { RefreshAll(); });
    treeMenu_->addAction(refreshFolder);
    QAction* expand = NewAction("P_TreeExpansion", texts::kTreeExpansion);
    connect(expand, &QAction::triggered, this, [this] {
        // The current item is null in a tree without a current node, and then nothing happens.
        // Called without a depth, expandRecursively opens every level below the node.
        if (QTreeWidgetItem* node = tree_->currentItem()) {
            tree_->expandRecursively(tree_->indexFromItem(node));
        }
    });
    treeMenu_->addAction(expand);
    QAction* collapse = NewAction("P_TreeReduction", texts::kTreeReduction);
    connect(collapse, &QAction::triggered, this, [this] {
        if (QTreeWidgetItem* node = tree_->currentItem()) {
            // Collapsing a node leaves the expanded state of its descendants alone, so they would
            // show open again the next time the node is expanded. The loop therefore visits the
            // whole subtree with an explicit stack. For a node A with the children B and C it
            // takes A, pushes B and C, then takes C with everything below it, and B last.
            QList<QTreeWidgetItem*> pending{node};
            while (!pending.isEmpty()) {
                QTreeWidgetItem* item = pending.takeLast();
                item->setExpanded(false);
                for (int i = 0; i < item->childCount(); ++i) {
                    pending.append(item->child(i));
                }
            }
        }
    });
    treeMenu_->addAction(collapse);

    // Created here but put into no menu yet; BuildLeftPane adds it to the pop-up of the preview.
    pAutoStretch_ = NewAction("P_AutoStretch", texts::kAutoStretch, false);
    pAutoStretch_->setCheckable(true);
}

// Creates the tool bar and its buttons. The object names matter beyond this method:
// BuildFolderNavigation finds the back and forward buttons by them.
void MainWindow::BuildToolBar() {
    toolBar_ = addToolBar(QStringLiteral("ToolBar"));
    toolBar_->setObjectName(QStringLiteral("ToolBar"));
    toolBar_->setMovable(false);
    toolBar_->setIconSize(QSize(36, 36));
    toolBar_->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);

    // Makes one button and appends it to the bar, so the order of the calls is the order on
    // screen. The button is created without a parent; addWidget hands it over to the tool bar. A
    // null hint means that no tool tip is set.
    auto addButton = [this](const char* name, const char* caption, const char* hint,
                            QStyle::StandardPixmap icon, bool enabled) {
        auto* button = new QToolButton;
        button->setObjectName(QString::fromLatin1(name));
        button->setText(FixedText(caption));
        if (hint != nullptr) {
            button->setToolTip(FixedText(hint));
        }
        button->setIcon(ThemeIcon(icon));
        button->setIconSize(QSize(36, 36));
        // Set on each button because a tool bar does not pass its own button style on to tool
        // buttons that were added as widgets.
        button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
        button->setAutoRaise(true);
        button->setEnabled(enabled);
        toolBar_->addWidget(button);
        return button;
    };
    // Both start disabled and have no handler here, like their counterparts in the file menu; all
    // four controls go to FolderNavigation.
    addButton("ToolButton_BackFolder", texts::kBack, nullptr, QStyle::SP_ArrowBack, false);
    addButton("ToolButton_ForwardFolder", texts::kForward, nullptr, QStyle::SP_ArrowForward, false);
    toolBar_->addSeparator();
    QToolButton* execute = addButton("ToolButton_Execute", texts::kToolExecute,
                                     texts::kToolExecuteHint, QStyle::SP_DialogApplyButton, true);
    connect(execute, &QToolButton::clicked, this, [this] { ExecuteCommand(); });
    undoButton_ = addButton("ToolButton_Return", texts::kToolReturn, texts::kToolReturnHint,
                            QStyle::SP_ArrowLeft, true);
    connect(undoButton_, &QToolButton::clicked, this, [this] { UndoLastChange(); });
    addButton("ToolButton_CCopy", texts::kToolCopy, texts::kToolCopyHint,
              QStyle::SP_FileDialogDetailedView, false);
    toolBar_->addSeparator();
    addButton("ToolButton_ListUp", texts::kListUp, texts::kListUpHint, QStyle::SP_ArrowUp, false);
    addButton("ToolButton_ListDown", texts::kListDown, texts::kListDownHint, QStyle::SP_ArrowDown,
              false);
    toolBar_->addSeparator();
    refreshButton_ = addButton("ToolButton_Refresh", texts::kRefreshAll, texts::kRefreshHint,
                               QStyle::SP_BrowserReload, true);
    auto* refreshMenu = new QMenu(refreshButton_);
    refreshMenu->setObjectName(QStringLiteral("PMenu_RefreshPopup"));
    QAction* refreshList = NewAction("P_Ref_List", texts::kRefreshList);
    // Choosing an entry does two things: it passes its caption to SetRefreshMode and then
    // refreshes straight away. A click on the button itself goes through ToolButton_RefreshClick
    // instead. The button starts with the caption kRefreshAll.
    connect(refreshList, &QAction::triggered, this, [this] {
        SetRefreshMode(FixedText(texts::kRefreshList));
        RefreshList();
    });
    QAction* refreshAll = NewAction("P_Ref_All", texts::kRefreshAll);
    connect(refreshAll, &QAction::triggered, this, [this] {
        SetRefreshMode(FixedText(texts::kRefreshAll));
        RefreshAll();
    });
    refreshMenu->addAction(refreshList);
    refreshMenu->addAction(refreshAll);
    // The menu has to be complete in its member entries before use, and its parent is the button,
    // so both are deleted together.
    SetSplitMenu(refreshButton_, refreshMenu);
    connect(refreshButton_, &QToolButton::clicked, this, [this] { ToolButton_RefreshClick(); });
}

// Stacks the row of favourites above a splitter that holds the folder tree and the filter panel.
// The returned widget has no parent yet, so the caller must place it in the window; until then a
// search by name from the window does not find the controls inside it.
QWidget* MainWindow::BuildLeftPane() {
    panelTree_ = new QWidget;
    panelTree_->setObjectName(QStringLiteral("Panel_Tree"));
    auto* layout = new QVBoxLayout(panelTree_);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);

    panelFavorite_ = new QWidget;
    panelFavorite_->setObjectName(QStringLiteral("Panel_Favorite"));
    auto* favorites = new QHBoxLayout(panelFavorite_);
    favorites->setContentsMargins(2, 2, 2, 2);
    favorites->setSpacing(1);
    auto* star = new QLabel;
    star->setObjectName(QStringLiteral("Image_Favo"));
    star->setToolTip(FixedText(texts::kFavoriteHint));
    star->setPixmap(ThemeIcon(QStyle::SP_DirLinkIcon).pixmap(16, 16));
    // A label has no signal for a double-click, hence the event filter. The star is its parent, so
    // the filter goes when the star does.
    star->installEventFilter(new DoubleClickAction(star, [this] { aboutDialog_->ShowModal(); }));
    favorites->addWidget(star);
    // The buttons are named SpButton_Favo1 to SpButton_Favo6. BuildFolderNavigation builds the
    // same names from its slots, so the count here and the size of its button array have to match.
    for (int i = 1; i <= 6; ++i) {
        // The Latin-1 bytes are a temporary that lives only to the end of this statement, so the
        // pointer is valid during the call and not after it.
        QToolButton* button =
            FlatButton(QStringLiteral("SpButton_Favo%1").arg(i).toLatin1().constData(), {});
        button->setIcon(ThemeIcon(QStyle::SP_DirIcon));
        // The button shows only an icon, so the number in the accessible name is what tells the
        // slots apart for a screen reader.
        button->setAccessibleName(FixedText(texts::kFavoriteHint) + QStringLiteral(" %1").arg(i));
        favorites->addWidget(button);
    }
    favorites->addStretch();
    layout->addWidget(panelFavorite_);
    auto* favoriteMenu = new QMenu(panelFavorite_);
    favoriteMenu->setObjectName(QStringLiteral("PMenu_Favo"));
    // Neither entry is connected here; BuildFolderNavigation finds them by name and passes them to
    // FolderNavigation.
    favoriteMenu->addAction(NewAction("P_FavoRegist", texts::kFavoriteRegister));
    favoriteMenu->addAction(NewAction("P_FavoClear", texts::kFavoriteClear));
    // With this policy Qt emits customContextMenuRequested instead of handling the menu itself.
    // The position arrives in the coordinates of the panel, whereas popup expects those of the
    // screen.
    panelFavorite_->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(panelFavorite_, &QWidget::customContextMenuRequested, this,
            [this, favoriteMenu](const QPoint& at) {
                favoriteMenu->popup(panelFavorite_->mapToGlobal(at));
            });

    auto* splitter = new QSplitter(Qt::Vertical);
    splitter->setObjectName(QStringLiteral("Splitter_Search"));
    splitter->setChildrenCollapsible(false);
    tree_ = new FolderTree(dialogs_);
    tree_->setAccessibleName(FixedText(texts::kFolderTreeName));
    tree_->setContextMenuPolicy(Qt::CustomContextMenu);
    // For a scrolling view the position refers to the viewport, so the viewport is used to convert
    // it. A click on empty space finds no node and opens no menu; otherwise the node becomes
    // current first, because the menu's caption and handlers go by the current node.
    connect(tree_, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
        if (QTreeWidgetItem* node = tree_->itemAt(at)) {
            tree_->setCurrentItem(node);
            treeMenu_->popup(tree_->viewport()->mapToGlobal(at));
        }
    });
    connect(tree_, &FolderTree::FolderChanging, this, &MainWindow::TreeViewChanging);
    splitter->addWidget(tree_);

    preview_ = new PreviewArea;
    auto* previewMenu = new QMenu(preview_);
    previewMenu->setObjectName(QStringLiteral("PMenu_Preview"));
    previewMenu->addAction(NewAction("P_Preview", texts::kPreviewSettings, false));
    previewMenu->addAction(pAutoStretch_);
    preview_->SetMenu(previewMenu);
    // The preview must exist before this line, since the filter panel takes it in its constructor.
    // The two Connect calls follow once both widgets have been created.
    filterPanel_ = new FilterPanel(preview_, splitter);
    ConnectFilterPanel();
    ConnectPreview();
    splitter->addWidget(filterPanel_);
    // Index 0 is the tree, the first widget added. It alone has a stretch factor, so it takes up
    // the extra height when the window grows.
    splitter->setStretchFactor(0, 1);
    layout->addWidget(splitter, 1);
    // At least the tree's default 150 pixels, and never narrower than the filter's captions.
    panelTree_->setMinimumWidth(std::max(150, filterPanel_->minimumSizeHint().width()));
    return panelTree_;
}

// Gathers controls made elsewhere and gives them to FolderNavigation along with callbacks into the
// window. It has to run after BuildMenus and BuildToolBar, and after the left pane has been placed
// in the window, because the controls are looked up among the window's descendants and come back
// null if they are not there.
void MainWindow::BuildFolderNavigation() {
    FolderNavigation::Hooks hooks;
    hooks.openWithoutRecording = [this](const std::string& folder) {
        // Cleared before the call so that OpenFolder runs with recording switched off. The
        // ordinary openFolder callback below leaves the flag alone.
        recordHistory_ = false;
        return OpenFolder(folder);
    };
    hooks.openFolder = [this](const std::string& folder) { return OpenFolder(folder); };
    hooks.currentFolder = [this] { return settings_.lastPath; };
    hooks.pathBoxFolder = [this] { return PathBoxText(); };
    // The values are matched by position: the two buttons, then the two actions, each with back
    // before forward. Swapping two of the same type would still compile.
    const FolderNavigation::HistoryControls history{
        Named<QToolButton>(*this, "ToolButton_BackFolder"),
        Named<QToolButton>(*this, "ToolButton_ForwardFolder"), Named<QAction>(*this, "M_FBack"),
        Named<QAction>(*this, "M_FForward")};
    FolderNavigation::FavoriteControls favorites{};
    // Slots count from 0 and button names from 1, so slot 0 receives SpButton_Favo1. The loop
    // follows the size of the array, and a slot without a matching button holds null.
    for (std::size_t slot = 0; slot < favorites.buttons.size(); ++slot) {
        favorites.buttons[slot] =
            findChild<QToolButton*>(QStringLiteral("SpButton_Favo%1").arg(slot + 1));
    }
    favorites.popup = Named<QMenu>(*this, "PMenu_Favo");
    favorites.registerEntry = Named<QAction>(*this, "P_FavoRegist");
    favorites.clearEntry = Named<QAction>(*this, "P_FavoClear");
    // The window is the parent and so deletes the object; the callbacks can rely on the window
    // pointer they captured.
    navigation_ = new FolderNavigation(std::move(hooks), history, favorites, this);
}

// Builds, from top to bottom, the path row, the file list and the command row. As with the left
// pane, the result has no parent until the caller places it.
QWidget* MainWindow::BuildCentre() {
    auto* centre = new QWidget;
    centre->setObjectName(QStringLiteral("Panel_Center"));
    auto* layout = new QVBoxLayout(centre);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);

    auto* top = new QWidget;
    top->setObjectName(QStringLiteral("Panel_ListTop"));
    auto* topLayout = new QHBoxLayout(top);
    topLayout->setContentsMargins(2, 2, 2, 0);
    topLayout->setSpacing(2);
    QToolButton* fullPath = FlatButton("SpeedButton3", FixedText(texts::kFullPath));
    editFullPath_ = new QLineEdit;
    editFullPath_->setObjectName(QStringLiteral("Edit_FullPath"));
    editFullPath_->setAccessibleName(FixedText(texts::kPathBoxName));
    QToolButton* move = FlatButton("SpeedButton_DirChange", {}, texts::kMove);
    move->setIcon(ThemeIcon(QStyle::SP_ArrowRight));
    QToolButton* selectAll = FlatButton("SpeedButton_SelectAll", FixedText(texts::kSelectAll));
    topLayout->addWidget(fullPath);
    topLayout->addWidget(editFullPath_, 1);
    topLayout->addWidget(move);
    topLayout->addWidget(selectAll);
    layout->addWidget(top);
    // Selecting the whole path along with the focus lets the next typed or pasted text replace it.
    connect(fullPath, &QToolButton::clicked, this, [this] {
        editFullPath_->setFocus();
        editFullPath_->selectAll();
    });
    // Enter in the box and the button beside it share OpenPathBox, so both treat the typed path
    // alike.
    connect(editFullPath_, &QLineEdit::returnPressed, this, [this] { OpenPathBox(); });
    connect(move, &QToolButton::clicked, this, [this] { OpenPathBox(); });
    connect(selectAll, &QToolButton::clicked, this, [this] { SelectAllRows(); });

    // The model and the view both receive the address of the window's rows_, so that member must
    // stay at its place while they are in use. The model comes first because the view is
    // constructed with it.
    model_ = new FileListModel(&rows_, this);
    list_ = new FileListView(model_, &rows_);
    list_->setAccessibleName(FixedText(texts::kFileListName));
    list_->setContextMenuPolicy(Qt::CustomContextMenu);
    // Unlike the tree's menu, this one also opens on empty space, as no row is looked up first.
    connect(list_, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { listMenu_->popup(list_->viewport()->mapToGlobal(at)); });
    connect(list_, &FileListView::RowsSelectionChanged, this, &MainWindow::ListViewSelectItem);
    connect(list_, &FileListView::KeyReleased, this, &MainWindow::ListViewKeyUp);
    connect(list_, &FileListView::MouseReleased, this, &MainWindow::ListViewMouseUp);
    connect(list_, &FileListView::ColumnClicked, this, &MainWindow::ListViewColumnClick);
    connect(list_, &FileListView::FilesDropped, this, &MainWindow::HandleDroppedFiles);
    layout->addWidget(list_, 1);

    panelCommand_ = new QWidget;
    panelCommand_->setObjectName(QStringLiteral("Panel_Command"));
    auto* commandLayout = new QHBoxLayout(panelCommand_);
    commandLayout->setContentsMargins(2, 0, 2, 2);
    commandLayout->setSpacing(2);
    checkCommands_ = new QCheckBox(FixedText(texts::kCommands));
    checkCommands_->setObjectName(QStringLiteral("CheckBox_CExchange"));
    boxCommands_ = new QComboBox;
    boxCommands_->setObjectName(QStringLiteral("CBox_CExchange"));
    boxCommands_->setAccessibleName(checkCommands_->text());
    boxCommands_->setEditable(true);
    // Pressing Enter does not add the typed text to the drop-down list, which editable combo boxes
    // do by default.
    boxCommands_->setInsertPolicy(QComboBox::NoInsert);
    boxCommands_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    QToolButton* commandHelp =
        FlatButton("SpButton_CExHelp", QStringLiteral("?"), texts::kCommandsHelpHint);
    connect(commandHelp, &QToolButton::clicked, this, [this] { OpenHelpPage(kCommandsHelpPage); });
    commandLayout->addWidget(checkCommands_);
    commandLayout->addWidget(boxCommands_, 1);
    commandLayout->addWidget(commandHelp);
    layout->addWidget(panelCommand_);
    // Both signals also fire when code changes the state or the text, not only on user input, so
    // loading a stored command runs the pass too. While typing, it runs on each change of the
    // text. They are connected after the widgets are set up, so building the row does not start a
    // pass.
    connect(checkCommands_, &QCheckBox::toggled, this, [this] { RunNewNamePass(); });
    connect(boxCommands_, &QComboBox::editTextChanged, this, [this] { RunNewNamePass(); });
    return centre;
}

}  // namespace velmor::app
