// The file list: its texts and icons, and that the view's selection and current row stay equal
// to the rows' flags whichever way they change.
#include <gtest/gtest.h>

#include <QAbstractItemModelTester>
#include <QHeaderView>
#include <QIcon>
#include <QItemSelectionModel>
#include <QMimeData>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTest>
#include <array>
#include <cstdlib>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "app/QtText.h"
#include "app/filelist/FileListModel.h"
#include "app/filelist/FileListView.h"

namespace velmor::app {
namespace {

// Builds rows by hand, gives them to a FileListModel and a FileListView that point at one shared
// vector of FileEntry, and checks that the three agree. The TEST cases read the model alone; the
// fixture's cases call Make first, then send mouse, key and drop events or change the rows, and
// compare flags, view and signals. The selected and focused flags are the shared state: input to
// the view must reach them, and a reset or a sync must carry them back to the view. The signal spy
// is made last in Make, so it records only what happens once the list is shown.
FileEntry File(std::string name, std::string relativePath = "") {
    FileEntry row;
    row.name = std::move(name);
    row.size = "1 KB";
    row.relativePath = std::move(relativePath);
    row.type = "TXT ファイル";
    row.modified = "2009/05/19 08:07";
    row.attributes = "---A-";
    row.icon = 22;
    return row;
}

// Takes a File row and overwrites size, type, attributes and icon, so a folder row differs from a
// file row in just these four fields. The relative path stays empty.
FileEntry Folder(std::string name) {
    FileEntry row = File(std::move(name));
    row.size = "0 KB";
    row.type = " ファイル";
    row.attributes = "D----";
    row.icon = 2;
    return row;
}

// Row i carries its own index in its name: NumberedRows(3) gives 写真_0.jpg to 写真_2.jpg. The flags
// keep the defaults of FileEntry, and the tests count on those being unselected and unfocused.
std::vector<FileEntry> NumberedRows(int count) {
    std::vector<FileEntry> rows;
    for (int i = 0; i < count; ++i) {
        rows.push_back(File("写真_" + std::to_string(i) + ".jpg"));
    }
    return rows;
}

// data() is called without a role, so this reads Qt::DisplayRole, the text the cell draws.
QString Text(const FileListModel& model, int row, int column) {
    return model.data(model.index(row, column)).toString();
}

TEST(FileListModel, ColumnTextsIconsAndCaptions) {
    // The model is given the address of this vector, so the vector must outlive it. The third name
    // holds a lone 0xFF byte, which never occurs in valid UTF-8.
    std::vector<FileEntry> rows = {Folder("写真"), File("日本語の名前.txt", "/sub/下位"),
                                   File("bad\xff.txt"), File("readme")};
    rows[1].newName = "新しい名前.txt";
    rows[1].size = "1,234,567 B";
    FileListModel model(&rows);
    // In Fatal mode a breach of the model rules ends the run through qFatal instead of leaving a
    // warning in the log.
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);

    struct Case {
        const char* name;
        int row;
        // One text for each column from left to right, in the order of the captions checked
        // further down.
        std::array<const char*, 7> texts;
    };
    // The expected name in the third case holds EF BF BD, the UTF-8 form of U+FFFD: the bad byte
    // must show as the replacement character, and the rest of the name must follow it.
    const Case cases[] = {
        {"folder", 0, {"写真", "", "0 KB", "", " ファイル", "2009/05/19 08:07", "D----"}},
        {"file in a subfolder with a new name",
         1,
         {"日本語の名前.txt", "新しい名前.txt", "1,234,567 B", "/sub/下位", "TXT ファイル",
          "2009/05/19 08:07", "---A-"}},
        {"invalid byte",
         2,
         {"bad\xef\xbf\xbd.txt", "", "1 KB", "", "TXT ファイル", "2009/05/19 08:07", "---A-"}},
    };
    // Asserted first, because the loops below index rows and seven columns on the strength of
    // these counts.
    ASSERT_EQ(model.rowCount(), 4);
    ASSERT_EQ(model.columnCount(), 7);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (int column = 0; column < 7; ++column) {
            EXPECT_EQ(Text(model, c.row, column),
                      FixedText(c.texts[static_cast<std::size_t>(column)]))
                << "column " << column;
        }
    }

