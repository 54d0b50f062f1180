// The window as a new user first sees it on a screen of 1280 x 800: its size, its name columns
// and the icons it takes from the desktop's theme.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QHeaderView>
#include <QIcon>
#include <QImage>
#include <QScreen>
#include <QScrollBar>
#include <QToolButton>
#include <QTreeWidgetItemIterator>
#include <memory>
#include <string>

#include "app/filelist/FileListView.h"
#include "app/foldertree/FolderTree.h"
#include "app/mainwindow/MainWindow.h"
#include "app/settings/SettingsStore.h"
#include "app/support/RecordingDialogs.h"
#include "app/support/WaitFor.h"
#include "support/TempFolder.h"

namespace velmor::app {
namespace {

using testing::RecordingDialogs;
using testing::TempFolder;
using testing::WaitFor;

class FirstSightTest : public ::testing::Test {
  protected:
    // Without stored settings every test begins as a first start. This runs once per test, so a
    // second window within a test does see what the first one stored.
    void SetUp() override { QFile::remove(SettingsFilePath()); }

    // Returns the window once it reports that it has started. A timeout is only recorded as a
    // failure, and the window is returned all the same. The window holds a pointer to dialogs_, so
    // it must not outlive the fixture.
    std::unique_ptr<MainWindow> Start(const std::string& folder) {
        auto form = std::make_unique<MainWindow>(MainWindowOptions{{folder}, &dialogs_});
        form->show();
        EXPECT_TRUE(WaitFor([&] { return form->Started(); }));
        return form;
    }

    RecordingDialogs dialogs_;
    TempFolder folder_;
};

// Fully opaque, because the comparison covers the alpha byte as well as the colour.
constexpr QRgb kThemeColour = 0xffff00ff;

/// Whether icon draws the test theme's plain square, not a picture of the style's.
bool IsThemePicture(const QIcon& icon) {
    // Asks for the size at which the theme's square is stored, so that no scaling blends its
    // pixels, and in a format where pixel() gives back the exact value.
    const QImage image = icon.pixmap(16, 16).toImage().convertToFormat(QImage::Format_ARGB32);
    // Corner and centre must both match: a drawn icon usually leaves its corner transparent, while
    // the square fills everything.
    return !image.isNull() && image.pixel(0, 0) == kThemeColour &&
           image.pixel(8, 8) == kThemeColour;
}

FileListView& List(MainWindow& form) {
    return *form.findChild<FileListView*>(QStringLiteral("ListView"));
}

TEST_F(FirstSightTest, TheFirstStartShowsEveryColumnWithTheNamesUncut) {
    // The widths expected below are meant for this screen size, so the test stops here on another
    // one.
    ASSERT_EQ(QGuiApplication::primaryScreen()->availableGeometry().size(), QSize(1280, 800));
    for (const char* name : {"写真_001.jpg", "旅行メモ.txt", "report 2009 final version.doc"}) {
        folder_.MakeFile(name);
    }
    auto form = Start(folder_.Path());
    // The frame geometry counts the title bar and borders too, not only the window's contents.
    EXPECT_TRUE(
        QGuiApplication::primaryScreen()->availableGeometry().contains(form->frameGeometry()));
    FileListView& list = List(*form);
    int columns = 0;
    for (int column = 0; column < list.model()->columnCount(); ++column) {
        columns += list.columnWidth(column);
    }
    EXPECT_LE(columns, list.viewport()->width());
    EXPECT_FALSE(list.horizontalScrollBar()->isVisible());
    const int nameWidth = QFontMetrics(list.font())
                              .horizontalAdvance(QStringLiteral("report 2009 final version.doc"));
    // Both name columns are held to the longest of the three names plus the icon beside it. The
    // comparison is strict, as a cell needs some margin as well.
    for (int column : {0, 1}) {
        EXPECT_GT(list.columnWidth(column), nameWidth + list.iconSize().width());
    }
}

TEST_F(FirstSightTest, ALongNameGetsItsRoomUnlessTheUserSizedTheColumnOrAWidthIsStored) {
    const QString longName =
        QStringLiteral("2009年05月 京都旅行 清水寺の舞台から見た夕焼け その一.jpg");
    folder_.MakeFile(longName.toStdString());
    const std::string other = folder_.MakeFolder("other");
    // This name is longer than longName by " (copy).jpg", so a column that fits it must also be
    // wider than the width measured for longName.
    folder_.MakeFile("other/" + longName.toStdString() + " (copy).jpg");
    {
        // The block ends the first window before the second one starts and reads the stored width.
        auto form = Start(folder_.Path());
        FileListView& list = List(*form);
        const int needed = QFontMetrics(list.font()).horizontalAdvance(longName);
        EXPECT_GT(list.columnWidth(0), needed + list.iconSize().width());
        EXPECT_EQ(list.columnWidth(1), list.columnWidth(0));
        // Sized by hand, the column keeps its width in the next folder too.
        list.horizontalHeader()->resizeSection(0, 120);
        form->OpenFolder(other);
        // The first folder holds a file and a folder, so a single row shows that the new folder's
        // list has arrived.
        ASSERT_TRUE(WaitFor([&] { return list.model()->rowCount() == 1; }));
        EXPECT_EQ(list.columnWidth(0), 120);
        // Only the column sized by hand is fixed; the other still follows the names.
        EXPECT_GT(list.columnWidth(1), needed);
        form->close();
    }
    // Stored, a width wins over the names.
    auto form = Start(folder_.Path());
    EXPECT_EQ(List(*form).columnWidth(0), 120);
}

/// An icon theme of its own in a temporary folder, chosen while it lives, holding icons by the
/// given names; with no names, a theme that has none.
class IconTheme {
  public:
    // The old search paths and theme name are saved in the initialisers, before the body changes
    // them for the whole application.
    explicit IconTheme(const TempFolder& place, std::initializer_list<const char*> names)
        : searchPaths_(QIcon::themeSearchPaths()), themeName_(QIcon::themeName()) {
        // Qt finds a theme by the name of its folder, so this name and the one given to
        // setThemeName must agree.
        const std::string root = place.MakeFolder("icons/velmor-test");
        place.MakeFile("icons/velmor-test/index.theme", 0,
                       "[Icon Theme]\nName=velmor-test\nDirectories=16\n\n[16]\nSize=16\n");
        place.MakeFolder("icons/velmor-test/16");
        QImage square(16, 16, QImage::Format_ARGB32);
        square.fill(kThemeColour);
        for (const char* name : names) {
            square.save(QString::fromStdString(root + "/16/" + name + ".png"));
        }
        // The list is replaced rather than extended, so the themes installed on the machine are
        // not searched.
        QIcon::setThemeSearchPaths({QString::fromStdString(place.Path() + "/icons")});
        QIcon::setThemeName(QStringLiteral("velmor-test"));
    }
    // Puts the application's theme back, as later tests in the same process share it.
    ~IconTheme() {
        QIcon::setThemeSearchPaths(searchPaths_);
        QIcon::setThemeName(themeName_);
    }

