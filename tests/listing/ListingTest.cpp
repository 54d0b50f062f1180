/*
 * Runs ListFolder on real folders and checks the rows, their order and the outcome flags. Tests
 * set inputs_ for what to list and services_ for callbacks, stop flags and collaborators, then
 * call List(), which stores the outcome beside the rows it returns. Both stay as they are between
 * calls, so a later listing in the same test builds on the earlier settings. Cancelling, progress
 * and handing over rows are tested by acting from inside the callbacks. Tests that need other
 * rights, limits or mounts do their listing in a child process.
 */
#include "listing/Listing.h"

#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/RegexLibrary.h"
#include "listing/ColumnText.h"
#include "listing/NaturalOrder.h"
#include "support/TempFolder.h"

namespace velmor::listing {
namespace {

using namespace std::string_literals;

// The folder part is empty for rows of the listed folder and starts with a slash for deeper ones,
// as in "/a/b|deep.txt".
std::vector<std::string> Describe(const std::vector<FileEntry>& rows) {
    std::vector<std::string> out;
    for (const FileEntry& row : rows) {
        out.push_back(row.relativePath + "|" + row.name);
    }
    return out;
}

std::vector<std::string> Sorted(std::vector<std::string> v) {
    std::sort(v.begin(), v.end());
    return v;
}

// Lists real folders made in a temporary folder.
class ListingTest : public ::testing::Test {
  protected:
    // services_ holds plain pointers into this fixture, so its targets live as long as any listing
    // made here. The null database makes every file type come from the extension, independent of
    // the machine.
    ListingTest() : types_(nullptr, engine::Scheme::Utf8), collator_(engine::Scheme::Utf8) {
        services_.types = &types_;
        services_.collator = &collator_;
        services_.cancel = &cancel_;
    }

    std::string Path(const std::string& relative = "") const {
        return relative.empty() ? folder_.Path() : folder_.Path() + "/" + relative;
    }

    // For listings that are expected to succeed. A missing result fails the test, but the rows are
    // returned all the same. The outcome is kept in outcome_ for checks on its flags.
    std::vector<FileEntry> List(const std::string& relative = "") {
        std::vector<FileEntry> rows;
        outcome_ = ListFolder(Path(relative), inputs_, services_, rows);
        EXPECT_TRUE(outcome_.has_value());
        return rows;
    }

    std::vector<std::string> Names() { return Describe(List()); }

    // "rows folder": the rows found and the folder below the listed one.
    std::string ProgressLine(const ListingProgress& p) const {
        // Cutting off the listed folder's own path leaves nothing for that folder itself, so its
        // first report reads "0 " with the space at the end.
        return std::to_string(p.rowsFound) + " " +
               std::string(p.folder.substr(folder_.Path().size()));
    }

    testing::TempFolder folder_;
    FileTypeNamer types_;
    NameCollator collator_;
    std::atomic<bool> cancel_{false};
    ListingInputs inputs_;
    ListingServices services_;
    std::optional<ListingOutcome> outcome_;
};

TEST_F(ListingTest, AnEmptyFolderGivesNoRowsAndAMissingOneChangesNothing) {
    EXPECT_TRUE(List().empty());
    EXPECT_FALSE(outcome_->cancelled);

    // Filled beforehand, to show that a failed listing leaves the caller's rows as they were
    // instead of clearing them.
    std::vector<FileEntry> rows(1);
    rows[0].name = "kept";
    EXPECT_FALSE(ListFolder(Path("missing"), inputs_, services_, rows));
    folder_.MakeFile("file");
    EXPECT_FALSE(ListFolder(Path("file"), inputs_, services_, rows));
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].name, "kept");
}