    const char* captions[] = {"名前",           "変更後ファイル名", "サイズ", "相対パス",
                              "ファイルの種類", "更新日時",         "属性"};
    for (int column = 0; column < 7; ++column) {
        EXPECT_EQ(model.headerData(column, Qt::Horizontal).toString(), FixedText(captions[column]));
    }
    // The role's value can hold a vertical flag too; the mask keeps the horizontal bits, so the
    // comparison looks at nothing else.
    const auto alignment = [&](int column) {
        return model.data(model.index(1, column), Qt::TextAlignmentRole).toInt() &
               Qt::AlignHorizontal_Mask;
    };
    EXPECT_EQ(alignment(FileListModel::Size), Qt::AlignRight);
    EXPECT_EQ(alignment(FileListModel::Name), Qt::AlignLeft);

    const auto icon = [&](int row, int column = 0) {
        return model.data(model.index(row, column), Qt::DecorationRole).value<QIcon>();
    };
    EXPECT_FALSE(icon(0).isNull());
    EXPECT_FALSE(icon(1).isNull());
    EXPECT_FALSE(icon(3).isNull());
    // The picture belongs to the name column. The same file's new-name cell must return no
    // decoration at all, not an empty icon.
    EXPECT_TRUE(model.data(model.index(1, 1), Qt::DecorationRole).isNull());
    // No Reset follows: the switch has to count from the next data() call on.
    model.SetShowFileIcons(false);
    // Without per-type icons every file shares one picture, distinct from the folders'.
    EXPECT_EQ(icon(1).cacheKey(), icon(3).cacheKey());
    EXPECT_NE(icon(0).cacheKey(), icon(1).cacheKey());

    // The tester checks the model stays consistent through the notifications the window sends.
    rows.push_back(File("追加.txt"));
    // The row went straight into the vector behind the model's back, so the model must be told
    // before it is read again. The count goes from 4 to 5.
    model.Reset();
    EXPECT_EQ(model.rowCount(), 5);
    model.NewNamesChanged();
    // 4 is the index of the row just added, the last valid one of five.
    model.RowChanged(4);
}

// With an icon theme that has them, files show the icon of their MIME type, one per type.
TEST(FileListModel, FileIconsByType) {
    // The offscreen platform searches no system icon folder; a desktop session does.
    const QString previousTheme = QIcon::themeName();
    // Theme name and search paths are global to the application, so both are kept and put back for
    // the tests that run later.
    const QStringList previousPaths = QIcon::themeSearchPaths();
    QIcon::setThemeSearchPaths({QStringLiteral("/usr/share/icons")});
    QIcon::setThemeName(QStringLiteral("Adwaita"));
    // Set up before the skip below, which returns from the test: the old theme and paths come back
    // on that way out as well.
    const auto restore = qScopeGuard([&] {
        QIcon::setThemeName(previousTheme);
        QIcon::setThemeSearchPaths(previousPaths);
    });
    if (!QIcon::hasThemeIcon(QStringLiteral("image-x-generic"))) {
        GTEST_SKIP() << "the Adwaita icon theme is not installed";
    }
    // Two spellings of one extension, a second file type, and a folder whose name looks like an
    // image.
    std::vector<FileEntry> rows = {File("a.png"), File("b.PNG"), File("c.txt"), Folder("d.png")};
    FileListModel model(&rows);
    // Copies of one QIcon share a cacheKey, so pictures can be compared without drawing them.
    const auto key = [&](int row) {
        return model.data(model.index(row, 0), Qt::DecorationRole).value<QIcon>().cacheKey();
    };
    EXPECT_EQ(key(0), key(1));
    EXPECT_NE(key(0), key(2));
    EXPECT_NE(key(0), key(3)) << "a folder keeps the folder icon whatever its name";
    model.SetShowFileIcons(false);
    // The same two rows had different icons before the switch, so this shows that the type no
    // longer counts.
    EXPECT_EQ(key(0), key(2));
}

