// The listing controller on real folders: what reaches the list and the window, in which order,
// for a folder listed in the background, a subfolder search, a listing that another one
// replaces, and files changed while a folder is listed.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "app/dialogs/SearchProgressDialog.h"
#include "app/filelist/FileListModel.h"
#include "app/filelist/ListingController.h"
#include "app/support/WaitFor.h"
#include "execute/RenameUi.h"
#include "listing/ColumnText.h"
#include "listing/NaturalOrder.h"
#include "support/TempFolder.h"

namespace velmor::app {
namespace {

using velmor::testing::TempFolder;
using velmor::testing::WaitFor;

// Lets a test act at the moments a search hands the window its events.
class EventSink : public execute::StatusSink {
  public:
    void ShowStatus(std::string_view, execute::StatusColour) override {}
    void ProcessEvents() override {
        if (onEvents) {
            onEvents();
        }
    }
    std::function<void()> onEvents;
};

class ListingControllerTest : public ::testing::Test {
  protected:
    static constexpr int kBigFiles = 20000;

    void SetUp() override {
        folder_.MakeFile("small/b.txt");
        folder_.MakeFile("small/a.txt");
        folder_.MakeFile("small/c.txt");
        folder_.MakeFile("tree/top.txt");
        folder_.MakeFile("tree/sub/deep.txt");
        // Made out of order, and large enough that its rows arrive while the window goes on.
        for (int i = 0; i < kBigFiles; ++i) {
            char name[32];
            std::snprintf(name, sizeof name, "big/%05d.jpg", (i * 7919) % kBigFiles);
            folder_.MakeFile(name);
        }
        ListingController::Hooks hooks;
        hooks.firstRowsShown = [this](const std::string& folder) {
            events_.push_back("first " + folder);
            if (onFirstRows_) {
                std::exchange(onFirstRows_, nullptr)();
            }
        };
        // Whether rows come between the first ones and the end depends on the scan's pace.
        hooks.rowsAppended = [] {};
        hooks.listed = [this](const std::string& folder, const listing::ListingOutcome& outcome) {
            events_.push_back((outcome.cancelled ? "cancelled " : "listed ") + folder);
        };
        hooks.listAgain = [this] { events_.push_back("again"); };
        hooks.sortKey = [this] { return sortKey_; };
        controller_ = std::make_unique<ListingController>(
            &rows_, &model_, &collator_,
            std::make_unique<listing::FileTypeNamer>(nullptr, engine::Scheme::Utf8), &progress_,
            &status_, std::move(hooks));
    }

    std::string Path(const char* folder) const { return folder_.Path() + "/" + folder; }

    void List(const std::string& folder, bool subfolders = false) {
        listing::ListingInputs inputs;
        inputs.subfolders = subfolders;
        inputs.sortKey = 1;
        listing::ListingServices services;
        services.scheme = engine::Scheme::Utf8;
        services.types = &windowTypes_;
        services.collator = &collator_;
        controller_->ListFolder(folder, inputs, services);
    }

    std::vector<std::string> Names() const {
        std::vector<std::string> names;
        for (const FileEntry& row : rows_) {
            names.push_back(row.name);
        }
        return names;
    }

    bool Listed(const std::string& folder) const {
        return std::find(events_.begin(), events_.end(), "listed " + folder) != events_.end();
    }

