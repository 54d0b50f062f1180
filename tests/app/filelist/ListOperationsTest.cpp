// The list operations on real folders: the clipboard texts, deleting to the trash, moves and
// drops that keep the view's selection on the moved rows, double-click, properties and the
// list's own keys.
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QDialog>
#include <QHeaderView>
#include <QImage>
#include <QLabel>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/QtText.h"
#include "app/filelist/FileListModel.h"
#include "app/filelist/FileListView.h"
#include "app/filelist/ListOperations.h"
#include "app/settings/AppSettings.h"
#include "app/support/RecordingDialogs.h"
#include "app/support/WaitFor.h"
#include "support/TempFolder.h"

namespace velmor::app {
namespace {

namespace fs = std::filesystem;

// Runs ListOperations on real files in a temporary folder, with a shown FileListView and its model
// over the same rows. A test sets the flags with Select, acts through the operations or through
// mouse, key and drag calls on the view, and then looks at the disk, the clipboard, the recorded
// dialogs or Shown. The hooks count or record the calls back to the window, so a test can tell an
// operation that did its work from one that did nothing. The rows must exist before the model, the
// model before the view, and all three before the operations.
FileEntry Row(std::string name, std::string relativePath = "", bool selected = false) {
    FileEntry row;
    row.name = std::move(name);
    row.relativePath = std::move(relativePath);
    row.size = "1 KB";
    row.type = "TXT ファイル";
    row.modified = "2009/05/19 08:07";
    row.attributes = "---A-";
    row.selected = selected;
    return row;
}

// Only the attributes differ from Row: size and type stay those of a file, so the leading D is all
// that marks the row as a folder.
FileEntry FolderRow(std::string name, std::string relativePath = "", bool selected = false) {
    FileEntry row = Row(std::move(name), std::move(relativePath), selected);
    row.attributes = "D----";
    return row;
}

// A shown list over real files, with the operations wired as the window wires them and every
// call back to the window recorded.
class ListOperationsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        folder_.MakeFile("a.txt");
        folder_.MakeFile("sub/b.txt");
        folder_.MakeFile("c.txt");
        folder_.MakeFolder("sub/dir");
        // The rows match the entries just made, with /sub as the relative path of those below it.
        // e.txt has a row but no file, so the tests that delete or open entries leave it out.
        rows_ = {Row("a.txt"), Row("b.txt", "/sub"), Row("c.txt"), FolderRow("dir", "/sub"),
                 Row("e.txt")};
        model_ = std::make_unique<FileListModel>(&rows_);
        view_ = std::make_unique<FileListView>(model_.get(), &rows_);
        ListOperationsHooks hooks;
        hooks.refreshList = [this] { ++refreshes_; };
        hooks.openFolder = [this](const std::string& path) {
            opened_.push_back(path);
            return true;
        };
        hooks.runNewNamePass = [this] { ++passes_; };
        // Adds 1 only if the call reports newly selected rows, as a bool counts as 1 or 0. The
        // second argument is ignored.
        hooks.selectionChanged = [this](bool selected, bool) { selectionCalls_ += selected; };
        hooks.idleNamesAndPreview = [this] { ++idles_; };
        hooks.startEditing = [this] { ++edits_; };
        hooks.pathBoxText = [this] { return folder_.Path(); };
        hooks.currentFolder = [this] { return folder_.Path(); };
        ops_ = std::make_unique<ListOperations>(&rows_, view_.get(), model_.get(), &dialogs_,
                                                &settings_, hooks);
        // The view only reports where rows were dropped, and the operations reorder them. The drop
        // tests go through this connection.
        QObject::connect(view_.get(), &FileListView::RowsDropped, ops_.get(),
                         &ListOperations::DropRows);
        view_->resize(700, 300);
        view_->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(view_.get()));
    }

    // The first index given gets the focus: Select({1, 3}) selects two rows and focuses row 1, and
    // Select({}) leaves no row selected or focused.
    void Select(std::initializer_list<int> selected) {
        for (FileEntry& row : rows_) {
            row.selected = false;
            row.focused = false;
        }
        for (int r : selected) {
            rows_[static_cast<std::size_t>(r)].selected = true;
        }
        if (selected.size() > 0) {
            rows_[static_cast<std::size_t>(*selected.begin())].focused = true;
        }
        // The flags were written straight into the rows; the reset makes the view take them over.
        model_->Reset();
    }

    // The names in display order, "*" after those the view shows selected; the rows' flags must
    // say the same.
    std::string Shown() const {
        std::string shown;
        for (int r = 0; r < model_->rowCount(); ++r) {
            const bool inView = view_->selectionModel()->isRowSelected(r, QModelIndex());
            EXPECT_EQ(inView, rows_[static_cast<std::size_t>(r)].selected) << "row " << r;
            shown += (shown.empty() ? "" : " ") + rows_[static_cast<std::size_t>(r)].name +
                     (inView ? "*" : "");
        }
        return shown;
    }

    // XDG_DATA_HOME must be set, as the string is built straight from it. In a freedesktop trash,
    // files/ holds the entries and info/ a .trashinfo record for each.
    std::string Trash(const std::string& part) const {
        return std::string(std::getenv("XDG_DATA_HOME")) + "/Trash/" + part;
    }

    // The order matters: ops_ comes after everything it points to and is destroyed before it, and
    // the folder on disk goes last.
    testing::TempFolder folder_;
    std::vector<FileEntry> rows_;
    std::unique_ptr<FileListModel> model_;
    std::unique_ptr<FileListView> view_;
    testing::RecordingDialogs dialogs_;
    AppSettings settings_;
    std::unique_ptr<ListOperations> ops_;
    int refreshes_ = 0;
    int passes_ = 0;
    int selectionCalls_ = 0;
    int idles_ = 0;
    int edits_ = 0;
    std::vector<std::string> opened_;
};

