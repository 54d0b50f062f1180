// The tutorial as a user meets it: after a reset of the settings, page by page, stopped by its
// box, and opened again from the File menu.
#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <memory>

#include "app/dialogs/TutorialWindow.h"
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

class TutorialTest : public ::testing::Test {
  protected:
    std::unique_ptr<MainWindow> Start() {
        auto form = std::make_unique<MainWindow>(MainWindowOptions{{folder_.Path()}, &dialogs_});
        form->show();
        EXPECT_TRUE(WaitFor([&] { return form->Started(); }));
        return form;
    }
    static TutorialWindow* Tutorial(MainWindow& form) {
        return form.findChild<TutorialWindow*>(QStringLiteral("TutorialWindow"));
    }
    template <typename T>
    static T* Find(QWidget& window, const char* name) {
        T* found = window.findChild<T*>(QString::fromLatin1(name));
        EXPECT_NE(found, nullptr) << name;
        return found;
    }

    TempFolder folder_;
    RecordingDialogs dialogs_;
};

TEST_F(TutorialTest, AResetShowsItAtTheNextStartUntilItsBoxStopsIt) {
    // A first start shows the window alone; the File menu offers the tutorial.
    QFile::remove(SettingsFilePath());
    auto form = Start();
    TutorialWindow* tutorial = Tutorial(*form);
    ASSERT_NE(tutorial, nullptr);
    EXPECT_FALSE(tutorial->isVisible());
    form->ResetSettings();
    form->close();
    form = Start();
    tutorial = Tutorial(*form);
    ASSERT_TRUE(tutorial->isVisible());
    EXPECT_EQ(tutorial->Page(), 0);
    EXPECT_FALSE(tutorial->frameGeometry().intersects(form->frameGeometry()));

    // Page by page to the end and one back; the buttons stop at the ends.
    auto* back = Find<QPushButton>(*tutorial, "Button_Back");
    auto* next = Find<QPushButton>(*tutorial, "Button_Next");
    EXPECT_FALSE(back->isEnabled());
    for (int i = 1; i < TutorialWindow::kPageCount; ++i) {
        next->click();
    }
    EXPECT_EQ(tutorial->Page(), TutorialWindow::kPageCount - 1);
    EXPECT_FALSE(next->isEnabled());
    EXPECT_TRUE(Find<QLabel>(*tutorial, "Label_Heading")->text().contains(QStringLiteral("9 / 9")));
    back->click();
    EXPECT_EQ(tutorial->Page(), TutorialWindow::kPageCount - 2);

    // Closed without its box: it comes back at the next start.
    Find<QPushButton>(*tutorial, "Button_Close")->click();
    EXPECT_FALSE(tutorial->isVisible());
    form->close();
    form = Start();
    tutorial = Tutorial(*form);
    ASSERT_TRUE(tutorial->isVisible());
    EXPECT_EQ(tutorial->Page(), 0);

    // Its box stops it; the File menu still opens it, with the box ticked.
    Find<QCheckBox>(*tutorial, "CheckBox_Stop")->click();
    tutorial->close();
    form->close();
    form = Start();
    tutorial = Tutorial(*form);
    EXPECT_FALSE(tutorial->isVisible());
    Find<QAction>(*form, "M_Tutorial")->trigger();
    EXPECT_TRUE(tutorial->isVisible());
    EXPECT_TRUE(tutorial->Stopped());

    // A reset of the settings brings it back at the next start.
    form->ResetSettings();
    tutorial->close();
    form->close();
    form = Start();
    EXPECT_TRUE(Tutorial(*form)->isVisible());
    EXPECT_TRUE(dialogs_.messages.empty());
}

}  // namespace
}  // namespace velmor::app
