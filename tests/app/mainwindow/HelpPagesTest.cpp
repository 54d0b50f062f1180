// The help pages: the menu entry and the two "?" buttons open their page in the browser, also
// from a folder whose name has blanks, and the program finds the pages beside itself.
#include <gtest/gtest.h>

#include <QAction>
#include <QToolButton>
#include <QUrl>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/QtText.h"
#include "app/dialogs/AboutDialog.h"
#include "app/mainwindow/HelpPages.h"
#include "app/mainwindow/MainWindow.h"
#include "app/support/RecordingDialogs.h"
#include "app/support/WaitFor.h"
#include "support/TempFolder.h"

namespace velmor::app {
namespace {

using testing::RecordingDialogs;
using testing::TempFolder;
using testing::WaitFor;

constexpr std::string_view kPages[] = {kManualPage, kCommandsHelpPage, kDateHelpPage};

class HelpPagesTest : public ::testing::Test {
  protected:
    HelpPagesTest() {
        // The shipped pages below a folder with blanks, as a program installed in one has them.
        share_ = temp_.MakeFolder("Velmor Programs/share/velmor");
        std::filesystem::copy(VELMOR_DATA_DIR, share_, std::filesystem::copy_options::recursive);
        MainWindowOptions options{{temp_.MakeFolder("files")}, &dialogs_, {share_}};
        options.openUrl = [this](const QUrl& url) {
            opened_.push_back(url);
            return true;
        };
        form_ = std::make_unique<MainWindow>(options);
        form_->show();
        EXPECT_TRUE(WaitFor([&] { return form_->Started(); }));
    }

    TempFolder temp_;
    std::string share_;
    RecordingDialogs dialogs_;
    std::vector<QUrl> opened_;
    std::unique_ptr<MainWindow> form_;
};

TEST_F(HelpPagesTest, EachHelpCommandOpensItsPageWhateverBlanksItsFolderHas) {
    const struct {
        const char* control;
        std::string_view page;
    } cases[] = {
        {"M_Help", kManualPage},
        {"SpButton_CExHelp", kCommandsHelpPage},
        {"SpButton_DateHelp", kDateHelpPage},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.control);
        const QString name = QString::fromLatin1(c.control);
        if (auto* action = form_->findChild<QAction*>(name)) {
            ASSERT_TRUE(action->isEnabled());
            action->trigger();
        } else {
            auto* button = form_->findChild<QToolButton*>(name);
            ASSERT_NE(button, nullptr);
            ASSERT_TRUE(button->isEnabled());
            button->click();
        }
        ASSERT_FALSE(opened_.empty());
        const QUrl url = opened_.back();
        opened_.clear();
        EXPECT_TRUE(url.isLocalFile());
        // The blanks are in the address, encoded, and come back out of it as the same path.
        EXPECT_TRUE(url.toEncoded().contains("/Velmor%20Programs/share/velmor/"))
            << url.toString().toStdString();
        const auto path = LocalPathOf(url);
        ASSERT_TRUE(path.has_value());
        EXPECT_EQ(*path, share_ + "/" + std::string(c.page));
        EXPECT_TRUE(std::filesystem::is_regular_file(*path));
    }
}

TEST_F(HelpPagesTest, TheSupportPageGoesThroughTheSameOpener) {
    auto* entry = form_->findChild<QAction*>(QStringLiteral("M_HP"));
    ASSERT_NE(entry, nullptr);
    ASSERT_TRUE(entry->isEnabled());
    entry->trigger();
    EXPECT_EQ(opened_, std::vector<QUrl>{AboutDialog::SupportPage()});
}

TEST(HelpPagesFolders, TheProgramFindsThePagesBesideItself) {
    // Installed: <prefix>/bin/velmor reads <prefix>/share/velmor.
    EXPECT_EQ(HelpPages::FoldersBeside("/usr/local/bin"),
              std::vector<std::string>{"/usr/local/share/velmor"});
    EXPECT_TRUE(HelpPages::FoldersBeside("").empty());

    // In the build tree the copy beside bin/ serves the program there.
    const HelpPages built(HelpPages::FoldersBeside(VELMOR_PROGRAM_DIR), nullptr);
    for (const std::string_view page : kPages) {
        EXPECT_TRUE(std::filesystem::is_regular_file(built.PathOf(page))) << built.PathOf(page);
    }
}

TEST(HelpPagesFolders, ThePageComesFromTheFirstFolderThatHoldsIt) {
    TempFolder temp;
    const std::string first = temp.MakeFolder("first");
    const std::string second = temp.MakeFolder("second");
    temp.MakeFile("second/help/66 macro.htm");
    const HelpPages pages({first, second}, nullptr);
    EXPECT_EQ(pages.PathOf(kCommandsHelpPage), second + "/help/66 macro.htm");
    // A page that no folder holds is asked for in the first: the browser says it is missing.
    EXPECT_EQ(pages.PathOf(kManualPage), first + "/Help/index.html");
}

}  // namespace
}  // namespace velmor::app
