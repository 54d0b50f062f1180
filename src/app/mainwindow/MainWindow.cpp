// The main window's life: creation, the deferred start-up, the settings it applies and collects,
// and the shut-down.
#include "app/mainwindow/MainWindow.h"
#include "app/mainwindow/MainWindowHooks.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QFont>
#include <QGuiApplication>
#include <QLayout>
#include <QLineEdit>
#include <QScreen>
#include <QSplitter>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <functional>
#include <utility>

#include "app/MainWindowTexts.h"
#include "app/QtText.h"
#include "app/dialogs/AboutDialog.h"
#include "app/dialogs/DuplicateDialog.h"
#include "app/dialogs/ListRenameDialog.h"
#include "app/dialogs/OneByOneRenameDialog.h"
#include "app/dialogs/SearchProgressDialog.h"
#include "app/dialogs/TutorialWindow.h"
#include "app/dialogs/UndoConfirmDialog.h"
#include "app/dialogs/UserDialogs.h"
#include "app/filelist/FileListModel.h"
#include "app/filelist/FileListView.h"
#include "app/filelist/FilterPanel.h"
#include "app/filelist/ListingController.h"
#include "app/foldertree/FolderNavigation.h"
#include "app/foldertree/FolderTree.h"
#include "app/foldertree/GioShareConnector.h"
#include "app/mainwindow/AccessibleNames.h"
#include "app/mainwindow/StatusLine.h"
#include "app/preview/PreviewArea.h"
#include "app/renamepane/FixedListMenu.h"
#include "app/renamepane/InputHistory.h"
#include "app/renamepane/RenamePane.h"
#include "app/settings/SettingsStore.h"
#include "execute/HistorySession.h"
#include "listing/ColumnText.h"
#include "listing/NaturalOrder.h"
#include "platform/DataFiles.h"
#include "platform/Locale.h"
#include "platform/MimeDatabase.h"
#include "platform/Paths.h"
#include "platform/ProgramPaths.h"