TEST_F(ListingTest, TheFilterPicksRowsByWildcardOrNotAtAll) {
    for (const char* name : {"a.TXT", "txt_notes.doc", "a.doc", "b?c.txt"}) {
        folder_.MakeFile(name);
    }
    folder_.MakeFolder("texts");
    struct Case {
        const char* name;
        bool patternMode;
        bool filterOnce;
        const char* text;
        std::vector<std::string> expected;
    };
    // Folders come first and then the files by name. Case does not count, so "a.doc" stands before
    // "a.TXT".
    const std::vector<std::string> all = {"|texts", "|a.doc", "|a.TXT", "|b?c.txt",
                                          "|txt_notes.doc"};
    // The text may match anywhere in a name and ignores case: "txt" finds "txt_notes.doc" as well
    // as "a.TXT", and "EXT" finds the folder "texts". In "a.?o" the question mark stands for the
    // "d" of "a.doc". An expression in slashes filters nothing while no library is given.
    const std::vector<Case> cases = {
        {"pattern mode", true, false, "txt", {"|a.TXT", "|b?c.txt", "|txt_notes.doc"}},
        {"pattern mode, folders too", true, false, "EXT", {"|texts"}},
        {"wildcards inside the text", true, false, "a.?o", {"|a.doc"}},
        {"pattern mode with an empty text", true, false, "", all},
        {"all-files mode whatever the text", false, false, "txt", all},
        {"once in the all-files mode",
         false,
         true,
         "txt",
         {"|a.TXT", "|b?c.txt", "|txt_notes.doc"}},
        {"an expression without the library", true, false, "/^a/", all},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // All three settings are written for every case, because inputs_ still holds those of the
        // case before.
        inputs_.patternMode = c.patternMode;
        inputs_.filterOnce = c.filterOnce;
        inputs_.filterText = c.text;
        EXPECT_EQ(Names(), c.expected);
    }
}

TEST_F(ListingTest, AnExpressionFilterUsesTheLibrary) {
    const auto regex = engine::RegexLibrary::Load({VELMOR_BREGEXP_DIR});
    ASSERT_TRUE(regex->IsLoaded()) << "libbregexp.so in " VELMOR_BREGEXP_DIR;
    folder_.MakeFile("a1.txt");
    folder_.MakeFile("b1.txt");
    // A plain pointer is passed on, so the loaded library must outlive the listings below.
    services_.regex = regex.get();
    inputs_.patternMode = true;
    inputs_.filterText = "/^a\\d/";
    EXPECT_EQ(Names(), (std::vector<std::string>{"|a1.txt"}));
    inputs_.filterText = "/(/";  // rejected: nothing matches
    // Unlike an expression without a library, which lets all rows through, one that the library
    // rejects leaves none.
    EXPECT_EQ(Names(), std::vector<std::string>{});
}

TEST_F(ListingTest, SubfoldersDepthFirstWithoutHiddenOnes) {
    folder_.MakeFile("top.txt");
    folder_.MakeFile("a/b/deep.txt");
    folder_.MakeFile("a/.dot.txt");
    folder_.MakeFile("a/in-a.txt");
    folder_.MakeFile(".hidden/never.txt");
    folder_.MakeFolder("z");

    EXPECT_EQ(Sorted(Names()), (std::vector<std::string>{"|a", "|top.txt", "|z"}));

    // The listing does not reset this flag, and the later listings in this test depend on it still
    // being set.
    inputs_.subfoldersOnce = true;
    const std::vector<FileEntry> rows = List();
    // Sorted by name, folders first, whatever their depth.
    EXPECT_EQ(Describe(rows), (std::vector<std::string>{"|a", "/a|b", "|z", "/a/b|deep.txt",
                                                        "/a|in-a.txt", "|top.txt"}));
    for (const FileEntry& row : rows) {
        SCOPED_TRACE(row.name);
        // The folders here are called a, b and z and each file has a longer name, so the length of
        // the name tells which kind a row must be.
        EXPECT_EQ(row.IsFolder(), row.name.size() == 1);
    }

    // Shown hidden entries: the hidden file of an ordinary subfolder appears, the hidden
    // folder is a row but is never searched.
    inputs_.hideHiddenAndSystem = false;
    EXPECT_EQ(Sorted(Names()),
              (std::vector<std::string>{"/a/b|deep.txt", "/a|.dot.txt", "/a|b", "/a|in-a.txt",
                                        "|.hidden", "|a", "|top.txt", "|z"}));

    // Without folder rows the subfolders are still searched.
    inputs_.hideHiddenAndSystem = true;
    inputs_.showFolders = false;
    EXPECT_EQ(Sorted(Names()),
              (std::vector<std::string>{"/a/b|deep.txt", "/a|in-a.txt", "|top.txt"}));
}

