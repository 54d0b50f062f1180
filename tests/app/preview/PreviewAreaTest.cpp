// The preview area of the main window, driven as a user drives it: the check box, a click on
// a row, the pop-up's stretch switch, and what the area and the status line show for pictures,
// texts, folder rows and files that cannot be decoded.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <QAction>
#include <QCheckBox>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QSettings>
#include <QSignalSpy>
#include <QSplitter>
#include <QTest>
#include <QToolButton>
#include <filesystem>
#include <memory>

#include "app/filelist/FileListView.h"
#include "app/mainwindow/MainWindow.h"
#include "app/mainwindow/StatusLine.h"
#include "app/preview/PreviewArea.h"
#include "app/settings/SettingsStore.h"
#include "app/support/FindNamed.h"
#include "app/support/RecordingDialogs.h"
#include "app/support/WaitFor.h"
#include "platform/DataFiles.h"
#include "support/TempFolder.h"
#include "support/TestPictures.h"

namespace velmor::app {
namespace {

using testing::FindNamed;
using testing::RecordingDialogs;
using testing::TempFolder;
using testing::WaitFor;

// A photo-like picture: sky, sea and a sun, so that a screenshot shows whether it is upright.
QImage Landscape(int width, int height) {
    // The image starts with undefined pixels, so the two fills below have to cover all of it.
    QImage image(width, height, QImage::Format_RGB32);
    QPainter painter(&image);
    QLinearGradient sky(0, 0, 0, height);
    sky.setColorAt(0, QColor(70, 130, 220));
    sky.setColorAt(1, QColor(200, 225, 255));
    painter.fillRect(0, 0, width, height * 2 / 3, sky);
    // The sea takes whatever height the integer division left over, so no row stays unpainted: a
    // height of 50 gives 33 rows of sky and 17 of sea.
    painter.fillRect(0, height * 2 / 3, width, height - height * 2 / 3, QColor(20, 90, 140));
    painter.setBrush(QColor(255, 200, 40));
    painter.setPen(Qt::NoPen);
    // The sun sits off centre, at 480, 120 with radius 60 in a 640 x 480 picture, so a mirrored or
    // upside-down preview is easy to tell.
    painter.drawEllipse(QPoint(width * 3 / 4, height / 4), height / 8, height / 8);
    return image;
}

// Each test gets a folder of samples and no stored settings. Start opens the main window on that
// folder, and Choose clicks a row and waits for the area's Settled signal, after which the
// picture, text and status line can be checked.
class PreviewAreaTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // Settings and user data left by an earlier test would change what the window starts with,
        // such as the check box or the stretch switch.
        QFile::remove(SettingsFilePath());
        std::filesystem::remove_all(platform::UserDataFolder());
        // QImage::save picks the format from the suffix. This picture is larger than the preview
        // area, while tiny.bmp is smaller, so both directions of scaling are covered.
        ASSERT_TRUE(
            Landscape(640, 480).save(QString::fromStdString(folder_.Path() + "/photo.jpg")));
        ASSERT_TRUE(Landscape(100, 50).save(QString::fromStdString(folder_.Path() + "/tiny.bmp")));
        ASSERT_TRUE(Landscape(64, 32).save(QString::fromStdString(folder_.Path() + "/sea.png")));
        folder_.MakeFile("notes.txt", 0, "最初の行\r\n二行目\n");
        folder_.MakeFile("broken.jpg", 0, "not a picture");
        // Only the two signature bytes are there, so the file passes for a BMP by its start but
        // has no header to decode.
        folder_.MakeFile("broken.bmp", 0, "BM");
        folder_.MakeFile("album/2008/first.txt", 0, "x");
        folder_.MakeFile("album/海.txt", 0, "y");
        // Opening a FIFO for reading normally blocks until a writer appears, and none ever does
        // here. A preview that simply opened it would hang instead of reporting a failure.
        ASSERT_EQ(mkfifo((folder_.Path() + "/pipe.jpg").c_str(), 0600), 0);
    }

    // `folderPreview` is stored as the setting that decides what a folder row shows: 1 lists its
    // names, 2 shows the text of its first file.
    std::unique_ptr<MainWindow> Start(int folderPreview = 0) {
        {
            // The inner scope destroys the QSettings object, which writes the value to disk before
            // the window is built and reads it.
            QSettings settings(SettingsFilePath(), QSettings::IniFormat);
            settings.setValue(QStringLiteral("Velmor/FolderPreview"), folderPreview);
        }
        auto form = std::make_unique<MainWindow>(MainWindowOptions{{folder_.Path()}, &dialogs_});
        form->resize(900, 640);
        form->show();
        // EXPECT is used because ASSERT cannot return from a function with a result. Tests may
        // rely on the rows only after this wait.
        EXPECT_TRUE(WaitFor([&] { return form->Started(); }));
        return form;
    }