TEST_F(ListOperationsTest, CopiesTheWholeListWithCrLfLines) {
    // Only one row is selected, to show that the copies take the whole list all the same.
    Select({1});
    const std::string base = folder_.Path();
    // The first line is the folder, and every line ends in CR LF, the last one too. e.txt is
    // listed although it has no file, so the texts come from the rows and not from the disk.
    ops_->CopyNames();
    EXPECT_EQ(ToBytes(QApplication::clipboard()->text()),
              base + "\r\na.txt\r\nb.txt\r\nc.txt\r\ndir\r\ne.txt\r\n");
    // A path is the row's relative path, a slash and the name: b.txt below /sub gives /sub/b.txt,
    // and a.txt with an empty relative path gives /a.txt.
    ops_->CopyRelativePaths();
    EXPECT_EQ(ToBytes(QApplication::clipboard()->text()),
              base + "\r\n/a.txt\r\n/sub/b.txt\r\n/c.txt\r\n/sub/dir\r\n/e.txt\r\n");
    ops_->CopyFullPaths();
    EXPECT_EQ(ToBytes(QApplication::clipboard()->text()),
              base + "\r\n" + base + "/a.txt\r\n" + base + "/sub/b.txt\r\n" + base + "/c.txt\r\n" +
                  base + "/sub/dir\r\n" + base + "/e.txt\r\n");
}