    TempFolder folder_;
    std::vector<FileEntry> rows_;
    FileListModel model_{&rows_};
    listing::NameCollator collator_{engine::Scheme::Utf8};
    listing::FileTypeNamer windowTypes_{nullptr, engine::Scheme::Utf8};
    SearchProgressDialog progress_;
    EventSink status_;
    std::vector<std::string> events_;
    std::function<void()> onFirstRows_;
    int sortKey_ = 1;
    std::unique_ptr<ListingController> controller_;
};

TEST_F(ListingControllerTest, AFolderReplacesTheListSortedByTheKeyChosenAtItsEnd) {
    rows_.resize(2);
    rows_[0].name = "stale";
    // The heading clicked meanwhile: the key asked for at the end wins over the one listed by.
    sortKey_ = listing::NextSortKey(1, 0);
    List(Path("small"));
    ASSERT_TRUE(WaitFor([&] { return Listed(Path("small")); }));
    EXPECT_EQ(Names(), (std::vector<std::string>{"c.txt", "b.txt", "a.txt"}));
    EXPECT_FALSE(controller_->Listing());
    // An action asked for with nothing being listed runs at once, and nothing is listed again.
    bool ran = false;
    controller_->RunWhenListed([&] { ran = true; });
    controller_->NoteFilesChanged();
    EXPECT_TRUE(ran);
    EXPECT_EQ(std::count(events_.begin(), events_.end(), "again"), 0);
}

TEST_F(ListingControllerTest, ALargeFolderShowsItsFirstRowsThenTheWholeSortedList) {
    bool waited = false;
    bool ranAtEnd = false;
    onFirstRows_ = [&] {
        ASSERT_TRUE(controller_->Listing());
        controller_->RunWhenListed([&] { ranAtEnd = Listed(Path("big")); });
        waited = true;
    };
    List(Path("big"));
    // Back with the first rows in the list and the others on their way.
    ASSERT_TRUE(waited);
    EXPECT_GE(rows_.size(), 1024u);
    EXPECT_FALSE(ranAtEnd);
    ASSERT_TRUE(WaitFor([&] { return Listed(Path("big")); }, 30000));
    EXPECT_TRUE(ranAtEnd);
    ASSERT_EQ(rows_.size(), static_cast<std::size_t>(kBigFiles));
    EXPECT_TRUE(
        std::is_sorted(rows_.begin(), rows_.end(),
                       [](const FileEntry& a, const FileEntry& b) { return a.name < b.name; }));
    EXPECT_EQ(events_, (std::vector<std::string>{"first " + Path("big"), "listed " + Path("big")}));
}

TEST_F(ListingControllerTest, FilesChangedWhileListingListTheFolderAgainInPlaceOfTheAction) {
    bool ran = false;
    onFirstRows_ = [&] {
        controller_->RunWhenListed([&] { ran = true; });
        controller_->NoteFilesChanged();
    };
    List(Path("big"));
    ASSERT_TRUE(WaitFor([&] { return Listed(Path("big")); }, 30000));
    EXPECT_EQ(events_.back(), "again");
    EXPECT_FALSE(ran);
}

TEST_F(ListingControllerTest, AnotherListingDropsTheOneBeforeAndWhatWaitedForIt) {
    bool ran = false;
    onFirstRows_ = [&] { controller_->RunWhenListed([&] { ran = true; }); };
    List(Path("big"));
    List(Path("small"));
    ASSERT_TRUE(WaitFor([&] { return Listed(Path("small")) && !controller_->Listing(); }));
    velmor::testing::Settle();
    EXPECT_EQ(Names(), (std::vector<std::string>{"a.txt", "b.txt", "c.txt"}));
    EXPECT_FALSE(Listed(Path("big")));
    EXPECT_FALSE(ran);

    // Cancelled, a listing hands nothing more over.
    List(Path("big"));
    const std::size_t shown = rows_.size();
    controller_->Cancel();
    EXPECT_FALSE(controller_->Listing());
    velmor::testing::Settle();
    EXPECT_EQ(rows_.size(), shown);
    EXPECT_FALSE(Listed(Path("big")));
}

TEST_F(ListingControllerTest, ASubfolderSearchEndsBeforeItReturnsAndAStopEndsItCancelled) {
    List(Path("tree"), true);
    EXPECT_TRUE(Listed(Path("tree")));
    EXPECT_EQ(Names(), (std::vector<std::string>{"sub", "deep.txt", "top.txt"}));
    EXPECT_FALSE(controller_->Listing());

    // A stop signal while it lets events through: the search ends cancelled, its rows unsorted.
    status_.onEvents = [&] { controller_->StopSearch(); };
    List(Path("tree"), true);
    EXPECT_EQ(events_.back(), "cancelled " + Path("tree"));
}

}  // namespace
}  // namespace velmor::app