    static StatusLine* Status(MainWindow& form) { return FindNamed<StatusLine>(form, "StatusBar"); }
    static PreviewArea* Area(MainWindow& form) {
        return FindNamed<PreviewArea>(form, "Panel_Preview");
    }

    /// Clicks the row named name, as a user picks a row, and waits for the preview to settle.
    static void Choose(MainWindow& form, const std::string& name, bool waitForPreview = true) {
        // A failed ASSERT in here leaves only Choose, not the calling test, which goes on with its
        // next line.
        auto* list = FindNamed<FileListView>(form, "ListView");
        int row = 0;
        // The row is looked up by name, so the tests do not depend on the list's sort order.
        while (row < static_cast<int>(form.Rows().size()) && form.Rows()[row].name != name) {
            ++row;
        }
        ASSERT_LT(row, static_cast<int>(form.Rows().size())) << name;
        // The spy has to exist before the click, or a signal sent early would be missed. Pass
        // false for `waitForPreview` while the preview is off, since no Settled signal comes then
        // and the wait would time out.
        QSignalSpy settled(Area(form), &PreviewArea::Settled);
        const QRect cell = list->visualRect(list->model()->index(row, 0));
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, cell.center());
        if (waitForPreview) {
            ASSERT_TRUE(WaitFor([&] { return !settled.isEmpty(); })) << name;
        }
    }

    static void Save(MainWindow& form, const char* name) {
        const QByteArray folder = qgetenv("VELMOR_SCREENSHOT_DIR");
        // Screenshots are written only when the variable names a folder, so an ordinary run leaves
        // no files behind.
        if (!folder.isEmpty()) {
            QWidget* left = FindNamed<QWidget>(form, "Panel_Tree");
            EXPECT_TRUE(left->grab().save(QString::fromLocal8Bit(folder) + QLatin1Char('/') +
                                          QLatin1String(name)));
        }
    }

    // The window keeps a pointer to `dialogs_`. The tests hold their windows in local variables,
    // which are destroyed before the fixture's members.
    RecordingDialogs dialogs_;
    TempFolder folder_;
};

TEST_F(PreviewAreaTest, TickingThePreviewShowsThePictureOfTheChosenRow) {
    auto form = Start();
    auto* check = FindNamed<QCheckBox>(*form, "CheckBox_Preview");
    ASSERT_FALSE(check->isChecked());
    // Switched off, a chosen row shows and reads nothing.
    QSignalSpy idle(Area(*form), &PreviewArea::Settled);
    Choose(*form, "photo.jpg", false);
    // Queued events are handled first, so that a request started by mistake has a chance to show
    // itself before the checks.
    QCoreApplication::processEvents();
    EXPECT_TRUE(idle.isEmpty());
    EXPECT_TRUE(Area(*form)->isHidden());
    EXPECT_TRUE(Area(*form)->Picture().isNull());
    EXPECT_FALSE(Status(*form)->Text().contains(QStringLiteral("wh :")));

    auto* splitter = FindNamed<QSplitter>(*form, "Splitter_Search");
    // Entry 1 of the splitter's sizes is the height of the panel that holds the preview. It is
    // taken before the area appears, as the base for the two height checks below.
    const int panel = splitter->sizes().value(1);
    QSignalSpy settled(Area(*form), &PreviewArea::Settled);
    check->click();
    ASSERT_TRUE(WaitFor([&] { return !settled.isEmpty(); }));
    EXPECT_TRUE(Area(*form)->isVisible());
    EXPECT_EQ(splitter->sizes().value(1), panel + 78);
    // Decoded no larger than the area needs.
    EXPECT_LT(Area(*form)->Picture().width(), 640);
    // The status line gives the size stored in the file, although the decoded picture is smaller,
    // so the text cannot be taken from Picture().
    EXPECT_TRUE(Status(*form)->Text().endsWith(QStringLiteral(" File (wh : 640x480)")))
        << Status(*form)->Text().toStdString();
    // Fitted into the area by the smaller ratio.
    const QRect drawn = Area(*form)->PictureRect();
    const QSize view = FindNamed<QWidget>(*form, "Image_Preview")->size();
    // Scaling by the smaller ratio makes one side fill the view exactly while the other stays
    // within it. The larger ratio would break one of the two limits that follow.
    EXPECT_TRUE(drawn.width() == view.width() || drawn.height() == view.height());
    EXPECT_LE(drawn.width(), view.width());
    EXPECT_LE(drawn.height(), view.height());
    EXPECT_EQ(FindNamed<QWidget>(*form, "Image_Preview")->accessibleDescription(),
              QStringLiteral("wh : 640x480"));
    Save(*form, "preview-photo.png");

    // Unticked, the area goes and the panel gives its height back.
    const int shown = Area(*form)->height();
    check->click();
    EXPECT_TRUE(Area(*form)->isHidden());
    // The panel shrinks by the height the area really had when it was hidden, which need not be
    // the 78 pixels added at the start.
    EXPECT_EQ(splitter->sizes().value(1), panel + 78 - shown);
}