TEST_F(ListOperationsTest, DeleteMovesTheSelectedEntriesToTheTrashAfterAsking) {
    // A file, a file in a subfolder and a folder; the question counts all three.
    Select({0, 1, 3});
    // One answer for each of the two calls below: the first refuses, the second agrees.
    dialogs_.Answer({false, true});

    ops_->DeleteSelectedFiles();
    ASSERT_EQ(dialogs_.questions.size(), 1u);
    EXPECT_EQ(dialogs_.questions[0].text,
              FixedText("選択中のファイルをごみ箱へ移動しますか？\n計 3 Files"));
    EXPECT_EQ(dialogs_.questions[0].title, FixedText("確認:Velmor"));
    EXPECT_TRUE(dialogs_.questions[0].okCancel);
    EXPECT_TRUE(fs::exists(folder_.Path() + "/a.txt"));
    // After a refusal nothing is moved, so the list is not read again either.
    EXPECT_EQ(refreshes_, 0);

    ops_->DeleteSelectedFiles();
    EXPECT_EQ(refreshes_, 1);
    EXPECT_FALSE(fs::exists(folder_.Path() + "/a.txt"));
    EXPECT_FALSE(fs::exists(folder_.Path() + "/sub/b.txt"));
    EXPECT_FALSE(fs::exists(folder_.Path() + "/sub/dir"));
    EXPECT_TRUE(fs::exists(folder_.Path() + "/c.txt"));
    // Each entry lands under its bare name, so b.txt loses its subfolder, and has a record of the
    // same name in info/.
    for (const char* name : {"a.txt", "b.txt", "dir"}) {
        SCOPED_TRACE(name);
        EXPECT_TRUE(fs::exists(Trash(std::string("files/") + name)));
        EXPECT_TRUE(fs::exists(Trash(std::string("info/") + name + ".trashinfo")));
    }
    EXPECT_TRUE(fs::is_directory(Trash("files/dir")));
}

TEST_F(ListOperationsTest, WhatTheTrashRefusesStaysAndIsNamedWithTheReason) {
    // A file where the trash folder should be: no entry can go there, whoever runs the test.
    const std::string trash = std::string(std::getenv("XDG_DATA_HOME")) + "/Trash";
    // An earlier test may have left a real trash folder here. It has to go before a file can take
    // its name.
    fs::remove_all(trash);
    // The parent may not exist yet, and ofstream creates a file but no folders.
    fs::create_directories(std::getenv("XDG_DATA_HOME"));
    std::ofstream(trash) << "";
    Select({0, 2});
    dialogs_.Answer({true});

    ops_->DeleteSelectedFiles();
    // Removed before the checks, so that a failed assertion, which ends the test, can't leave the
    // file in the way of other tests.
    fs::remove(trash);
    // The list is read again even though no entry was moved.
    EXPECT_EQ(refreshes_, 1);
    EXPECT_TRUE(fs::exists(folder_.Path() + "/a.txt"));
    EXPECT_TRUE(fs::exists(folder_.Path() + "/c.txt"));
    ASSERT_EQ(dialogs_.messages.size(), 1u);
    // A path below something that is not a folder fails with ENOTDIR. strerror answers in the
    // local encoding, hence the conversion.
    const QString reason = QString::fromLocal8Bit(std::strerror(ENOTDIR));
    // One message covers all refused entries: the path, the reason on the next line, and a blank
    // line before the next entry.
    EXPECT_EQ(dialogs_.messages[0].text,
              FixedText("ごみ箱へ移動できませんでした。\n\n") + ToQString(folder_.Path()) +
                  QStringLiteral("/a.txt\n") + reason + QStringLiteral("\n\n") +
                  ToQString(folder_.Path()) + QStringLiteral("/c.txt\n") + reason);
    EXPECT_EQ(dialogs_.messages[0].icon, MessageIcon::Error);
}