namespace velmor::app {

namespace {

/// The least the window ever is, even where its layouts would allow less.
constexpr QSize kLeastSize(500, 400);

// Each namer has a database of its own (a database loads on first use).
std::unique_ptr<listing::FileTypeNamer> MakeTypeNamer(engine::Scheme scheme) {
    return std::make_unique<listing::FileTypeNamer>(
        std::make_shared<const platform::MimeDatabase>(platform::MimeDatabase::DefaultDataFolders(),
                                                       platform::MessagesLanguage()),
        scheme);
}

}  // namespace

MainWindow::MainWindow(const MainWindowOptions& options) : options_(options) {
    // The rest of the start-up waits for the first idle moment, once the window shows.
    idle_.Set([this] { IdleStartup(); });
    setObjectName(QStringLiteral("TActForm"));
    setWindowTitle(FixedText(texts::kTitle));
    QFont windowFont = font();
    windowFont.setPixelSize(12);
    setFont(windowFont);
    setAttribute(Qt::WA_DeleteOnClose, false);

    dialogs_ = options_.dialogs;
    if (dialogs_ == nullptr) {
        ownDialogs_ = std::make_unique<MessageBoxDialogs>(this);
        dialogs_ = ownDialogs_.get();
    }
    environment_.scheme = engine::SchemeForCodeset(platform::SystemCodeset());
    environment_.separators = platform::LocaleDateSeparators();
    SetTextScheme(environment_.scheme);
    collator_ = std::make_unique<listing::NameCollator>(environment_.scheme);
    typeNamer_ = MakeTypeNamer(environment_.scheme);

    // Regions, menus and the tool bar; rule 1 and sort key 1 are the record's defaults.
    BuildActions();
    BuildMenus();
    BuildToolBar();
    auto* central = new QWidget;
    auto* layout = new QHBoxLayout(central);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto* plastic = new QWidget;
    plastic->setObjectName(QStringLiteral("Splitter_Plastic"));
    plastic->setFixedWidth(3);
    plastic->setCursor(Qt::ArrowCursor);
    layout->addWidget(plastic);
    splitterLeft_ = new QSplitter(Qt::Horizontal);
    splitterLeft_->setObjectName(QStringLiteral("Splitter_Left"));
    splitterLeft_->setChildrenCollapsible(false);
    splitterLeft_->addWidget(BuildLeftPane());
    splitterRight_ = new QSplitter(Qt::Horizontal);
    splitterRight_->setObjectName(QStringLiteral("Splitter_Right"));
    splitterRight_->setChildrenCollapsible(false);
    splitterRight_->addWidget(BuildCentre());
    pane_ = new RenamePane;
    pane_->setMinimumWidth(160);
    splitterRight_->addWidget(pane_);
    splitterRight_->setStretchFactor(0, 1);
    splitterRight_->setStretchFactor(1, 0);
    splitterLeft_->addWidget(splitterRight_);
    splitterLeft_->setStretchFactor(0, 0);
    splitterLeft_->setStretchFactor(1, 1);
    layout->addWidget(splitterLeft_, 1);
    setCentralWidget(central);
    BuildFolderNavigation();
    tutorial_ = new TutorialWindow(this);
    statusLine_ = new StatusLine(this);
    setStatusBar(statusLine_);
    hooks_ = std::make_unique<Hooks>(this);
    BuildListOperations();
    BuildHandRenaming();
    connect(tree_, &FolderTree::RefreshRequested, this, [this] { RefreshAll(); });

    connect(pane_, &RenamePane::SettingsEdited, this, [this] { RunNewNamePass(); });
    connect(pane_, &RenamePane::RuleSelected, this, &MainWindow::RuleSelected);
    connect(pane_, &RenamePane::ExecuteRequested, this, [this] { ExecuteCommand(); });
    connect(pane_, &RenamePane::CloseRequested, this, [this] {
        pane_->hide();
        mRenameWindow_->setChecked(false);
    });
    // Every control of the window, the ones made later included, passes its keys here: the
    // shortcuts, and Enter in the command box.
    QCoreApplication::instance()->installEventFilter(this);
    // A double-click on an input box offers "クリア" and the fixed list. Changing a rule or
    // command box runs the pass through the box's own change signal; the filter box needs it run
    // here.
    const auto withFixedList = [this](std::function<void()> afterChoose) -> ClearMenuExtras {
        return [this, afterChoose](QMenu& menu, QWidget* box) {
            fixedList_->AddEntries(menu, box, afterChoose);
        };
    };
    for (const char* name :
         {"CBox_Word", "CBox_DWord", "CBox_PreChange", "CBox_PostChange", "Edit_ChangeExt"}) {
        if (auto* box = pane_->findChild<QWidget*>(QString::fromLatin1(name))) {
            InstallClearMenu(box, {}, withFixedList({}));
        }
    }
    InstallClearMenu(boxCommands_, {}, withFixedList({}));
    InstallClearMenu(
        filterPanel_->PatternBox(), [this] { RunNewNamePass(); },
        withFixedList([this] { RunNewNamePass(); }));

    connect(pane_, &RenamePane::DateHelpRequested, this, [this] { OpenHelpPage(kDateHelpPage); });

    // The places the window keeps for the whole run.
    folders_ = FindSpecialFolders();
    store_ = std::make_unique<SettingsStore>();

    // The stored settings, the "/d" start included.
    LoadSettings();
    history_ =
        std::make_unique<execute::HistorySession>(folders_.program, settings_.keepHistory, clock_);

    // Today at midnight in the timestamp rule's field.
    pane_->SetTimestampText(QDate::currentDate().toString(QStringLiteral("yyyy/MM/dd")) +
                            QStringLiteral(" 00:00"));

    SyncMenuChecks();
    BuildSecondaryWindows();
    renameServices_ = {.environment = &environment_,
                       .history = &history_->History(),
                       .messages = dialogs_,
                       .status = statusLine_,
                       .collisions = duplicateDialog_,
                       .window = hooks_.get(),
                       .clock = &clock_,
                       .collator = collator_.get(),
                       .stop = &stopping_};
    BuildListRename();
    NameUnnamedControls(*this);
    FitMinimumSize();
}

bool MainWindow::event(QEvent* event) {
    const bool handled = QMainWindow::event(event);
    // A region shown or hidden, or a control whose text grew, changes what the layouts need.
    if (event->type() == QEvent::LayoutRequest) {
        FitMinimumSize();
    }
    return handled;
}

void MainWindow::FitMinimumSize() {
    // Narrower or lower than its layouts need, the window would cut off the controls at its
    // right and bottom edges.
    setMinimumSize(layout()->totalMinimumSize().expandedTo(kLeastSize));
}

// The history needs nothing here: each change wrote it when it ended.
MainWindow::~MainWindow() {
    QCoreApplication::instance()->removeEventFilter(this);
}

const execute::ChangeHistory& MainWindow::History() const {
    return history_->History();
}

void MainWindow::BuildSecondaryWindows() {
    BuildSettingsWindow();
    duplicateDialog_ = new DuplicateDialog(this);
    aboutDialog_ = new AboutDialog(*dialogs_, this);
    if (options_.openUrl) {
        aboutDialog_->SetUrlOpener(options_.openUrl);
    }
    oneByOneRenameDialog_ = new OneByOneRenameDialog(this);
    undoConfirmDialog_ = new UndoConfirmDialog(this);
    searchProgress_ = new SearchProgressDialog(this);
    tree_->SetShareConnector(GioShareConnector(*searchProgress_));
    BuildListing();
    listRenameDialog_ = new ListRenameDialog(this);
}

void MainWindow::BuildListing() {
    ListingController::Hooks hooks;
    hooks.firstRowsShown = [this](const std::string& folder) { FirstListedRowsShown(folder); };
    hooks.rowsAppended = [this] { ShowCounts(); };
    hooks.listed = [this](const std::string& folder, const listing::ListingOutcome& outcome) {
        ShowListedRows(folder, outcome);
    };
    hooks.listAgain = [this] { RefreshList(); };
    hooks.sortKey = [this] { return sortKey_; };
    listing_ = std::make_unique<ListingController>(&rows_, model_, collator_.get(),
                                                   MakeTypeNamer(environment_.scheme),
                                                   searchProgress_, statusLine_, std::move(hooks));
}

void MainWindow::IdleStartup() {
    // Shown, the window has its frame, which must fit on the screen as well.
    KeepOnScreen();
    for (const std::function<void()>& show : std::exchange(startMessages_, {})) {
        show();
    }
    // The regular-expression library.
    environment_.regex = engine::RegexLibrary::Load(engine::RegexLibrary::DefaultFolders());
    aboutDialog_->SetRegexVersion(environment_.regex->VersionText());
    LoadPlugins();
    // The folder tree.
    MakeTree();
    // The first folder.
    if (!ApplyCommandLine()) {
        OpenFolder(folders_.documents);
    }
    tree_->ExpandSelected();
    // The fixed list of the input boxes.
    fixedList_->Load();
    // The separators at their width.
    pane_->DrawSeparators();
    // The day's history, with any change a stopped Velmor left, and the undo caption.
    { const HistoryChange change(*this); }
    SetUndoCaption();
    if (settings_.showTutorial) {
        ShowTutorial();
    }
    started_ = true;
}

bool MainWindow::ApplyCommandLine() {
    const std::string argument =
        options_.arguments.empty() ? std::string() : options_.arguments.front();
    const CommandLineTarget target = ChooseCommandLineTarget(argument);
    if (target.fromSettings) {
        return OpenFolder(settings_.startPath.empty() ? settings_.lastPath : settings_.startPath);
    }
    return OpenFolder(target.folder) || OpenFolder(platform::ParentFolder(target.folder));
}

void MainWindow::LoadSettings() {
    const bool defaults =
        !options_.arguments.empty() && IsDefaultsOption(options_.arguments.front());
    const bool firstStart = !defaults && !QFile::exists(store_->Path());
    // The window is half made here, and a message box's event loop would run the start-up on
    // it: what there is to ask or say waits for the start-up.
    if (defaults) {
        const bool cleared = store_->Clear();
        startMessages_.push_back([this, cleared] {
            OfferToRemoveAssociation(*dialogs_);
            if (!cleared) {
                ReportNotSaved(*store_, *dialogs_);
            }
        });
    }
    if (const std::optional<QString> aside = store_->SetAsideUnreadable()) {
        startMessages_.push_back([this, path = *aside] {
            dialogs_->Show(FixedText(texts::kSettingsSetAside) + path, MessageIcon::Warning);
        });
    }
    ReadStoredSettings();
    // The stored default folder is the root of the file system; a first start rather shows the
    // user's own files.
    if (firstStart) {
        settings_.lastPath = ToBytes(QDir::homePath());
    }
}

void MainWindow::ReadStoredSettings() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    const QSize available =
        screen != nullptr ? screen->availableGeometry().size() : QSize(1024, 768);
    settings_ = store_->Read(available, FirstStartSize(available));
    ApplySettings();
}