  private:
    QStringList searchPaths_;
    QString themeName_;
};

TEST_F(FirstSightTest, ToolButtonsAndFoldersTakeTheThemesIconsAndKeepTheirOwnWithout) {
    folder_.MakeFolder("sub");
    for (const bool themed : {true, false}) {
        SCOPED_TRACE(themed ? "with a theme" : "without one");
        // Declared before theme, and so deleted after it: the pictures stay on disk while the
        // theme is in use. A new folder each round keeps the first round's icons out of the
        // second.
        const TempFolder themePlace;
        const IconTheme theme(themePlace,
                              themed ? std::initializer_list<const char*>{"edit-undo", "edit-copy",
                                                                          "go-previous", "folder"}
                                     : std::initializer_list<const char*>{});
        // Started after the theme is chosen, so that the window is built with it. Opening sub
        // makes sure that the tree has a node for it.
        auto form = Start(folder_.Path() + "/sub");
        for (const char* name : {"ToolButton_Return", "ToolButton_CCopy", "ToolButton_BackFolder",
                                 "SpeedButton_ShowFolder", "ToolButton_Execute"}) {
            SCOPED_TRACE(name);
            const QIcon icon = form->findChild<QToolButton*>(QString::fromLatin1(name))->icon();
            EXPECT_FALSE(icon.isNull());
            // The theme gives what it has; the rest keep the style's own picture.
            const bool fromTheme = themed && std::string(name) != "ToolButton_Execute";
            EXPECT_EQ(IsThemePicture(icon), fromTheme);
        }
        auto* tree = form->findChild<FolderTree*>();
        const QTreeWidgetItem* sub = nullptr;
        // Visits the nodes at every depth; if several were called "sub", the last would be used.
        for (QTreeWidgetItemIterator it(tree); *it != nullptr; ++it) {
            if ((*it)->text(0) == QStringLiteral("sub")) {
                sub = *it;
            }
        }
        ASSERT_NE(sub, nullptr);
        EXPECT_FALSE(sub->icon(0).isNull());
        EXPECT_EQ(IsThemePicture(sub->icon(0)), themed);
    }
}

}  // namespace
}  // namespace velmor::app
