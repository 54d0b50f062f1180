// The back and forward buttons and the favourites, clicked in the window on real folders.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QMenu>
#include <QTest>
#include <QToolButton>
#include <filesystem>
#include <memory>
#include <string>

#include "app/foldertree/FolderTree.h"
#include "app/mainwindow/MainWindow.h"
#include "app/support/RecordingDialogs.h"
#include "app/support/WaitFor.h"
#include "support/TempFolder.h"

namespace velmor::app {
namespace {

using testing::RecordingDialogs;
using testing::TempFolder;
using testing::WaitFor;

class FolderNavigationTest : public ::testing::Test {
  protected:
    FolderNavigationTest() {
        for (const char* name : {"A", "B", "C"}) {
            folder_.MakeFolder(name);
        }
        form_ = std::make_unique<MainWindow>(MainWindowOptions{{Path("A")}, &dialogs_});
        form_->show();
        EXPECT_TRUE(WaitFor([&] { return form_->Started(); }));
    }

    std::string Path(const char* name) const { return folder_.Path() + "/" + name; }
    std::string Current() const { return form_->findChild<FolderTree*>()->SelectedPath(); }

    template <typename T>
    T* Find(const char* name) {
        T* found = form_->findChild<T*>(QString::fromLatin1(name));
        EXPECT_NE(found, nullptr) << name;
        return found;
    }
    QToolButton* Back() { return Find<QToolButton>("ToolButton_BackFolder"); }
    QToolButton* Forward() { return Find<QToolButton>("ToolButton_ForwardFolder"); }

    // Runs the menu's entry at position k, as a click in the drop-down does.
    void ChooseFromMenu(QToolButton* button, int k) {
        QMenu* menu = button->menu();
        emit menu->aboutToShow();
        ASSERT_GT(menu->actions().size(), k);
        menu->actions().at(k)->trigger();
        QApplication::processEvents();
    }

