/*
 * Tests the back and forward lists behind folder navigation, which hold the nearest folder first.
 * Push records the folder being left and empties the forward list. GoBackTo and GoForwardTo take
 * an index and the current folder, return the path to open, and carry the entries passed over to
 * the other list. The remaining tests cover the limit on the back list, renamed folders and the
 * captions, with the mount point check run on real paths.
 */
#include "listing/FolderHistory.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/FileSystem.h"
#include "support/TempFolder.h"

namespace velmor::listing {
namespace {

using velmor::testing::TempFolder;

// The caption is derived as for an ordinary folder. None of the entries built here stands for a
// mount point.
HistoryEntry At(const std::string& path) {
    return {HistoryCaption(path, false), path};
}

std::vector<std::string> Paths(const FolderHistory::List& list) {
    std::vector<std::string> paths;
    for (const HistoryEntry& entry : list) {
        paths.push_back(entry.path);
    }
    return paths;
}

using PathList = std::vector<std::string>;

// The user visits A, B and C in turn: each tree change pushes the folder being left.
FolderHistory VisitedABC() {
    FolderHistory history;
    history.Push(At("/A"));
    history.Push(At("/B"));
    return history;  // C is the current folder
}

TEST(FolderHistoryTest, BackAndForwardMoveEntriesBetweenTheLists) {
    struct Case {
        const char* name;
        bool forward;  // navigate in the forward list (after going back to A first)
        // Index into the list, where 0 is the nearest folder.
        std::size_t k;
        const char* opened;
        PathList back;
        PathList forwardList;
    };
    const Case cases[] = {
        {"back", false, 0, "/B", {"/A"}, {"/C"}},
        {"back to A from the drop-down", false, 1, "/A", {}, {"/B", "/C"}},
        {"forward after going back to A", true, 0, "/B", {"/A"}, {"/C"}},
        {"forward to C from the drop-down", true, 1, "/C", {"/B", "/A"}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FolderHistory history = VisitedABC();
        EXPECT_EQ(Paths(history.Back()), (PathList{"/B", "/A"}));
        EXPECT_TRUE(history.Forward().empty());
        std::optional<std::string> opened;
        if (c.forward) {
            // Going back two steps from C puts B and C into the forward list, B first. From A,
            // index 1 there means C, and B then joins A in the back list.
            ASSERT_EQ(history.GoBackTo(1, At("/C")), "/A");
            opened = history.GoForwardTo(c.k, At("/A"));
        } else {
            // With k = 1 from C, the target A leaves the back list, while the skipped B and the
            // current C move to the forward list.
            opened = history.GoBackTo(c.k, At("/C"));
        }
        EXPECT_EQ(opened, c.opened);
        EXPECT_EQ(Paths(history.Back()), c.back);
        EXPECT_EQ(Paths(history.Forward()), c.forwardList);
    }
}

TEST(FolderHistoryTest, NothingToGoToChangesNothing) {
    FolderHistory history;
    EXPECT_FALSE(history.Used());
    EXPECT_EQ(history.GoBackTo(0, At("/C")), std::nullopt);
    EXPECT_FALSE(history.Used());
    history = VisitedABC();
    // The back list holds two entries, so index 2 is just past its end. The call returns nothing
    // and must leave both lists alone.
    EXPECT_EQ(history.GoBackTo(2, At("/C")), std::nullopt);
    EXPECT_EQ(history.GoForwardTo(0, At("/C")), std::nullopt);
    EXPECT_EQ(Paths(history.Back()), (PathList{"/B", "/A"}));
    EXPECT_TRUE(history.Forward().empty());
}

TEST(FolderHistoryTest, APushTrimsTheBackListAndEmptiesTheForwardList) {
    FolderHistory history(10);
    for (int i = 1; i <= 11; ++i) {
        history.Push(At("/f" + std::to_string(i)));
    }
    // Eleven pushes with a limit of ten drop the oldest entry, "/f1".
    ASSERT_EQ(history.Back().size(), 10u);
    EXPECT_EQ(history.Back().front().path, "/f11");
    EXPECT_EQ(history.Back().back().path, "/f2");

    // Going back never trims, even past the limit on the forward side.
    for (int i = 0; i < 10; ++i) {
        // Each step moves one entry from the back list to the forward list. After ten steps the
        // back list is empty, so the pushes below start from nothing.
        ASSERT_TRUE(history.GoBackTo(0, At("/cur")));
    }
    EXPECT_EQ(history.Forward().size(), 10u);

    // The same folder twice in a row stands twice; the push empties the forward list.
    history.Push(At("/same"));
    history.Push(At("/same"));
    EXPECT_EQ(Paths(history.Back()), (PathList{"/same", "/same"}));
    EXPECT_TRUE(history.Forward().empty());

    // A lowered limit drops one entry per push.
    history.SetBackLimit(1);
    // The list holds two entries when the limit falls to 1. The push makes three and drops one,
    // leaving two, so the list stays one above the limit and the next push does the same.
    history.Push(At("/x"));
    EXPECT_EQ(Paths(history.Back()), (PathList{"/x", "/same"}));
    history.Push(At("/y"));
    EXPECT_EQ(Paths(history.Back()), (PathList{"/y", "/x"}));
}

TEST(FolderHistoryTest, EntriesFollowARenamedFolder) {
    FolderHistory history = VisitedABC();  // back B, A
    history.Push(At("/AB"));
    history.Push(At("/A/inner"));
    // This takes "/A/inner" off the back list and puts "/A" on the forward list. The push that
    // follows empties the forward list again, leaving four entries in the back list.
    ASSERT_EQ(history.GoBackTo(0, At("/A")), "/A/inner");
    history.Push(At("/A/inner/deep"));
    history.FolderMoved("/A", "/Z");
    // "/AB" begins with the same letters as "/A" but is not inside it, so it must not change.
    // Whole path parts are compared, not just leading text.
    EXPECT_EQ(Paths(history.Back()), (PathList{"/Z/inner/deep", "/AB", "/B", "/Z"}));
    EXPECT_EQ(history.Back()[0].caption, "deep");
    EXPECT_EQ(history.Back()[3].caption, "Z");

    // Now the forward list holds "/Z/inner", which shows that a rename reaches that list too and
    // renews the caption.
    ASSERT_EQ(history.GoBackTo(0, At("/Z/inner")), "/Z/inner/deep");
    history.FolderMoved("/Z/inner", "/Z/in");
    EXPECT_EQ(Paths(history.Forward()), (PathList{"/Z/in"}));
    EXPECT_EQ(history.Forward()[0].caption, "in");
}

TEST(FolderHistoryTest, CaptionsShowMountPointsWhole) {
    struct Case {
        const char* path;
        bool mountPoint;
        const char* caption;
    };
    // The root is shown whole even without the mount point flag, since it has no last part to
    // show.
    const Case cases[] = {
        {"/", false, "/"},
        {"/media/usb", true, "/media/usb"},
        {"/home/u/photos", false, "photos"},
        {"/home/u/写真", false, "写真"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(HistoryCaption(c.path, c.mountPoint), c.caption);
    }
    const TempFolder folder;
    EXPECT_TRUE(platform::IsMountPoint("/"));
    EXPECT_FALSE(platform::IsMountPoint(folder.Path()));
    // A path that does not exist is reported as no mount point.
    EXPECT_FALSE(platform::IsMountPoint(folder.Path() + "/missing"));
}

}  // namespace
}  // namespace velmor::listing
