// The day's history file across many sessions: a long history read back and undone record by
// record, a file in the older layout, and appends cut off by a kill.
#include "execute/HistoryFile.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "execute/RenameFixture.h"
#include "platform/DataFiles.h"

namespace velmor::execute {
namespace {

// A name near the longest a file system takes, so that each history line is long.
std::string LongName(const std::string& front) {
    return front + std::string(200, 'x');
}

class DayHistoryTest : public RenameFixture {
  protected:
    std::string TodayPath() const { return home_.Path() + "/" + HistoryFileName(clock_.now); }

    // One program start: load, rename the rows made since the last one, save.
    void RunSession() {
        ChangeHistory history;
        HistoryStore store(home_.Path(), true);
        ASSERT_EQ(store.Load(history, clock_.now), 0);
        RenameServices services = Services();
        services.history = &history;
        RenameRequest request = Request();
        request.journal = &store.SessionJournal();
        ASSERT_EQ(ApplyNewNames(services, request).outcome, RunOutcome::Renamed);
        ASSERT_EQ(store.Save(history, clock_.now), 0);
        rows_.clear();
    }

    // One program start that undoes the newest record, which must restore all it holds.
    void UndoSession(std::size_t depth, const std::string& newestOldName) {
        ChangeHistory history;
        HistoryStore store(home_.Path(), true);
        ASSERT_EQ(store.Load(history, clock_.now), 0);
        ASSERT_EQ(history.Depth(), depth);
        ASSERT_EQ(history.Top().lines.front().oldName, newestOldName);
        Recorder ui;
        UndoContext context{&history, &store.SessionJournal(), &ui, &ui, &ui, &ui};
        const UndoResult result = UndoLastChange(context);
        EXPECT_EQ(result.outcome, UndoOutcome::Restored);
        EXPECT_EQ(result.restored, result.lines);
        EXPECT_EQ(history.Depth(), depth - 1);
        ASSERT_EQ(store.Save(history, clock_.now), 0);
    }