TEST_F(PreviewAreaTest, TextFilesShowTheirFirstLines) {
    auto form = Start();
    FindNamed<QCheckBox>(*form, "CheckBox_Preview")->click();
    Choose(*form, "notes.txt");
    EXPECT_TRUE(Area(*form)->TextShown());
    // The file has CRLF after its first line and a line end after its last. The area shows a plain
    // newline between the two and nothing after the second.
    EXPECT_EQ(Area(*form)->Text(), QStringLiteral("最初の行\n二行目"));
    Save(*form, "preview-text.png");
    // A picture after the text brings the picture view back.
    Choose(*form, "tiny.bmp");
    EXPECT_FALSE(Area(*form)->TextShown());
    EXPECT_EQ(Area(*form)->Picture().size(), QSize(100, 50));
    // Other formats come through Qt's image plug-ins.
    Choose(*form, "sea.png");
    EXPECT_EQ(Area(*form)->Picture().size(), QSize(64, 32));
    EXPECT_TRUE(Status(*form)->Text().endsWith(QStringLiteral(" (wh : 64x32)")));
}

TEST_F(PreviewAreaTest, FailuresAreReportedInTheirColours) {
    auto form = Start();
    FindNamed<QCheckBox>(*form, "CheckBox_Preview")->click();
    struct Case {
        const char* file;
        const char* text;
        QColor colour;
    } cases[] = {
        {"broken.jpg", "JPEG File Preview Failed ...", StatusLine::AlertRed()},
        {"broken.bmp", "BMP File Preview Failed ...", StatusLine::NoticeBlue()},
        {"pipe.jpg", "JPEG File Preview Failed ...", StatusLine::AlertRed()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        // Showing a good picture first gives the failure something to clear. Without it, the null
        // picture and the new status text would prove less. Choose also waits for Settled, so a
        // failed decode has to send that signal too.
        Choose(*form, "photo.jpg");
        Choose(*form, c.file);
        EXPECT_EQ(Status(*form)->Text(), QString::fromUtf8(c.text));
        EXPECT_EQ(Status(*form)->Colour(), c.colour);
        EXPECT_TRUE(Area(*form)->Picture().isNull());
    }
}

TEST_F(PreviewAreaTest, StretchSwitchDrawsThePictureAtItsOwnSize) {
    auto form = Start();
    FindNamed<QCheckBox>(*form, "CheckBox_Preview")->click();
    Choose(*form, "tiny.bmp");
    // With the stretch switch on, as it is at the start, the 100 x 50 picture is scaled to the
    // area and is not drawn at its own size.
    EXPECT_NE(Area(*form)->PictureRect().size(), QSize(100, 50));
    auto* stretch = FindNamed<QAction>(*form, "P_AutoStretch");
    ASSERT_TRUE(stretch->isChecked());
    // The switch makes the area prepare the picture again, so the test waits for a fresh Settled
    // before it looks at the rectangle.
    QSignalSpy settled(Area(*form), &PreviewArea::Settled);
    stretch->trigger();
    ASSERT_TRUE(WaitFor([&] { return !settled.isEmpty(); }));
    EXPECT_FALSE(stretch->isChecked());
    EXPECT_EQ(Area(*form)->PictureRect(), QRect(0, 0, 100, 50));
}

TEST_F(PreviewAreaTest, APictureDecodedSmallerForTheBudgetIsDrawnAtItsOwnSize) {
    // 8192 × 2049 just passes the budget, so it is decoded at half its size.
    const std::string path = folder_.MakeFile(
        "large.bmp", 0,
        testing::MakeBmp(8192, 2049, 8, std::string("\0\0\0\0\xFF\xFF\xFF\0", 8), ""));
    // 62 bytes are the 14 and 40 bytes of the BMP headers plus a palette of two 4-byte entries. A
    // row of 8192 one-byte pixels needs no padding, so 8192 * 2049 bytes complete the file.
    // resize_file fills them with zeros, which all select the first palette entry.
    std::filesystem::resize_file(path, 62 + 8192 * 2049);
    PreviewArea area;
    area.resize(200, 100);
    area.show();
    QSignalSpy settled(&area, &PreviewArea::Settled);
    area.ShowPath(path, {.picStretch = false, .area = {}});
    ASSERT_TRUE(WaitFor([&] { return !settled.isEmpty(); }));
    // Half of 2049 is rounded up to 1025. The drawn rectangle still has the full 8192 x 2049, so
    // the smaller picture is scaled back up when painted and the reduced decoding does not change
    // the size on screen.
    EXPECT_EQ(area.Picture().size(), QSize(4096, 1025));
    EXPECT_EQ(area.PictureRect(), QRect(0, 0, 8192, 2049));
}

TEST_F(PreviewAreaTest, FolderRowsShowTheirNamesOrFirstFile) {
    auto form = Start(1);
    FindNamed<QCheckBox>(*form, "CheckBox_Preview")->click();
    Choose(*form, "album");
    ASSERT_TRUE(Area(*form)->TextShown());
    QStringList names = Area(*form)->Text().split(QLatin1Char('\n'));
    // The names are sorted because the order in which a folder lists its entries is not fixed.
    names.sort();
    EXPECT_EQ(names, (QStringList{QStringLiteral("2008"), QStringLiteral("海.txt")}));
    Save(*form, "preview-folder.png");
    // The first window has to be gone before Start(2) rewrites the settings file, so that two
    // windows never share it.
    form.reset();

    form = Start(2);
    FindNamed<QCheckBox>(*form, "CheckBox_Preview")->click();
    Choose(*form, "album");
    // The text comes from 海.txt, which lies directly in album. The file inside the subfolder 2008
    // holds "x" and must not be taken.
    EXPECT_EQ(Area(*form)->Text(), QStringLiteral("y"));
}

TEST_F(PreviewAreaTest, FoldingTheFilterPanelKeepsThePreviewHeight) {
    auto form = Start();
    FindNamed<QCheckBox>(*form, "CheckBox_Preview")->click();
    auto* splitter = FindNamed<QSplitter>(*form, "Splitter_Search");
    // Folding keeps the area's height as it is now, for unfolding.
    const int area = Area(*form)->height();
    // Folding hides the preview along with the filters and leaves a strip of 25 pixels. Unfolding
    // has to restore 120 pixels for the filters plus the area's height measured before the fold.
    FindNamed<QToolButton>(*form, "SpeedButton_Down")->click();
    EXPECT_EQ(splitter->sizes().value(1), 25);
    EXPECT_FALSE(Area(*form)->isVisible());
    FindNamed<QToolButton>(*form, "SpeedButton_Up")->click();
    EXPECT_EQ(splitter->sizes().value(1), 120 + area);
    EXPECT_TRUE(Area(*form)->isVisible());
}

TEST_F(PreviewAreaTest, ANewerRequestDropsTheOlderResult) {
    // The area works without a main window here, which leaves the test in sole control of the
    // requests.
    PreviewArea area;
    area.resize(200, 100);
    area.show();
    QSignalSpy drawn(&area, &PreviewArea::PictureDrawn);
    QSignalSpy settled(&area, &PreviewArea::Settled);
    // The two calls follow each other without a return to the event loop, so no result of the
    // first can be delivered before the second request replaces it.
    area.ShowPath(folder_.Path() + "/photo.jpg", {});
    area.ShowPath(folder_.Path() + "/tiny.bmp", {});
    // One worker runs the requests in turn, so the first one's result, had it been made,
    // arrived before the second's.
    ASSERT_TRUE(WaitFor([&] { return !settled.isEmpty(); }));
    // One drawn picture with a width of 100 means that only tiny.bmp got through. A dropped
    // request sends no Settled either, so whoever waits for that signal gets it for the newest
    // request.
    ASSERT_EQ(drawn.size(), 1);
    EXPECT_EQ(drawn.first().value(0).toInt(), 100);
    EXPECT_EQ(settled.size(), 1);
}

}  // namespace
}  // namespace velmor::app
