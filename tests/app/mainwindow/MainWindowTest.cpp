// The main window driven as a user drives it: started on a folder made for the test, a rule
// chosen, the preview read, the files renamed on disk and brought back.
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QRadioButton>
#include <QScreen>
#include <QScrollBar>
#include <QSettings>
#include <QSpinBox>
#include <QSplitter>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidgetItemIterator>
#include <QUrl>
#include <algorithm>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <utility>

#include "app/filelist/FileListView.h"
#include "app/foldertree/FolderTree.h"
#include "app/mainwindow/MainWindow.h"
#include "app/mainwindow/StatusLine.h"
#include "app/renamepane/RenamePane.h"
#include "app/settings/SettingsStore.h"
#include "app/support/DamagedSettings.h"
#include "app/support/RecordingDialogs.h"
#include "app/support/WaitFor.h"
#include "cli/CliRun.h"
#include "execute/Journal.h"
#include "platform/DataFiles.h"
#include "support/ShiftJisLocale.h"
#include "support/TempFolder.h"

namespace velmor::app {
namespace {

using testing::RecordingDialogs;
using testing::TempFolder;
using testing::WaitFor;

/// Presses button of the modal window named dialog as soon as it shows; with an owner, only
/// while the owner lives.
void PressInNextDialog(const QString& dialog, const QString& button, QObject* owner = nullptr) {
    // The timer has to be armed before the action that opens the dialog, since a modal dialog
    // keeps its caller waiting inside a nested event loop. A timer that is already running still
    // gets its turn in that loop, looks every 20 ms for the dialog, and presses the button from
    // there.
    auto* timer = new QTimer(owner);
    timer->setInterval(20);
    QObject::connect(timer, &QTimer::timeout, [timer, dialog, button] {
        QWidget* modal = QApplication::activeModalWidget();
        if (modal != nullptr && modal->objectName() == dialog) {
            // Stopped before the click, because the click can run further events and a second tick
            // could press again in another dialog. The timer is released with deleteLater and not
            // delete, as this code runs inside its own timeout signal.
            timer->stop();
            timer->deleteLater();
            modal->findChild<QAbstractButton*>(button)->click();
        }
    });
    timer->start();
}

// Looks at the disk and not at the window's rows, so a test sees what a command really did. Links
// are followed, so a link whose target is gone counts as missing. The path is taken as raw bytes,
// and a relative one is resolved against the test's working directory.
bool Exists(const std::string& path) {
    return std::filesystem::exists(path);
}

// Starts windows on a private folder with recorded dialogs. The window is a local of the test body
// and holds a pointer to dialogs_, so the fixture's members outlive it. Several windows may be
// started one after the other in a test; they then share the settings file and the history, which
// is how restarts are played out.
class MainWindowTest : public ::testing::Test {
  protected:
    // Takes text and hands it on as UTF-8 bytes. A folder name that is not valid UTF-8 cannot be
    // carried by a QString unharmed, so tests with such names call StartWithBytes directly.
    std::unique_ptr<MainWindow> Start(const QStringList& arguments) {
        std::vector<std::string> bytes;
        for (const QString& argument : arguments) {
            bytes.push_back(argument.toStdString());
        }
        return StartWithBytes(std::move(bytes));
    }
    // Returns only once the window reports that its start-up is over, so the caller can read the
    // rows at once. The start-up runs from the event loop after the window is shown, hence the
    // wait. The check is an EXPECT because a fatal assertion cannot be used in a function that
    // returns a value.
    std::unique_ptr<MainWindow> StartWithBytes(std::vector<std::string> arguments) {
        auto form =
            std::make_unique<MainWindow>(MainWindowOptions{std::move(arguments), &dialogs_});
        form->show();
        EXPECT_TRUE(WaitFor([&] { return form->Started(); }));
        return form;
    }

    // Looks a child up by object name and type together: a widget of the right name but another
    // class is not found. A miss is reported with the name before null is returned, so the log
    // tells which control was asked for even when the test then stops.
    template <typename T>
    static T* Find(MainWindow& form, const char* name) {
        T* found = form.findChild<T*>(QString::fromLatin1(name));
        EXPECT_NE(found, nullptr) << name;
        return found;
    }

    // Finds the radio button by the rule code in its "Tag" property, so the tests do not depend on
    // captions or on the order of the buttons. A property that is not set reads as 0, so 0 is no
    // code to ask for. In these tests, code 11 puts the word before the name, code 14 turns a.txt
    // into A.txt, and code 1 numbers the files.
    static QRadioButton* RuleButton(MainWindow& form, int ruleCode) {
        for (QRadioButton* radio : form.findChildren<QRadioButton*>()) {
            if (radio->property("Tag").toInt() == ruleCode) {
                return radio;
            }
        }
        ADD_FAILURE() << "no radio button for rule " << ruleCode;
        return nullptr;
    }

    static QString StatusText(MainWindow& form) {
        return Find<StatusLine>(form, "StatusBar")->Text();
    }

    /// The window on IMG_1.jpg and IMG_2.jpg, both selected and named by the pane's rule.
    std::unique_ptr<MainWindow> StartOnTwoImages() {
        // With fresh settings the pane's rule is the sequence, so the two files become 001.jpg and
        // 002.jpg. The tests of the command chain use these names to tell whether a preview came
        // from the pane or from the chain.
        folder_.MakeFile("IMG_1.jpg");
        folder_.MakeFile("IMG_2.jpg");
        auto form = Start({QString::fromStdString(folder_.Path())});
        Find<QAbstractButton>(*form, "SpeedButton_SelectAll")->click();
        // The second row gets a new name only after it is selected, so waiting for 002.jpg shows
        // that the selection has reached both rows and that the preview is complete.
        EXPECT_TRUE(WaitFor([&] { return form->Rows()[1].newName == "002.jpg"; }));
        return form;
    }

    // Each test starts like a first start: no settings, no history of the day.
    void SetUp() override {
        // Neither call minds that there is nothing to remove. remove_all also takes away a plain
        // file standing where the data folder belongs, which one of the tests leaves behind.
        // Without this step a stored rule, word or undo record would leak from one test into the
        // next.
        QFile::remove(SettingsFilePath());
        std::filesystem::remove_all(platform::UserDataFolder());
    }