TEST_F(ListingTest, SystemAndHiddenBitsOfTheDosAttributeHideEntries) {
    folder_.MakeFile("plain.txt");
    folder_.MakeFile("system.txt");
    folder_.MakeFile("sys/inside.txt");
    const auto set = [&](const std::string& name, const char* value) {
        // The length includes the terminating zero, so the stored value ends with it.
        return lsetxattr(Path(name).c_str(), "user.DOSATTRIB", value, std::strlen(value) + 1, 0) ==
               0;
    };
    // Not every file system accepts these attributes. Without them there is nothing to test, so
    // the test is skipped instead of failing.
    if (!set("system.txt", "0x4") || !set("sys", "0x2")) {
        GTEST_SKIP() << "the temporary folder keeps no user extended attributes";
    }
    inputs_.subfolders = true;
    // "sys" carries the hidden bit, so its row is missing and it is not searched either:
    // inside.txt is absent although it has no attribute of its own.
    EXPECT_EQ(Names(), (std::vector<std::string>{"|plain.txt"}));
    inputs_.hideHiddenAndSystem = false;
    const std::vector<FileEntry> rows = List();
    // Showing hidden entries brings back the row of "sys" but still not its content.
    EXPECT_EQ(Describe(rows), (std::vector<std::string>{"|sys", "|plain.txt", "|system.txt"}));
    EXPECT_EQ(rows[0].attributes, "D-H--");
    EXPECT_EQ(rows[2].attributes, "----S");
    // Without reading the attribute nothing is hidden but dot names.
    services_.dosAttributes = false;
    inputs_.hideHiddenAndSystem = true;
    // With the bits unread "sys" is an ordinary folder, so this time inside.txt is found too.
    EXPECT_EQ(Names(),
              (std::vector<std::string>{"|sys", "/sys|inside.txt", "|plain.txt", "|system.txt"}));
}

TEST_F(ListingTest, ColumnTextsOfRealEntries) {
    // 2009-05-19 08:07:43 in Tokyo.
    folder_.MakeFile("a.xyz", 1242688063, std::string(1025, 'x'));
    const std::string readOnly = folder_.MakeFile("ro.txt", 1242688063);
    // Without write permission the file must show the R.
    ASSERT_EQ(chmod(readOnly.c_str(), 0444), 0);
    folder_.MakeFolder("sub");
    folder_.MakeFile("sub/x/y/deep", 1242688063, "1234567");
    // The result is ignored because the attribute may not be accepted. The check on this row
    // therefore allows the text with or without the A.
    lsetxattr(readOnly.c_str(), "user.DOSATTRIB", "0x21", 5, 0);  // archive, where kept
    inputs_.subfolders = true;

    std::vector<FileEntry> rows = List();
    // Folders lead by name whatever their depth, which gives sub, x and y, and then a.xyz, deep
    // and ro.txt. The checks below rely on these positions.
    ASSERT_EQ(rows.size(), 6u);
    EXPECT_EQ(rows[0].name, "sub");
    EXPECT_EQ(rows[0].size, "0 KB");
    EXPECT_EQ(rows[0].attributes, "D----");
    EXPECT_EQ(rows[0].type, " ファイル");
    EXPECT_EQ(rows[1].name, "x");
    EXPECT_EQ(rows[1].relativePath, "/sub");
    EXPECT_EQ(rows[2].name, "y");
    EXPECT_EQ(rows[2].relativePath, "/sub/x");
    EXPECT_EQ(rows[3].name, "a.xyz");
    // 1,025 bytes are one more than a whole kilobyte, so the size is rounded up to 2 KB.
    EXPECT_EQ(rows[3].size, "2 KB");
    EXPECT_EQ(rows[3].type, "XYZ ファイル");
    EXPECT_EQ(rows[3].modified, "2009/05/19 08:07");
    EXPECT_EQ(rows[3].attributes, "-----");
    EXPECT_EQ(rows[3].icon, 22);
    EXPECT_EQ(rows[0].icon, 2);
    EXPECT_EQ(rows[4].name, "deep");
    EXPECT_EQ(rows[4].relativePath, "/sub/x/y");
    EXPECT_EQ(rows[5].name, "ro.txt");
    EXPECT_TRUE(rows[5].attributes == "-R-A-" || rows[5].attributes == "-R---")
        << rows[5].attributes;

    inputs_.sizeInBytes = true;
    inputs_.timeWithSeconds = true;
    rows = List();
    EXPECT_EQ(rows[3].size, "1,025 B");
    // The file's time ends in 43 seconds. Times are held in steps of two seconds, so 42 is shown.
    EXPECT_EQ(rows[3].modified, "2009/05/19 08:07:42");
    EXPECT_EQ(rows[4].size, "7 B");
    EXPECT_EQ(rows[0].size, "0 B");

    // Without the status columns: the same rows in the same order, each with its name, folder,
    // icon and D, H, A and S, nothing else; unless the sort reads one of those columns.
    services_.statusColumns = false;
    const std::vector<FileEntry> bare = List();
    ASSERT_EQ(Describe(bare), Describe(rows));
    for (std::size_t i = 0; i < rows.size(); ++i) {
        SCOPED_TRACE(rows[i].name);
        EXPECT_EQ(bare[i].size, "");
        EXPECT_EQ(bare[i].type, "");
        EXPECT_EQ(bare[i].modified, "");
        EXPECT_EQ(bare[i].icon, rows[i].icon);
        std::string attributes(rows[i].attributes);
        // Place 1 is the R, the one letter that rows without status columns leave out.
        attributes[1] = '-';
        EXPECT_EQ(bare[i].attributes, attributes);
    }
    // Minus 3 sorts by size, largest first. The sort reads a status column, so the columns are
    // filled although they are switched off, and the R of ro.txt is back in the last row.
    inputs_.sortKey = -3;
    const std::vector<FileEntry> bySize = List();
    ASSERT_EQ(bySize.size(), rows.size());
    EXPECT_EQ(bySize[3].name, "a.xyz");
    EXPECT_EQ(bySize[3].size, "1,025 B");
    EXPECT_EQ(bySize[5].attributes, rows[5].attributes);
}