class FileListViewTest : public ::testing::Test {
  protected:
    // Every test of the fixture calls this first, as the model, view and spy pointers are null
    // until then. It returns void because ASSERT_TRUE can only be used in such a function.
    void Make(std::vector<FileEntry> rows) {
        // The rows move into the member before the model takes its address. That address stays the
        // same when a test later assigns a new listing to rows_.
        rows_ = std::move(rows);
        model_ = std::make_unique<FileListModel>(&rows_);
        view_ = std::make_unique<FileListView>(model_.get(), &rows_);
        view_->resize(800, 600);
        view_->show();
        // Clicks are aimed by the layout of the rows, so the window has to be up before any test
        // asks for a rectangle.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(view_.get()));
        spy_ = std::make_unique<QSignalSpy>(view_.get(), &FileListView::RowsSelectionChanged);
    }

    // Aims at the middle of the name cell. visualRect answers in viewport coordinates, so the
    // event goes to the viewport and not to the view, and the row must be scrolled into sight.
    void Click(int row, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        const QRect rect = view_->visualRect(model_->index(row, 0));
        QTest::mouseClick(view_->viewport(), Qt::LeftButton, modifiers, rect.center());
    }

    // Collects the indices in ascending order, as ViewRows does, so the two results can be
    // compared as they are.
    std::vector<int> FlaggedRows() const {
        std::vector<int> flagged;
        for (std::size_t i = 0; i < rows_.size(); ++i) {
            if (rows_[i].selected) {
                flagged.push_back(static_cast<int>(i));
            }
        }
        return flagged;
    }

    // isRowSelected is true only if every cell of the row is selected, so a partly selected row
    // does not count.
    std::vector<int> ViewRows() const {
        std::vector<int> selected;
        for (int r = 0; r < model_->rowCount(); ++r) {
            if (view_->selectionModel()->isRowSelected(r)) {
                selected.push_back(r);
            }
        }
        return selected;
    }

    // Gives -1 if no row is focused, the same number an invalid model index has as its row. With
    // two focused rows it records a failure and returns the later one.
    int FocusedRow() const {
        int focused = -1;
        for (std::size_t i = 0; i < rows_.size(); ++i) {
            if (rows_[i].focused) {
                EXPECT_EQ(focused, -1) << "two focused rows";
                focused = static_cast<int>(i);
            }
        }
        return focused;
    }

    // The last RowsSelectionChanged as (selected, unselected); the spy is emptied.
    std::pair<bool, bool> TakeLastSignal() {
        EXPECT_FALSE(spy_->isEmpty());
        // EXPECT_FALSE records a failure but goes on, and takeLast must not be called on an empty
        // list, so this case needs its own way out.
        if (spy_->isEmpty()) {
            return {false, false};
        }
        // If one input sent several signals, the last one is compared and the rest are dropped, so
        // they can't be taken for the result of the next input.
        const QList<QVariant> last = spy_->takeLast();
        spy_->clear();
        return {last.at(0).toBool(), last.at(1).toBool()};
    }

    // The rows must be given in ascending order. Pass -1 as focused if no row should have the
    // focus: then no flag may be set and the view's current index must be invalid.
    void ExpectSelection(const std::vector<int>& rows, int focused) {
        EXPECT_EQ(FlaggedRows(), rows);
        EXPECT_EQ(ViewRows(), rows);
        EXPECT_EQ(view_->SelectedCount(), rows.size());
        EXPECT_EQ(FocusedRow(), focused);
        EXPECT_EQ(view_->currentIndex().row(), focused);
    }

