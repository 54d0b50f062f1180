// velmor-cli on a disk whose syncs start failing part way (strace injects the error into
// fdatasync of the history file from its Nth call on, or into its Nth lseek, which finds the
// end of the history): whatever fails, every file ends under its old name, or the history on
// disk keeps the record with which a later undo brings it back, and the program says which of
// the two happened.
#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "cli/CliRun.h"
#include "support/HistoryFiles.h"
#include "support/TempFolder.h"

namespace {

namespace fs = std::filesystem;
using velmor::testing::Outcome;
using velmor::testing::ReadAll;

class FailingSyncTest : public ::testing::Test {
  protected:
    void SetUp() override {
        if (!velmor::testing::CanStrace()) {
            GTEST_SKIP() << "strace is not installed, or may not trace here";
        }
        folder_ = base_ / "d";
        fs::create_directories(base_ / "home");
        setenv("VELMOR_HOME", (base_ / "home").c_str(), 1);
    }
    void TearDown() override { unsetenv("VELMOR_HOME"); }

    // f1 ... f6, each holding its own name.
    void MakeFiles() {
        fs::remove_all(folder_);
        fs::create_directories(folder_);
        for (int i = 1; i <= 6; ++i) {
            const std::string name = "f" + std::to_string(i);
            std::ofstream(folder_ / name) << name;
        }
    }

    std::vector<std::string> Entries() const { return velmor::testing::FolderEntries(folder_); }

    static std::vector<std::string> Home() {
        return {"f1=f1", "f2=f2", "f3=f3", "f4=f4", "f5=f5", "f6=f6"};
    }

    Outcome Run(const std::vector<std::string>& args) {
        return velmor::testing::RunCli(args, base_);
    }
    // Fails call on the history file with error at its Nth time, and with onwards each time
    // after it too. Only the history file's calls count: glibc, reading the time zone, makes
    // calls of the same kinds, and failing those would change the day, not the sync.
    Outcome RunFailing(const std::string& call, const std::string& error, int n, bool onwards,
                       const std::vector<std::string>& args) {
        std::vector<std::string> strace = {"strace", "-f", "-o", "/dev/null"};
        for (const fs::path& file : velmor::testing::TodaysHistoryFiles(base_ / "home")) {
            strace.insert(strace.end(), {"-P", file.string()});
        }
        strace.insert(strace.end(), {"-e", "trace=" + call, "-e",
                                     "inject=" + call + ":error=" + error +
                                         ":when=" + std::to_string(n) + (onwards ? "+" : "")});
        return velmor::testing::RunCli(args, base_, {"", strace});
    }

    // Every file names itself reversed: f6 -> f1, ..., in two phases.
    std::vector<std::string> Reverse() const {
        return {"rename",   "--rule", "1",      "--word", "f",
                "--digits", "1",      "--sort", "-1",     folder_.string()};
    }

    // Undoes with healthy syncs until nothing is left to undo.
    void UndoEverything() {
        for (int attempt = 0; attempt < 4; ++attempt) {
            if (Run({"history"}).out.empty()) {
                return;
            }
            const Outcome undo = Run({"undo", "--yes"});
            EXPECT_EQ(undo.status, 0) << undo.err;
        }
        ADD_FAILURE() << "the history does not empty";
    }

    velmor::testing::TempFolder temp_;
    fs::path base_{temp_.Path()};
    fs::path folder_;
};

// Told when the run gave up before it changed anything.
const std::string kNothingRenamed = "ファイル名の変更は行いません。";

TEST_F(FailingSyncTest, ARenameWhoseSyncsFailKeepsEveryFileHomeOrRecorded) {
    struct Failure {
        std::string call;
        std::string error;
        bool onwards;
    };
    for (const Failure& failure :
         {Failure{"fdatasync", "EDQUOT", true}, Failure{"fdatasync", "EIO", true},
          Failure{"lseek", "EIO", false}}) {
        for (int n = 1; n <= 6; ++n) {
            SCOPED_TRACE(failure.error + " in " + failure.call + " call " + std::to_string(n) +
                         (failure.onwards ? " on" : ""));
            MakeFiles();
            const Outcome run =
                RunFailing(failure.call, failure.error, n, failure.onwards, Reverse());
            if (run.err.find(kNothingRenamed) != std::string::npos) {
                EXPECT_EQ(Entries(), Home());
            }
            if (Entries() != Home()) {
                EXPECT_NE(Run({"history"}).out, "") << "the changed names have no record";
            }
            UndoEverything();
            EXPECT_EQ(Entries(), Home());
        }
    }
}

TEST_F(FailingSyncTest, AnUndoWhoseSyncsFailKeepsItsRecord) {
    for (const std::string error : {"EIO", "ENOSPC"}) {
        for (int from = 1; from <= 5; ++from) {
            SCOPED_TRACE(error + " from fdatasync call " + std::to_string(from));
            MakeFiles();
            ASSERT_EQ(Run(Reverse()).status, 0);
            const Outcome undo = RunFailing("fdatasync", error, from, true, {"undo", "--yes"});
            if (Entries() != Home()) {
                EXPECT_NE(undo.status, 0);
                EXPECT_NE(Run({"history"}).out, "") << "the changed names have no record";
            }
            UndoEverything();
            EXPECT_EQ(Entries(), Home());
        }
    }
}

}  // namespace