QSize MainWindow::FirstStartSize(QSize available) const {
    const AppSettings defaults;
    // The splitters' two handles and the strip at the window's left edge.
    const int edges = 2 * splitterLeft_->handleWidth() + 3;
    const int width = defaults.widthTree + list_->WidthForColumns(defaults.widthColumn) +
                      defaults.widthRename + edges;
    // As high as the list is wide enough for, on a screen 800 pixels high.
    constexpr int kFirstHeight = 720;
    return QSize(width, kFirstHeight).boundedTo(available).expandedTo(kLeastSize);
}

void MainWindow::KeepOnScreen() {
    if (windowState() != Qt::WindowNoState) {
        return;
    }
    const QScreen* screen = QGuiApplication::screenAt(geometry().center());
    if (screen == nullptr) {
        screen = QGuiApplication::primaryScreen();
    }
    if (screen == nullptr) {
        return;
    }
    // The frame counts too; it is known only once the window is shown.
    const QRect inner = geometry();
    const QRect outer = frameGeometry();
    const QMargins frame(inner.left() - outer.left(), inner.top() - outer.top(),
                         outer.right() - inner.right(), outer.bottom() - inner.bottom());
    const QRect fitted = FitIntoScreen(outer, screen->availableGeometry()).marginsRemoved(frame);
    if (fitted != inner) {
        setGeometry(fitted);
    }
}