    // Stands in for the message boxes: it keeps the texts for the test to read and gives the
    // answers set beforehand, so no box has to be clicked away. The rename and undo dialogs are
    // real windows and are handled by PressInNextDialog instead.
    RecordingDialogs dialogs_;
    TempFolder folder_;
};

// The full round trip: type a word, select, read the preview, execute, undo. Each stage is checked
// in the window and on the disk, so a window that only looks right does not pass.
TEST_F(MainWindowTest, RenamesWithThePreviewAndUndoesIt) {
    folder_.MakeFile("a.txt");
    folder_.MakeFile("b.txt");
    folder_.MakeFile("c.txt");
    auto form = Start({QString::fromStdString(folder_.Path())});
    ASSERT_EQ(form->ListedFolder(), folder_.Path());
    ASSERT_EQ(form->Rows().size(), 3u);
    EXPECT_EQ(Find<QLineEdit>(*form, "Edit_FullPath")->text().toStdString(), folder_.Path());

    RuleButton(*form, 11)->click();
    QComboBox* word = Find<QComboBox>(*form, "CBox_Word");
    word->setFocus();
    QTest::keyClicks(word->lineEdit(), QStringLiteral("n_"));
    // keyClicks sends its characters as Latin-1 keys, so 新 cannot be typed that way. insert puts
    // it at the cursor, behind the typed n_, which gives n_新_ as a person would get it through an
    // input method.
    word->lineEdit()->insert(QStringLiteral("新_"));
    Find<QAbstractButton>(*form, "SpeedButton_SelectAll")->click();
    // The preview follows the input through the event loop, so the test waits for the last row;
    // the check of row 0 in the model below then finds its name already computed.
    ASSERT_TRUE(WaitFor([&] { return form->Rows()[2].newName == "n_新_c.txt"; }));
    auto* list = Find<FileListView>(*form, "ListView");
    // Reads the name as the list displays it, from column 1 of the model, and not from the
    // window's rows, so the two are known to agree.
    EXPECT_EQ(list->model()->index(0, 1).data().toString(), QStringLiteral("n_新_a.txt"));
    EXPECT_EQ(StatusText(*form), QStringLiteral("全 3 File : Selected 3 File"));

    Find<QAbstractButton>(*form, "BitBtn_Execute")->click();
    for (const char* name : {"n_新_a.txt", "n_新_b.txt", "n_新_c.txt"}) {
        EXPECT_TRUE(Exists(folder_.Path() + "/" + name)) << name;
    }
    EXPECT_FALSE(Exists(folder_.Path() + "/a.txt"));
    // One run makes one record, however many files it renames: three files here, depth 1. The
    // number on the undo button is this depth.
    EXPECT_EQ(form->History().Depth(), 1u);
    EXPECT_EQ(Find<QToolButton>(*form, "ToolButton_Return")->text(), QStringLiteral("戻す(1)"));
    EXPECT_EQ(form->Rows()[0].name, "n_新_a.txt");

    // Undo asks for confirmation in a modal dialog and trigger() does not return until it is
    // closed, so the press has to be arranged first. By the next line the files are back already
    // and no wait is needed.
    PressInNextDialog(QStringLiteral("TRetForm"), QStringLiteral("BitBtn_OK"));
    form->findChild<QAction*>(QStringLiteral("M_Return"))->trigger();
    for (const char* name : {"a.txt", "b.txt", "c.txt"}) {
        EXPECT_TRUE(Exists(folder_.Path() + "/" + name)) << name;
    }
    EXPECT_EQ(form->History().Depth(), 0u);
    EXPECT_EQ(Find<QToolButton>(*form, "ToolButton_Return")->text(), QStringLiteral("戻す(0)"));
    EXPECT_EQ(dialogs_.MessageTexts().last(), QStringLiteral("3/3 個の復元に成功しました。"));
}

// Where the keys go is plain to see: the tree or the list with the focus has a frame in the
// highlight colour, the other none.
TEST_F(MainWindowTest, TheTreeOrTheListWithTheFocusShowsAFrame) {
    folder_.MakeFile("a.txt");
    auto form = Start({QString::fromStdString(folder_.Path())});
    form->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    auto* list = Find<FileListView>(*form, "ListView");
    auto* tree = Find<FolderTree>(*form, "TreeView");
    // Grabs the viewport as an image and compares its corner pixels with the palette's highlight
    // colour, so the test checks what is drawn and not a property that says a frame is wanted.
    auto framed = [](QAbstractScrollArea* view) {
        const QImage picture = view->viewport()->grab().toImage();
        const QColor highlight = view->palette().color(QPalette::Highlight);
        // All four corners: a selected row reaches two of them at most.
        const int right = picture.width() - 1;
        const int bottom = picture.height() - 1;
        return picture.pixelColor(0, 0) == highlight && picture.pixelColor(right, 0) == highlight &&
               picture.pixelColor(0, bottom) == highlight &&
               picture.pixelColor(right, bottom) == highlight;
    };
    // The focus goes to the list first and to the tree second, so each view is looked at both with
    // the focus and without it. A frame that is drawn but never taken away would fail in the
    // second round.
    for (QAbstractScrollArea* focused :
         {static_cast<QAbstractScrollArea*>(list), static_cast<QAbstractScrollArea*>(tree)}) {
        focused->setFocus();
        ASSERT_TRUE(WaitFor([&] { return focused->hasFocus(); }));
        testing::Settle();
        EXPECT_TRUE(framed(focused)) << focused->objectName().toStdString();
        QAbstractScrollArea* other = focused == list ? static_cast<QAbstractScrollArea*>(tree)
                                                     : static_cast<QAbstractScrollArea*>(list);
        EXPECT_FALSE(framed(other)) << other->objectName().toStdString();
    }
}

// A preview area made large stays as large at the next start.
TEST_F(MainWindowTest, ALargePreviewAreaKeepsItsSizeAcrossAStart) {
    folder_.MakeFile("a.txt");
    {
        // The store lives in its own block because QSettings writes its changes out when it is
        // destroyed at the latest. The file is then complete before the window reads it.
        QSettings store(SettingsFilePath(), QSettings::IniFormat);
        store.setValue(QStringLiteral("System/Width"), 1000);
        store.setValue(QStringLiteral("System/Height"), 700);
        store.setValue(QStringLiteral("View/Preview"), 1);
        // Both heights are stored and differ on purpose: the splitter must come up at 420, the
        // value of View/Height, and not at the 300 of View/PreviewHeight.
        store.setValue(QStringLiteral("View/Height"), 420);
        store.setValue(QStringLiteral("View/PreviewHeight"), 300);
    }
    auto form = Start({QString::fromStdString(folder_.Path())});
    auto* splitter = Find<QSplitter>(*form, "Splitter_Search");
    // A splitter reports no useful sizes before its first layout, so the test waits for a height
    // above zero and then lets the window settle before it compares the exact value.
    ASSERT_TRUE(WaitFor([&] { return splitter->sizes().value(1) > 0; }));
    testing::Settle();
    EXPECT_EQ(splitter->sizes().value(1), 420);
    // The panel's own controls take the rest of its height.
    EXPECT_GT(Find<QWidget>(*form, "Panel_Preview")->height(), 250);
}

// A text box has an undo of its own on Ctrl+Z. The window's undo must win over it, while keys that
// the window does not use must still reach the box.
TEST_F(MainWindowTest, CtrlZInATextBoxUndoesTheRenameAndTheBoxKeepsItsOtherKeys) {
    folder_.MakeFile("a.txt");
    auto form = Start({QString::fromStdString(folder_.Path())});
    form->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    RuleButton(*form, 11)->click();
    QComboBox* word = Find<QComboBox>(*form, "CBox_Word");
    word->setFocus();
    QTest::keyClicks(word->lineEdit(), QStringLiteral("n_"));
    Find<QAbstractButton>(*form, "SpeedButton_SelectAll")->click();
    ASSERT_TRUE(WaitFor([&] { return form->Rows()[0].newName == "n_a.txt"; }));
    // Pressing the select button may have moved the focus, so it is put back into the box: the key
    // below has to start from a text box that is being edited.
    word->setFocus();
    // Shift+Enter typed in the box executes the rename. The file is checked right after the key,
    // since the run is finished when the key has been handled.
    QTest::keyClick(word->lineEdit(), Qt::Key_Return, Qt::ShiftModifier);
    ASSERT_TRUE(Exists(folder_.Path() + "/n_a.txt"));

    // Tied to the window: if the box took Ctrl+Z for itself, no dialog would open, and an unowned
    // timer would go on ticking and press OK in a later test's dialog.
    PressInNextDialog(QStringLiteral("TRetForm"), QStringLiteral("BitBtn_OK"), form.get());
    QTest::keyClick(word->lineEdit(), Qt::Key_Z, Qt::ControlModifier);
    EXPECT_TRUE(Exists(folder_.Path() + "/a.txt"));
    EXPECT_FALSE(Exists(folder_.Path() + "/n_a.txt"));
    EXPECT_EQ(form->History().Depth(), 0u);
    // The box still reads n_: its own undo, which would have taken the typed text back, did not
    // run as well.
    EXPECT_EQ(word->currentText(), QStringLiteral("n_"));

    // A key no command claims still edits the box.
    QTest::keyClick(word->lineEdit(), Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(word->lineEdit()->selectedText(), QStringLiteral("n_"));
}

// The contents "one" and "two" are what proves the swap. After it the folder holds the same two
// names as before, so looking for the names alone would pass even if nothing had been done.
TEST_F(MainWindowTest, ASwapGoesThroughTemporaryNames) {
    folder_.MakeFile("1.txt", 0, "one");
    folder_.MakeFile("2.txt", 0, "two");
    auto form = Start({QString::fromStdString(folder_.Path())});
    // Sorted by name descending, sequence numbers from 1 swap the two names.
    auto* list = Find<FileListView>(*form, "ListView");
    // Plays a click on the heading of the first column. The list is sorted by it ascending after
    // the start, so the click turns it round, and the sort key becomes -1.
    emit list->ColumnClicked(0);
    EXPECT_EQ(form->SortKey(), -1);
    EXPECT_EQ(form->Rows()[0].name, "2.txt");
    RuleButton(*form, 1)->click();
    QComboBox* layout = Find<QComboBox>(*form, "CBox_WN");
    layout->setCurrentIndex(0);
    // One digit gives 1 and 2 in place of 001 and 002. With the rows in descending order 2.txt is
    // numbered first and gets 1.txt, and 1.txt gets 2.txt, so each target is still taken by the
    // other file.
    Find<QSpinBox>(*form, "CSpin_Figure")->setValue(1);
    form->SelectAllRows();
    ASSERT_TRUE(WaitFor([&] { return form->Rows()[0].newName == "1.txt"; }));
    EXPECT_EQ(form->Rows()[1].newName, "2.txt");

    form->ExecuteCommand();
    std::string text;
    std::ifstream(folder_.Path() + "/1.txt") >> text;
    EXPECT_EQ(text, "two");
    ASSERT_EQ(form->History().Depth(), 1u);
    const auto& record = form->History().Top();
    ASSERT_EQ(record.lines.size(), 2u);
    // 2.txt cannot go straight to 1.txt while that file exists, so the first file takes a name in
    // between. The record has to hold that name for the first line; the two final names alone do
    // not describe the steps taken.
    EXPECT_FALSE(record.lines[0].tempName.empty());
}

// A folder row found in a subfolder: its own node follows it, not the listed folder's child of
// the same name.
TEST_F(MainWindowTest, ARunOverATreeRenamesTheNodeOfTheFolderItRenamed) {
    // Two folders called album at different depths: a lookup by label alone would find the wrong
    // one, and that is the mistake this test is there to catch.
    folder_.MakeFile("album/a.jpg");
    folder_.MakeFile("sub/album/b.jpg");
    const std::string top = folder_.Path();
    auto form = Start({QString::fromStdString(top)});
    auto* tree = Find<FolderTree>(*form, "TreeView");
    // Each tree item carries, under UserRole, an index into Records(), and the path is read from
    // there. The search starts afresh at each call, so the test holds no item across a rename that
    // may change the tree.
    auto nodeOf = [tree](const std::string& path) -> QTreeWidgetItem* {
        for (QTreeWidgetItemIterator it(tree); *it != nullptr; ++it) {
            if (tree->Records()[(*it)->data(0, Qt::UserRole).toULongLong()].path == path) {
                return *it;
            }
        }
        return nullptr;
    };
    ASSERT_NE(nodeOf(top + "/sub"), nullptr);
    // The node of the folder two levels down is looked for only after its parent is expanded. The
    // check that follows makes sure that it exists before the rename, as otherwise there would be
    // no node to follow the folder.
    nodeOf(top + "/sub")->setExpanded(true);
    ASSERT_NE(nodeOf(top + "/sub/album"), nullptr);
    Find<QCheckBox>(*form, "CheckBox_LowDir")->click();
    // With subfolders included there are five rows: album, sub, album/a.jpg, sub/album and
    // sub/album/b.jpg. Waiting for the full count keeps the search for the row from starting on a
    // partial list.
    ASSERT_TRUE(WaitFor([&] { return form->Rows().size() == 5u; }));

    RuleButton(*form, 11)->click();
    Find<QComboBox>(*form, "CBox_Word")->setEditText(QStringLiteral("x_"));
    // A reference to the window's own rows and not a copy. The iterator found below points into
    // the same vector, so the wait can watch newName change, and the last check reads the rows as
    // they are after the run.
    const auto& rows = form->Rows();
    const auto album = std::find_if(rows.begin(), rows.end(), [](const FileEntry& row) {
        return row.relativePath == "/sub" && row.name == "album";
    });
    ASSERT_NE(album, rows.end());
    auto* list = Find<FileListView>(*form, "ListView");
    // ClearAndSelect drops the row selected after listing, and Rows extends the selection over the
    // whole line. Only sub/album is then in the run; with the other album selected too, the test
    // could not tell the nodes apart.
    list->selectionModel()->select(list->model()->index(static_cast<int>(album - rows.begin()), 0),
                                   QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    ASSERT_TRUE(WaitFor([&] { return album->newName == "x_album"; }));

    form->ExecuteCommand();
    ASSERT_TRUE(Exists(top + "/sub/x_album/b.jpg"));
    // The listed folder's own album must keep its node and its label, while the node under sub
    // must have moved to the new path with the new label, leaving nothing at the old path.
    ASSERT_NE(nodeOf(top + "/album"), nullptr);
    EXPECT_EQ(nodeOf(top + "/album")->text(0), QStringLiteral("album"));
    ASSERT_NE(nodeOf(top + "/sub/x_album"), nullptr);
    EXPECT_EQ(nodeOf(top + "/sub/x_album")->text(0), QStringLiteral("x_album"));
    EXPECT_EQ(nodeOf(top + "/sub/album"), nullptr);
    // The row below it shows where it is now.
    EXPECT_TRUE(std::any_of(rows.begin(), rows.end(), [](const FileEntry& row) {
        return row.relativePath == "/sub/x_album" && row.name == "b.jpg";
    }));
}

// Rules 91 and 92 change times and permissions and leave names alone. ExecuteCommand is the same
// entry as for a rename; the chosen rule decides what it does.
TEST_F(MainWindowTest, ExecuteStampsAndSetsTheSelectedEntriesWithTheEtcRules) {
    folder_.MakeFile("a.txt");
    folder_.MakeFile("b.txt");
    auto form = Start({QString::fromStdString(folder_.Path())});
    Find<QAbstractButton>(*form, "SpeedButton_SelectAll")->click();
    RuleButton(*form, 91)->click();
    Find<QLineEdit>(*form, "Edit_TimeStamp")->setText(QStringLiteral("2002/03/30 17:30"));
    form->ExecuteCommand();
    EXPECT_EQ(form->Rows()[0].modified, "2002/03/30 17:30");
    // The second row is compared only up to the tens of minutes, so a time a few minutes later,
    // such as 17:31, passes too. The first row has to carry the given time exactly.
    EXPECT_TRUE(form->Rows()[1].modified.View().starts_with("2002/03/30 17:3"));
    ASSERT_FALSE(dialogs_.MessageTexts().isEmpty());
    EXPECT_TRUE(dialogs_.MessageTexts().last().startsWith(QStringLiteral("2 ")));

    RuleButton(*form, 92)->click();
    Find<QCheckBox>(*form, "CheckBox_ReadOnly")->setCheckState(Qt::Checked);
    form->ExecuteCommand();
    for (const char* name : {"/a.txt", "/b.txt"}) {
        // Read-only means here that the owner's write bit is gone. The permissions are read from
        // the disk, and masking leaves the other bits out of the comparison.
        EXPECT_EQ(std::filesystem::status(folder_.Path() + name).permissions() &
                      std::filesystem::perms::owner_write,
                  std::filesystem::perms::none);
    }
}

// The word x turns a.txt into xa.txt, a name that another file already has. Unlike in the swap,
// that file is not part of the run, so it will not make room.
TEST_F(MainWindowTest, ACollisionWithAnotherFileOpensTheDialogAndRenamesNothing) {
    folder_.MakeFile("a.txt");
    folder_.MakeFile("xa.txt");
    auto form = Start({QString::fromStdString(folder_.Path())});
    ASSERT_TRUE(form->Rows()[0].selected);  // the first row is selected after listing
    RuleButton(*form, 11)->click();
    QComboBox* word = Find<QComboBox>(*form, "CBox_Word");
    word->setEditText(QStringLiteral("x"));
    ASSERT_TRUE(WaitFor([&] { return form->Rows()[0].newName == "xa.txt"; }));

    // Makes sure that xa.txt stays outside the run. If it were selected it would be renamed to
    // xxa.txt, its old name would become free, and there would be no collision to report.
    ASSERT_FALSE(form->Rows()[1].selected);
    PressInNextDialog(QStringLiteral("TErrForm"), QStringLiteral("BitBtn_Cancel"));
    form->ExecuteCommand();
    EXPECT_TRUE(Exists(folder_.Path() + "/a.txt"));
    EXPECT_TRUE(Exists(folder_.Path() + "/xa.txt"));
    // A run cancelled in the dialog leaves no record either, so a later undo does not offer to
    // take back something that was never done.
    EXPECT_EQ(form->History().Depth(), 0u);
}

// Three starts on the same settings file: the first changes the rule and the word, the second must
// find them again, and the third is told by /d to ignore them.
TEST_F(MainWindowTest, SettingsSurviveARestartAndSlashDStartsFromTheDefaults) {
    {
        auto form = Start({QString::fromStdString(folder_.Path())});
        // A first start: the defaults, the window as wide as the screen (800 x 800) allows for
        // every column, and 720 high.
        EXPECT_EQ(form->height(), 720);
        EXPECT_TRUE(
            QGuiApplication::primaryScreen()->availableGeometry().contains(form->frameGeometry()));
        RuleButton(*form, 14)->click();
        Find<QComboBox>(*form, "CBox_Word")->setEditText(QStringLiteral("kept"));
        // Closed explicitly and not just destroyed: what the next window reads is what this one
        // stored when it was closed.
        form->close();
    }
    {
        auto form = Start({});
        EXPECT_TRUE(RuleButton(*form, 14)->isChecked());
        EXPECT_EQ(Find<QComboBox>(*form, "CBox_Word")->currentText(), QStringLiteral("kept"));
        // No argument: LastPath, the folder shown when the window closed.
        EXPECT_EQ(form->ListedFolder(), folder_.Path());
        form->close();
    }
    {
        auto form = Start({QStringLiteral("/d")});
        EXPECT_TRUE(RuleButton(*form, 1)->isChecked());
        EXPECT_EQ(Find<QComboBox>(*form, "CBox_Word")->currentText(), QString());
        // With /d the window lists the root folder. That differs from a start without arguments
        // and without settings, which opens the home folder.
        EXPECT_EQ(form->ListedFolder(), "/");
    }
}

// Two inputs that are not folders: an existing file opens the folder it lies in without complaint,
// and a missing path opens its parent and says which path could not be opened.
TEST_F(MainWindowTest, CommandLineFallsBackToTheParentOfAMissingPath) {
    folder_.MakeFile("sub/file.txt");
    {
        auto form = Start({QString::fromStdString(folder_.Path() + "/sub/file.txt")});
        EXPECT_EQ(form->ListedFolder(), folder_.Path() + "/sub");
    }
    {
        auto form = Start({QString::fromStdString(folder_.Path() + "/sub/gone")});
        EXPECT_EQ(form->ListedFolder(), folder_.Path() + "/sub");
        EXPECT_EQ(dialogs_.MessageTexts().last(),
                  QStringLiteral("展開出来ないディレクトリ ") +
                      QString::fromStdString(folder_.Path() + "/sub/gone"));
    }
}

// The history lives on disk and not in the window, so a second window can take back what the first
// one did.
TEST_F(MainWindowTest, TheDaysHistoryIsUndoneAfterARestart) {
    folder_.MakeFile("a.txt");
    {
        auto form = Start({QString::fromStdString(folder_.Path())});
        RuleButton(*form, 11)->click();
        Find<QComboBox>(*form, "CBox_Word")->setEditText(QStringLiteral("1_"));
        form->ExecuteCommand();
        // The row stays selected after a run and carries its new name, so the second run works on
        // 1_a.txt without another selection and makes 2_1_a.txt.
        Find<QComboBox>(*form, "CBox_Word")->setEditText(QStringLiteral("2_"));
        form->ExecuteCommand();
        ASSERT_TRUE(Exists(folder_.Path() + "/2_1_a.txt"));
        form->close();
    }
    auto form = Start({QString::fromStdString(folder_.Path())});
    EXPECT_EQ(Find<QToolButton>(*form, "ToolButton_Return")->text(), QStringLiteral("戻す(2)"));
    PressInNextDialog(QStringLiteral("TRetForm"), QStringLiteral("BitBtn_OK"));
    // Undo takes the newest record first: 2_1_a.txt goes back to 1_a.txt and not to a.txt. The
    // older record remains, which is why the button then shows 1.
    form->UndoLastChange();
    EXPECT_TRUE(Exists(folder_.Path() + "/1_a.txt"));
    EXPECT_EQ(Find<QToolButton>(*form, "ToolButton_Return")->text(), QStringLiteral("戻す(1)"));
}

// velmor-cli shares the window's data folder through the environment the tests set.
TEST_F(MainWindowTest, ARenameByVelmorCliBetweenTwoRunsKeepsItsRecord) {
    folder_.MakeFile("a.txt");
    TempFolder other;
    other.MakeFile("b.txt");
    TempFolder scratch;
    auto form = Start({QString::fromStdString(folder_.Path())});
    RuleButton(*form, 11)->click();
    auto* word = Find<QComboBox>(*form, "CBox_Word");
    word->setEditText(QStringLiteral("1_"));
    form->ExecuteCommand();
    const auto cli = velmor::testing::RunCli(
        {"rename", "--rule", "11", "--word", "x_", other.Path()}, scratch.Path());
    ASSERT_EQ(cli.status, 0) << cli.err;
    word->setEditText(QStringLiteral("2_"));
    form->ExecuteCommand();
    ASSERT_TRUE(Exists(folder_.Path() + "/2_1_a.txt"));
    auto* undo = Find<QToolButton>(*form, "ToolButton_Return");
    // Three records: the window's 1_, the command line's x_ and the window's 2_. A window that
    // wrote back only the records it knew itself would show 2 here.
    EXPECT_EQ(undo->text(), QStringLiteral("戻す(3)"));

    // While the window is open, velmor-cli reads every record, the window's newest first.
    EXPECT_EQ(velmor::testing::RunCli({"history"}, scratch.Path()).out,
              folder_.Path() + "\n/\t1_a.txt\t\t2_1_a.txt\n!\n" + other.Path() +
                  "\n/\tb.txt\t\tx_b.txt\n!\n" + folder_.Path() + "\n/\ta.txt\t\t1_a.txt\n!\n");

    // The three undos run from the newest record back, and each program takes one that is its own:
    // the window 2_, the command line x_, the window 1_. Were the window still holding a stale
    // list, its second undo would pick the record the command line has already taken back.
    PressInNextDialog(QStringLiteral("TRetForm"), QStringLiteral("BitBtn_OK"));
    form->UndoLastChange();
    EXPECT_TRUE(Exists(folder_.Path() + "/1_a.txt"));
    EXPECT_EQ(velmor::testing::RunCli({"undo", "--yes"}, scratch.Path()).status, 0);
    EXPECT_TRUE(Exists(other.Path() + "/b.txt"));
    PressInNextDialog(QStringLiteral("TRetForm"), QStringLiteral("BitBtn_OK"));
    form->UndoLastChange();
    EXPECT_TRUE(Exists(folder_.Path() + "/a.txt"));
    // The count is 0 and the history printed below is empty, so an undone record is removed from
    // the shared history and not merely marked in the window.
    EXPECT_EQ(undo->text(), QStringLiteral("戻す(0)"));
    EXPECT_EQ(velmor::testing::RunCli({"history"}, scratch.Path()).out, "");
}

TEST_F(MainWindowTest, WhileAnotherVelmorChangesFilesTheWindowChangesNothing) {
    folder_.MakeFile("a.txt");
    auto form = Start({QString::fromStdString(folder_.Path())});
    RuleButton(*form, 11)->click();
    auto* word = Find<QComboBox>(*form, "CBox_Word");
    word->setEditText(QStringLiteral("1_"));
    form->ExecuteCommand();
    ASSERT_TRUE(Exists(folder_.Path() + "/1_a.txt"));

    // Plays the other program by holding the lock file in the data folder. The object lives to the
    // end of the test, so the lock is held while both commands are tried. TryLock answers 0 when
    // it got the lock.
    platform::FileLock other;
    ASSERT_EQ(other.TryLock(platform::UserDataFolder() + "/velmor.lock"), 0);
    word->setEditText(QStringLiteral("2_"));
    form->ExecuteCommand();
    // No dialog is expected here. Should one open all the same, Cancel closes it so that the test
    // does not hang, and the owner ends the waiting timer together with the window.
    PressInNextDialog(QStringLiteral("TRetForm"), QStringLiteral("BitBtn_Cancel"), form.get());
    form->UndoLastChange();
    const QString busy = QStringLiteral(
        "他の Velmor がファイルを変更中です。\n終了してからもう一度実行して下さい。");
    // The whole list is compared, so each refused command must report once, and the earlier
    // successful run must have said nothing.
    EXPECT_EQ(dialogs_.MessageTexts(), (QStringList{busy, busy}));
    EXPECT_TRUE(Exists(folder_.Path() + "/1_a.txt"));
    EXPECT_EQ(form->History().Depth(), 1u);
    EXPECT_EQ(Find<QToolButton>(*form, "ToolButton_Return")->text(), QStringLiteral("戻す(1)"));
}

// A program killed half-way cannot write its history record, but its journal is on disk. The next
// start has to turn that journal into a record that can be undone.
TEST_F(MainWindowTest, StartUpRecordsAChangeThatAKilledVelmorLeft) {
    if (!velmor::testing::CanStrace()) {
        GTEST_SKIP() << "strace is not on PATH";
    }
    folder_.MakeFile("a.txt");
    folder_.MakeFile("b.txt");
    TempFolder scratch;
    // Killed as its second rename starts: a.txt has its new name, b.txt not yet.
    velmor::testing::RunCli(
        {"rename", "--rule", "11", "--word", "k_", folder_.Path()}, scratch.Path(),
        {"", {"strace", "-f", "-o", "/dev/null", "-e", "inject=renameat2:signal=KILL:when=2"}});
    // Both files are checked first, to be sure that the kill struck between the two renames. Had
    // it come earlier or later, the rest of the test would prove nothing.
    ASSERT_TRUE(Exists(folder_.Path() + "/k_a.txt"));
    ASSERT_TRUE(Exists(folder_.Path() + "/b.txt"));

    auto form = Start({QString::fromStdString(folder_.Path())});
    EXPECT_EQ(dialogs_.MessageTexts(),
              QStringList{QStringLiteral("1 件の中断された変更処理を変更履歴に記録しました。\n"
                                         "直前の変更を戻すで元に戻せます。")});
    EXPECT_EQ(Find<QToolButton>(*form, "ToolButton_Return")->text(), QStringLiteral("戻す(1)"));
    PressInNextDialog(QStringLiteral("TRetForm"), QStringLiteral("BitBtn_OK"));
    // Undo has to put back the one file that was really renamed, k_a.txt, and leave b.txt alone,
    // although the interrupted run meant to rename that one too.
    form->UndoLastChange();
    EXPECT_TRUE(Exists(folder_.Path() + "/a.txt"));
    EXPECT_TRUE(Exists(folder_.Path() + "/b.txt"));
}

// Two failures with opposite outcomes. When the history cannot be read, nothing is renamed, since
// the change could not be recorded; when only the final record cannot be written, the rename is
// already done and must stay recoverable.
TEST_F(MainWindowTest, AHistoryThatCannotBeReadOrWrittenIsReported) {
    folder_.MakeFile("a.txt");
    TempFolder scratch;
    // A file where the data folder belongs: the history cannot be read, so nothing is renamed.
    const std::string data = platform::UserDataFolder();
    std::filesystem::create_directories(std::filesystem::path(data).parent_path());
    // A plain file at the path of the data folder makes it impossible to open anything beneath it.
    // This works for any user, while taking permissions away would not stop a test run as root.
    std::ofstream(data) << "";
    auto form = Start({QString::fromStdString(folder_.Path())});
    RuleButton(*form, 11)->click();
    Find<QComboBox>(*form, "CBox_Word")->setEditText(QStringLiteral("1_"));
    form->ExecuteCommand();
    // Two messages: one from the start-up, which already tries to read the history, and one from
    // the command that was refused.
    ASSERT_EQ(dialogs_.MessageTexts().size(), 2);
    for (const QString& text : dialogs_.MessageTexts()) {
        EXPECT_TRUE(text.startsWith(QStringLiteral("変更履歴を読み込めませんでした。")))
            << text.toStdString();
    }
    EXPECT_TRUE(Exists(folder_.Path() + "/a.txt"));

    // Today's file takes the run's journal but not its record (it may grow no further): the run
    // is done, said so, and kept in its journal, where the next Velmor finds it.
    std::filesystem::remove(data);
    // The text the run is expected to write to the day's file, of which only the length is used.
    // That length becomes the size limit, so the text has to match to the byte: one byte less and
    // the journal itself fails, some more and part of the record would fit.
    const std::string journal = std::string(execute::kHistoryFirstLine) + "*run\r\n" +
                                folder_.Path() + "\r\n/\ta.txt\t\t1_a.txt\r\n*move o t\r\n*end\r\n";
    rlimit saved{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    // Only the soft limit is lowered. The hard limit keeps its value, as an unprivileged process
    // could not raise it again afterwards.
    const rlimit limited{journal.size(), saved.rlim_max};
    // Writing past the size limit raises SIGXFSZ, which ends the process by default. Ignored, the
    // write fails with an error instead, and that is the error the window has to report.
    const auto previous = std::signal(SIGXFSZ, SIG_IGN);
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limited), 0);
    form->ExecuteCommand();
    // Limit and signal handler are put back before the checks. They hold for the whole process, so
    // otherwise other files written by the test, and the command line program started below, would
    // be under the limit as well.
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, previous);
    EXPECT_TRUE(Exists(folder_.Path() + "/1_a.txt"));
    EXPECT_TRUE(dialogs_.MessageTexts().last().startsWith(
        QStringLiteral("変更履歴を保存出来ませんでした。")));
    // Nothing was written after the journal, yet the command line lists the rename as a full
    // record, so the journal alone is enough to recover it.
    EXPECT_EQ(velmor::testing::RunCli({"history"}, scratch.Path()).out,
              folder_.Path() + "\n/\ta.txt\t\t1_a.txt\n!\n");
}

TEST_F(MainWindowTest, ARelativeVelmorHomeKeepsTheWindowFromRenaming) {
    folder_.MakeFile("a.txt");
    // The variable is needed only while the window starts and is taken away straight after, so
    // that later tests in this process do not see it. The command below is refused all the same:
    // the window goes by what it found at its start.
    setenv("VELMOR_HOME", "velmor-home", 1);
    auto form = Start({QString::fromStdString(folder_.Path())});
    unsetenv("VELMOR_HOME");
    RuleButton(*form, 11)->click();
    Find<QComboBox>(*form, "CBox_Word")->setEditText(QStringLiteral("1_"));
    form->ExecuteCommand();
    const QString refused = QStringLiteral(
        "変更履歴を読み込めませんでした。\n\nVELMOR_HOME には絶対パスを指定して下さい。");
    EXPECT_EQ(dialogs_.MessageTexts(), (QStringList{refused, refused}));
    EXPECT_TRUE(Exists(folder_.Path() + "/a.txt"));
    // A relative home must not be created under the working directory, where a start from another
    // place would look for a different history.
    EXPECT_FALSE(Exists("velmor-home"));
}

// In fast mode the new names are not computed at each change of the selection. Dragging over many
// rows would otherwise compute the names again and again; here they wait for the release of the
// button.
TEST_F(MainWindowTest, InFastModeSelectionWaitsForTheEndOfTheMouseAction) {
    {
        QSettings store(SettingsFilePath(), QSettings::IniFormat);
        // Three files are enough to reach a limit of 3, so the mode can be tested without a large
        // folder.
        store.setValue(QStringLiteral("Velmor/FlexModeLimit"), 3);
    }
    for (const char* name : {"a.txt", "b.txt", "c.txt"}) {
        folder_.MakeFile(name);
    }
    auto form = Start({QString::fromStdString(folder_.Path())});
    EXPECT_TRUE(form->FastMode());
    EXPECT_EQ(form->windowTitle(), QStringLiteral("Velmor!"));
    RuleButton(*form, 14)->click();
    EXPECT_EQ(form->Rows()[0].newName, "A.txt");
    auto* list = Find<FileListView>(*form, "ListView");
    const QRect second = list->visualRect(list->model()->index(1, 0));
    // Ctrl adds the second row to the selection. Between press and release it is selected but has
    // no new name yet, and this is the state checked before the button is let go.
    QTest::mousePress(list->viewport(), Qt::LeftButton, Qt::ControlModifier, second.center());
    EXPECT_TRUE(form->Rows()[1].selected);
    EXPECT_EQ(form->Rows()[1].newName, "");
    QTest::mouseRelease(list->viewport(), Qt::LeftButton, Qt::ControlModifier, second.center());
    EXPECT_EQ(form->Rows()[1].newName, "B.txt");
}

// The chain and the pane's rules exclude each other: switching one on decides the preview, and
// choosing a rule must also clear the chain's check box.
TEST_F(MainWindowTest, TheCommandChainAndTheRuleButtonsTakeTurns) {
    folder_.MakeFile("a.txt");
    auto form = Start({QString::fromStdString(folder_.Path())});
    auto* chain = Find<QCheckBox>(*form, "CheckBox_CExchange");
    auto* commands = Find<QComboBox>(*form, "CBox_CExchange");
    commands->setEditText(QStringLiteral("txt>doc"));
    chain->click();
    EXPECT_EQ(form->Rows()[0].newName, "a.doc");
    RuleButton(*form, 14)->click();
    EXPECT_FALSE(chain->isChecked());
    EXPECT_EQ(form->Rows()[0].newName, "A.txt");

    // Ctrl+Enter and Shift+Enter typed in the chain's box execute, and the key never reaches
    // the box. The keys go where a person's keys go: to the focused widget, once the first
    // start's tutorial is closed.
    chain->click();
    Find<QWidget>(*form, "TutorialWindow")->close();
    form->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    QTest::mouseClick(commands->lineEdit(), Qt::LeftButton);
    // The click lands on the line edit, but the focus is reported for the combo box: an editable
    // combo box is the focus proxy of its line edit. Keys sent to the line edit directly would
    // skip the way that real ones take.
    ASSERT_EQ(QApplication::focusWidget(), commands);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return, Qt::ControlModifier);
    EXPECT_TRUE(Exists(folder_.Path() + "/a.doc"));
    EXPECT_EQ(commands->currentText(), QStringLiteral("txt>doc"));
    commands->setEditText(QStringLiteral("doc>md"));
    // After the first run the row is called a.doc, so the new text doc>md matches it and gives
    // a.md. The wait makes sure that Enter acts on this preview and not on the earlier one.
    ASSERT_TRUE(WaitFor([&] { return form->Rows()[0].newName == "a.md"; }));
    // Shift let go before Enter, as people and X servers often do.
    QTest::keyPress(QApplication::focusWidget(), Qt::Key_Enter, Qt::ShiftModifier);
    // The release arrives without Shift. The command has to follow from the modifiers at the
    // press; one that looked at them at the release would take this for a plain Enter.
    QTest::keyRelease(QApplication::focusWidget(), Qt::Key_Enter, Qt::NoModifier);
    EXPECT_TRUE(Exists(folder_.Path() + "/a.md"));
}

TEST_F(MainWindowTest, TheCountsFollowTheSelectionWithTheCommandChainOn) {
    folder_.MakeFile("a.txt");
    folder_.MakeFile("b.txt");
    folder_.MakeFile("c.txt");
    auto form = Start({QString::fromStdString(folder_.Path())});
    Find<QComboBox>(*form, "CBox_CExchange")->setEditText(QStringLiteral("txt>doc"));
    Find<QCheckBox>(*form, "CheckBox_CExchange")->click();

    Find<QAbstractButton>(*form, "SpeedButton_SelectAll")->click();
    EXPECT_TRUE(WaitFor([&] { return form->Rows()[2].newName == "c.doc"; }));
    EXPECT_EQ(StatusText(*form), QStringLiteral("全 3 File : Selected 3 File"));

    auto* list = Find<FileListView>(*form, "ListView");
    // Takes one row out of the selection and leaves the others, so the count has to fall from 3 to
    // 2. The change is made through the selection model, without a mouse, and the status line must
    // follow it.
    list->selectionModel()->select(list->model()->index(1, 0),
                                   QItemSelectionModel::Deselect | QItemSelectionModel::Rows);
    EXPECT_TRUE(WaitFor(
        [&] { return StatusText(*form) == QStringLiteral("全 3 File : Selected 2 File"); }));
}

// A command with the wrong number of slashes is dropped and the others still run. The user has to
// see which one was dropped, and a chain left with no command must not fall back on the pane's
// rule.
TEST_F(MainWindowTest, ADroppedCommandLeavesTheNewNamesEmptyAndSaysWhy) {
    auto form = StartOnTwoImages();
    auto* chain = Find<QCheckBox>(*form, "CheckBox_CExchange");
    auto* commands = Find<QComboBox>(*form, "CBox_CExchange");
    const QString counts = QStringLiteral("全 2 File : Selected 2 File");

    // The missing last "/" drops the only command: the sequence rule must not take its place.
    commands->setEditText(QStringLiteral("s/IMG/photo"));
    chain->click();
    EXPECT_EQ(form->Rows()[0].newName, "");
    EXPECT_EQ(form->Rows()[1].newName, "");
    EXPECT_EQ(StatusText(*form),
              QStringLiteral("連続置換書式に誤りがあります。コマンド 1「s/IMG/photo」は / が 2 "
                             "個のため実行されません（/ は 0 個か 3 個にして下さい）。"));
    EXPECT_EQ(Find<StatusLine>(*form, "StatusBar")->Colour(), StatusLine::AlertRed());
    // The pane would still offer 001.jpg and 002.jpg. Pressing the button must use neither: with
    // empty new names there is nothing to rename and nothing to record.
    Find<QAbstractButton>(*form, "BitBtn_Execute")->click();
    EXPECT_TRUE(Exists(folder_.Path() + "/IMG_1.jpg"));
    EXPECT_TRUE(Exists(folder_.Path() + "/IMG_2.jpg"));
    EXPECT_EQ(form->History().Depth(), 0u);

    // Here only the second command is wrong: its two slashes stand in the date format. The first
    // still runs and gives pic_1.jpg, while the status line names command 2 with its text.
    commands->setEditText(QStringLiteral("IMG>pic|DT(T,yy/mm/dd)"));
    EXPECT_EQ(form->Rows()[0].newName, "pic_1.jpg");
    EXPECT_TRUE(StatusText(*form).contains(QStringLiteral("コマンド 2「DT(T,yy/mm/dd)」")))
        << StatusText(*form).toStdString();

    // Mended, the text renames, and the notice gives way to the counts.
    commands->setEditText(QStringLiteral("IMG>photo"));
    EXPECT_EQ(form->Rows()[1].newName, "photo_2.jpg");
    EXPECT_EQ(StatusText(*form), counts);
}

// Unlike a command that is dropped alone, these texts stop the whole chain. What the rows then
// show depends on the moment: empty if the chain has not named them yet, the last good names if it
// has.
TEST_F(MainWindowTest, ACommandTextThatCannotRunKeepsThePreviewAndSaysWhy) {
    auto form = StartOnTwoImages();
    auto* chain = Find<QCheckBox>(*form, "CheckBox_CExchange");
    auto* commands = Find<QComboBox>(*form, "CBox_CExchange");
    auto* status = Find<StatusLine>(*form, "StatusBar");
    // Takes both new names as they are at the moment of the call, so a single comparison covers
    // the two rows.
    auto cells = [&] {
        return std::vector<std::string>{form->Rows()[0].newName.Str(),
                                        form->Rows()[1].newName.Str()};
    };
    const std::vector<std::string> none{"", ""};
    const QString counts = QStringLiteral("全 2 File : Selected 2 File");

    // Switched on with a text that cannot run, the chain never shows the pane's rule.
    struct Case {
        const char* text;
        const char* notice;  // "": the counts
    } cases[] = {
        {"s/IMG_(/pic_/",
         "正規表現に誤りがあります。コマンド 1「s/IMG_(/pic_/」は実行されません（pattern at 5: "
         "missing closing parenthesis）。直すまで名前の変更は行いません。"},
        {"IMG>x|s/\\//_/",
         "連続置換書式に誤りがあります。コマンド 2「s/\\//_/」は / が 4 個あるため、どのコマンドも"
         "実行されません（/ は 0 個か 3 個にして下さい）。直すまで名前の変更は行いません。"},
        {"", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // Each case starts with the chain off, so that the pane's names are back in the rows. The
        // wrong text is entered before the chain is switched on: the rows must turn empty, and not
        // keep 001.jpg as if the chain had produced it.
        if (chain->isChecked()) {
            chain->click();
        }
        ASSERT_EQ(form->Rows()[0].newName, "001.jpg");
        commands->setEditText(QString::fromUtf8(c.text));
        chain->click();
        EXPECT_EQ(cells(), none);
        // The last case, an empty text, is no mistake: the names are empty as well, but the status
        // line goes on showing the counts.
        EXPECT_EQ(status->Text().toStdString(),
                  *c.notice != '\0' ? std::string(c.notice) : counts.toStdString());
    }

    // Once the chain has named the rows, a slip while editing keeps its names; Go renames
    // nothing and says why, until the text is mended.
    commands->setEditText(QStringLiteral("s/IMG_/pic_/"));
    const std::vector<std::string> named{"pic_1.jpg", "pic_2.jpg"};
    ASSERT_EQ(cells(), named);
    EXPECT_EQ(status->Text(), counts);
    commands->setEditText(QStringLiteral("s/IMG_(/pic_/"));
    EXPECT_EQ(cells(), named);
    EXPECT_TRUE(status->Text().contains(QStringLiteral("missing closing parenthesis")));
    EXPECT_EQ(status->Colour(), StatusLine::AlertRed());
    // The notice is wiped first, so that its text after the press can only come from the press
    // itself and not from the editing before it.
    status->ShowText({}, status->WindowTextColour());
    Find<QAbstractButton>(*form, "BitBtn_Execute")->click();
    EXPECT_TRUE(Exists(folder_.Path() + "/IMG_1.jpg"));
    EXPECT_EQ(form->History().Depth(), 0u);
    EXPECT_TRUE(status->Text().contains(QStringLiteral("直すまで名前の変更は行いません。")))
        << status->Text().toStdString();

    // The mended pattern catches the digit and puts it back with $1, so IMG_1.jpg becomes
    // pic_1.jpg again. The names equal those kept during the mistake, so it is the return of the
    // counts that shows the text was accepted.
    commands->setEditText(QStringLiteral("s/IMG_(\\d)/pic_$1/"));
    EXPECT_EQ(cells(), named);
    EXPECT_EQ(status->Text(), counts);
    Find<QAbstractButton>(*form, "BitBtn_Execute")->click();
    EXPECT_TRUE(Exists(folder_.Path() + "/pic_1.jpg"));
    EXPECT_TRUE(Exists(folder_.Path() + "/pic_2.jpg"));
}

// In fast mode a selected row can still be without a new name. The first press then only fills in
// the names, so that no file is renamed before its new name was on the screen.
TEST_F(MainWindowTest, AFirstGoInFastModeThatOnlyComputesTheNamesSaysSo) {
    {
        QSettings store(SettingsFilePath(), QSettings::IniFormat);
        store.setValue(QStringLiteral("Velmor/FlexModeLimit"), 2);
    }
    folder_.MakeFile("a.txt");
    folder_.MakeFile("b.txt");
    auto form = Start({QString::fromStdString(folder_.Path())});
    ASSERT_TRUE(form->FastMode());
    ASSERT_TRUE(form->Rows()[0].selected);
    // The first row is selected by the listing but has no new name, as two files reach the limit
    // of 2. This is the state in which the button must not rename yet.
    ASSERT_EQ(form->Rows()[0].newName, "");
    auto* status = Find<StatusLine>(*form, "StatusBar");

    Find<QAbstractButton>(*form, "BitBtn_Execute")->click();
    EXPECT_TRUE(Exists(folder_.Path() + "/a.txt"));
    EXPECT_EQ(form->Rows()[0].newName, "001.txt");
    EXPECT_EQ(status->Text(),
              QStringLiteral("変更後のファイル名を表示しました。確認してもう一度実行"
                             "するとファイル名を変更します。"));

    Find<QAbstractButton>(*form, "BitBtn_Execute")->click();
    EXPECT_TRUE(Exists(folder_.Path() + "/001.txt"));
    EXPECT_EQ(form->History().Depth(), 1u);
    // After the real rename the hint gives way to the counts again. Only the first row was
    // selected, so one of the two files was renamed and one record was made.
    EXPECT_EQ(status->Text(), QStringLiteral("全 2 File : Selected 1 File"));
}

// A panel and its menu entry must agree whichever of them starts the change, and a panel shown
// again must return to its old place.
TEST_F(MainWindowTest, ViewTogglesAndTheFontSizeOfTheList) {
    {
        auto form = Start({QString::fromStdString(folder_.Path())});
        auto* tree = Find<QWidget>(*form, "Panel_Tree");
        QAction* toggle = form->findChild<QAction*>(QStringLiteral("M_FolderTree"));
        ASSERT_TRUE(toggle->isChecked());
        toggle->trigger();
        EXPECT_TRUE(tree->isHidden());
        EXPECT_FALSE(toggle->isChecked());
        toggle->trigger();
        EXPECT_FALSE(tree->isHidden());
        // The tree is back between the window's edge and the list.
        EXPECT_LT(tree->mapTo(form.get(), QPoint()).x(),
                  Find<QWidget>(*form, "ListView")->mapTo(form.get(), QPoint()).x());

        auto* pane = Find<QWidget>(*form, "Panel_Rename");
        // Sends the signal the pane gives when it is to be closed. The menu entry was not touched,
        // so its check mark has to follow the pane by itself.
        emit static_cast<RenamePane*>(pane)->CloseRequested();
        EXPECT_TRUE(pane->isHidden());
        QAction* paneToggle = form->findChild<QAction*>(QStringLiteral("M_RenameWindow"));
        EXPECT_FALSE(paneToggle->isChecked());
        paneToggle->trigger();
        EXPECT_FALSE(pane->isHidden());
        EXPECT_TRUE(paneToggle->isChecked());

        form->findChild<QAction*>(QStringLiteral("M_FSize_B"))->trigger();
        form->close();
    }
    // Started without arguments after a regular close, so the font size can only come from the
    // stored settings. List and tree share it: 16 pixels in both.
    auto form = Start({});
    EXPECT_EQ(Find<QWidget>(*form, "ListView")->font().pixelSize(), 16);
    EXPECT_EQ(Find<QWidget>(*form, "TreeView")->font().pixelSize(), 16);
}

TEST_F(MainWindowTest, ADroppedFileOpensItsFolderAndSelectsItsRow) {
    folder_.MakeFile("here.txt");
    folder_.MakeFile("other/one.txt");
    folder_.MakeFile("other/Two.txt");
    auto form = Start({QString::fromStdString(folder_.Path())});
    // The first path decides: its folder is opened and its row selected, while here.txt from
    // another folder has no effect. The name is given as two.TXT and the file is called Two.txt,
    // so letter case is not a difference when the row is looked for.
    form->HandleDroppedFiles(
        {QUrl::fromLocalFile(QString::fromStdString(folder_.Path() + "/other/two.TXT")),
         QUrl::fromLocalFile(QString::fromStdString(folder_.Path() + "/here.txt"))});
    EXPECT_EQ(form->ListedFolder(), folder_.Path() + "/other");
    ASSERT_EQ(form->Rows().size(), 2u);
    EXPECT_FALSE(form->Rows()[0].selected);
    EXPECT_TRUE(form->Rows()[1].selected);

    // Names that show alike, told apart by a byte that is no text.
    folder_.MakeFile("bytes/x\xE8.txt");
    folder_.MakeFile("bytes/x\xE9.txt");
    // The dropped name differs from the file only in the case of its ending, and its byte E9 must
    // still be compared as a byte. Turned into text, E8 and E9 would both become the replacement
    // character and match both files.
    form->HandleDroppedFiles({QUrl::fromEncoded(
        "file://" + QByteArray::fromStdString(folder_.Path()) + "/bytes/x%E9.TXT")});
    std::vector<std::string> selected;
    for (const FileEntry& row : form->Rows()) {
        if (row.selected) {
            selected.push_back(row.name);
        }
    }
    EXPECT_EQ(selected, std::vector<std::string>{"x\xE9.txt"});
}

TEST_F(MainWindowTest, AFolderNameThatIsNotTextOpensFromTheCommandLineTheTreeAndADrop) {
    // Two names that show alike, both with U+FFFD: only their bytes tell them apart.
    const std::string cafe = folder_.Path() + "/caf\xE9";
    const std::string twin = folder_.Path() + "/caf\xE8";
    folder_.MakeFile("caf\xE9/inside.txt");
    folder_.MakeFile("caf\xE8/other.txt");
    // Finds the node by the bytes of its path, since the two labels look the same, and then clicks
    // it with a real mouse event. The item is scrolled into view first, as a click outside the
    // viewport would not reach it.
    const auto clickNode = [](MainWindow& form, const std::string& path) {
        auto* tree = Find<FolderTree>(form, "TreeView");
        for (QTreeWidgetItemIterator it(tree); *it != nullptr; ++it) {
            if (tree->Records()[(*it)->data(0, Qt::UserRole).toULongLong()].path == path) {
                tree->scrollToItem(*it);
                // On the label, which starts just after the icon: a deep node's row reaches
                // past the pane's right edge.
                const QRect row = tree->visualItemRect(*it);
                QTest::mouseClick(tree->viewport(), Qt::LeftButton, {},
                                  QPoint(row.left() + 24, row.center().y()));
                return;
            }
        }
        ADD_FAILURE() << "no node of " << path;
    };
    // Sends the enter and drop events to the list's viewport, so the list's own handling of a drop
    // is tested as well. The address list is given as raw bytes, which keeps %E9 exactly as a file
    // manager would send it.
    const auto drop = [](MainWindow& form, const QByteArray& uriList) {
        QMimeData data;
        data.setData(QStringLiteral("text/uri-list"), uriList);
        QWidget* viewport = Find<FileListView>(form, "ListView")->viewport();
        const QPoint point = viewport->rect().center();
        QDragEnterEvent enter(point, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(viewport, &enter);
        QDropEvent dropEvent(QPointF(point), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(viewport, &dropEvent);
    };
    const struct {
        const char* name;
        std::function<std::unique_ptr<MainWindow>()> open;
    } cases[] = {
        {"command line", [&] { return StartWithBytes({cafe}); }},
        {"tree",
         [&] {
             auto form = Start({QString::fromStdString(folder_.Path())});
             clickNode(*form, cafe);
             return form;
         }},
        {"drop of a file while its look-alike is listed",
         [&] {
             // The look-alike folder is listed first. A window that compared the displayed paths
             // would take the dropped file's folder for the one already open and stay where it is.
             auto form = StartWithBytes({twin});
             drop(*form,
                  "file://" + QByteArray::fromStdString(folder_.Path()) + "/caf%E9/inside.txt\r\n");
             return form;
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<MainWindow> form = c.open();
        EXPECT_EQ(form->ListedFolder(), cafe);
        ASSERT_EQ(form->Rows().size(), 1u);
        EXPECT_EQ(form->Rows()[0].name, "inside.txt");
        EXPECT_TRUE(form->Rows()[0].selected);
        form->close();
        // The path has to survive in the settings too, byte for byte; otherwise the next start
        // without arguments would open neither folder or the wrong one. It is read after the
        // close, when it has been stored.
        EXPECT_EQ(SettingsStore().Read({1920, 1080}).lastPath, cafe);
    }
}

TEST_F(MainWindowTest, AFolderReachedThroughALinkListsItsOwnFiles) {
    folder_.MakeFile("real/sub/s1.txt");
    folder_.MakeFile("top.txt");
    // The target is relative and is resolved from the folder that holds the link, so link and real
    // lead to the same place although their paths differ.
    std::filesystem::create_directory_symlink("real", folder_.Path() + "/link");
    const std::string sub = folder_.Path() + "/link/sub";
    const auto dropFile = [&](MainWindow& form) {
        form.HandleDroppedFiles({QUrl::fromLocalFile(QString::fromStdString(sub + "/s1.txt"))});
    };
    const struct {
        const char* name;
        std::function<std::unique_ptr<MainWindow>()> open;
    } cases[] = {
        {"folder on the command line", [&] { return StartWithBytes({sub}); }},
        {"file on the command line", [&] { return StartWithBytes({sub + "/s1.txt"}); }},
        {"drop of the file",
         [&] {
             auto form = StartWithBytes({folder_.Path()});
             dropFile(*form);
             return form;
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<MainWindow> form = c.open();
        ASSERT_EQ(form->Rows().size(), 1u);
        EXPECT_EQ(form->Rows()[0].name, "s1.txt");
        // The path box names the folder whose rows are shown.
        const std::string shown = Find<QLineEdit>(*form, "Edit_FullPath")->text().toStdString();
        // Compares the folders themselves and not their paths, so the box may show the way through
        // the link or the real one, as long as it leads to the folder whose file is listed.
        EXPECT_TRUE(std::filesystem::equivalent(shown, folder_.Path() + "/real/sub")) << shown;
        EXPECT_TRUE(dialogs_.MessageTexts().isEmpty());
    }
}

TEST_F(MainWindowTest, UnderAShiftJisLocaleAJapaneseFolderOpensFromTheCommandLineAndADrop) {
    testing::ShiftJisLocale locale;
    ASSERT_TRUE(locale.Made());
    ASSERT_TRUE(locale.Switch());
    // "ソ表" in Shift-JIS: both second bytes are 0x5C, the backslash, and the name is no UTF-8.
    const std::string japanese = folder_.Path() + "/\x83\x5c\x95\x5c";
    folder_.MakeFile("\x83\x5c\x95\x5c/inside.txt");
    folder_.MakeFile("other/o.txt");
    const struct {
        const char* name;
        std::function<std::unique_ptr<MainWindow>()> open;
    } cases[] = {
        {"command line", [&] { return StartWithBytes({japanese}); }},
        {"drop",
         [&] {
             auto form = StartWithBytes({folder_.Path() + "/other"});
             // Both second bytes are sent as %5C. Read as a backslash and taken for a separator,
             // they would cut the name in two, so the folder must be found from the decoded bytes
             // as they stand.
             form->HandleDroppedFiles({QUrl::fromEncoded(
                 "file://" + QByteArray::fromStdString(folder_.Path()) + "/%83%5C%95%5C")});
             return form;
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<MainWindow> form = c.open();
        EXPECT_EQ(form->ListedFolder(), japanese);
        ASSERT_EQ(form->Rows().size(), 1u);
        EXPECT_EQ(form->Rows()[0].name, "inside.txt");
        // On screen the name is shown as the text it has in the locale's encoding, ソ表, while
        // ListedFolder keeps the bytes. The two checks together hold the display and the path
        // apart.
        EXPECT_EQ(Find<QLineEdit>(*form, "Edit_FullPath")->text(),
                  QString::fromStdString(folder_.Path()) + QStringLiteral("/ソ表"));
        EXPECT_TRUE(dialogs_.MessageTexts().isEmpty());
    }
}

TEST_F(MainWindowTest, ARightClickOnTheBarsOpensNoMenuOfTheirOwn) {
    auto form = Start({QString::fromStdString(folder_.Path())});
    for (const char* bar : {"ToolBar", "MainMenu"}) {
        SCOPED_TRACE(bar);
        QWidget* widget = form->findChild<QWidget*>(QString::fromLatin1(bar));
        ASSERT_NE(widget, nullptr);
        // A menu that opens runs its own event loop: note it and close it.
        QString opened;
        bool looked = false;
        // Set up before the event is sent, because an opened menu would not return control until
        // it is closed. The entries are noted before closing, so a failure shows which menu came
        // up.
        QTimer::singleShot(100, form.get(), [&opened, &looked] {
            if (QWidget* popup = QApplication::activePopupWidget()) {
                for (QAction* action : popup->actions()) {
                    opened += action->text() + QLatin1Char(' ');
                }
                popup->close();
            }
            looked = true;
        });
        const QPoint at = widget->rect().bottomRight() - QPoint(4, 4);
        QContextMenuEvent click(QContextMenuEvent::Mouse, at, widget->mapToGlobal(at));
        QApplication::sendEvent(widget, &click);
        // Waits until the timer has run even when no menu opened. It refers to locals of this loop
        // pass and must not fire after they are gone.
        ASSERT_TRUE(WaitFor([&] { return looked; }));
        EXPECT_EQ(opened, QString());
    }
    EXPECT_FALSE(Find<QWidget>(*form, "ToolBar")->isHidden());
    EXPECT_TRUE(form->findChild<QAction*>(QStringLiteral("M_ToolButton"))->isChecked());
}

/// The texts a label-like widget showed each time it was painted, read through text.
class PaintedTexts : public QObject {
  public:
    // The widget must outlive this object, as the destructor calls it to take the filter away. The
    // text is read through a function because the widgets watched here share no common way to ask
    // for it.
    PaintedTexts(QWidget* widget, std::function<QString()> text)
        : widget_(widget), text_(std::move(text)) {
        widget_->installEventFilter(this);
    }
    ~PaintedTexts() override { widget_->removeEventFilter(this); }
    const QStringList& Texts() const { return texts_; }

  protected:
    // A filter sees the event before the widget does, so the text noted is the one about to be
    // painted. A text that is set and replaced without a repaint in between is not recorded, and
    // that is the point: the user would not have seen it either.
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == widget_ && event->type() == QEvent::Paint) {
            texts_ << text_();
        }
        // The event is passed on, so the widget still paints itself as usual.
        return false;
    }

  private:
    QWidget* widget_;
    std::function<QString()> text_;
    QStringList texts_;
};

TEST_F(MainWindowTest, LongWorkShowsWhatItDoesBeforeItStarts) {
    folder_.MakeFile("sub/b.txt");
    folder_.MakeFile("a.txt");
    auto form = Start({QString::fromStdString(folder_.Path())});
    auto* status = Find<StatusLine>(*form, "StatusBar");
    {
        // The recorder is in place before the action starts and goes away with the block.
        // Afterwards the status line holds other text again, so asking for it at the end would not
        // show what was painted during the work.
        PaintedTexts painted(status, [status] { return status->Text(); });
        form->findChild<QAction*>(QStringLiteral("M_Refresh"))->trigger();
        EXPECT_TRUE(painted.Texts().contains(QStringLiteral("[ TreeMaking. ]")))
            << painted.Texts().join(QLatin1Char('|')).toStdString();
    }
    auto* strip = form->findChild<QLabel*>(QStringLiteral("Panel"));
    ASSERT_NE(strip, nullptr);
    PaintedTexts painted(strip, [strip] { return strip->text(); });
    Find<QCheckBox>(*form, "CheckBox_LowDir")->click();
    ASSERT_TRUE(WaitFor([&] {
        const auto& rows = form->Rows();
        return std::any_of(rows.begin(), rows.end(),
                           [](const FileEntry& row) { return row.name == "b.txt"; });
    }));
    EXPECT_TRUE(painted.Texts().contains(QStringLiteral("ソート中")))
        << painted.Texts().join(QLatin1Char('|')).toStdString();
}

TEST_F(MainWindowTest, SettingsThatCannotBeWrittenAreReportedAfterAResetAndAtClose) {
    namespace fs = std::filesystem;
    const fs::path file = SettingsFilePath().toStdString();
    const fs::path folder = file.parent_path();
    const struct {
        const char* name;
        std::function<void()> block;
    } cases[] = {
        {"a file where the folder should be",
         [&] {
             // The file takes the place of the settings folder, so the folder can neither be
             // entered nor made. In the second case the folder is fine but a directory stands at
             // the file's own path, so the write fails at a different step.
             fs::remove_all(folder);
             fs::create_directories(folder.parent_path());
             std::ofstream(folder) << "not a folder";
         }},
        {"a folder where the file should be", [&] { fs::create_directories(file); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        c.block();
        // The counts below are exact, one message after the reset and two after the close, so what
        // an earlier case recorded has to go first.
        dialogs_.messages.clear();
        {
            auto form = Start({QString::fromStdString(folder_.Path())});
            form->findChild<QAction*>(QStringLiteral("M_Clear"))->trigger();
            ASSERT_EQ(dialogs_.MessageTexts().size(), 1);
            EXPECT_TRUE(dialogs_.MessageTexts().last().startsWith(
                QStringLiteral("設定を保存できませんでした。")));
            EXPECT_TRUE(dialogs_.MessageTexts().last().endsWith(SettingsFilePath()));
            form->close();
            ASSERT_EQ(dialogs_.MessageTexts().size(), 2);
            EXPECT_TRUE(dialogs_.MessageTexts().last().endsWith(SettingsFilePath()));
        }
        // Clears a file as well as a folder and makes way for the next case. It is needed after
        // the last case too: the set-up removes only a file at the settings path and could not
        // remove a directory there.
        fs::remove_all(folder);
    }
}

TEST_F(MainWindowTest, StoredValuesThatWouldHideTheWindowAreBroughtBackIntoUse) {
    {
        QSettings store(SettingsFilePath(), QSettings::IniFormat);
        // A mixture of values far out of range, one that is no known mode, and one usable width.
        // Only the useless ones may be replaced: 333 has to come through unchanged.
        store.setValue(QStringLiteral("System/Top"), -5000);
        store.setValue(QStringLiteral("System/Left"), 99999);
        store.setValue(QStringLiteral("System/ListFontSize"), -200);
        store.setValue(QStringLiteral("System/RefreshMode"), QStringLiteral("garbage"));
        store.setValue(QStringLiteral("ListBox/WidthColumn1"), 0);
        store.setValue(QStringLiteral("ListBox/WidthColumn2"), 333);
    }
    {
        auto form = Start({QString::fromStdString(folder_.Path())});
        const QRect available = form->screen()->availableGeometry();
        EXPECT_TRUE(available.contains(form->frameGeometry())) << available.x();
        auto* list = Find<FileListView>(*form, "ListView");
        EXPECT_EQ(list->font().pixelSize(), 12);
        EXPECT_EQ(list->columnWidth(0), 140);
        EXPECT_EQ(list->columnWidth(1), 333);
        EXPECT_EQ(Find<QToolButton>(*form, "ToolButton_Refresh")->text(),
                  QStringLiteral("全て更新"));
        form->close();
    }
    QSettings store(SettingsFilePath(), QSettings::IniFormat);
    // The size is stored as a negative number of pixels, so -12 belongs to the 12 pixels seen
    // above. The corrected values are written back at close, and the next start no longer meets
    // the bad ones.
    EXPECT_EQ(store.value(QStringLiteral("System/ListFontSize")).toInt(), -12);
    EXPECT_EQ(store.value(QStringLiteral("System/RefreshMode")).toString(),
              QStringLiteral("全て更新"));
    EXPECT_EQ(store.value(QStringLiteral("ListBox/WidthColumn1")).toInt(), 140);
    const QRect available = QGuiApplication::primaryScreen()->availableGeometry();
    EXPECT_TRUE(available.contains(QPoint(store.value(QStringLiteral("System/Left")).toInt(),
                                          store.value(QStringLiteral("System/Top")).toInt())));
}

TEST_F(MainWindowTest, ADamagedSettingsFileIsSetAsideWithAMessageOnceTheWindowIsMade) {
    for (const testing::DamagedSettings& c : testing::DamagedSettingsFiles()) {
        SCOPED_TRACE(c.name);
        // Starts each case with an empty record, since the checks below expect exactly one
        // message. No window is alive at this point, so none is using the object while it is
        // replaced.
        dialogs_ = {};
        std::filesystem::create_directories(
            std::filesystem::path(SettingsFilePath().toStdString()).parent_path());
        std::ofstream(SettingsFilePath().toStdString(), std::ios::binary) << c.file;
        {
            // Built by hand and not through Start, because the test has to look between
            // construction and showing: at that moment the damage may be known but must not have
            // been reported.
            auto form =
                std::make_unique<MainWindow>(MainWindowOptions{{folder_.Path()}, &dialogs_});
            // A message box's event loop would run the start-up on the window half made.
            EXPECT_TRUE(dialogs_.MessageTexts().isEmpty());
            form->show();
            ASSERT_TRUE(WaitFor([&] { return form->Started(); }));
            // Some of the damaged files still hold a readable column width, and the window must
            // use it. A zero in the table means that there is no such value to check.
            if (c.widthColumn1 != 0) {
                EXPECT_EQ(Find<FileListView>(*form, "ListView")->columnWidth(0), c.widthColumn1);
            }
            ASSERT_EQ(dialogs_.MessageTexts().size(), 1);
            EXPECT_TRUE(
                dialogs_.MessageTexts()[0].endsWith(SettingsFilePath() + QStringLiteral(".bad")));
            EXPECT_TRUE(QFile::exists(SettingsFilePath() + QStringLiteral(".bad")));
        }
        // Left without closing, as a crash leaves it: the next start finds a sound file.
        dialogs_ = {};
        // The second window finds no damage to report although the first was never closed
        // properly, so the usable file was put in place at the start and not at the close.
        auto form = Start({QString::fromStdString(folder_.Path())});
        if (c.widthColumn1 != 0) {
            EXPECT_EQ(Find<FileListView>(*form, "ListView")->columnWidth(0), c.widthColumn1);
        }
        EXPECT_TRUE(dialogs_.MessageTexts().isEmpty());
        form->close();
        EXPECT_TRUE(dialogs_.MessageTexts().isEmpty());  // written over
    }
}

TEST_F(MainWindowTest, TheSlashDQuestionWaitsUntilTheWindowIsMade) {
    std::filesystem::create_directories(
        std::filesystem::path(FolderAssociationPath().toStdString()).parent_path());
    std::ofstream(FolderAssociationPath().toStdString()) << "[Desktop Entry]\n";
    // The answer is no, so the association file has to be there still when the window is up. It is
    // set before the window is built, as the question comes without a further chance to step in.
    dialogs_.Answer({false});
    auto form = std::make_unique<MainWindow>(MainWindowOptions{{"/d"}, &dialogs_});
    EXPECT_TRUE(dialogs_.QuestionTexts().isEmpty());
    form->show();
    ASSERT_TRUE(WaitFor([&] { return form->Started(); }));
    EXPECT_EQ(dialogs_.QuestionTexts(),
              QStringList{QStringLiteral("フォルダに関連付けされている設定も削除しますか？")});
    EXPECT_TRUE(QFile::exists(FolderAssociationPath()));
    // The set-up removes the settings file and the data folder but not this file, so the test
    // takes it away itself.
    QFile::remove(FolderAssociationPath());
}

TEST_F(MainWindowTest, ThePathStoredIsTheRunningProgramsOwn) {
    auto form = Start({QString::fromStdString(folder_.Path())});
    form->close();
    // The test program runs the window here, under its own name.
    const std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
    EXPECT_EQ(QSettings(SettingsFilePath(), QSettings::IniFormat)
                  .value(QStringLiteral("Path"))
                  .toString()
                  .toStdString(),
              self);
}

TEST_F(MainWindowTest, ResetSettingsGoesBackToTheDefaults) {
    folder_.MakeFile("a.txt");
    auto form = Start({QString::fromStdString(folder_.Path())});
    RuleButton(*form, 14)->click();
    Find<QComboBox>(*form, "CBox_Word")->setEditText(QStringLiteral("gone"));
    form->findChild<QAction*>(QStringLiteral("M_ToolButton"))->trigger();
    ASSERT_TRUE(Find<QWidget>(*form, "ToolBar")->isHidden());
    // The reset acts at once on the rule, the word and the tool bar, and the menu's check mark has
    // to come back with the bar it belongs to.
    form->findChild<QAction*>(QStringLiteral("M_Clear"))->trigger();
    EXPECT_TRUE(RuleButton(*form, 1)->isChecked());
    EXPECT_EQ(Find<QComboBox>(*form, "CBox_Word")->currentText(), QString());
    EXPECT_FALSE(Find<QWidget>(*form, "ToolBar")->isHidden());
    EXPECT_TRUE(form->findChild<QAction*>(QStringLiteral("M_ToolButton"))->isChecked());
    // The folder is listed again: still the one selected in the tree.
    EXPECT_EQ(form->ListedFolder(), folder_.Path());
    // The window is still open, so this value was written by the reset itself and not by a close.
    QSettings store(SettingsFilePath(), QSettings::IniFormat);
    EXPECT_EQ(store.value(QStringLiteral("System/Tutorial")).toInt(), 1);
}

TEST_F(MainWindowTest, TheManifestFilePutsThePageTabsOnTop) {
    {
        auto form = Start({QString::fromStdString(folder_.Path())});
        EXPECT_EQ(Find<QTabWidget>(*form, "PageControl")->tabPosition(), QTabWidget::South);
    }
    std::filesystem::create_directories(platform::UserDataFolder());
    // An empty file will do: its presence in the data folder moves the tabs from the bottom to the
    // top. The first window was started without it to show the other position.
    std::ofstream(platform::UserDataFolder() + "/velmor.EXE.manifest") << "";
    auto form = Start({QString::fromStdString(folder_.Path())});
    EXPECT_EQ(Find<QTabWidget>(*form, "PageControl")->tabPosition(), QTabWidget::North);
}

TEST_F(MainWindowTest, ASubfolderSearchShowsItsProgressAndCanBeCancelled) {
    for (int folder = 0; folder < 6; ++folder) {
        for (int file = 0; file < 50; ++file) {
            folder_.MakeFile("sub" + std::to_string(folder) + "/f" + std::to_string(file) + ".txt");
        }
    }
    auto form = Start({QString::fromStdString(folder_.Path())});
    ASSERT_EQ(form->Rows().size(), 6u);
    bool shown = false;
    QTimer cancel;
    cancel.setInterval(0);
    // An interval of 0 fires on each pass of the event loop, so the dialog is caught soon after it
    // appears, while the search still has folders to go. The timer is stopped before the click, so
    // Cancel is pressed once.
    QObject::connect(&cancel, &QTimer::timeout, [&] {
        auto* search = form->findChild<QWidget*>(QStringLiteral("TSearchForm"));
        if (search != nullptr && search->isVisible()) {
            shown = true;
            cancel.stop();
            search->findChild<QAbstractButton*>(QStringLiteral("BitBtn_Cancel"))->click();
        }
    });
    cancel.start();
    // The click does not return before the search has ended, so the cancel must come from the
    // timer during the search. The checks below see the state after it.
    form->findChild<QAbstractButton*>(QStringLiteral("SpeedButton_OneLowDir"))->click();
    EXPECT_TRUE(shown);
    EXPECT_FALSE(form->findChild<QWidget*>(QStringLiteral("TSearchForm"))->isVisible());
    // Cancelled: the rows found so far, nothing selected.
    EXPECT_GT(form->Rows().size(), 6u);
    EXPECT_LT(form->Rows().size(), 6u + 6u * 50u);
    for (const FileEntry& row : form->Rows()) {
        EXPECT_FALSE(row.selected);
    }
}

TEST_F(MainWindowTest, ThePathBoxOpensAbsoluteAndRelativePaths) {
    folder_.MakeFile("sub/deeper/a.txt");
    auto form = Start({QString::fromStdString(folder_.Path())});
    auto* box = Find<QLineEdit>(*form, "Edit_FullPath");
    box->setText(QStringLiteral("sub/deeper"));
    QTest::keyClick(box, Qt::Key_Return);
    // Relative paths are taken from the listed folder and not from the working directory of the
    // program: sub/deeper is found below the test folder, and gone further down is looked for in
    // sub, the folder listed by then.
    EXPECT_EQ(form->ListedFolder(), folder_.Path() + "/sub/deeper");
    box->setText(QString::fromStdString(folder_.Path() + "/sub"));
    QTest::keyClick(box, Qt::Key_Return);
    EXPECT_EQ(form->ListedFolder(), folder_.Path() + "/sub");
    box->setText(QStringLiteral("gone"));
    QTest::keyClick(box, Qt::Key_Return);
    EXPECT_EQ(form->ListedFolder(), folder_.Path() + "/sub");
    EXPECT_EQ(dialogs_.MessageTexts().last(),
              QStringLiteral("展開出来ないディレクトリ ") +
                  QString::fromStdString(folder_.Path() + "/sub/gone"));
}

// The tree comes up with the selected folder in view, and its labels from their first letter.
TEST_F(MainWindowTest, TheTreeShowsTheSelectedFolderAfterStartRefreshAndReset) {
    // Twelve folders deep, so that the node lies below the visible part of the tree and its
    // indentation makes the tree wider than its pane. Both scroll bars then have something to do.
    const std::string deep = folder_.MakeFolder("一/二/三/四/五/六/七/八/九/十/十一/十二");
    auto form = Start({QString::fromStdString(deep)});
    auto* tree = Find<FolderTree>(*form, "TreeView");
    ASSERT_EQ(tree->SelectedPath(), deep);
    // The whole height of the selected node has to lie within the viewport, and the tree must not
    // be moved sideways, or the labels would lose their beginning.
    const auto shown = [tree] {
        const QRect node = tree->visualItemRect(tree->currentItem());
        return node.top() >= 0 && node.bottom() < tree->viewport()->height() &&
               tree->horizontalScrollBar()->value() == 0;
    };
    EXPECT_TRUE(WaitFor(shown));

    const std::pair<const char*, std::function<void()>> ways[] = {
        {"全て更新", [&] { Find<QToolButton>(*form, "ToolButton_Refresh")->click(); }},
        {"reset from a larger window",
         [&] {
             form->resize(1000, 760);
             // The fatal check leaves only this lambda and not the test. The wait is there so that
             // the reset really starts from the larger window and has to bring the node back into
             // view after the size has changed.
             ASSERT_TRUE(WaitFor([&] { return form->height() == 760; }));
             form->findChild<QAction*>(QStringLiteral("M_Clear"))->trigger();
         }},
    };
    for (const auto& [name, way] : ways) {
        SCOPED_TRACE(name);
        // The user had scrolled the tree to its top and sideways.
        tree->verticalScrollBar()->triggerAction(QAbstractSlider::SliderToMinimum);
        tree->horizontalScrollBar()->triggerAction(QAbstractSlider::SliderToMaximum);
        // Makes sure that the scrolling has really taken the node out of view; otherwise the check
        // after the refresh could pass without the window having done anything.
        ASSERT_FALSE(shown());
        way();
        EXPECT_TRUE(WaitFor(shown));
        EXPECT_EQ(tree->SelectedPath(), deep);
    }
}

// Every control shown lies inside the window and inside the control that holds it, and no
// caption is narrower than its text.
void ExpectEveryControlWhole(MainWindow& form) {
    const QRect window = form.rect();
    for (QWidget* control : form.findChildren<QWidget*>()) {
        // Dialogs are children of the window too but have a place on the screen of their own, so
        // they cannot be measured against its rectangle. isVisibleTo also leaves out what lies on
        // a tab page that is not shown.
        if (control->isWindow() || !control->isVisibleTo(&form)) {
            continue;
        }
        // A scroll area shows part of what it holds by design.
        bool scrolled = false;
        for (QWidget* up = control->parentWidget(); up != &form; up = up->parentWidget()) {
            scrolled = scrolled || qobject_cast<QAbstractScrollArea*>(up) != nullptr;
        }
        if (scrolled) {
            continue;
        }
        const QString name = control->objectName().isEmpty()
                                 ? QString::fromLatin1(control->metaObject()->className())
                                 : control->objectName();
        SCOPED_TRACE(name.toStdString() + " " + control->property("text").toString().toStdString());
        // Measured twice, since either check alone misses a case: in window coordinates against
        // the window, and in the parent's coordinates against the parent, which may cut a control
        // off well inside the window.
        const QRect box(control->mapTo(&form, QPoint(0, 0)), control->size());
        EXPECT_TRUE(window.contains(box))
            << box.x() << "," << box.y() << " " << box.width() << "x" << box.height();
        EXPECT_TRUE(control->parentWidget()->rect().contains(control->geometry()))
            << control->x() << "+" << control->width() << " in "
            << control->parentWidget()->width();
        if (qobject_cast<QLabel*>(control) != nullptr ||
            qobject_cast<QAbstractButton*>(control) != nullptr) {
            EXPECT_GE(control->width(), control->minimumSizeHint().width());
        }
    }
}

TEST_F(MainWindowTest, AtItsMinimumSizeEveryControlIsWhole) {
    auto form = Start({QString::fromStdString(folder_.Path())});
    EXPECT_GE(form->minimumWidth(), 500);
    EXPECT_GE(form->minimumHeight(), 400);
    // The request is far below the limit, so the window stops at its minimum size. That is the
    // tightest layout a user can reach, and the one where captions are cut off first.
    form->resize(1, 1);
    ASSERT_TRUE(WaitFor([&] { return form->size() == form->minimumSize(); }));
    testing::Settle();
    ExpectEveryControlWhole(*form);

    // Without the tree the window may get narrower; with it back, it is wide enough again.
    QAction* tree = form->findChild<QAction*>(QStringLiteral("M_FolderTree"));
    tree->trigger();
    const int withTree = form->width();
    ASSERT_TRUE(WaitFor([&] { return form->minimumWidth() < withTree; }));
    form->resize(1, 1);
    ASSERT_TRUE(WaitFor([&] { return form->width() < withTree; }));
    tree->trigger();
    // Nobody resizes the window here: showing the tree again raises the minimum width, and the
    // window has to grow with it instead of squeezing the controls.
    ASSERT_TRUE(WaitFor([&] { return form->width() >= withTree; }));
    testing::Settle();
    ExpectEveryControlWhole(*form);
}

TEST_F(MainWindowTest, AStoredGeometryLargerThanTheScreenIsFittedIntoIt) {
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    {
        QSettings store(SettingsFilePath(), QSettings::IniFormat);
        // Too far left, too wide and too high at the same time, so moving the window is not
        // enough: it has to be shrunk as well. The frame must then cover the available area
        // exactly.
        store.setValue(QStringLiteral("System/Left"), screen.left() - 300);
        store.setValue(QStringLiteral("System/Top"), screen.top() + 100);
        store.setValue(QStringLiteral("System/Width"), screen.width() + 400);
        store.setValue(QStringLiteral("System/Height"), screen.height() * 2);
    }
    auto form = Start({QString::fromStdString(folder_.Path())});
    // The frame around the window lies inside too.
    EXPECT_TRUE(WaitFor([&] { return form->frameGeometry() == screen; }))
        << form->frameGeometry().x() << "," << form->frameGeometry().y() << " "
        << form->frameGeometry().width() << "x" << form->frameGeometry().height();
}

TEST_F(MainWindowTest, AFirstStartOpensTheHomeFolder) {
    auto form = Start({});
    EXPECT_EQ(form->ListedFolder(), QDir::homePath().toStdString());
}

// The arrow says that the rows follow a column. After a move by hand they do not, so it has to go,
// and it returns as soon as the rows are sorted again.
TEST_F(MainWindowTest, AnOrderMadeByHandTakesTheSortArrowAwayUntilTheNextListing) {
    for (const char* name : {"a.txt", "b.txt", "c.txt"}) {
        folder_.MakeFile(name);
    }
    auto form = Start({QString::fromStdString(folder_.Path())});
    QHeaderView* header = Find<FileListView>(*form, "ListView")->horizontalHeader();
    EXPECT_EQ(header->sortIndicatorSection(), 0);
    Find<QToolButton>(*form, "ToolButton_ListDown")->click();
    // a.txt was the selected first row and moves down by one, which gives b, a, c. The section -1
    // stands for no arrow.
    EXPECT_EQ(form->Rows()[1].name, "a.txt");
    EXPECT_EQ(header->sortIndicatorSection(), -1);
    form->RefreshList();
    EXPECT_EQ(form->Rows()[0].name, "a.txt");
    EXPECT_EQ(header->sortIndicatorSection(), 0);

    // A rename puts the rows back into the order of the sort key, and the arrow with them.
    Find<QToolButton>(*form, "ToolButton_ListDown")->click();
    ASSERT_EQ(header->sortIndicatorSection(), -1);
    RuleButton(*form, 11)->click();
    Find<QComboBox>(*form, "CBox_Word")->setEditText(QStringLiteral("n_"));
    ASSERT_TRUE(WaitFor([&] { return form->Rows()[1].newName == "n_a.txt"; }));
    form->ExecuteCommand();
    ASSERT_TRUE(Exists(folder_.Path() + "/n_a.txt"));
    EXPECT_EQ(form->Rows()[0].name, "b.txt");
    EXPECT_EQ(form->Rows()[1].name, "c.txt");
    EXPECT_EQ(form->Rows()[2].name, "n_a.txt");
    // The rows are now b.txt, c.txt and n_a.txt. The renamed row is still selected, so its preview
    // is computed afresh from the new name: n_ before n_a.txt gives n_n_a.txt.
    EXPECT_EQ(form->Rows()[2].newName, "n_n_a.txt");
    EXPECT_EQ(header->sortIndicatorSection(), 0);
}

// A folder large enough that its rows arrive in several batches while the window goes on.
class BigFolderTest : public MainWindowTest {
  protected:
    static constexpr int kFiles = 20000;

    // Runs the common set-up first, so settings and history start empty here too. The files are
    // made anew for each test, since some of the tests rename them.
    void SetUp() override {
        MainWindowTest::SetUp();
        // Made out of order, so that the order of the scan is not already the sorted one.
        for (int i = 0; i < kFiles; ++i) {
            char name[32];
            // 7919 is a prime that does not divide 20000, so the products hit each number from 0
            // to 19999 exactly once. The first are 00000, 07919, 15838 and then 23757 - 20000 =
            // 03757. A factor that shared a divisor with kFiles would repeat names and leave fewer
            // files than the tests count.
            std::snprintf(name, sizeof name, "big/写真_%05d.jpg", (i * 7919) % kFiles);
            folder_.MakeFile(name);
        }
        folder_.MakeFile("small/only.txt");
    }

    std::string Big() const { return folder_.Path() + "/big"; }
    std::string Small() const { return folder_.Path() + "/small"; }

    // A picture for a look by eye, when VELMOR_SCREENSHOT_DIR names a folder.
    static void SaveShot(QWidget& window, const char* file) {
        // Without the variable nothing is saved and the test goes on unchanged. With it, a failure
        // to write the picture fails the test, but does not stop it.
        const QString folder = qEnvironmentVariable("VELMOR_SCREENSHOT_DIR");
        if (!folder.isEmpty()) {
            EXPECT_TRUE(window.grab().save(folder + QLatin1Char('/') + QString::fromLatin1(file)));
        }
    }

    // Compares the names byte by byte. That is enough here, because the names differ only in five
    // digits with leading zeros, for which byte order and number order are the same.
    static bool SortedByName(const std::vector<FileEntry>& rows, bool descending) {
        return std::is_sorted(rows.begin(), rows.end(),
                              [&](const FileEntry& a, const FileEntry& b) {
                                  return descending ? a.name > b.name : a.name < b.name;
                              });
    }
};

TEST_F(BigFolderTest, RowsShowAsTheyArriveAndTheSortedWholeListTakesTheirPlace) {
    auto form = Start({QString::fromStdString(Big())});
    // The first listing has to end before the signals are connected; its rows would otherwise be
    // counted for the listing that is to be watched.
    ASSERT_TRUE(WaitFor([&] { return !form->Listing(); }));
    auto* list = Find<FileListView>(*form, "ListView");
    // Rows handed to the list while the listing still runs.
    bool shownWhileListing = false;
    // Called at each reset and insertion of the model, it remembers whether at least one came
    // while the listing was still running. A list filled only at the end would leave it false.
    const auto shown = [&] { shownWhileListing = shownWhileListing || form->Listing(); };
    QObject::connect(list->model(), &QAbstractItemModel::modelReset, shown);
    QObject::connect(list->model(), &QAbstractItemModel::rowsInserted, shown);

    form->RefreshList();
    // Back at once with the first rows in the list, the others on their way.
    EXPECT_GE(form->Rows().size(), 1024u);
    EXPECT_EQ(form->ListedFolder(), Big());
    QHeaderView* header = list->horizontalHeader();
    // On a fast machine the listing may already be over here, and then the arrow is rightly back.
    // The check applies only while rows are still arriving.
    if (form->Listing()) {
        EXPECT_EQ(header->sortIndicatorSection(), -1);  // unsorted rows show no arrow
    }
    SaveShot(*form, "window-listing.png");
    // A heading clicked before the end orders the whole list that arrives.
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                      QPoint(header->sectionViewportPosition(0) + 5, header->height() / 2));
    ASSERT_TRUE(WaitFor([&] { return !form->Listing(); }, 30000));
    EXPECT_TRUE(shownWhileListing);
    ASSERT_EQ(form->Rows().size(), static_cast<std::size_t>(kFiles));
    // The list was sorted by name ascending, so one click on that heading turns it round. It was
    // made on a partial list and has to hold for the rows that came later as well.
    EXPECT_TRUE(SortedByName(form->Rows(), header->sortIndicatorOrder() == Qt::DescendingOrder));
    EXPECT_EQ(header->sortIndicatorOrder(), Qt::DescendingOrder);
    // As after any listing: the first row selected and focused, the mode decided.
    EXPECT_TRUE(form->Rows().front().selected);
    EXPECT_TRUE(form->Rows().front().focused);
    EXPECT_EQ(list->SelectedCount(), 1u);
    EXPECT_TRUE(form->FastMode());
    EXPECT_TRUE(StatusText(*form).contains(QString::number(kFiles)))
        << StatusText(*form).toStdString();
    SaveShot(*form, "window-listed.png");
}

TEST_F(BigFolderTest, AFolderOpenedWhileAnotherIsListedWins) {
    folder_.MakeFile("x.txt");
    auto form = Start({QString::fromStdString(folder_.Path())});
    // OpenFolder returns while the rows are still being read, so the second call comes in the
    // middle of the first listing. Results of the first that arrive afterwards must not end up in
    // the small folder's rows.
    ASSERT_TRUE(form->OpenFolder(Big()));
    ASSERT_TRUE(form->OpenFolder(Small()));
    ASSERT_TRUE(WaitFor([&] { return !form->Listing(); }, 30000));
    // Listings run one after the other: the big folder's end has been dropped by now, and
    // nothing of it is still on its way.
    QApplication::processEvents();
    ASSERT_EQ(form->Rows().size(), 1u);
    EXPECT_EQ(form->Rows()[0].name, "only.txt");
    EXPECT_EQ(form->ListedFolder(), Small());
    EXPECT_TRUE(form->Rows()[0].selected);
}

TEST_F(BigFolderTest, WhatHappensWhileRowsArriveHoldsForTheWholeList) {
    auto form = Start({QString::fromStdString(folder_.Path())});
    // A dropped file is selected among all the rows, wherever the scan finds it.
    const std::string dropped = "写真_12345.jpg";
    // The file may not be among the first rows that arrive, so the wish to select it has to be
    // remembered until the end. It must also be the only selection: the usual choice of the first
    // row has to give way.
    form->HandleDroppedFiles({QUrl::fromLocalFile(QString::fromStdString(Big() + "/" + dropped))});
    ASSERT_TRUE(WaitFor([&] { return !form->Listing(); }, 30000));
    std::vector<std::string> selected;
    for (const FileEntry& row : form->Rows()) {
        if (row.selected) {
            selected.push_back(row.name);
        }
    }
    EXPECT_EQ(selected, std::vector<std::string>{dropped});

    // A file renamed before the end: the list that ends the listing shows its new name.
    RuleButton(*form, 11)->click();
    Find<QComboBox>(*form, "CBox_Word")->setEditText(QStringLiteral("n_"));
    form->RefreshList();
    auto* list = Find<FileListView>(*form, "ListView");
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                      list->visualRect(list->model()->index(0, 0)).center());
    // Which file stands first depends on the order of the scan, so its name is read from the row
    // at run time and not written into the test.
    const std::string renamed = form->Rows()[0].name;
    ASSERT_TRUE(WaitFor([&] { return form->Rows()[0].newName == "n_" + renamed; }));
    // Renames while the scan is still running. The scan may already have read the old name, so the
    // final list has to take the rename into account: the new name is there and the old one is
    // not.
    Find<QAbstractButton>(*form, "BitBtn_Execute")->click();
    ASSERT_TRUE(Exists(Big() + "/n_" + renamed));
    ASSERT_TRUE(WaitFor([&] { return !form->Listing(); }, 30000));
    ASSERT_EQ(form->Rows().size(), static_cast<std::size_t>(kFiles));
    const auto named = [&](const std::string& name) {
        return std::any_of(form->Rows().begin(), form->Rows().end(),
                           [&](const FileEntry& row) { return row.name == name; });
    };
    EXPECT_TRUE(named("n_" + renamed));
    EXPECT_FALSE(named(renamed));
}

TEST_F(BigFolderTest, TheWindowClosedOrDestroyedWhileListingIsLeftAlone) {
    auto form = Start({QString::fromStdString(folder_.Path())});
    ASSERT_TRUE(form->OpenFolder(Big()));
    // The number of rows at the moment of closing. Batches still on their way must not be added to
    // a closed window, so the number has to be the same after the events have run.
    const std::size_t shown = form->Rows().size();
    form->close();
    QApplication::processEvents();
    EXPECT_EQ(form->Rows().size(), shown);
    EXPECT_FALSE(form->Listing());

    auto second = Start({QString::fromStdString(folder_.Path())});
    ASSERT_TRUE(second->OpenFolder(Big()));
    // Destroyed without a close while rows are on their way. There is no window left to ask, so
    // the test passes when handling the remaining events does not touch the one that is gone.
    second.reset();
    QApplication::processEvents();
}

}  // namespace
}  // namespace velmor::app
