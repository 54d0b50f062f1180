// velmor-cli writing into a pipe whose reader has gone (velmor-cli list DIR | head).
#include <csignal>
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
using velmor::testing::FolderEntries;
using velmor::testing::Outcome;
using velmor::testing::RunCli;

// Checks how the program ends when it writes to a pipe with no reader: commands that only read die
// of SIGPIPE, while a real rename carries on to its last file and exits with status 1. SetUp makes
// two files and points VELMOR_HOME into the scratch folder before anything runs, since RunCli
// hands the child a copy of this process's environment. The files and the history under that home
// carry over from one run to the next within a test.
class ClosedPipeTest : public ::testing::Test {
  protected:
    void SetUp() override {
        fs::create_directories(folder_);
        for (const char* name : {"a.txt", "b.txt"}) {
            // Each file holds its first name, so an entry such as A.txt=a.txt shows both the
            // present name and which file it was.
            std::ofstream(folder_ / name) << name;
        }
        setenv("VELMOR_HOME", (scratch_ / "home").c_str(), 1);
    }
    void TearDown() override { unsetenv("VELMOR_HOME"); }

    velmor::testing::TempFolder temp_;
    fs::path scratch_{temp_.Path()};
    fs::path folder_{scratch_ / "files"};
};

TEST_F(ClosedPipeTest, ReadingCommandsEndQuietlyAsLsDoes) {
    // A rename first, so that the history has a record to print.
    ASSERT_EQ(RunCli({"rename", "--rule", "14", folder_.string()}, scratch_).status, 0);
    const std::string folder = folder_.string();
    const std::vector<std::vector<std::string>> calls = {
        {"list", folder},
        {"preview", "--rule", "15", folder},
        {"rename", "--dry-run", "--rule", "15", folder},
        {"history"},
    };
    for (const std::vector<std::string>& args : calls) {
        SCOPED_TRACE(args.front());
        const Outcome outcome =
            RunCli(args, scratch_, {.input = "", .under = {}, .outputClosed = true});
        // FinishCli gives status -1 for a child that a signal ended, so the signal itself is
        // compared.
        EXPECT_EQ(outcome.signal, SIGPIPE);
        EXPECT_EQ(outcome.err, "");
    }
    EXPECT_EQ(FolderEntries(folder_), (std::vector<std::string>{"A.txt=a.txt", "B.txt=b.txt"}));
}

TEST_F(ClosedPipeTest, ARenameIntoAClosedPipeFinishesItsRun) {
    const Outcome outcome = RunCli({"rename", "--rule", "14", folder_.string()}, scratch_,
                                   {.input = "", .under = {}, .outputClosed = true});
    // Signal 0 means that the program outlived the failed write. Status 1 does not mean that
    // nothing changed: both files have their new names.
    EXPECT_EQ(outcome.signal, 0);
    EXPECT_EQ(outcome.status, 1);
    EXPECT_EQ(FolderEntries(folder_), (std::vector<std::string>{"A.txt=a.txt", "B.txt=b.txt"}));
    // The run is recorded: undo gives both their names back.
    EXPECT_EQ(RunCli({"undo", "--yes"}, scratch_).status, 0);
    EXPECT_EQ(FolderEntries(folder_), (std::vector<std::string>{"a.txt=a.txt", "b.txt=b.txt"}));
}

}  // namespace
