// The settings window as the user meets it from the main window, with the folder association it
// switches on and off.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QLineEdit>
#include <QSettings>
#include <QSpinBox>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QTreeWidgetItem>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>

#include "app/filelist/FileListView.h"
#include "app/foldertree/FolderTree.h"
#include "app/mainwindow/MainWindow.h"
#include "app/preview/PreviewArea.h"
#include "app/settings/FolderAssociation.h"
#include "app/settings/SettingsDialog.h"
#include "app/settings/SettingsStore.h"
#include "app/support/RecordingDialogs.h"
#include "app/support/WaitFor.h"
#include "platform/DataFiles.h"
#include "support/TempFolder.h"

namespace velmor::app {
namespace {

using testing::RecordingDialogs;
using testing::TempFolder;
using testing::WaitFor;

/// A mark on the tree's first node that a rebuilt tree no longer carries.
constexpr int kMarkRole = Qt::UserRole + 77;

/// As soon as the settings window shows modally, act runs on it and button is pressed.
void InSettingsWindow(std::function<void(SettingsDialog&)> act, const char* button = "BitBtn_OK") {
    // The settings window blocks its caller in an event loop of its own, so this has to be called
    // before the window is opened. The timer fires inside that loop every 20 ms and does nothing
    // until the active modal window is a SettingsDialog.
    auto* timer = new QTimer;
    timer->setInterval(20);
    QObject::connect(timer, &QTimer::timeout, [timer, act = std::move(act), button] {
        auto* dialog = qobject_cast<SettingsDialog*>(QApplication::activeModalWidget());
        if (dialog == nullptr) {
            return;
        }
        // Stopped before act runs, because act may itself enter an event loop, in which the timer
        // would fire again. The deletion is deferred because this lambda, with the act it holds,
        // belongs to the timer's connection and is still running.
        timer->stop();
        timer->deleteLater();
        act(*dialog);
        // Pressing the button closes the window, which lets the call that opened it return to the
        // test.
        dialog->findChild<QAbstractButton*>(QString::fromLatin1(button))->click();
    });
    timer->start();
}

// Looks a child up by its object name at any depth. If it is missing or of another type, the
// failure names it, but null is still returned, so callers that use the result at once depend on
// the name being right.
template <typename T>
T* Find(QObject& parent, const char* name) {
    T* found = parent.findChild<T*>(QString::fromLatin1(name));
    EXPECT_NE(found, nullptr) << name;
    return found;
}

class SettingsDialogTest : public ::testing::Test {
  protected:
    // Without the settings file each test starts from the defaults, and clearing the data folder
    // also drops plug-ins and the manifest left by other tests. The folder shown then has exactly
    // two rows, "sub" and "a.txt".
    void SetUp() override {
        QFile::remove(SettingsFilePath());
        QFile::remove(FolderAssociationPath());
        std::filesystem::remove_all(platform::UserDataFolder());
        folder_.MakeFolder("sub");
        folder_.MakeFile("a.txt", 0, "first line");
    }

    // The window is ready for use when this returns, as it waits for Started. Calling it a second
    // time in one test acts as a restart with the stored settings.
    std::unique_ptr<MainWindow> Start() {
        auto form = std::make_unique<MainWindow>(MainWindowOptions{{folder_.Path()}, &dialogs_});
        form->show();
        EXPECT_TRUE(WaitFor([&] { return form->Started(); }));
        return form;
    }

    // For the actions that show the settings window this returns only after that window was
    // closed, so what follows sees the final result.
    static void Open(MainWindow& form, const char* action) {
        Find<QAction>(form, action)->trigger();
    }

    static bool HasFolderRow(const MainWindow& form) {
        for (const FileEntry& row : form.Rows()) {
            if (row.name == "sub") {
                return true;
            }
        }
        return false;
    }

    static QTreeWidgetItem* MarkTree(MainWindow& form) {
        QTreeWidgetItem* top = Find<FolderTree>(form, "TreeView")->topLevelItem(0);
        top->setData(0, kMarkRole, true);
        return top;
    }
    // Fetches the first node again and keeps no pointer to it, since building the tree anew
    // deletes the old nodes.
    static bool TreeMarked(MainWindow& form) {
        return Find<FolderTree>(form, "TreeView")->topLevelItem(0)->data(0, kMarkRole).toBool();
    }

    // Opens the file by its path, independent of the main window. A key that is not there gives an
    // invalid QVariant, which reads as false, 0 or an empty string.
    static QVariant Stored(const char* key) {
        return QSettings(SettingsFilePath(), QSettings::IniFormat).value(QString::fromLatin1(key));
    }