TEST_F(ListOperationsTest, MovesKeepTheMovedRowsSelectedInTheView) {
    Select({1, 3});
    // Sorted by name: the arrow is on the name column until the rows are reordered by hand.
    view_->SetSortIndicator(1);
    QHeaderView* header = view_->horizontalHeader();
    ASSERT_EQ(header->sortIndicatorSection(), 0);
    // The selected rows close up into one block above the row that stood before the first of them:
    // a b* c dir* e becomes b* dir* a c e.
    ops_->MoveSelectionUp();
    EXPECT_EQ(header->sortIndicatorSection(), -1);
    EXPECT_EQ(Shown(), "b.txt* dir* a.txt c.txt e.txt");
    EXPECT_EQ(selectionCalls_, 1);

    ops_->MoveSelectionUp();  // the top row is selected: nothing
    EXPECT_EQ(Shown(), "b.txt* dir* a.txt c.txt e.txt");
    EXPECT_EQ(selectionCalls_, 1);

    // The block moves as a whole past one unselected row, here a.txt.
    ops_->MoveSelectionDown();
    EXPECT_EQ(Shown(), "a.txt b.txt* dir* c.txt e.txt");
    EXPECT_EQ(selectionCalls_, 2);

    // Each kind of move, and a drop, takes the arrow away.
    const std::pair<const char*, std::function<void()>> moves[] = {
        {"down", [&] { ops_->MoveSelectionDown(); }},
        {"to the bottom", [&] { ops_->MoveSelectionToBottom(); }},
        {"to the top", [&] { ops_->MoveSelectionToTop(); }},
        {"dropped", [&] { ops_->DropRows(-1); }},
    };
    // From a b* dir* c e the steps give a c b* dir* e, then a c e b* dir*, then b* dir* a c e, and
    // the drop at -1 puts the block at the end again.
    for (const auto& [name, move] : moves) {
        SCOPED_TRACE(name);
        // The arrow is set anew before each step, so a step that left it standing would show.
        view_->SetSortIndicator(-2);
        move();
        EXPECT_EQ(header->sortIndicatorSection(), -1);
    }
    EXPECT_EQ(Shown(), "a.txt c.txt e.txt b.txt* dir*");
    ops_->MoveSelectionToTop();
    EXPECT_EQ(Shown(), "b.txt* dir* a.txt c.txt e.txt");
    ops_->MoveSelectionToBottom();
    EXPECT_EQ(Shown(), "a.txt c.txt e.txt b.txt* dir*");
    EXPECT_EQ(idles_, 4);
}

