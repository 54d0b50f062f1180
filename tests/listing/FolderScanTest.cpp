/*
 * Scans real folders made for each test and checks which entries come back, with which attributes
 * and in what order. It also covers the failure result for a path that is no readable folder, and
 * the clean-up of paths as text.
 */
#include "listing/FolderScan.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace velmor::listing {
namespace {

namespace fs = std::filesystem;

class FolderScanTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // mkdtemp replaces the X letters in place, so the pattern has to be a modifiable string.
        // Afterwards it holds the path of the new folder.
        std::string pattern = (fs::temp_directory_path() / "velmor-scan-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        root_ = pattern;
    }
    void TearDown() override { fs::remove_all(root_); }

    // The stream is a temporary, so the file is written and closed by the end of the statement. It
    // does not create parent folders, so MakeFolder has to come first.
    void MakeFile(const std::string& relative) { std::ofstream(root_ / relative) << "x"; }
    void MakeFolder(const std::string& relative) { fs::create_directories(root_ / relative); }

    fs::path root_;
};

std::vector<std::string> Describe(const std::vector<FileEntry>& rows) {
    std::vector<std::string> out;
    for (const FileEntry& row : rows) {
        out.push_back(row.relativePath + "|" + row.name + "|" + row.attributes);
    }
    return out;
}

// The order in which a folder gives up its entries is not fixed, so expectations on content
// compare sorted lists.
std::vector<std::string> Sorted(std::vector<std::string> v) {
    std::sort(v.begin(), v.end());
    return v;
}

TEST_F(FolderScanTest, ListsOneFolderOrAllSubfoldersDepthFirst) {
    MakeFile("a.txt");
    MakeFile(".hidden.txt");
    MakeFolder("sub/deeper");
    MakeFile("sub/x.txt");
    MakeFile("sub/deeper/y.txt");
    MakeFolder(".secret");
    MakeFile(".secret/z.txt");
    MakeFolder("other");
    // The link points to a folder, yet it must appear as a plain entry without the D and must not
    // be entered. Otherwise the files of "sub" would show up twice.
    fs::create_directory_symlink(root_ / "sub", root_ / "link");

    auto flat = ScanFolder(root_.string(), false);
    ASSERT_TRUE(flat);
    // Entries of the scanned folder itself have an empty relative path. The names that begin with
    // a dot are left out.
    EXPECT_EQ(Sorted(Describe(*flat)), (std::vector<std::string>{"|a.txt|-----", "|link|-----",
                                                                 "|other|D----", "|sub|D----"}));

    auto deep = ScanFolder(root_.string(), true);
    ASSERT_TRUE(deep);
    // Kept in scan order, because the check on depth below would mean nothing on a sorted copy.
    const auto rows = Describe(*deep);
    EXPECT_EQ(Sorted(rows), (std::vector<std::string>{
                                "/sub/deeper|y.txt|-----", "/sub|deeper|D----", "/sub|x.txt|-----",
                                "|a.txt|-----", "|link|-----", "|other|D----", "|sub|D----"}));
    // Depth first: the folder's own rows, then each subfolder's rows followed by its subfolders'.
    auto depthOf = [](const std::string& row) {
        return row.starts_with("/sub/deeper|") ? 2 : row.starts_with("/sub|") ? 1 : 0;
    };
    // Depth alone can prove the order here because only one chain of subfolders has content: "sub"
    // and then "sub/deeper".
    EXPECT_TRUE(std::is_sorted(rows.begin(), rows.end(), [&](const auto& a, const auto& b) {
        return depthOf(a) < depthOf(b);
    }));
}

TEST_F(FolderScanTest, AFolderThatCannotBeReadGivesNothing) {
    MakeFile("file.txt");
    EXPECT_FALSE(ScanFolder((root_ / "missing").string(), false));
    EXPECT_FALSE(ScanFolder((root_ / "file.txt").string(), true));
    // This readable folder holds one file, which sets a successful result apart from the failures
    // above.
    auto empty = ScanFolder(root_.string(), true);
    ASSERT_TRUE(empty);
    EXPECT_EQ(empty->size(), 1u);
}

TEST(AbsoluteFolderPathTest, Normalises) {
    const std::string cwd = fs::current_path().string();
    struct Case {
        const char* name;
        std::string path;
        std::string expected;
    };
    // A ".." removes the part before it: in "/a/b/.././c/./" it takes away "b" and the dots
    // vanish, leaving "/a/c". At the root there is nothing to remove, so the path stays "/".
    // Relative paths are joined to the current folder.
    const std::vector<Case> cases = {
        {"root", "/", "/"},
        {"trailing separator", "/tmp/", "/tmp"},
        {"dot and dot-dot", "/a/b/.././c/./", "/a/c"},
        {"doubled separators", "/a//b///", "/a/b"},
        {"above the root", "/../..", "/"},
        {"relative", "x/y", cwd + "/x/y"},
        {"current folder", ".", cwd},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(AbsoluteFolderPath(c.path), c.expected);
    }
}

}  // namespace
}  // namespace velmor::listing