    // The order matters: the model points at rows_, the view at both, and the spy watches the
    // view. Members are destroyed in reverse, so none outlives what it points to.
    std::vector<FileEntry> rows_;
    std::unique_ptr<FileListModel> model_;
    std::unique_ptr<FileListView> view_;
    std::unique_ptr<QSignalSpy> spy_;
};

TEST_F(FileListViewTest, ViewSettings) {
    Make(NumberedRows(3));
    EXPECT_EQ(view_->objectName(), QStringLiteral("ListView"));
    EXPECT_EQ(view_->selectionBehavior(), QAbstractItemView::SelectRows);
    EXPECT_EQ(view_->selectionMode(), QAbstractItemView::ExtendedSelection);
    EXPECT_TRUE(view_->showGrid());
    EXPECT_FALSE(view_->verticalHeader()->isVisible());
    EXPECT_EQ(view_->verticalHeader()->sectionResizeMode(0), QHeaderView::Fixed);

    // Six widths for seven columns: the last column is not part of the array and is checked by
    // itself below.
    const std::array<int, 6> widths = {140, 140, 80, 60, 125, 125};
    EXPECT_EQ(view_->ColumnWidths(), widths);
    view_->SetColumnWidths({75, 125, 80, 60, 160, 125});
    EXPECT_EQ(view_->ColumnWidths(), (std::array<int, 6>{75, 125, 80, 60, 160, 125}));
    EXPECT_EQ(view_->columnWidth(6), 50);

    // Taken before the font changes, as the height to compare with.
    const int normalRow = view_->rowHeight(0);
    // A negative height is a size in pixels: -16 gives a font of 16 pixels, and FontHeight gives
    // back the negative number.
    view_->SetFontHeight(-16);
    EXPECT_EQ(view_->font().pixelSize(), 16);
    EXPECT_GT(view_->rowHeight(0), normalRow);
    EXPECT_EQ(view_->FontHeight(), -16);

    // The sign is the direction and the number is the column counted from one, so -3 means section
    // 2, descending.
    view_->SetSortIndicator(-3);
    EXPECT_EQ(view_->horizontalHeader()->sortIndicatorSection(), 2);
    EXPECT_EQ(view_->horizontalHeader()->sortIndicatorOrder(), Qt::DescendingOrder);
}

TEST_F(FileListViewTest, MouseAndKeysSetTheFlagsAndReportEachChange) {
    Make(NumberedRows(8));
    QSignalSpy keys(view_.get(), &FileListView::KeyReleased);
    QSignalSpy buttons(view_.get(), &FileListView::MouseReleased);
    // Every row gets a new name, so that the steps below can show which rows lose theirs when they
    // are unselected.
    for (FileEntry& row : rows_) {
        row.newName = "x_" + row.name;
    }

    Click(2);
    ExpectSelection({2}, 2);
    EXPECT_EQ(TakeLastSignal(), std::make_pair(true, false));
    ASSERT_EQ(buttons.size(), 1);
    EXPECT_EQ(buttons.at(0).at(0).value<Qt::MouseButton>(), Qt::LeftButton);

    Click(4, Qt::ControlModifier);
    ExpectSelection({2, 4}, 4);
    EXPECT_EQ(TakeLastSignal(), std::make_pair(true, false));

    // Shift extends from row 4 to row 5, and row 2, picked separately with Ctrl, must stay
    // selected.
    QTest::keyClick(view_.get(), Qt::Key_Down, Qt::ShiftModifier);
    ExpectSelection({2, 4, 5}, 5);
    EXPECT_EQ(TakeLastSignal(), std::make_pair(true, false));
    // Down, then the Shift key itself.
    ASSERT_EQ(keys.size(), 2);
    EXPECT_EQ(keys.at(0).at(0).toInt(), static_cast<int>(Qt::Key_Down));
    EXPECT_EQ(keys.at(1).at(0).toInt(), static_cast<int>(Qt::Key_Shift));

    // Ctrl on a selected row takes it out of the selection but leaves it the current row: focus
    // and selection are separate flags.
    Click(5, Qt::ControlModifier);
    ExpectSelection({2, 4}, 5);
    EXPECT_EQ(TakeLastSignal(), std::make_pair(false, true));
    // An unselected row loses its new name, both in the vector and in what the model shows. Row 4
    // is still selected and keeps its own.
    EXPECT_EQ(rows_[5].newName, "");
    EXPECT_EQ(model_->data(model_->index(5, FileListModel::NewName)).toString(), QString());
    EXPECT_EQ(rows_[4].newName, "x_" + rows_[4].name);

    // The current row moves from 5 to 4. Row 4 was selected already, so only the loss of row 2 is
    // reported: (false, true).
    QTest::keyClick(view_.get(), Qt::Key_Up);
    ExpectSelection({4}, 4);
    EXPECT_EQ(TakeLastSignal(), std::make_pair(false, true));
    EXPECT_EQ(rows_[2].newName, "");
    EXPECT_EQ(rows_[4].newName, "x_" + rows_[4].name);

    // Row 5 is gained and row 4 is lost in one step, so both parts of the signal are true.
    QTest::keyClick(view_.get(), Qt::Key_Down);
    ExpectSelection({5}, 5);
    EXPECT_EQ(TakeLastSignal(), std::make_pair(true, true));

    // A held key reports only its final release.
    const qsizetype before = keys.size();
    // The last argument marks this release as an auto-repeat, the kind the view has to keep to
    // itself.
    QKeyEvent repeat(QEvent::KeyRelease, Qt::Key_Down, Qt::NoModifier, QString(), true);
    QCoreApplication::sendEvent(view_.get(), &repeat);
    EXPECT_EQ(keys.size(), before);
}