TEST_F(ListOperationsTest, DropPlacesTheSelectionByTheRowUnderThePointer) {
    struct Case {
        const char* name;
        std::initializer_list<int> selected;
        int pointerRow;  // -1: below the last row
        std::string shown;
    };
    // On an unselected row the block lands above it: c and e dropped on b give a c* e* b dir. On a
    // selected row it lands above the next unselected one: a and c dropped on c go above dir. If
    // there is none, or the pointer is below the rows, it goes to the end.
    const Case cases[] = {
        {"onto an unselected row", {2, 4}, 1, "a.txt c.txt* e.txt* b.txt dir"},
        {"onto a selected row", {0, 2}, 2, "b.txt a.txt* c.txt* dir e.txt"},
        {"onto a selected row with no unselected one below",
         {1, 4},
         4,
         "a.txt c.txt dir b.txt* e.txt*"},
        {"below the last row", {0}, -1, "b.txt c.txt dir e.txt a.txt*"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The case before has reordered the rows, so each one starts from the same five.
        rows_ = {Row("a.txt"), Row("b.txt", "/sub"), Row("c.txt"), FolderRow("dir", "/sub"),
                 Row("e.txt")};
        Select(c.selected);
        const int before = passes_;
        // Two pixels above the viewport's lower edge there is no row, as five rows don't fill a
        // window 300 high.
        const QPoint pos = c.pointerRow >= 0
                               ? view_->visualRect(model_->index(c.pointerRow, 0)).center()
                               : QPoint(10, view_->viewport()->height() - 2);
        // Takes the whole way of a drop: the view works out the row from the point and sends
        // RowsDropped, and DropRows does the move.
        view_->RowsDroppedAt(pos);
        EXPECT_EQ(Shown(), c.shown);
        // passes_ runs on through all cases, so the check is on the difference: one pass for each
        // drop.
        EXPECT_EQ(passes_, before + 1);
        EXPECT_FALSE(view_->ScrollTimerActive());
    }
}

TEST_F(ListOperationsTest, ADragOfRowsDrawsALineWhereTheyWillLand) {
    Select({0});
    const auto rowRect = [&](int row) { return view_->visualRect(model_->index(row, 0)); };
    const QColor line = view_->palette().color(QPalette::Text);
    // How much of the viewport's width is drawn in the line's colour at y.
    const auto lineShare = [&](int y) {
        // The viewport is painted afresh for the picture, so this checks what is drawn and not
        // only the y the view has stored. Text in the same colour covers little of a pixel row,
        // hence the limits of 0.9 with a line and 0.1 without.
        const QImage image = view_->viewport()->grab().toImage();
        int drawn = 0;
        for (int x = 0; x < image.width(); ++x) {
            drawn += image.pixelColor(x, y) == line;
        }
        return static_cast<double>(drawn) / image.width();
    };
    EXPECT_EQ(view_->DropIndicatorY(), std::nullopt);
    // Only row 0 is selected, so a pointer over it puts the line at the top of row 1. Below the
    // rows the line is one pixel past the last one, because QRect::bottom() is still inside the
    // rectangle.
    const struct {
        const char* name;
        QPoint pointer;
        int y;
    } cases[] = {
        {"over an unselected row: above it", rowRect(2).center(), rowRect(2).top()},
        {"over a selected row: above the next unselected one", rowRect(0).center(),
         rowRect(1).top()},
        {"below the last row: after it", QPoint(10, view_->viewport()->height() - 2),
         rowRect(4).bottom() + 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        view_->RowDragMoved(c.pointer);
        EXPECT_EQ(view_->DropIndicatorY(), c.y);
        EXPECT_GT(lineShare(c.y), 0.9);
    }
    view_->RowDragLeft();
    EXPECT_EQ(view_->DropIndicatorY(), std::nullopt);
    // Looks where the last case drew its line: clearing the stored y is not enough, the picture
    // has to lose the line too.
    EXPECT_LT(lineShare(rowRect(4).bottom() + 1), 0.1);
    // Brings a line back, so that RowDragEnded has one to take away.
    view_->RowDragMoved(rowRect(2).center());
    view_->RowDragEnded();
    EXPECT_EQ(view_->DropIndicatorY(), std::nullopt);
}

TEST_F(ListOperationsTest, DragNearTheEdgesScrollsUntilTheDragEnds) {
    rows_.clear();
    for (int i = 0; i < 200; ++i) {
        rows_.push_back(Row("row" + std::to_string(i) + ".txt"));
    }
    // Also resets the model, which has to learn of the 200 new rows before the scroll bar gets its
    // range.
    Select({0});
    QScrollBar* bar = view_->verticalScrollBar();
    // Leaves room to scroll both up and down.
    bar->setValue(300);
    const int bottom = view_->viewport()->height();

    view_->RowDragMoved(QPoint(10, 100));  // away from both edges
    EXPECT_FALSE(view_->ScrollTimerActive());
    view_->RowDragMoved(QPoint(10, 20));
    ASSERT_TRUE(view_->ScrollTimerActive());
    // Near the upper edge the list scrolls up, so the bar has to come down from 300 to 280 while
    // the wait keeps looking at it.
    ASSERT_TRUE(testing::WaitFor([&] { return bar->value() == 280; })) << bar->value();

    // Outside the list the running timer scrolls no more.
    view_->RowDragLeft();
    const int left = bar->value();
    QTimer threeTicks;
    threeTicks.setSingleShot(true);
    QSignalSpy waited(&threeTicks, &QTimer::timeout);
    // The wait runs the event loop, so the view's own timer can fire during it; a plain sleep
    // would hold that timer up and prove nothing.
    threeTicks.start(160);
    EXPECT_TRUE(waited.wait(2000));
    EXPECT_TRUE(view_->ScrollTimerActive());
    EXPECT_EQ(bar->value(), left);

    // Back near the bottom: the band where it scrolls is wider than where it starts.
    view_->RowDragMoved(QPoint(10, bottom - 35));
    EXPECT_TRUE(testing::WaitFor([&] { return bar->value() > left; }));

    // A drag that ends outside the list leaves no scrolling behind.
    view_->RowDragLeft();
    // Leaving the list pauses the scrolling but keeps the timer, as the drag may come back. Only
    // the end of the drag stops it.
    view_->RowDragEnded();
    EXPECT_FALSE(view_->ScrollTimerActive());
}

TEST_F(ListOperationsTest, ClickOnASelectedRowSelectsItAloneUnlessItStartsADrag) {
    Select({1, 3});
    QSignalSpy doubleClicks(view_.get(), &QAbstractItemView::doubleClicked);
    // Neither part of the test moves or scrolls rows, so this point stays on the folder row
    // throughout.
    const QPoint dir = view_->visualRect(model_->index(3, 0)).center();
    QTest::mouseClick(view_->viewport(), Qt::LeftButton, Qt::NoModifier, dir);
    EXPECT_EQ(Shown(), "a.txt b.txt c.txt dir* e.txt");

    // A double-click on one of several selected rows: QTest sends the second press and the
    // double-click after the first click.
    Select({1, 3});
    QTest::mouseClick(view_->viewport(), Qt::LeftButton, Qt::NoModifier, dir);
    QTest::mouseDClick(view_->viewport(), Qt::LeftButton, Qt::NoModifier, dir);
    // The first click has already cut the selection down to one row, and that must not cost the
    // double-click.
    EXPECT_EQ(doubleClicks.count(), 1);
    EXPECT_EQ(Shown(), "a.txt b.txt c.txt dir* e.txt");
}

TEST_F(ListOperationsTest, DoubleClickOpensFolderRowsBelowTheirRelativePath) {
    Select({3});
    ops_->DoubleClick();
    ASSERT_EQ(opened_.size(), 1u);
    // The path is put together from the folder, the row's relative path and its name.
    EXPECT_EQ(opened_[0], folder_.Path() + "/sub/dir");

    // The row stays in the list while its folder is gone from the disk. The operation then shows a
    // message and does not call openFolder.
    fs::remove(folder_.Path() + "/sub/dir");
    ops_->DoubleClick();
    EXPECT_EQ(opened_.size(), 1u);
    EXPECT_EQ(dialogs_.MessageTexts(), QStringList{FixedText("展開出来ないディレクトリ ") +
                                                   ToQString(folder_.Path() + "/sub/dir")});

    // A file row starts the editing of its name instead.
    Select({0});
    ops_->DoubleClick();
    EXPECT_EQ(edits_, 1);

    // The operations hold a pointer to these settings, so the change counts at once. With the
    // switch off, a folder row is edited like a file.
    settings_.doubleClickFolder = false;
    Select({3});
    ops_->DoubleClick();
    EXPECT_EQ(edits_, 2);
    EXPECT_EQ(opened_.size(), 1u);

    // With no row selected or focused, a double-click neither opens nor edits anything.
    Select({});
    ops_->DoubleClick();
    EXPECT_EQ(edits_, 2);
}

TEST_F(ListOperationsTest, PropertiesFallBackToAWindowOfTheRow) {
    Select({});
    ops_->ShowRowProperties();
    EXPECT_EQ(ops_->PropertiesWindow(), nullptr);

    Select({1});
    ops_->ShowRowProperties();
    QDialog* window = ops_->PropertiesWindow();
    // No window of our own means that a file manager took the request, and then there are no
    // labels to read.
    if (window == nullptr) {
        GTEST_SKIP() << "a file manager showed the properties";
    }
    const auto text = [&](const char* name) {
        return window->findChild<QLabel*>(QString::fromLatin1(name))->text();
    };
    EXPECT_EQ(text("Label_Name"), QStringLiteral("b.txt"));
    // The folder is shown with its full path, not with the row's relative path alone.
    EXPECT_EQ(text("Label_Folder"), ToQString(folder_.Path() + "/sub"));
    EXPECT_EQ(text("Label_Attributes"), QStringLiteral("---A-"));
    if (const QString shots = qEnvironmentVariable("VELMOR_SCREENSHOT_DIR"); !shots.isEmpty()) {
        window->grab().save(shots + QStringLiteral("/listproperties.png"));
    }
    window->close();
}

TEST_F(ListOperationsTest, ShiftHomeAndEndSelectFromTheFocusedRow) {
    Select({2});
    QSignalSpy changes(view_.get(), &FileListView::RowsSelectionChanged);
    QTest::keyClick(view_.get(), Qt::Key_End, Qt::ShiftModifier);
    EXPECT_EQ(Shown(), "a.txt b.txt c.txt* dir* e.txt*");
    // Shift+End leaves the current row where it was. So Shift+Home starts from row 2 again: it
    // selects rows 0 to 2 and lets go of 3 and 4.
    EXPECT_EQ(view_->currentIndex().row(), 2);
    QTest::keyClick(view_.get(), Qt::Key_Home, Qt::ShiftModifier);
    EXPECT_EQ(Shown(), "a.txt* b.txt* c.txt* dir e.txt");
    EXPECT_EQ(changes.count(), 2);

    Select({});
    // Without a current row there is nothing to select from, so the key must leave the list as it
    // is.
    view_->selectionModel()->clearCurrentIndex();
    QTest::keyClick(view_.get(), Qt::Key_End, Qt::ShiftModifier);
    EXPECT_EQ(Shown(), "a.txt b.txt c.txt dir e.txt");
}

TEST_F(ListOperationsTest, HomeAndEndGoToTheFirstAndLastRow) {
    struct Case {
        const char* name;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        int row;
        std::string shown;  // Ctrl moves the current row and leaves the selection
    };
    const Case cases[] = {
        {"Home", Qt::Key_Home, Qt::NoModifier, 0, "a.txt* b.txt c.txt dir e.txt"},
        {"End", Qt::Key_End, Qt::NoModifier, 4, "a.txt b.txt c.txt dir e.txt*"},
        {"Ctrl+Home", Qt::Key_Home, Qt::ControlModifier, 0, "a.txt b.txt c.txt* dir e.txt"},
        {"Ctrl+End", Qt::Key_End, Qt::ControlModifier, 4, "a.txt b.txt c.txt* dir e.txt"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Select({2});
        // Column 3 and not 0, to see below that the keys keep the column.
        view_->setCurrentIndex(model_->index(2, 3));
        // Sets the selection to row 2 once more, whatever moving the current index has done to it,
        // so every case starts alike.
        view_->selectionModel()->select(
            model_->index(2, 0), QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        QTest::keyClick(view_.get(), c.key, c.modifiers);
        EXPECT_EQ(view_->currentIndex().row(), c.row);
        // The column stays, so the list does not scroll sideways.
        EXPECT_EQ(view_->currentIndex().column(), 3);
        EXPECT_EQ(Shown(), c.shown);
    }
}

TEST_F(ListOperationsTest, KeysOfTheListBecomeRequests) {
    struct Case {
        const char* name;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        // A pointer to the signal, so one loop can watch a different signal for each key.
        void (FileListView::*signal)();
    };
    // SetUp connects none of these signals to an operation, so nothing acts on the requests.
    // Whatever changed in the list would be the view's own doing.
    const Case cases[] = {
        {"F5", Qt::Key_F5, Qt::NoModifier, &FileListView::RefreshRequested},
        {"F2", Qt::Key_F2, Qt::NoModifier, &FileListView::EditRequested},
        {"Ctrl+A", Qt::Key_A, Qt::ControlModifier, &FileListView::SelectAllRequested},
        {"Ctrl+Up", Qt::Key_Up, Qt::ControlModifier, &FileListView::MoveUpRequested},
        {"Ctrl+Down", Qt::Key_Down, Qt::ControlModifier, &FileListView::MoveDownRequested},
        {"Delete", Qt::Key_Delete, Qt::NoModifier, &FileListView::DeleteRequested},
    };
    Select({2});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new spy for each key, so the count of one belongs to that key alone.
        QSignalSpy spy(view_.get(), c.signal);
        QTest::keyClick(view_.get(), c.key, c.modifiers);
        EXPECT_EQ(spy.count(), 1);
    }
    // The view itself neither selected all rows nor moved its current row.
    EXPECT_EQ(Shown(), "a.txt b.txt c.txt* dir e.txt");
    EXPECT_EQ(view_->currentIndex().row(), 2);
}

}  // namespace
}  // namespace velmor::app