void MainWindow::ApplySettings() {
    const AppSettings& s = settings_;
    setGeometry(s.left, s.top, s.width, s.height);
    // A geometry stored on a larger screen, or at another scale, would open partly off-screen.
    KeepOnScreen();
    if (s.windowState == WindowState::Minimised) {
        setWindowState(Qt::WindowMinimized);
    } else if (s.windowState == WindowState::Maximised) {
        setWindowState(Qt::WindowMaximized);
    } else if (s.windowState == WindowState::Normal) {
        setWindowState(Qt::WindowNoState);
    }
    splitterLeft_->setSizes({s.widthTree, std::max(1, s.width - s.widthTree)});
    splitterRight_->setSizes({std::max(1, s.width - s.widthTree - s.widthRename), s.widthRename});
    panelFavorite_->setVisible(s.visibleFavorite);
    navigation_->SetBackLimit(s.backHistoryLimit);
    navigation_->SetFavorites(s.favorites);
    tutorial_->SetStopped(!s.showTutorial);
    toolBar_->setVisible(s.visibleToolBar);
    panelTree_->setVisible(s.visibleTree);
    panelCommand_->setVisible(s.visibleCommandPanel);
    pane_->setVisible(true);
    SetListFontHeight(s.listFontSize);
    SetRefreshMode(ToQString(s.refreshMode));

    list_->SetColumnWidths(s.widthColumn);
    model_->SetShowFileIcons(s.showFileIcon);

    pane_->ShowSettings(s.rename);
    pane_->SetAutoSelect(s.autoSelect);
    pane_->SetSaveStartValue(s.saveStartValue);
    {
        const QSignalBlocker blockCheck(checkCommands_);
        const QSignalBlocker blockBox(boxCommands_);
        checkCommands_->setChecked(s.rename.commandsEnabled);
        boxCommands_->setEditText(ToQString(s.rename.commandText));
    }

    filterPanel_->ShowSettings(s);

    wordHistory_ = std::make_unique<InputHistory>(s.wordHistoryLimit, s.wordHistoryDropDownRows);
    wordHistory_->SetEntries(s.wordHistory);
    for (const char* name : {"CBox_Word", "CBox_PreChange", "CBox_PostChange"}) {
        if (auto* box = pane_->findChild<QComboBox*>(QString::fromLatin1(name))) {
            wordHistory_->Attach(box);
        }
    }
    deleteWordHistory_ =
        std::make_unique<InputHistory>(s.deleteWordHistoryLimit, s.deleteWordHistoryDropDownRows);
    deleteWordHistory_->SetEntries(s.deleteWordHistory);
    if (auto* box = pane_->findChild<QComboBox*>(QStringLiteral("CBox_DWord"))) {
        deleteWordHistory_->Attach(box);
    }
    commandHistory_ =
        std::make_unique<InputHistory>(s.commandHistoryLimit, s.commandHistoryDropDownRows);
    commandHistory_->SetEntries(s.commandHistory);
    commandHistory_->Attach(boxCommands_);
    {
        const QSignalBlocker blockBox(boxCommands_);
        boxCommands_->setEditText(ToQString(s.rename.commandText));
    }
}

