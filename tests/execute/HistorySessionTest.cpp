// Two sessions on one data folder stand for two Velmors (a window and velmor-cli): each change
// starts from what the other wrote, and only one changes files at a time.
#include <cerrno>
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "execute/HistorySession.h"
#include "execute/RenameFixture.h"

namespace velmor::execute {
namespace {

class HistorySessionTest : public RenameFixture {
  protected:
    // Renames the one file name to newName within session, which must be begun.
    void RunIn(HistorySession& session, const std::string& name, const std::string& newName) {
        rows_.clear();
        AddRow(name, newName, false);
        RenameServices services = Services();
        services.history = &session.History();
        RenameRequest request = Request();
        request.journal = &session.SessionJournal();
        EXPECT_EQ(ApplyNewNames(services, request).outcome, RunOutcome::Renamed);
    }
    void UndoIn(HistorySession& session) {
        UndoContext context{&session.History(), &session.SessionJournal(), &ui_, &ui_, &ui_, &ui_};
        EXPECT_EQ(UndoLastChange(context).outcome, UndoOutcome::Restored);
    }
};

TEST_F(HistorySessionTest, AChangeThatMidnightOvertakesIsSavedWhereItWasRecorded) {
    folder_.MakeFile("a.txt", 0, "a");
    clock_.now = {2009, 5, 19, 23, 59, 59, 2};
    HistorySession session(home_.Path(), true, clock_);
    ASSERT_EQ(session.Begin(), 0);
    RunIn(session, "a.txt", "a1.txt");
    clock_.now = {2009, 5, 20, 0, 0, 1, 3};
    EXPECT_EQ(session.End(), 0);
    // The day's file holds the record; the next day's start does not take it.
    clock_.now = {2009, 5, 19, 23, 59, 59, 2};
    EXPECT_EQ(StoredRecords(),
              (std::vector<CList>{{folder_.Path(), {{"/", "a.txt", "", "a1.txt"}}}}));
}

TEST_F(HistorySessionTest, EachChangeStartsFromWhatTheOtherSessionWrote) {
    folder_.MakeFile("a.txt", 0, "a");
    folder_.MakeFile("b.txt", 0, "b");
    HistorySession window(home_.Path(), true, clock_);
    HistorySession cli(home_.Path(), true, clock_);

    ASSERT_EQ(window.Begin(), 0);
    EXPECT_EQ(cli.Begin(), EWOULDBLOCK);
    RunIn(window, "a.txt", "a1.txt");
    ASSERT_EQ(window.End(), 0);

    ASSERT_EQ(cli.Begin(), 0);
    EXPECT_EQ(cli.History().Depth(), 1u);
    RunIn(cli, "b.txt", "b1.txt");
    ASSERT_EQ(cli.End(), 0);

    // The window's copy is out of date until it begins again; then the newest change is the
    // other one's, and it is undone first.
    EXPECT_EQ(window.History().Depth(), 1u);
    ASSERT_EQ(window.Begin(), 0);
    ASSERT_EQ(window.History().Depth(), 2u);
    UndoIn(window);
    ASSERT_EQ(window.End(), 0);
    EXPECT_EQ(Entries(), (std::vector<std::string>{"a1.txt=a", "b.txt=b"}));
    EXPECT_EQ(StoredRecords(),
              (std::vector<CList>{{folder_.Path(), {{"/", "a.txt", "", "a1.txt"}}}}));
}

TEST_F(HistorySessionTest, ASessionStoppedBeforeItsEndIsRecordedByTheNext) {
    folder_.MakeFile("a.txt", 0, "a");
    // Stopped at once after its run, as a kill would: no End, no destructor.
    InAnotherProcess([&] {
        HistorySession stopped(home_.Path(), true, clock_);
        if (stopped.Begin() == 0) {
            RunIn(stopped, "a.txt", "a1.txt");
        }
        _exit(0);
    });
    ASSERT_EQ(Entries(), (std::vector<std::string>{"a1.txt=a"}));

    HistorySession next(home_.Path(), true, clock_);
    ASSERT_EQ(next.Begin(), 0);
    ASSERT_EQ(next.History().Depth(), 1u);
    EXPECT_EQ(next.History().Top().lines.front().newName, "a1.txt");
    ASSERT_EQ(next.End(), 0);
    EXPECT_EQ(StoredRecords(),
              (std::vector<CList>{{folder_.Path(), {{"/", "a.txt", "", "a1.txt"}}}}));
}

TEST_F(HistorySessionTest, WithoutKeepingTheHistoryLivesInTheSessionOnly) {
    folder_.MakeFile("a.txt", 0, "a");
    const std::string data = home_.Path() + "/data";
    HistorySession session(data, false, clock_);
    ASSERT_EQ(session.Begin(), 0);
    RunIn(session, "a.txt", "a1.txt");
    ASSERT_EQ(session.End(), 0);
    ASSERT_EQ(session.Begin(), 0);
    EXPECT_EQ(session.History().Depth(), 1u);
    EXPECT_EQ(session.End(), 0);
    EXPECT_FALSE(std::filesystem::exists(data));

    // No folder at all (a refused VELMOR_HOME): nothing can be kept.
    EXPECT_EQ(HistorySession("", true, clock_).Begin(), EINVAL);
}

}  // namespace
}  // namespace velmor::execute