TEST_F(FileListViewTest, SelectAllSilentlyThenTheNextClick) {
    Make(NumberedRows(1000));
    // Gives row 3 the focus, which selecting everything must not move.
    Click(3);
    spy_->clear();

    // No signal may go out, yet the flags, the view's own selection and the count all have to
    // reach 1000.
    view_->SelectAllSilently();
    EXPECT_TRUE(spy_->isEmpty());
    EXPECT_EQ(view_->SelectedCount(), 1000u);
    EXPECT_EQ(FlaggedRows().size(), 1000u);
    EXPECT_EQ(view_->selectionModel()->selectedRows().size(), 1000);
    EXPECT_EQ(FocusedRow(), 3);

    // Per-row handling is back afterwards: a plain click leaves one row selected.
    Click(7);
    ExpectSelection({7}, 7);
    // Row 7 was selected already, so nothing is gained and the click reports only the 999 rows
    // that lost their selection.
    EXPECT_EQ(TakeLastSignal(), std::make_pair(false, true));
}

TEST_F(FileListViewTest, RowsReplacedOrReorderedShowTheirFlags) {
    Make(NumberedRows(6));
    // Leaves an old selection on row 0, which the new listing has to replace.
    Click(0);
    spy_->clear();

    // A new listing: rows 1 and 3 flagged, row 3 focused.
    std::vector<FileEntry> listing = NumberedRows(5);
    listing[1].selected = true;
    listing[3].selected = true;
    listing[3].focused = true;
    // Assigned into the same vector, because the model and the view hold its address. Reset then
    // makes the view take over the flags.
    rows_ = listing;
    model_->Reset();
    ExpectSelection({1, 3}, 3);

    // Flags set by a command without a reset, then synced; no row is focused any more.
    rows_[3].focused = false;
    rows_[4].selected = true;
    view_->SyncSelectionFromRows();
    ExpectSelection({1, 3, 4}, -1);

    // A listing that selects nothing.
    rows_ = NumberedRows(2);
    // The list shrinks from five rows to two while rows 3 and 4 are selected, so nothing of them
    // may stay behind in the view.
    model_->Reset();
    ExpectSelection({}, -1);
    // The two resets and the sync only follow the flags, so none of them may be reported as a
    // change of the selection.
    EXPECT_TRUE(spy_->isEmpty());
}