TEST_F(ListingTest, TheFilesLeftOutAreNamedWhenAsked) {
    folder_.MakeFile("a.txt");
    folder_.MakeFile("b.doc");
    folder_.MakeFile(".hidden.txt");
    folder_.MakeFile("sub/.dot.txt");
    folder_.MakeFile("sub/c.doc");
    folder_.MakeFile(".hidden-folder/never.txt");
    folder_.MakeFolder("sub/folder.doc");
    // An old entry placed here on purpose: the listing has to clear the list before it adds to it.
    std::vector<UnlistedFile> unlisted = {{"/stale", "left from before"}};
    services_.unlistedFiles = &unlisted;
    inputs_.subfolders = true;
    inputs_.patternMode = true;
    inputs_.filterText = "txt";

    // "sub" does not match the filter and gets no row, yet it is still searched. That is how its
    // two files come to be reported as left out.
    EXPECT_EQ(Sorted(Names()), (std::vector<std::string>{"|a.txt"}));
    std::vector<std::string> left;
    for (const UnlistedFile& file : unlisted) {
        left.push_back(file.relativePath + "|" + file.name);
    }
    // Folders are not files, and a hidden folder is never searched.
    EXPECT_EQ(Sorted(left),
              (std::vector<std::string>{"/sub|.dot.txt", "/sub|c.doc", "|.hidden.txt", "|b.doc"}));
}

TEST_F(ListingTest, SortsFoldersFirstInEitherDirection) {
    for (const char* name :
         {"file9", "file10", "file2.txt", "file10.txt", "10000", "2008", "B.txt", "a.txt"}) {
        folder_.MakeFile(name);
    }
    folder_.MakeFolder("beta");
    folder_.MakeFolder("Alpha");
    // The order is neither plain text order nor numeric throughout: "2008" stands before "10000",
    // yet "file9" comes after "file10". It is fixed here as a whole, so a change to the collator
    // shows up at once.
    const std::vector<std::string> ascending = {"|Alpha",      "|beta",  "|2008",      "|10000",
                                                "|a.txt",      "|B.txt", "|file2.txt", "|file10",
                                                "|file10.txt", "|file9"};
    EXPECT_EQ(Names(), ascending);
    inputs_.sortKey = -1;
    // Folders and files are each reversed within their own group, and the folders stay in front.
    EXPECT_EQ(Names(),
              (std::vector<std::string>{"|beta", "|Alpha", "|file9", "|file10.txt", "|file10",
                                        "|file2.txt", "|B.txt", "|a.txt", "|10000", "|2008"}));
}

