// Pictures of the windows, the tree and the list's pop-up on a sample folder with Japanese names,
// for people to look at: written to $VELMOR_SCREENSHOT_DIR (default: screenshots/ in the current
// folder).
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLayout>
#include <QMenu>
#include <QRadioButton>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <fstream>
#include <functional>
#include <string>

#include "app/MainWindowTexts.h"
#include "app/dialogs/UserDialogs.h"
#include "app/mainwindow/MainWindow.h"
#include "app/settings/SettingsStore.h"
#include "app/support/RecordingDialogs.h"
#include "app/support/WaitFor.h"
#include "platform/DataFiles.h"
#include "support/TempFolder.h"

namespace velmor::app {
namespace {

// An unset variable and an empty one both give an empty array here, and both lead to the default
// folder. mkpath also creates missing parent folders and succeeds when the folder exists, so it
// can run for every picture.
QString ScreenshotFolder() {
    const QByteArray chosen = qgetenv("VELMOR_SCREENSHOT_DIR");
    const QString folder = chosen.isEmpty()
                               ? QDir::current().filePath(QStringLiteral("screenshots"))
                               : QString::fromUtf8(chosen);
    QDir().mkpath(folder);
    return folder;
}

/// Saves widget as name.png and checks that the picture is not blank.
void Save(QWidget* widget, const QString& name) {
    const QImage image = widget->grab().toImage();
    // An ASSERT leaves only this function. The calling test goes on with its next picture,
    // although it is marked as failed.
    ASSERT_FALSE(image.isNull());
    const QString path = ScreenshotFolder() + QLatin1Char('/') + name + QStringLiteral(".png");
    ASSERT_TRUE(image.save(path)) << path.toStdString();
    bool varied = false;
    // Looks at every seventh pixel in both directions and stops at the first that differs from the
    // top left corner. A picture of 70 by 70 needs at most 100 reads instead of 4900.
    for (int y = 0; y < image.height() && !varied; y += 7) {
        for (int x = 0; x < image.width() && !varied; x += 7) {
            varied = image.pixel(x, y) != image.pixel(0, 0);
        }
    }
    EXPECT_TRUE(varied) << name.toStdString() << " is blank";
}

/// Grabs the modal window named dialog as soon as it shows, then presses button.
void GrabNextDialog(const QString& dialog, const QString& name, const QString& button) {
    auto* timer = new QTimer;
    timer->setInterval(20);
    QObject::connect(timer, &QTimer::timeout, [=] {
        QWidget* modal = QApplication::activeModalWidget();
        if (modal != nullptr && modal->objectName() == dialog) {
            timer->stop();
            timer->deleteLater();
            testing::Settle();
            Save(modal, name);
            modal->findChild<QAbstractButton*>(button)->click();
        }
    });
    timer->start();
}

TEST(Screenshots, MainWindowPagesAndDialogs) {
    testing::TempFolder folder;
    for (const char* name :
         {"写真_001.jpg", "写真_002.jpg", "旅行メモ.txt", "ｶﾀｶﾅ半角.txt", "report 2009.doc",
          "新しいフォルダ/a.txt", ".旅行メモ.txt", ".写真_002.jpg"}) {
        folder.MakeFile(name, 1242691662);
    }
    testing::RecordingDialogs dialogs;
    MainWindow form({{folder.Path()}, &dialogs});
    form.resize(900, 600);
    form.show();
    ASSERT_TRUE(testing::WaitFor([&] { return form.Started(); }));
    form.findChild<QComboBox*>(QStringLiteral("CBox_Word"))->setEditText(QStringLiteral("旅_"));
    form.SelectAllRows();
    testing::Settle();
    Save(&form, QStringLiteral("main-window"));
    Save(form.findChild<QWidget*>(QStringLiteral("TreeView")), QStringLiteral("tree"));
    // Two favourites in use, the others empty.
    for (const QString& slot :
         {QStringLiteral("SpButton_Favo1"), QStringLiteral("SpButton_Favo3")}) {
        QTest::mousePress(form.findChild<QWidget*>(slot), Qt::RightButton);
        form.findChild<QAction*>(QStringLiteral("P_FavoRegist"))->trigger();
        form.findChild<QMenu*>(QStringLiteral("PMenu_Favo"))->hide();
    }
    Save(form.findChild<QWidget*>(QStringLiteral("Panel_Tree")), QStringLiteral("favorites"));
    auto* listMenu = form.findChild<QMenu*>(QStringLiteral("PMenu_List"));
    ASSERT_NE(listMenu, nullptr);
    listMenu->popup(form.mapToGlobal(QPoint(300, 200)));
    testing::Settle();
    Save(listMenu, QStringLiteral("list-popup"));
    listMenu->close();

    auto* pages = form.findChild<QTabWidget*>(QStringLiteral("PageControl"));
    ASSERT_NE(pages, nullptr);
    const QStringList names = {QStringLiteral("page-main"), QStringLiteral("page-sub"),
                               QStringLiteral("page-extra"), QStringLiteral("page-etc")};
    for (int i = 0; i < pages->count(); ++i) {
        pages->setCurrentIndex(i);
        testing::Settle();
        Save(form.findChild<QWidget*>(QStringLiteral("Panel_Rename")), names.value(i));
    }

    // A "." in front of every name: two of the new names are hidden files the list leaves out.
    pages->setCurrentIndex(0);
    for (QRadioButton* radio : form.findChildren<QRadioButton*>()) {
        if (radio->property("Tag").toInt() == 11) {
            radio->click();
        }
    }
    form.findChild<QComboBox*>(QStringLiteral("CBox_Word"))->setEditText(QStringLiteral("."));
    form.SelectAllRows();
    testing::Settle();
    GrabNextDialog(QStringLiteral("TErrForm"), QStringLiteral("errform"),
                   QStringLiteral("BitBtn_Cancel"));
    form.ExecuteCommand();

    form.findChild<QComboBox*>(QStringLiteral("CBox_Word"))->setEditText(QStringLiteral("済_"));
    testing::Settle();
    form.ExecuteCommand();
    GrabNextDialog(QStringLiteral("TRetForm"), QStringLiteral("retform"),
                   QStringLiteral("BitBtn_Cancel"));
    form.UndoLastChange();
    form.close();
}

// The three pages of the settings window, with the page tabs at the bottom and, with the manifest
// file, on top.
TEST(Screenshots, SettingsWindowPages) {
    testing::TempFolder folder;
    folder.MakeFile("写真_001.jpg", 1242691662);
    const std::string manifest = platform::UserDataFolder() + "/velmor.EXE.manifest";
    for (const bool top : {false, true}) {
        QFile::remove(SettingsFilePath());
        QDir().mkpath(QString::fromStdString(platform::UserDataFolder()));
        if (top) {
            std::ofstream(manifest) << "";
        }
        testing::RecordingDialogs dialogs;
        MainWindow form({{folder.Path()}, &dialogs});
        form.show();
        ASSERT_TRUE(testing::WaitFor([&] { return form.Started(); }));
        const QString side = top ? QStringLiteral("top") : QStringLiteral("bottom");
        auto* timer = new QTimer;
        timer->setInterval(20);
        QObject::connect(timer, &QTimer::timeout, [timer, side] {
            QWidget* modal = QApplication::activeModalWidget();
            if (modal == nullptr || modal->objectName() != QStringLiteral("TCustForm")) {
                return;
            }
            timer->stop();
            timer->deleteLater();
            auto* pages = modal->findChild<QTabWidget*>(QStringLiteral("PageControl_Settings"));
            for (int i = 0; i < pages->count(); ++i) {
                pages->setCurrentIndex(i);
                testing::Settle();
                // Every page fits the window: nothing is squeezed below what it needs.
                QWidget* page = pages->widget(i);
                EXPECT_TRUE(page->layout()->minimumSize().width() <= page->width() &&
                            page->layout()->minimumSize().height() <= page->height())
                    << page->objectName().toStdString();
                Save(modal,
                     QStringLiteral("settings-%1-%2").arg(page->objectName().toLower(), side));
            }
            modal->findChild<QAbstractButton*>(QStringLiteral("BitBtn_Cancel"))->click();
        });
        timer->start();
        form.findChild<QAction*>(QStringLiteral("M_Custmize"))->trigger();
        form.close();
    }
    QFile::remove(QString::fromStdString(manifest));
}

// The window as it first opens (on the 1280 x 800 screen the tests give this program), at its
// smallest and after the settings were reset, on a folder deep enough that the tree must scroll
// to show it.
TEST(Screenshots, MainWindowAtItsSizes) {
    QFile::remove(SettingsFilePath());
    testing::TempFolder folder;
    const std::string deep = folder.MakeFolder("写真/2009/05/旅行/京都");
    for (const char* name : {"写真_001.jpg", "写真_002.jpg", "旅行メモ.txt"}) {
        folder.MakeFile("写真/2009/05/旅行/京都/" + std::string(name), 1242691662);
    }
    testing::RecordingDialogs dialogs;
    MainWindow form({{deep}, &dialogs});
    form.show();
    ASSERT_TRUE(testing::WaitFor([&] { return form.Started(); }));
    testing::Settle();
    Save(&form, QStringLiteral("main-window-default"));
    // The tutorial's first page, as the File menu opens it.
    form.findChild<QAction*>(QStringLiteral("M_Tutorial"))->trigger();
    testing::Settle();
    Save(form.findChild<QWidget*>(QStringLiteral("TutorialWindow")), QStringLiteral("tutorial"));
    form.resize(form.minimumSize());
    testing::Settle();
    Save(&form, QStringLiteral("main-window-minimum"));
    form.resize(1000, 700);
    testing::Settle();
    form.ResetSettings();
    testing::Settle();
    Save(&form, QStringLiteral("main-window-after-reset"));

    // The real message box, as the subfolder search warns with it.
    MessageBoxDialogs boxes(&form);
    auto* timer = new QTimer(&form);
    timer->setInterval(20);
    QObject::connect(timer, &QTimer::timeout, [timer] {
        if (auto* box = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
            timer->stop();
            testing::Settle();
            Save(box, QStringLiteral("subfolder-warning"));
            box->accept();
        }
    });
    timer->start();
    boxes.Show(QString::fromUtf8(texts::kLowDirWarning), MessageIcon::Warning, {});
    form.close();
}

}  // namespace
}  // namespace velmor::app
