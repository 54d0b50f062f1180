// The filter panel on its own: what each control asks of the window, the once-only switches of
// a single listing, and the settings and heights it shows and gives back.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QLineEdit>
#include <QSignalSpy>
#include <QSplitter>
#include <QTest>
#include <functional>
#include <vector>

#include "app/filelist/FilterPanel.h"
#include "app/preview/PreviewArea.h"
#include "app/support/FindNamed.h"
#include "app/support/WaitFor.h"

namespace velmor::app {
namespace {

using velmor::testing::FindNamed;

// Puts a FilterPanel into the lower half of a vertical splitter, works its controls by object name
// and counts the signals it sends. ListRequested is the main one: a table checks which controls
// send it, and a handler connected to it calls SetFilter while the signal is going out, when a
// once-only switch counts. Settings go in through ShowSettings and come back through SetFilter and
// CollectSettings. Settle runs after each change of layout, before a height is read.
class FilterPanelTest : public ::testing::Test {
  protected:
    FilterPanelTest() {
        // Takes index 0, so the panel's height is the second entry of splitter_.sizes(). The
        // splitter owns both widgets.
        splitter_.addWidget(new QWidget);
        splitter_.addWidget(panel_);
        splitter_.resize(200, 600);
        splitter_.show();
        velmor::testing::Settle();
    }

    QAbstractButton* Button(const char* name) const {
        return FindNamed<QAbstractButton>(*panel_, name);
    }
    QLineEdit* Pattern() const { return FindNamed<QLineEdit>(*panel_, "Edit_Ext"); }