TEST(SortListTest, ByEachColumn) {
    const NameCollator collator(engine::Scheme::Utf8);
    const auto row = [](const char* name, const char* size, const char* type,
                        const char* attributes) {
        FileEntry entry;
        entry.name = name;
        entry.size = size;
        entry.type = type;
        entry.attributes = attributes;
        return entry;
    };
    // In an order that matches none of the sorted results, with two equal sizes and two types that
    // differ only in case, so that ties become visible.
    const std::vector<FileEntry> rows = {
        row("big", "5,000,000,000 B", "data", "-----"), row("small", "999 B", "Text", "-R---"),
        row("mid", "4,294,967,296 B", "text", "-----"), row("dir", "0 B", "folder", "D----"),
        row("same", "999 B", "data", "-----"),
    };
    struct Case {
        const char* name;
        int sortKey;
        std::vector<std::string> expected;
    };
    // "mid" is exactly 2 to the power 32, so a comparison of the low 32 bits would put it first
    // among the files. Equal sizes keep their given order in both directions, while equal types
    // are settled by name and turn round with the direction. An unknown column still moves the
    // folder to the front.
    const std::vector<Case> cases = {
        {"size: numbers beyond 32 bits", 3, {"dir", "small", "same", "mid", "big"}},
        {"size descending, equal sizes in order", -3, {"dir", "big", "mid", "small", "same"}},
        {"type, then name", 5, {"dir", "big", "same", "mid", "small"}},
        {"type descending", -5, {"dir", "small", "mid", "same", "big"}},
        {"attributes", 7, {"dir", "big", "mid", "same", "small"}},
        {"no such column keeps the order", 9, {"dir", "big", "small", "mid", "same"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh copy for every case, because an order left by the case before would decide how
        // ties fall.
        std::vector<FileEntry> sorted = rows;
        SortList(sorted, c.sortKey, collator);
        std::vector<std::string> names;
        for (const FileEntry& r : sorted) {
            names.push_back(r.name);
        }
        EXPECT_EQ(names, c.expected);
    }
}

TEST(SortKeyTest, AColumnClickTurnsTheDirectionOrChoosesTheColumn) {
    // Columns count from 0 and keys from 1, so column 2 gives key 3. Clicking the column already
    // sorted in ascending order negates the key. Any other click gives the positive key, so a new
    // column starts ascending.
    EXPECT_EQ(NextSortKey(1, 0), -1);
    EXPECT_EQ(NextSortKey(-1, 0), 1);
    EXPECT_EQ(NextSortKey(1, 2), 3);
    EXPECT_EQ(NextSortKey(-3, 2), 3);
    EXPECT_EQ(NextSortKey(3, 2), -3);
}

TEST(FastModeTest, OnFromTheLimitOrAlwaysInTheFixedMode) {
    // The arguments are mode, limit and row count. Mode 0 is fast whatever the count. Mode 1 turns
    // fast once the count reaches the limit, so 200 of 200 is enough, and a limit of 0 is reached
    // by an empty list.
    EXPECT_FALSE(DecideFastMode(1, 200, 0));
    EXPECT_FALSE(DecideFastMode(1, 200, 199));
    EXPECT_TRUE(DecideFastMode(1, 200, 200));
    EXPECT_TRUE(DecideFastMode(0, 200, 0));
    EXPECT_TRUE(DecideFastMode(0, 200, 199));
    EXPECT_TRUE(DecideFastMode(1, 0, 0));
}

TEST_F(ListingTest, FastModeFollowsTheRowCount) {
    for (int i = 0; i < 3; ++i) {
        folder_.MakeFile("f" + std::to_string(i));
    }
    // Three rows against a limit of three switch the mode on; a limit of four leaves it off.
    inputs_.flexModeLimit = 3;
    List();
    EXPECT_TRUE(outcome_->fastMode);
    inputs_.flexModeLimit = 4;
    List();
    EXPECT_FALSE(outcome_->fastMode);
}

TEST_F(ListingTest, CancelKeepsTheRowsFoundSoFarUnsorted) {
    for (const char* name : {"c", "b", "a"}) {
        folder_.MakeFile(std::string(name) + "/f1");
        folder_.MakeFile(std::string(name) + "/f2");
    }
    folder_.MakeFile("z.txt");
    folder_.MakeFile("y.txt");
    inputs_.subfolders = true;
    std::vector<std::string> progress;
    // Called once as the listed folder is begun and again as the first subfolder is begun, so the
    // second call is the moment to cancel.
    services_.progress = [&](const ListingProgress& p) {
        progress.push_back(ProgressLine(p));
        if (progress.size() == 2) {
            cancel_ = true;  // while the first subfolder is being scanned
        }
    };
    const std::vector<FileEntry> rows = List();
    EXPECT_TRUE(outcome_->cancelled);
    // No third report: after the cancel no further subfolder is begun.
    ASSERT_EQ(progress.size(), 2u);
    EXPECT_EQ(progress[0], "0 ");
    // The listed folder's five rows, then all of the first subfolder's: in scan order.
    ASSERT_EQ(rows.size(), 7u);
    // Which subfolder comes first depends on the file system, so its name is taken from the rows
    // instead of being fixed. The folder in progress is still read to its end, which gives five
    // rows and two more.
    EXPECT_EQ("5 /" + rows[5].relativePath.substr(1), progress[1]);
    EXPECT_EQ(rows[6].relativePath, rows[5].relativePath);

    // The next listing clears the request.
    services_.progress = nullptr;
    // Five rows in the listed folder and two files in each of three subfolders make 11. The flag
    // was never reset here, so the listing must have done that itself.
    EXPECT_EQ(List().size(), 11u);
    EXPECT_FALSE(outcome_->cancelled);
}

TEST_F(ListingTest, AnAbandonedListingStopsWithinItsFolder) {
    // More than 1,024 files, so that a report arrives while this one folder is still being read.
    for (int i = 0; i < 3000; ++i) {
        folder_.MakeFile("f" + std::to_string(i));
    }
    folder_.MakeFile("sub/inner.txt");
    inputs_.subfolders = true;
    std::atomic<bool> abandon{false};
    services_.abandon = &abandon;
    services_.progress = [&](const ListingProgress& p) {
        if (p.rowsFound == 1024) {
            abandon = true;
        }
    };
    // The abandon flag takes effect inside the folder, where a cancel would let the folder finish.
    // The rows found up to the report are kept.
    EXPECT_EQ(List().size(), 1024u);
    EXPECT_TRUE(outcome_->cancelled);

    // The caller clears the request: one made before the listing starts is kept.
    EXPECT_EQ(List().size(), 0u);
    EXPECT_TRUE(outcome_->cancelled);
    abandon = false;
    services_.progress = nullptr;
    // 3,000 files, the folder "sub" and the file in it.
    EXPECT_EQ(List().size(), 3002u);
    EXPECT_FALSE(outcome_->cancelled);
}

TEST_F(ListingTest, ThousandsOfRowsComeWholeWithProgressEvery1024) {
    std::vector<std::string> expected = {"/sub|g", "|sub"};
    for (int i = 0; i < 2500; ++i) {
        // Starting at 10000 gives all names the same length, so their order is simple to predict.
        const std::string name = "f" + std::to_string(10000 + i);
        folder_.MakeFile(name);
        expected.push_back("|" + name);
    }
    folder_.MakeFile("sub/g");
    inputs_.subfolders = true;
    std::vector<std::string> progress;
    services_.progress = [&](const ListingProgress& p) { progress.push_back(ProgressLine(p)); };
    const std::vector<FileEntry> rows = List();
    // The first report comes before any row, then one follows for every 1,024 rows. The last is
    // made as "sub" is begun, when the listed folder's 2,501 rows are complete.
    EXPECT_EQ(progress, (std::vector<std::string>{"0 ", "1024 ", "2048 ", "2501 /sub"}));
    EXPECT_EQ(Sorted(Describe(rows)), Sorted(expected));
    ASSERT_EQ(rows.size(), 2502u);
    EXPECT_EQ(rows[0].name, "sub");
    EXPECT_EQ(rows[1].name, "f10000");
    EXPECT_EQ(rows[2501].name, "g");
}

TEST_F(ListingTest, RowsAreHandedOverWhileTheScanGoesOnEachOnce) {
    for (int i = 0; i < 1500; ++i) {
        folder_.MakeFile("top" + std::to_string(i));
        if (i < 1000) {
            folder_.MakeFile("sub/low" + std::to_string(i));
        }
    }
    inputs_.subfolders = true;
    // Mode 1 with a limit of 2,000 makes fast mode depend on the count. The listing finds 2,501
    // rows, so counting only the kept ones, none at all, would give the wrong answer.
    inputs_.modes = 1;
    inputs_.flexModeLimit = 2000;
    // A listing without the callback, made first as the reference for what has to be handed over.
    const std::vector<FileEntry> listed = List();
    std::vector<std::size_t> batches;
    std::vector<std::string> handed;
    services_.rowsAdded = [&](std::vector<FileEntry>&& rows) {
        batches.push_back(rows.size());
        for (const FileEntry& row : rows) {
            handed.push_back(row.relativePath + "/" + row.name);
        }
    };
    const std::vector<FileEntry> kept = List();
    // Every row was handed over exactly once, in more than one batch, and none kept; the mode
    // is decided by the rows found, not those kept.
    EXPECT_TRUE(kept.empty());
    EXPECT_TRUE(outcome_->fastMode);
    EXPECT_GT(batches.size(), 1u);
    std::vector<std::string> expected;
    for (const FileEntry& row : listed) {
        expected.push_back(row.relativePath + "/" + row.name);
    }
    // The reference is sorted by name and the batches arrive in scan order, so both are brought
    // into the same order. Comparing the full lists shows a row handed over twice as well as one
    // that is missing.
    std::sort(expected.begin(), expected.end());
    std::sort(handed.begin(), handed.end());
    EXPECT_EQ(handed, expected);
    EXPECT_EQ(expected.size(), 2501u);
}

TEST_F(ListingTest, FoldersThatVanishOrRefuseGiveNoRows) {
    folder_.MakeFile("a/in-a");
    folder_.MakeFile("b/in-b");
    folder_.MakeFile("c/in-c");
    inputs_.subfolders = true;
    // Remove the other two subfolders as soon as the first one is being scanned.
    services_.progress = [&](const ListingProgress& p) {
        const std::string folder(p.folder);
        // The first report is for the listed folder itself. Removing anything then could lose
        // folder rows that the test counts on.
        if (folder != folder_.Path()) {
            for (const char* name : {"a", "b", "c"}) {
                if (folder != Path(name)) {
                    std::filesystem::remove_all(Path(name));
                }
            }
        }
    };
    const std::vector<FileEntry> rows = List();
    ASSERT_EQ(rows.size(), 4u);  // three folder rows and the first one's file
    // The file system decides which subfolder is read first, so the test counts rows below the top
    // instead of naming one.
    int inSubfolders = 0;
    for (const FileEntry& row : rows) {
        inSubfolders += !row.relativePath.empty();
    }
    EXPECT_EQ(inSubfolders, 1);
}

TEST_F(ListingTest, AnUnreadableSubfolderIsSkipped) {
    folder_.MakeFile("open/in-open");
    folder_.MakeFile("closed/in-closed");
    ASSERT_EQ(chmod(Path("closed").c_str(), 0), 0);
    // The child may run as another user, who needs to be able to enter the temporary folder
    // itself.
    ASSERT_EQ(chmod(Path().c_str(), 0755), 0);
    inputs_.subfolders = true;
    // The superuser reads every folder: list as nobody in a child process then.
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    // The child leaves only through _exit, which runs no destructors. An ordinary return would
    // delete the temporary folder while the parent still needs it. Each exit code stands for one
    // kind of failure.
    if (pid == 0) {
        // The group is changed first, because after giving up the superuser's identity the process
        // may no longer change it.
        if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) {
            _exit(3);
        }
        std::vector<FileEntry> rows;
        if (!ListFolder(Path(), inputs_, services_, rows)) {
            _exit(4);
        }
        // The closed folder still has its own row, since its parent can be read. Only its content
        // is missing, and the listing as a whole succeeds.
        _exit(Describe(rows) == std::vector<std::string>{"|closed", "|open", "/open|in-open"} ? 0
                                                                                              : 5);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    // Put back whatever the outcome, so that the temporary folder can be removed afterwards.
    chmod(Path("closed").c_str(), 0755);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

TEST_F(ListingTest, SubfoldersComeWholeWhenFewDescriptorsAreLeft) {
    // Four subfolders at each of twelve levels, each with a file.
    std::vector<std::string> expected;
    std::string parent;
    for (int depth = 0; depth < 12; ++depth) {
        // parent ends with a slash and has none in front, while rows use the opposite form: "a/a/"
        // becomes "/a/a", and the top level stays empty.
        const std::string relative =
            parent.empty() ? "" : "/" + parent.substr(0, parent.size() - 1);
        for (const char* name : {"a", "b", "c", "d"}) {
            folder_.MakeFile(parent + name + "/f");
            expected.push_back(relative + "|" + name);
            expected.push_back(relative + "/" + name + "|f");
        }
        // Only "a" is followed further down. Twelve levels with four folders each, and one file in
        // every folder, make 96 rows.
        parent += "a/";
    }
    inputs_.subfolders = true;
    // The lowered limit and the used-up descriptors belong to the child, so the rest of the test
    // program is not affected.
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        const rlimit few{64, 64};
        if (setrlimit(RLIMIT_NOFILE, &few) != 0) {
            _exit(3);
        }
        // Fifteen descriptors left: enough for the folders on the path down, not for those
        // and the ones a search opens ahead as well.
        std::vector<int> taken;
        // Opens until the system refuses, which uses up every free descriptor however many were
        // already open. Closing some of them then leaves an exact number free.
        for (int fd = open("/dev/null", O_RDONLY); fd >= 0; fd = open("/dev/null", O_RDONLY)) {
            taken.push_back(fd);
        }
        for (int i = 0; i < 15 && !taken.empty(); ++i) {
            close(taken.back());
            taken.pop_back();
        }
        std::vector<FileEntry> rows;
        if (!ListFolder(Path(), inputs_, services_, rows)) {
            _exit(4);
        }
        // A subfolder skipped for lack of a descriptor would be missing from the rows and end in
        // code 5.
        _exit(Sorted(Describe(rows)) == Sorted(expected) ? 0 : 5);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

TEST_F(ListingTest, AFolderMountedInsideItselfIsNotSearchedAgain) {
    folder_.MakeFile("a/f");
    folder_.MakeFolder("a/b/loop");
    inputs_.subfolders = true;
    // The bind mount lives in a mount namespace of a child process and ends with it.
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        // The mounts are made private first, so that the bind mount does not spread to the
        // parent's namespace. These calls need rights that the test may not have, so code 2 is
        // kept for that and becomes a skip below.
        if (unshare(CLONE_NEWNS) != 0 ||
            mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
            mount(Path("a").c_str(), Path("a/b/loop").c_str(), nullptr, MS_BIND, nullptr) != 0) {
            _exit(2);
        }
        std::vector<FileEntry> rows;
        if (!ListFolder(Path(), inputs_, services_, rows)) {
            _exit(4);
        }
        // "loop" shows the content of "a" again. It has a row as a folder, but a second "f"
        // beneath it would mean that the search had entered it.
        _exit(Describe(rows) == std::vector<std::string>{"|a", "/a|b", "/a/b|loop", "/a|f"} ? 0
                                                                                            : 5);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    if (WEXITSTATUS(status) == 2) {
        GTEST_SKIP() << "no bind mounts here";
    }
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

TEST_F(ListingTest, OddNamesAreListedAndLinksNeverFollowed) {
    // Besides control characters and a backslash there is a name whose last byte is not valid
    // UTF-8. Names are bytes to the file system and must come through unchanged.
    const std::vector<std::string> odd = {"new\nline", "tab\there", "caf\xE9", "back\\slash"};
    for (const std::string& name : odd) {
        folder_.MakeFile("sub/" + name);
    }
    // Links that would loop if they were followed.
    ASSERT_EQ(symlink("..", Path("sub/up").c_str()), 0);
    ASSERT_EQ(symlink(".", Path("sub/self").c_str()), 0);
    inputs_.subfolders = true;
    const std::vector<std::string> names = Sorted(Names());
    // Both links appear once, as plain rows, and nothing is listed beneath them.
    EXPECT_EQ(names, (std::vector<std::string>{"/sub|back\\slash", "/sub|caf\xE9", "/sub|new\nline",
                                               "/sub|self", "/sub|tab\there", "/sub|up", "|sub"}));
}

}  // namespace
}  // namespace velmor::listing