TEST_F(FileListViewTest, HeaderClickAndDroppedFiles) {
    Make(NumberedRows(3));
    QSignalSpy columns(view_.get(), &FileListView::ColumnClicked);
    QHeaderView* header = view_->horizontalHeader();
    // The middle of the section, well away from the edges where a press would start resizing a
    // column.
    const int x = header->sectionViewportPosition(2) + header->sectionSize(2) / 2;
    QTest::mouseClick(header->viewport(), Qt::LeftButton, Qt::NoModifier,
                      QPoint(x, header->height() / 2));
    ASSERT_EQ(columns.size(), 1);
    EXPECT_EQ(columns.at(0).at(0).toInt(), 2);

    QSignalSpy dropped(view_.get(), &FileListView::FilesDropped);
    QMimeData mime;
    const QList<QUrl> urls = {QUrl::fromLocalFile(FixedText("/tmp/写真/a.jpg")),
                              QUrl::fromLocalFile(QStringLiteral("/tmp/b.jpg"))};
    // The drag events keep only a pointer to the mime data, so it has to live until both were
    // sent.
    mime.setUrls(urls);
    const QPoint point = view_->viewport()->rect().center();
    const Qt::DropActions offered = Qt::CopyAction | Qt::MoveAction | Qt::LinkAction;
    // An item view gets its drag events through the viewport, so both are sent there, the enter
    // first as in a real drag.
    QDragEnterEvent enter(point, offered, &mime, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(view_->viewport(), &enter);
    EXPECT_TRUE(enter.isAccepted());
    QDropEvent drop(QPointF(point), offered, &mime, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(view_->viewport(), &drop);
    EXPECT_TRUE(drop.isAccepted());
    // Never "move": the file manager would delete what it dropped.
    EXPECT_EQ(drop.dropAction(), Qt::CopyAction);
    ASSERT_EQ(dropped.size(), 1);
    EXPECT_EQ(dropped.at(0).at(0).value<QList<QUrl>>(), urls);
}

// Writes the list with Japanese rows to $VELMOR_SCREENSHOT_DIR/filelist.png for a look by eye.
TEST_F(FileListViewTest, Screenshot) {
    const char* folder = std::getenv("VELMOR_SCREENSHOT_DIR");
    if (folder == nullptr) {
        GTEST_SKIP() << "set VELMOR_SCREENSHOT_DIR to a folder to write the picture";
    }
    // Kanji, half-width katakana, full-width brackets and bytes that are not UTF-8, to see how
    // each is drawn.
    const char* names[] = {"写真",
                           "書類",
                           "ドキュメント_2009年5月.txt",
                           "旅行の写真_001.JPG",
                           "ｶﾀｶﾅ半角.png",
                           "音楽ファイル.mp3",
                           "報告書（最終版）.docx",
                           "bad\xff\xfe.txt"};
    std::vector<FileEntry> rows;
    for (int i = 0; i < 20; ++i) {
        const std::string name = names[i % 8];
        // The eight names repeat, so file rows get their number in front. Row 3 is 3_旅行の写真_001.JPG
        // in /下位/フォルダ, since 3 % 3 is 0; row 4 has no relative path.
        FileEntry row =
            i < 2 ? Folder(name)
                  : File(std::to_string(i) + "_" + name, i % 3 == 0 ? "/下位/フォルダ" : "");
        // Rows 3 to 6 form one selected block with the focus on its last row, and only they carry
        // a new name.
        row.selected = i >= 3 && i <= 6;
        row.newName = row.selected ? "x_" + row.name : "";
        row.focused = i == 6;
        rows.push_back(row);
    }
    Make(std::move(rows));
    view_->SetSortIndicator(1);
    view_->setFocus();
    EXPECT_TRUE(
        view_->grab().save(QString::fromLocal8Bit(folder) + QStringLiteral("/filelist.png")));
}

}  // namespace
}  // namespace velmor::app