    std::string FileText() const {
        std::string text;
        EXPECT_EQ(platform::ReadWholeFile(TodayPath(), text), 0);
        return text;
    }
};

TEST_F(DayHistoryTest, ALongHistoryIsReadAndUndoneRecordByRecordNewestFirst) {
    // Sixty one-file runs, and in the middle one of 3,000 files whose record alone is larger
    // than the pieces the file is read in.
    constexpr int kRuns = 61;
    constexpr int kBig = 30;
    constexpr int kBigFiles = 3000;
    std::vector<std::string> firstOld;
    for (int run = 0; run < kRuns; ++run) {
        const int files = run == kBig ? kBigFiles : 1;
        for (int i = 0; i < files; ++i) {
            const std::string name = LongName(std::to_string(run) + "_" + std::to_string(i) + "_");
            File(name, name + ".new");
        }
        firstOld.push_back(rows_.front().name);
        RunSession();
    }
    ASSERT_GT(FileText().size(), 1000000u);

    const std::vector<CList> stored = StoredRecords();
    ASSERT_EQ(stored.size(), static_cast<std::size_t>(kRuns));
    for (int run = 0; run < kRuns; ++run) {
        const CList& record = stored[kRuns - 1 - run];
        EXPECT_EQ(record.header, folder_.Path());
        ASSERT_EQ(record.lines.size(), run == kBig ? kBigFiles : 1u);
        EXPECT_EQ(record.lines.front(),
                  (ChangeLine{"/", firstOld[run], "", firstOld[run] + ".new"}));
    }

    for (int run = kRuns - 1; run >= 0; --run) {
        UndoSession(static_cast<std::size_t>(run + 1), firstOld[run]);
        ASSERT_TRUE(std::filesystem::exists(Path(firstOld[run])));
        if (run > 0) {
            ASSERT_TRUE(std::filesystem::exists(Path(firstOld[run - 1] + ".new")));
        }
    }
    ExpectEachFileHome(kRuns - 1 + kBigFiles);
    EXPECT_FALSE(std::filesystem::exists(TodayPath()));  // an empty history needs no file
}

TEST_F(DayHistoryTest, AFileOfTodayInTheOlderLayoutIsReadAndUndoneInOrder) {
    for (const char* name : {"a1", "b1", "c1"}) {
        folder_.MakeFile(name, 0, std::string(1, name[0]));
    }
    const std::string dir = folder_.Path();
    // The records newest first, each ended by "!", as the file was kept before.
    ASSERT_EQ(platform::ReplaceFile(TodayPath(), dir + "\r\n/\tc\t\tc1\r\n!\r\n" + dir +
                                                     "\r\n/\tb\t\tb1\r\n!\r\n" + dir +
                                                     "\r\n/\ta\t\ta1\r\n!\r\n"),
              0);

    EXPECT_EQ(StoredRecords(), (std::vector<CList>{{dir, {{"/", "c", "", "c1"}}},
                                                   {dir, {{"/", "b", "", "b1"}}},
                                                   {dir, {{"/", "a", "", "a1"}}}}));
    EXPECT_TRUE(FileText().starts_with(kHistoryFirstLine));
    UndoSession(3, "c");
    UndoSession(2, "b");
    EXPECT_EQ(Entries(), (std::vector<std::string>{"a1=a", "b=b", "c=c"}));
    EXPECT_EQ(StoredRecords(), (std::vector<CList>{{dir, {{"/", "a", "", "a1"}}}}));
}

TEST_F(DayHistoryTest, AProgramCutOffAnywhereInItsChangeKeepsEveryCompleteRecord) {
    File("a", "a1");
    RunSession();
    File("b", "b1");
    const std::size_t firstEnd = FileText().size();
    RunSession();
    const std::string dir = folder_.Path();
    const CList a{dir, {{"/", "a", "", "a1"}}};
    const CList b{dir, {{"/", "b", "", "b1"}}};
    // The file as if the program had stopped at each byte from where its rename (or undo)
    // began, inside its journal or inside the save that follows: the next start reads the
    // records the change leaves, and records what it recovered once only.
    auto everyCut = [&](std::size_t from, const std::vector<CList>& expected) {
        const std::string whole = FileText();
        const std::size_t moveLine = whole.find("*move", from);
        ASSERT_NE(moveLine, std::string::npos);
        for (std::size_t cut = whole.find('\n', moveLine) + 1; cut <= whole.size(); ++cut) {
            SCOPED_TRACE(cut);
            ASSERT_EQ(platform::ReplaceFile(TodayPath(), whole.substr(0, cut)), 0);
            ChangeHistory again;
            HistoryStore next(home_.Path(), true);
            ASSERT_EQ(next.Load(again, clock_.now), 0);
            ASSERT_EQ(next.Save(again, clock_.now), 0);
            EXPECT_EQ(StoredRecords(), expected);
            ChangeHistory later;
            HistoryStore third(home_.Path(), true);
            ASSERT_EQ(third.Load(later, clock_.now), 0);
            EXPECT_EQ(third.Recovered(), 0u) << "recovered twice";
        }
    };
    everyCut(firstEnd, {b, a});
    const std::size_t undoFrom = FileText().size();
    UndoSession(2, "b");
    everyCut(undoFrom, {a});
}

TEST_F(DayHistoryTest, AProgramKilledWhileAppendingALargeRecordLeavesTheFileReadable) {
    File("a", "a1");
    RunSession();
    const CList older = StoredRecords().front();
    CList large{folder_.Path(), {}};
    for (int i = 0; i < 100000; ++i) {
        large.lines.push_back({"/", LongName("old" + std::to_string(i)), "", "n"});
    }
    bool cutOff = false;
    for (int round = 0; round < 10 && !cutOff; ++round) {
        const long long before = platform::FileLength(TodayPath());
        const pid_t child = fork();
        if (child == 0) {
            ChangeHistory history;
            HistoryStore store(home_.Path(), true);
            if (store.Load(history, clock_.now) != 0) {
                _exit(3);
            }
            history.Push(large);
            _exit(store.Save(history, clock_.now) == 0 ? 0 : 4);
        }
        // Killed as soon as its append shows, unless it ended before.
        int status = 0;
        pid_t ended = 0;
        while (platform::FileLength(TodayPath()) == before &&
               (ended = waitpid(child, &status, WNOHANG)) == 0) {
        }
        if (ended == 0) {
            kill(child, SIGKILL);
            ASSERT_EQ(waitpid(child, &status, 0), child);
        }
        ASSERT_FALSE(WIFEXITED(status) && WEXITSTATUS(status) != 0);

        ChangeHistory history;
        HistoryStore store(home_.Path(), true);
        ASSERT_EQ(store.Load(history, clock_.now), 0);
        if (history.Depth() == 1) {
            cutOff = true;
            EXPECT_EQ(history.Top(), older);
        } else {
            // The append got through: that record is whole, and it goes again.
            ASSERT_EQ(history.Depth(), 2u);
            EXPECT_EQ(history.Top(), large);
            history.Pop();
        }
        ASSERT_EQ(store.Save(history, clock_.now), 0);
    }
    EXPECT_TRUE(cutOff) << "no kill landed inside an append";
    EXPECT_EQ(StoredRecords(), (std::vector<CList>{older}));
}

}  // namespace
}  // namespace velmor::execute