void MainWindow::CollectSettings() {
    AppSettings& s = settings_;
    // The inner area, not the frame: the window manager draws the frame, whose size is known
    // only once the window is shown (and never under Wayland), so an outer size given back
    // before showing would grow or shrink the window by the frame at every start.
    if (windowState() == Qt::WindowNoState) {
        const QRect inner = geometry();
        s.left = inner.x();
        s.top = inner.y();
        s.width = inner.width();
        s.height = inner.height();
    }
    const QList<int> left = splitterLeft_->sizes();
    if (panelTree_->isVisible() && !left.isEmpty()) {
        s.widthTree = left.first();
    }
    const QList<int> right = splitterRight_->sizes();
    if (pane_->isVisible() && right.size() > 1) {
        s.widthRename = right.last();
    }
    s.visibleFavorite = !panelFavorite_->isHidden();
    s.favorites = navigation_->Favorites();
    s.showTutorial = !tutorial_->Stopped();
    s.visibleToolBar = !toolBar_->isHidden();
    s.visibleTree = !panelTree_->isHidden();
    s.visibleCommandPanel = !panelCommand_->isHidden();
    s.refreshMode = ToBytes(refreshButton_->text());
    s.widthColumn = list_->ColumnWidths();

    const std::int32_t oldIncrement = s.rename.increment;
    s.rename = pane_->Settings();
    s.rename.increment = oldIncrement;
    s.rename.commandsEnabled = checkCommands_->isChecked();
    s.rename.commandText = ToBytes(boxCommands_->currentText());
    s.autoSelect = pane_->AutoSelect();
    s.saveStartValue = pane_->SaveStartValue();

    filterPanel_->CollectSettings(s);
    s.wordHistory = wordHistory_->Entries();
    s.deleteWordHistory = deleteWordHistory_->Entries();
    s.commandHistory = commandHistory_->Entries();
}

void MainWindow::SaveSettings() {
    CollectSettings();
    const WindowState state = windowState().testFlag(Qt::WindowMinimized)   ? WindowState::Minimised
                              : windowState().testFlag(Qt::WindowMaximized) ? WindowState::Maximised
                                                                            : WindowState::Normal;
    if (!store_->Write(settings_, state, platform::ExecutablePath())) {
        ReportNotSaved(*store_, *dialogs_);
    }
}

void MainWindow::closeEvent(QCloseEvent* event) {
    if (!closing_) {
        closing_ = true;
        listing_->Cancel();
        idle_.Clear();
        list_->blockSignals(true);
        SaveSettings();
    }
    event->accept();
}

void MainWindow::StopOnSignal() {
    listing_->StopSearch();
    stopping_ = true;
    idle_.Clear();
    // Loops opened while the calls under them unwind return at once too, so that no question
    // waits for an answer that will not come.
    QCoreApplication::exit(0);
}

QMenu* MainWindow::createPopupMenu() {
    return nullptr;
}

void MainWindow::ShowTutorial() {
    // Beside the window, right or left where the screen has room, so that it hides none of what
    // it talks about.
    tutorial_->adjustSize();
    const QRect frame = frameGeometry();
    const QRect screen = this->screen() != nullptr ? this->screen()->availableGeometry() : frame;
    const int width = tutorial_->frameGeometry().width();
    const int right = frame.right() + 8;
    const int left = frame.left() - 8 - width;
    tutorial_->move(right + width <= screen.right() || left < screen.left() ? right : left,
                    frame.top());
    tutorial_->ShowFromStart();
}

void MainWindow::ResetSettings() {
    if (!DeleteStoredSettings(*store_, *dialogs_) || !store_->WriteTutorialFlag()) {
        ReportNotSaved(*store_, *dialogs_);
    }
    ReadStoredSettings();
    SyncMenuChecks();
    RefreshList();
    // The window has its default size again: the selected folder comes back into view.
    tree_->ShowSelected();
}

void MainWindow::SyncMenuChecks() {
    mFolderTree_->setChecked(!panelTree_->isHidden());
    mFavorite_->setChecked(!panelFavorite_->isHidden());
    mRenameWindow_->setChecked(!pane_->isHidden());
    mToolButton_->setChecked(!toolBar_->isHidden());
    mCExCommand_->setChecked(!panelCommand_->isHidden());
    pCaretOnOff_->setChecked(settings_.moveCaret);
    pAutoStretch_->setChecked(settings_.picStretch);
    mShowFolder_->setChecked(settings_.showFolder);
    filterPanel_->ShowFolderRows(settings_.showFolder);
    mSize_->setChecked(settings_.fileSizeByte);
    mTime_->setChecked(settings_.timeSecond);
}

void MainWindow::IdleNamesAndPreview() {
    if (list_->SelectedCount() > 0) {
        RunNewNamePass();
    }
}

void MainWindow::IdlePreview() {
    RefreshPreview();
}

}  // namespace velmor::app
