/*
 * Checks how velmor-cli renames when the kernel offers no call that refuses to replace an existing
 * name. Rename() writes a list file and runs the program under strace, which makes renameat2 and
 * linkat fail; the tests then look at the status, the message and the files. A file has to keep
 * its name in that situation, while a folder can still be renamed, but not onto a folder that
 * holds something.
 */
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "cli/CliRun.h"
#include "support/TempFolder.h"

namespace {

namespace fs = std::filesystem;
using velmor::testing::Outcome;
using velmor::testing::ReadAll;
using velmor::testing::TempFolder;

const std::string kRenameFailed = "ファイル名を変更することが出来ませんでした。";
const std::string kNoSafeRename =
    "このファイルシステムでは、既存ファイルを上書きせずに名前を変更することが出来ません。";

// velmor-cli rename on a file system as the kernel would show one that has neither
// RENAME_NOREPLACE nor hard links: strace makes both calls fail as such a file system does.
class RenameFallbackTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // A skip in SetUp() keeps the test body from running, but TearDown() still follows;
        // unsetting a variable that was not set does no harm.
        if (!velmor::testing::CanStrace()) {
            GTEST_SKIP() << "strace is not installed, or may not trace here";
        }
        setenv("VELMOR_HOME", home_.Path().c_str(), 1);
    }
    void TearDown() override { unsetenv("VELMOR_HOME"); }

    Outcome Rename(const std::string& list, const std::string& filter = "") {
        // The list lies outside folder_, or it would turn up among the entries to rename.
        const std::string listPath = scratch_.Path() + "/list";
        std::ofstream(listPath, std::ios::binary) << list;
        return velmor::testing::RunCli(
            {"rename", "--filter", filter, "--list", listPath, folder_.Path()}, scratch_.Path(),
            {"",
             {"strace", "-f", "-o", "/dev/null", "-e", "inject=renameat2:error=EINVAL", "-e",
              "inject=linkat:error=EPERM"}});
    }

    std::string Path(const std::string& name) const { return folder_.Path() + "/" + name; }

    TempFolder folder_;
    TempFolder home_;
    TempFolder scratch_;
};

TEST_F(RenameFallbackTest, AFileIsNotRenamedWhereNothingCouldStopAReplacement) {
    folder_.MakeFile("a", 0, "mine");
    const Outcome outcome = Rename("a\tb\n");
    EXPECT_EQ(outcome.status, 1);
    EXPECT_NE(outcome.err.find(kNoSafeRename), std::string::npos) << outcome.err;
    EXPECT_EQ(ReadAll(Path("a")), "mine");
    // symlink_status does not follow links, so even a dangling link left under the name b would be
    // noticed.
    EXPECT_FALSE(fs::exists(fs::symlink_status(Path("b"))));
}

TEST_F(RenameFallbackTest, AFolderIsRenamedOntoAPlaceholderAndNeverOntoATakenName) {
    folder_.MakeFile("album/photo", 0, "photo");
    folder_.MakeFile("taken/theirs", 0, "theirs");
    folder_.MakeFolder("other");

    Outcome outcome = Rename("album\tpictures\n");
    EXPECT_EQ(outcome.status, 0) << outcome.err;
    EXPECT_EQ(ReadAll(Path("pictures/photo")), "photo");
    EXPECT_FALSE(fs::exists(Path("album")));

    // Left out of the listing, the folder taken is no other entry's name: no temporary names.
    outcome = Rename("other\ttaken\n", "other");
    EXPECT_EQ(outcome.status, 1);
    EXPECT_NE(outcome.err.find(kRenameFailed), std::string::npos) << outcome.err;
    EXPECT_TRUE(fs::is_directory(Path("other")));
    EXPECT_EQ(ReadAll(Path("taken/theirs")), "theirs");
}

}  // namespace