    // The main window keeps a pointer to this, so it must outlive each window. It does, because
    // the windows are locals of the tests and go before the fixture.
    RecordingDialogs dialogs_;
    TempFolder folder_;
};

TEST_F(SettingsDialogTest, CancelChangesNoSettingButTheAssociationStays) {
    auto form = Start();
    ASSERT_TRUE(HasFolderRow(*form));
    // Three of the changes wait for OK and are dropped by Cancel. The association button acts as
    // soon as it is pressed, so Cancel does not undo it.
    InSettingsWindow(
        [](SettingsDialog& dialog) {
            Find<QCheckBox>(dialog, "CheckBox_ShowFolder")->click();
            Find<QLineEdit>(dialog, "Edit_Start")->setText(QStringLiteral("/elsewhere"));
            Find<QCheckBox>(dialog, "CheckBox_Caret")->click();
            Find<QAbstractButton>(dialog, "SButton_Relation")->click();
        },
        "BitBtn_Cancel");
    Open(*form, "M_Custmize");

    EXPECT_TRUE(HasFolderRow(*form));
    EXPECT_FALSE(Find<QAction>(*form, "P_CaretOnOff")->isChecked());
    EXPECT_TRUE(FolderAssociationExists());
    // Shown again, the window holds the settings, not what was cancelled.
    InSettingsWindow([](SettingsDialog& dialog) {
        EXPECT_TRUE(Find<QCheckBox>(dialog, "CheckBox_ShowFolder")->isChecked());
        EXPECT_TRUE(Find<QLineEdit>(dialog, "Edit_Start")->text().isEmpty());
        EXPECT_TRUE(Find<QAbstractButton>(dialog, "SButton_Relation")->isChecked());
    });
    Open(*form, "M_Custmize");
    // Closed before the stored values are read, so that anything written on closing is checked
    // too.
    form->close();
    EXPECT_FALSE(Stored("System/MoveCaret").toBool());
    EXPECT_EQ(Stored("System/StartPath").toString(), QString());
}

TEST_F(SettingsDialogTest, OkWithoutChangesOnlyReloadsPluginsAndThePreview) {
    auto form = Start();
    Find<QCheckBox>(*form, "CheckBox_Preview")->click();
    auto* list = Find<FileListView>(*form, "ListView");
    // Row 0 is the folder and row 1 is a.txt. The click goes to the viewport because that is the
    // widget of an item view which receives the mouse.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                      list->visualRect(list->model()->index(1, 0)).center());
    auto* preview = Find<PreviewArea>(*form, "Panel_Preview");
    ASSERT_TRUE(WaitFor([&] { return preview->Text() == QStringLiteral("first line"); }));
    MarkTree(*form);
    // Changed behind the window's back: only a relisting would show the new file, only a
    // refreshed preview the new text, only reloaded plug-ins the new plug-in.
    folder_.MakeFile("b.txt");
    std::ofstream(folder_.Path() + "/a.txt") << "second line";
    const std::string plugins = platform::UserDataFolder() + "/Plug-in";
    std::filesystem::create_directories(plugins);
    // A known plug-in under a new name, so that its appearance in the list can only come from
    // loading the folder again.
    std::filesystem::copy_file(VELMOR_PLUGIN_DIR "/ifpnm.spi", plugins + "/ifcopy.spi");

    InSettingsWindow([](SettingsDialog&) {});
    Open(*form, "M_Custmize");

    // Still two rows although b.txt now exists, which shows that the folder was not listed again;
    // the mark and the selection show the same for the tree and the rows.
    EXPECT_EQ(form->Rows().size(), 2U);
    EXPECT_TRUE(TreeMarked(*form));
    EXPECT_TRUE(form->Rows()[1].selected);
    EXPECT_TRUE(WaitFor([&] { return preview->Text() == QStringLiteral("second line"); }));
    // Kept in a variable so that begin and end belong to the same vector.
    const std::vector<std::string> names = preview->PluginNames();
    EXPECT_NE(std::find(names.begin(), names.end(), "ifcopy.spi"), names.end());
}

TEST_F(SettingsDialogTest, OkAppliesEachChangeAndStoresThemAtOnce) {
    auto form = Start();
    MarkTree(*form);
    // The number that ends a radio button's name is the value stored for its group: RGroup_4 gives
    // CaretSet 4 and RadioGroup_Folder_2 gives FolderPreview 2. The check boxes are clicked once,
    // so each ends up opposite to its default.
    InSettingsWindow([](SettingsDialog& dialog) {
        Find<QCheckBox>(dialog, "CheckBox_ShowFolder")->click();
        Find<QAbstractButton>(dialog, "RadioGroup_0")->click();
        Find<QAbstractButton>(dialog, "RadioGroupM_0")->click();
        Find<QLineEdit>(dialog, "Edit_Start")->setText(QStringLiteral("/nowhere/yet"));
        Find<QCheckBox>(dialog, "CheckBox_Caret")->click();
        Find<QAbstractButton>(dialog, "RGroup_4")->click();
        Find<QSpinBox>(dialog, "CSpin_Caret")->setValue(7);
        Find<QAbstractButton>(dialog, "RadioButton_NormalPreview")->click();
        Find<QAbstractButton>(dialog, "RadioGroup_Folder_2")->click();
        Find<QCheckBox>(dialog, "CheckBox_AutoStretchImage")->click();
        Find<QCheckBox>(dialog, "CheckBox_ShowIcon")->click();
        Find<QCheckBox>(dialog, "CheckBox_AdvRecovery")->click();
        Find<QCheckBox>(dialog, "CheckBox_DoubleClickFolder")->click();
    });
    Open(*form, "M_Custmize");

    EXPECT_FALSE(HasFolderRow(*form));
    EXPECT_FALSE(Find<QAction>(*form, "M_ShowFolder")->isChecked());
    EXPECT_FALSE(TreeMarked(*form));  // another drive choice builds the tree again
    EXPECT_TRUE(Find<QAction>(*form, "P_CaretOnOff")->isChecked());
    EXPECT_FALSE(Find<QAction>(*form, "P_AutoStretch")->isChecked());
    // The new start folder, which does not even exist, counts for a later start and must not move
    // the window now.
    EXPECT_EQ(form->ListedFolder(), folder_.Path());

    // Never closed, as after a crash: the changes are stored all the same.
    form.reset();
    EXPECT_EQ(Stored("Velmor/ShowFolder").toInt(), 0);
    EXPECT_EQ(Stored("Velmor/SearchDrives").toInt(), 0);
    EXPECT_EQ(Stored("Velmor/Modes").toInt(), 0);
    EXPECT_EQ(Stored("System/StartPath").toString(), QStringLiteral("/nowhere/yet"));
    EXPECT_EQ(Stored("System/LastPath").toString(), QString::fromStdString(folder_.Path()));
    EXPECT_EQ(Stored("System/MoveCaret").toInt(), 1);
    EXPECT_EQ(Stored("System/CaretSet").toInt(), 4);
    EXPECT_EQ(Stored("System/CaretCount").toInt(), 7);
    EXPECT_EQ(Stored("View/ExtraPreview").toInt(), 0);
    EXPECT_EQ(Stored("Velmor/FolderPreview").toInt(), 2);
    EXPECT_EQ(Stored("View/PicStretch").toInt(), 0);
    EXPECT_EQ(Stored("ListBox/ShowFileIcon").toInt(), 0);
    EXPECT_EQ(Stored("System/AdvRecovery").toInt(), 0);
    EXPECT_EQ(Stored("ListBox/DoubleClickFolder").toInt(), 0);
    // A new window reads the stored settings and hides "sub" from the beginning. It is still given
    // the test folder explicitly, so the missing start folder plays no part.
    EXPECT_FALSE(HasFolderRow(*Start()));
}

TEST_F(SettingsDialogTest, PagesOpenByNameAndStayBetweenShowings) {
    auto form = Start();
    // Only arms the check; the Open that follows each call shows the window and runs it. Closing
    // with Cancel shows that the page is remembered even when no setting is taken over.
    const auto expectPage = [](const char* page) {
        InSettingsWindow(
            [page](SettingsDialog& dialog) {
                EXPECT_EQ(dialog.CurrentPage(), QString::fromLatin1(page));
            },
            "BitBtn_Cancel");
    };
    expectPage("Main");
    Open(*form, "M_Custmize");
    // P_CaretCustom asks for its page by name, while M_Custmize names none and so shows the page
    // that was last open: first "Main", then "Caret", then "Preview".
    expectPage("Caret");
    Open(*form, "P_CaretCustom");
    expectPage("Caret");
    Open(*form, "M_Custmize");
    expectPage("Preview");
    Open(*form, "P_Preview");
    expectPage("Preview");
    Open(*form, "M_Custmize");
}

TEST_F(SettingsDialogTest, ShowsBesideTheWindowWithTheTabsWhereTheManifestPutsThem) {
    // The case without the manifest has to come first, since the file stays until the next SetUp.
    // It is empty, so its existence alone moves the tabs from the bottom to the top.
    for (const bool manifest : {false, true}) {
        SCOPED_TRACE(manifest);
        if (manifest) {
            std::filesystem::create_directories(platform::UserDataFolder());
            std::ofstream(platform::UserDataFolder() + "/velmor.EXE.manifest") << "";
        }
        auto form = Start();
        form->move(120, 90);
        InSettingsWindow(
            [&](SettingsDialog& dialog) {
                // Measured from the frame with its title bar, not from the content: with the frame
                // at (120, 90) the dialog is expected at (130, 100).
                EXPECT_EQ(dialog.pos(), form->frameGeometry().topLeft() + QPoint(10, 10));
                EXPECT_EQ(Find<QTabWidget>(dialog, "PageControl_Settings")->tabPosition(),
                          manifest ? QTabWidget::North : QTabWidget::South);
            },
            "BitBtn_Cancel");
        Open(*form, "M_Custmize");
    }
}

TEST_F(SettingsDialogTest, TheCaretControlsFollowTheCaretSwitch) {
    auto form = Start();
    InSettingsWindow(
        [](SettingsDialog& dialog) {
            auto* caret = Find<QCheckBox>(dialog, "CheckBox_Caret");
            // Looks at the three controls afresh on each call, so one comparison covers them all
            // and a failure shows which one differs.
            const auto enabled = [&] {
                return std::array{Find<QGroupBox>(dialog, "RGroup")->isEnabled(),
                                  Find<QLineEdit>(dialog, "Edit_Caret")->isEnabled(),
                                  Find<QSpinBox>(dialog, "CSpin_Caret")->isEnabled()};
            };
            EXPECT_FALSE(caret->isChecked());
            EXPECT_EQ(enabled(), (std::array{false, false, false}));
            caret->click();
            EXPECT_EQ(enabled(), (std::array{true, true, true}));
            // A check box that has nothing to do with the caret must leave the three controls as
            // they are.
            Find<QCheckBox>(dialog, "CheckBox_AutoAddExt")->click();
            EXPECT_EQ(enabled(), (std::array{true, true, true}));
        },
        "BitBtn_Cancel");
    Open(*form, "P_CaretCustom");
}

TEST_F(SettingsDialogTest, TheFolderButtonsChooseFromTheDesktop) {
    struct Case {
        const char* button;
        const char* edit;
        const char* title;
    };
    const Case cases[] = {
        {"SpeedButton_Folder", "Edit_Start", "初期起動フォルダを選択して下さい。"},
        {"SpeedButton_PluginFolder", "Edit_PluginFolder",
         "Susie Plug-in 追加パスを選択してください。"},
    };
    auto form = Start();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        dialogs_.fileWindows.clear();
        // The answers for the two clicks, in order: the first window returns a folder, the second
        // is cancelled. Both lists are set anew for each case, so the count of two below belongs
        // to this case alone.
        dialogs_.files = {std::string("/chosen/folder"), std::nullopt};
        InSettingsWindow(
            [&](SettingsDialog& dialog) {
                Find<QAbstractButton>(dialog, c.button)->click();
                EXPECT_EQ(Find<QLineEdit>(dialog, c.edit)->text(),
                          QStringLiteral("/chosen/folder"));
                Find<QAbstractButton>(dialog, c.button)->click();  // cancelled: the text stays
                EXPECT_EQ(Find<QLineEdit>(dialog, c.edit)->text(),
                          QStringLiteral("/chosen/folder"));
            },
            "BitBtn_Cancel");
        Open(*form, "M_Custmize");
        // Has to be an ASSERT, as the lines below index into the list.
        ASSERT_EQ(dialogs_.fileWindows.size(), 2U);
        EXPECT_EQ(dialogs_.fileWindows[0].first, QString::fromUtf8(c.title));
        EXPECT_EQ(dialogs_.fileWindows[0].second, form->Folders().desktop);
    }
}

TEST_F(SettingsDialogTest, AnAssociationThatCannotBeWrittenIsReported) {
    // A file where the applications folder should be stops even root.
    const QString applications = QFileInfo(FolderAssociationPath()).absolutePath();
    std::filesystem::remove_all(applications.toStdString());
    std::filesystem::create_directories(QFileInfo(applications).absolutePath().toStdString());
    std::ofstream(applications.toStdString()) << "";
    auto form = Start();
    InSettingsWindow([](SettingsDialog& dialog) {
        auto* relation = Find<QAbstractButton>(dialog, "SButton_Relation");
        relation->click();
        // The button goes back to unchecked after the failure, so it keeps showing whether the
        // association exists.
        EXPECT_FALSE(relation->isChecked());
    });
    Open(*form, "M_Custmize");
    // Removed before the first ASSERT, which could leave the test and with it a file where later
    // tests need the folder.
    std::filesystem::remove(applications.toStdString());

    // RecordingDialogs takes the message and shows no box, so nothing waits for an answer while
    // the settings window is open. Exactly one message is expected, and it names the entry that
    // could not be written.
    ASSERT_EQ(dialogs_.messages.size(), 1U);
    EXPECT_TRUE(dialogs_.messages[0].text.startsWith(
        QString::fromUtf8("フォルダの関連付けを変更できませんでした。")));
    EXPECT_TRUE(dialogs_.messages[0].text.contains(FolderAssociationPath()));
    EXPECT_EQ(dialogs_.messages[0].icon, MessageIcon::Error);
    EXPECT_FALSE(FolderAssociationExists());
}

}  // namespace
}  // namespace velmor::app