    TempFolder folder_;
    RecordingDialogs dialogs_;
    std::unique_ptr<MainWindow> form_;
};

TEST_F(FolderNavigationTest, BackAndForwardRetraceTheFoldersVisited) {
    EXPECT_FALSE(Back()->isEnabled());
    EXPECT_FALSE(Forward()->isEnabled());
    EXPECT_EQ(Back()->toolTip(), QStringLiteral("戻る"));

    ASSERT_TRUE(form_->OpenFolder(Path("B")));
    ASSERT_TRUE(form_->OpenFolder(Path("C")));
    EXPECT_TRUE(Back()->isEnabled());
    EXPECT_TRUE(Find<QAction>("M_FBack")->isEnabled());
    EXPECT_EQ(Back()->toolTip(), QStringLiteral("戻る : B"));
    EXPECT_EQ(Forward()->toolTip(), QStringLiteral("履歴はありません"));

    // The drop-down lists the folders newest first, each with its path as hint.
    QMenu* backMenu = Back()->menu();
    emit backMenu->aboutToShow();
    ASSERT_EQ(backMenu->actions().size(), 2);
    EXPECT_EQ(backMenu->actions()[0]->text(), QStringLiteral("B"));
    EXPECT_EQ(backMenu->actions()[1]->toolTip().toStdString(), Path("A"));

    QTest::mouseClick(Back(), Qt::LeftButton);
    EXPECT_EQ(Current(), Path("B"));
    EXPECT_TRUE(Forward()->isEnabled());
    EXPECT_EQ(Forward()->toolTip(), QStringLiteral("進む : C"));
    EXPECT_EQ(Back()->toolTip(), QStringLiteral("戻る : A"));

    // Going back pushed nothing: the forward list holds C alone, and Alt+Right returns there.
    QTest::keyClick(form_.get(), Qt::Key_Right, Qt::AltModifier);
    EXPECT_EQ(Current(), Path("C"));
    EXPECT_FALSE(Forward()->isEnabled());

    // Back to A from the drop-down: B and C wait in the forward list, nearest first.
    ChooseFromMenu(Back(), 1);
    EXPECT_EQ(Current(), Path("A"));
    EXPECT_FALSE(Back()->isEnabled());
    EXPECT_EQ(Back()->toolTip(), QStringLiteral("履歴はありません"));
    QMenu* forwardMenu = Forward()->menu();
    emit forwardMenu->aboutToShow();
    ASSERT_EQ(forwardMenu->actions().size(), 2);
    EXPECT_EQ(forwardMenu->actions()[0]->text(), QStringLiteral("B"));
    EXPECT_EQ(forwardMenu->actions()[1]->text(), QStringLiteral("C"));

    // A full refresh lists the folder again through the tree, which pushes the folder itself,
    // at each press: the lists hold a folder as often as it was left, also twice in a row.
    auto* refresh = Find<QToolButton>("ToolButton_Refresh");
    ASSERT_EQ(refresh->text(), QStringLiteral("全て更新"));
    for (const int pushed : {1, 2}) {
        refresh->click();
        emit backMenu->aboutToShow();
        ASSERT_EQ(backMenu->actions().size(), pushed);
        EXPECT_EQ(backMenu->actions()[0]->toolTip().toStdString(), Path("A"));
    }
    EXPECT_EQ(Current(), Path("A"));
    EXPECT_TRUE(dialogs_.messages.empty());
}

TEST_F(FolderNavigationTest, AFavouriteRemembersTheFolderOfThePathBox) {
    auto* slot = Find<QToolButton>("SpButton_Favo2");
    auto* popup = Find<QMenu>("PMenu_Favo");
    EXPECT_TRUE(slot->isEnabled());
    EXPECT_TRUE(slot->toolTip().isEmpty());

    // A click on an empty slot offers the pop-up; registering takes the path box's folder.
    QTest::mouseClick(slot, Qt::LeftButton);
    ASSERT_TRUE(WaitFor([&] { return popup->isVisible(); }));
    Find<QAction>("P_FavoRegist")->trigger();
    popup->hide();
    EXPECT_EQ(slot->toolTip().toStdString(), Path("A"));

    ASSERT_TRUE(form_->OpenFolder(Path("B")));
    QTest::mouseClick(slot, Qt::LeftButton);
    EXPECT_EQ(Current(), Path("A"));
    EXPECT_FALSE(popup->isVisible());

    // A favourite whose folder is gone says so and keeps its folder.
    ASSERT_TRUE(form_->OpenFolder(Path("B")));
    std::filesystem::remove(Path("A"));
    QTest::mouseClick(slot, Qt::LeftButton);
    EXPECT_EQ(dialogs_.MessageTexts(), QStringList{QStringLiteral("展開出来ないディレクトリ ") +
                                                   QString::fromStdString(Path("A"))});
    EXPECT_EQ(slot->toolTip().toStdString(), Path("A"));

    // Clearing empties the slot on which the mouse was last pressed.
    QTest::mousePress(slot, Qt::RightButton);
    QTest::mouseRelease(slot, Qt::RightButton);
    Find<QAction>("P_FavoClear")->trigger();
    EXPECT_TRUE(slot->toolTip().isEmpty());
}

TEST_F(FolderNavigationTest, FavouritesLastFromOneStartToTheNext) {
    QTest::mouseClick(Find<QToolButton>("SpButton_Favo6"), Qt::LeftButton);
    Find<QAction>("P_FavoRegist")->trigger();
    Find<QMenu>("PMenu_Favo")->hide();
    form_->close();
    form_ = std::make_unique<MainWindow>(MainWindowOptions{{Path("B")}, &dialogs_});
    form_->show();
    ASSERT_TRUE(WaitFor([&] { return form_->Started(); }));
    EXPECT_EQ(Find<QToolButton>("SpButton_Favo6")->toolTip().toStdString(), Path("A"));
    EXPECT_TRUE(Find<QToolButton>("SpButton_Favo5")->toolTip().isEmpty());
}

}  // namespace
}  // namespace velmor::app