    // Members are initialised in this order, and panel_ needs both the preview and the splitter.
    // The panel is a child of the splitter, which deletes it.
    QSplitter splitter_{Qt::Vertical};
    PreviewArea* preview_ = new PreviewArea;
    FilterPanel* panel_ = new FilterPanel(preview_, &splitter_);
};

TEST_F(FilterPanelTest, EachControlAsksForWhatItChanges) {
    QSignalSpy list(panel_, &FilterPanel::ListRequested);
    QSignalSpy edited(panel_, &FilterPanel::PatternEdited);
    QSignalSpy ticked(panel_, &FilterPanel::SubfolderSearchTicked);
    QSignalSpy folders(panel_, &FilterPanel::FolderRowsClicked);
    // The steps run in this order on one panel and build on each other. CheckBox_Attr asks for no
    // listing in the second step, but does in the sixth, when *.jpg is in the box. Typing *.txt
    // sends five edits, one for each key.
    const struct {
        const char* name;
        std::function<void()> act;
        int lists, edits, ticks, folderClicks;
    } cases[] = {
        // Without a pattern, choosing the pattern filter or the hidden files lists nothing.
        {"choice, no pattern", [&] { Button("RButton_Choice")->click(); }, 0, 0, 0, 0},
        {"hidden files, no pattern", [&] { Button("CheckBox_Attr")->click(); }, 0, 0, 0, 0},
        {"pattern typed", [&] { QTest::keyClicks(Pattern(), QStringLiteral("*.txt")); }, 0, 5, 0,
         0},
        {"pattern set by the program", [&] { Pattern()->setText(QStringLiteral("*.jpg")); }, 0, 0,
         0, 0},
        {"Enter in the pattern", [&] { QTest::keyClick(Pattern(), Qt::Key_Return); }, 1, 0, 0, 0},
        {"hidden files, a pattern", [&] { Button("CheckBox_Attr")->click(); }, 1, 0, 0, 0},
        {"all files", [&] { Button("RButton_All")->click(); }, 1, 0, 0, 0},
        {"pattern typed, all files chosen",
         [&] { QTest::keyClicks(Pattern(), QStringLiteral("x")); }, 0, 0, 0, 0},
        {"filter once", [&] { Button("SpeedButton2")->click(); }, 1, 0, 0, 0},
        {"subfolders on", [&] { Button("CheckBox_LowDir")->click(); }, 1, 0, 1, 0},
        {"subfolders off", [&] { Button("CheckBox_LowDir")->click(); }, 1, 0, 0, 0},
        {"subfolders once", [&] { Button("SpeedButton_OneLowDir")->click(); }, 1, 0, 0, 0},
        {"folder rows", [&] { Button("SpeedButton_ShowFolder")->click(); }, 0, 0, 0, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The spies are emptied before every step, so the expected numbers belong to that step
        // alone.
        list.clear();
        edited.clear();
        ticked.clear();
        folders.clear();
        c.act();
        EXPECT_EQ(list.count(), c.lists);
        EXPECT_EQ(edited.count(), c.edits);
        EXPECT_EQ(ticked.count(), c.ticks);
        EXPECT_EQ(folders.count(), c.folderClicks);
    }
}

TEST_F(FilterPanelTest, AOnceOnlySwitchHoldsForTheListingItAsksForAlone) {
    std::vector<std::pair<bool, bool>> seen;
    // Called directly from within click(), so SetFilter is asked before the request is over. Each
    // pair records filterOnce and subfoldersOnce as that listing would get them.
    QObject::connect(panel_, &FilterPanel::ListRequested, [&] {
        listing::ListingInputs inputs;
        panel_->SetFilter(inputs);
        seen.emplace_back(inputs.filterOnce, inputs.subfoldersOnce);
    });
    Button("SpeedButton2")->click();
    Button("SpeedButton_OneLowDir")->click();
    Button("RButton_All")->click();
    // The second request no longer has the first switch, and the third, from an ordinary control,
    // has neither.
    EXPECT_EQ(seen,
              (std::vector<std::pair<bool, bool>>{{true, false}, {false, true}, {false, false}}));
}

TEST_F(FilterPanelTest, SettingsComeBackAsShownAndThePreviewKeepsItsHeightWhileFolded) {
    AppSettings shown;
    shown.height = 600;
    shown.searchPanelHeight = 200;
    shown.wildcard = "*.jpg";
    shown.fileChoice = FileChoice::Pattern;
    shown.hideSystemEntries = false;
    shown.searchSubfolders = true;
    shown.preview = true;
    shown.previewHeight = 90;
    panel_->ShowSettings(shown);
    velmor::testing::Settle();
    EXPECT_TRUE(panel_->PreviewOn());
    listing::ListingInputs inputs;
    panel_->SetFilter(inputs);
    EXPECT_TRUE(inputs.patternMode);
    EXPECT_EQ(inputs.filterText, "*.jpg");
    EXPECT_FALSE(inputs.hideHiddenAndSystem);
    EXPECT_TRUE(inputs.subfolders);

    // Folded, the panel keeps its caption row and the preview's last height.
    const int previewHeight = preview_->height();
    // The measured height is what the checks below compare with, so a preview of no height would
    // leave them nothing to prove.
    ASSERT_GT(previewHeight, 0);
    Button("SpeedButton_Down")->click();
    velmor::testing::Settle();
    EXPECT_LT(panel_->height(), 60);
    AppSettings collected;
    panel_->CollectSettings(collected);
    EXPECT_EQ(collected.wildcard, shown.wildcard);
    EXPECT_EQ(collected.fileChoice, shown.fileChoice);
    EXPECT_EQ(collected.hideSystemEntries, shown.hideSystemEntries);
    EXPECT_EQ(collected.searchSubfolders, shown.searchSubfolders);
    EXPECT_EQ(collected.preview, shown.preview);
    EXPECT_EQ(collected.previewHeight, previewHeight);
    // While folded, the two heights come from different moments: this one is the folded panel's
    // own, the preview's is the one from before folding.
    EXPECT_EQ(collected.searchPanelHeight, panel_->height());
    Button("SpeedButton_Up")->click();
    velmor::testing::Settle();
    // Opened again, the panel is 120 pixels plus the preview's kept height: a preview of 90 would
    // give 210.
    EXPECT_EQ(splitter_.sizes().value(1), 120 + previewHeight);
}

}  // namespace
}  // namespace velmor::app
