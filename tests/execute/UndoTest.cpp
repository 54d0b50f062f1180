/*
 * Checks how the last rename run is taken back, and how the record of it survives in a history
 * file. Most tests make rows, rename them with Apply, change the disk or the history, then undo
 * and compare the folder, the recorder ui_ and the depth of history_. The later tests go through
 * HistoryStore: they save and load by day, or write a history file by hand that ends in the middle
 * of a run, to see what a fresh store recovers from it.
 */
#include "execute/Undo.h"

#include <cerrno>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "execute/RenameFixture.h"
#include "execute/RenameTexts.h"
#include "platform/DataFiles.h"
#include "support/LongPath.h"

namespace velmor::execute {
namespace {

using Texts = std::vector<std::string>;

class UndoTest : public RenameFixture {
  protected:
    // Reads the history file of that day as raw bytes. A failed read is reported with EXPECT,
    // since ASSERT cannot be used in a function that returns a value.
    std::string HistoryText(const LocalDateTime& day) const {
        std::string text;
        EXPECT_EQ(platform::ReadWholeFile(home_.Path() + "/" + HistoryFileName(day), text), 0);
        return text;
    }
};

TEST_F(UndoTest, UndoOfASwapGivesBothNamesBack) {
    File("a.jpg", "b.jpg");
    File("b.jpg", "a.jpg");
    ASSERT_EQ(Apply().outcome, RunOutcome::Renamed);
    // Entries pairs a name with the file's content, and File fills a file with its first name:
    // "a.jpg=b.jpg" is the former b.jpg under the name a.jpg.
    ASSERT_EQ(Entries(), (Texts{"a.jpg=b.jpg", "b.jpg=a.jpg"}));

    const UndoResult result = Undo();

    EXPECT_EQ(result.outcome, UndoOutcome::Restored);
    EXPECT_EQ(Entries(), (Texts{"a.jpg=a.jpg", "b.jpg=b.jpg"}));
    EXPECT_EQ(ui_.messages, (Texts{"2/2 個の復元に成功しました。"}));
    EXPECT_EQ(ui_.preview.folder, folder_.Path());
    EXPECT_EQ(ui_.preview.countText, "計： 2 Files");
    EXPECT_EQ(ui_.preview.lines, (Texts{"/a.jpg \t← /b.jpg", "/b.jpg \t← /a.jpg"}));
    // The restored record is taken off, and the caption shows the depth that is left.
    EXPECT_TRUE(history_.Empty());
    EXPECT_EQ(ui_.caption, "戻す(0)");
    EXPECT_EQ(ui_.refreshes, 1);
}

TEST_F(UndoTest, UndoRestoresWhatItCanAndReportsTheRest) {
    File("a.txt", "x.txt");
    File("b.txt", "y.txt");
    File("c.txt", "z.txt");
    Folder("sub", "folder");
    ASSERT_EQ(Apply().outcome, RunOutcome::Renamed);
    // One of four renamed entries vanishes, so b.txt fails with ENOENT while the entries before
    // and after it are still restored.
    std::filesystem::remove(Path("y.txt"));
    // The run has reported to the same recorder, so its lists are emptied to leave the undo's
    // reports alone.
    ui_.nodes.clear();
    ui_.entries.clear();

    const UndoResult result = Undo();

    EXPECT_EQ(result.outcome, UndoOutcome::Restored);
    EXPECT_EQ(Entries(), (Texts{"a.txt=a.txt", "c.txt=c.txt", "sub/"}));
    EXPECT_EQ(ui_.messages, (Texts{folder_.Path() + "/y.txt" + std::string(texts::kRestoreFailed),
                                   "3/4 個の復元に成功しました。"}));
    EXPECT_EQ(ui_.entries,
              (Texts{"restored /a.txt>x.txt 0",
                     "failed /b.txt>y.txt " + std::to_string(ENOENT) + " with its message",
                     "restored /c.txt>z.txt 0", "restored /sub>folder 0"}));
    // The folder is reported as a renamed node as well as an entry, with the new name first and
    // the restored one second.
    EXPECT_EQ(ui_.nodes, (Texts{"folder>sub@" + folder_.Path()}));
    // One failure does not keep the record: as soon as something was restored, it leaves the
    // history.
    EXPECT_TRUE(history_.Empty());
}

TEST_F(UndoTest, ARecordThatRestoresNothingStaysOnTop) {
    struct Case {
        const char* name;
        const char* secondNewName;  // "a.txt" makes the run two-phase
        bool deleteRenamed;         // else the old names are taken again
        Texts after;
    };
    const std::vector<Case> cases = {
        {"direct, old names taken again",
         "y.txt",
         false,
         {"a.txt=new", "b.txt=new", "x.txt=a.txt", "y.txt=b.txt"}},
        {"two phases, renamed files deleted", "a.txt", true, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases reuse the same file names, so the folder is made anew; a leftover x.txt would
        // otherwise stand in the way of the next run.
        std::filesystem::remove_all(folder_.Path());
        std::filesystem::create_directory(folder_.Path());
        rows_.clear();
        history_.Clear();
        File("a.txt", "x.txt");
        File("b.txt", c.secondNewName);
        ASSERT_EQ(Apply().outcome, RunOutcome::Renamed);
        // Spoils the undo for both lines: either the renamed file is gone, or a new file occupies
        // the old name. The expected contents show that such a file is not overwritten: a.txt
        // still reads "new" afterwards.
        for (const ChangeLine& line : history_.Top().lines) {
            if (c.deleteRenamed) {
                std::filesystem::remove(Path(line.newName));
            } else {
                folder_.MakeFile(line.oldName, 0, "new");
            }
        }
        // A copy from before the undo, to show that the record is kept whole, not merely kept.
        const CList record = history_.Top();
        ui_ = Recorder();
        // A mark that would be replaced if the undo set a caption; with nothing restored the depth
        // is the same and no caption is set.
        ui_.caption = "unchanged";

        const UndoResult result = Undo();

        EXPECT_EQ(result.outcome, UndoOutcome::NoneRestored);
        EXPECT_EQ(Entries(), c.after);
        EXPECT_EQ(ui_.messages.size(), 2u);  // one for each entry
        // The depth is asserted first because the next line reads the top record.
        ASSERT_EQ(history_.Depth(), 1u);
        EXPECT_EQ(history_.Top(), record);
        EXPECT_EQ(ui_.caption, "unchanged");
    }
}

TEST_F(UndoTest, EmptyHistoryRecordWithoutLinesAndDeclinedConfirmation) {
    EXPECT_EQ(Undo().outcome, UndoOutcome::Empty);
    EXPECT_EQ(ui_.messages, (Texts{std::string(texts::kNothingToUndo)}));

    // A record with no lines restores nothing, so it counts as NoneRestored and stays, but without
    // a message such as 0/0.
    history_.Push({"/somewhere", {}});
    ui_.messages.clear();
    EXPECT_EQ(Undo().outcome, UndoOutcome::NoneRestored);
    EXPECT_EQ(ui_.preview.countText, "計： 0 Files");
    EXPECT_TRUE(ui_.messages.empty());
    EXPECT_EQ(history_.Depth(), 1u);

    File("a.txt", "b.txt");
    ASSERT_EQ(Apply().outcome, RunOutcome::Renamed);
    // Declining must change neither the folder nor the history; the depth of 2 is this run's
    // record on top of the empty one.
    ui_.confirm = false;
    EXPECT_EQ(Undo().outcome, UndoOutcome::Declined);
    EXPECT_EQ(Entries(), (Texts{"b.txt=a.txt"}));
    EXPECT_EQ(history_.Depth(), 2u);
}

TEST_F(UndoTest, HistoryLastsTheDayAcrossRestarts) {
    File("a.txt", "b.txt");
    ASSERT_EQ(Apply().outcome, RunOutcome::Renamed);
    // The first run has moved the row on to b.txt, so the second one renames b.txt to c.txt and
    // the history holds two linked steps.
    rows_[0].newName = "c.txt";
    ASSERT_EQ(Apply().outcome, RunOutcome::Renamed);
    ASSERT_EQ(store_.Save(history_, clock_.now), 0);
    const std::string path = folder_.Path();
    // The newest record comes first, and the third field, the temporary name, is empty for direct
    // runs.
    EXPECT_EQ(StoredRecords(), (std::vector<CList>{{path, {{"/", "b.txt", "", "c.txt"}}},
                                                   {path, {{"/", "a.txt", "", "b.txt"}}}}));

    // The same day: both records, the newer on top.
    ChangeHistory restarted;
    // A second store on the same home folder plays the program after a restart.
    HistoryStore sameDay(home_.Path(), true);
    ASSERT_EQ(sameDay.Load(restarted, clock_.now), 0);
    ASSERT_EQ(restarted.Depth(), 2u);
    EXPECT_EQ(restarted.Top(), history_.Top());
    history_ = restarted;
    // The undo works with the new store's journal, not with that of store_, as it would after a
    // real restart. It takes back b.txt to c.txt and leaves the older step.
    UndoContext context{&history_, &sameDay.SessionJournal(), &ui_, &ui_, &ui_, &ui_};
    UndoLastChange(context);
    EXPECT_EQ(Entries(), (Texts{"b.txt=a.txt"}));
    EXPECT_EQ(history_.Depth(), 1u);

    // The next day: nothing is read, and the old file goes at that day's end.
    LocalDateTime nextDay = clock_.now;
    nextDay.day = 20;
    ChangeHistory tomorrow;
    HistoryStore nextStart(home_.Path(), true);
    ASSERT_EQ(nextStart.Load(tomorrow, nextDay), 0);
    EXPECT_TRUE(tomorrow.Empty());
    // Saving an empty history on the new day removes the old file and writes none, so the folder
    // ends up empty.
    ASSERT_EQ(nextStart.Save(tomorrow, nextDay), 0);
    EXPECT_TRUE(std::filesystem::is_empty(home_.Path()));

    // With advanced recovery off nothing is read or written.
    HistoryStore off(home_.Path(), false);
    ChangeHistory offHistory;
    // Something must be in the history, so that an empty folder proves the save was skipped and a
    // depth of 1 proves the load left the history alone.
    offHistory.Push({"/x", {{"/", "a", "", "b"}}});
    EXPECT_EQ(off.Save(offHistory, nextDay), 0);
    EXPECT_EQ(off.Load(offHistory, nextDay), 0);
    EXPECT_EQ(offHistory.Depth(), 1u);
    EXPECT_TRUE(std::filesystem::is_empty(home_.Path()));
}

TEST_F(UndoTest, NamesWithLineBreaksAndTabsSurviveTheHistoryFile) {
    File("tab\there", "line\nbreak\\r");
    ASSERT_EQ(Apply().outcome, RunOutcome::Renamed);
    ASSERT_EQ(store_.Save(history_, clock_.now), 0);
    // Tabs separate the fields and line ends separate the lines, so both are escaped inside names,
    // and so is the backslash. The tab becomes a backslash and a t, while the backslash before the
    // last r is doubled; otherwise it would read back as a carriage return.
    EXPECT_NE(HistoryText(clock_.now).find("\r\n/\ttab\\there\t\tline\\nbreak\\\\r\r\n!"),
              std::string::npos);

    ChangeHistory restarted;
    HistoryStore again(home_.Path(), true);
    ASSERT_EQ(again.Load(restarted, clock_.now), 0);
    history_ = restarted;
    EXPECT_EQ(Undo().outcome, UndoOutcome::Restored);
    EXPECT_EQ(Entries(), (Texts{"tab\there=tab\there"}));
}

TEST_F(UndoTest, ARunCutOffOnAnotherDayIsCarriedIntoToday) {
    // Yesterday a swap was killed after its first phase had moved a.jpg to its temporary name.
    folder_.MakeFile("b.jpg.wn2359", 0, "a.jpg");
    // The second file of the swap has not moved yet, so there is nothing to undo for it.
    folder_.MakeFile("b.jpg", 0, "b.jpg");
    LocalDateTime yesterday = clock_.now;
    yesterday.day = 18;
    const std::string dir = folder_.Path();
    const std::string yesterdayPath = home_.Path() + "/" + HistoryFileName(yesterday);
    // Written by hand: a finished record closed by "!", then a run whose last line is its first
    // move, with no closing mark.
    ASSERT_EQ(platform::ReplaceFile(yesterdayPath, "/older\r\n/\tx\t\ty\r\n!\r\n*run\r\n" + dir +
                                                       "\r\n/\ta.jpg\tb.jpg.wn2359\tb.jpg\r\n"
                                                       "/\tb.jpg\ta.jpg.wn2359\ta.jpg\r\n"
                                                       "*move o t\r\n"),
              0);

    ChangeHistory today;
    HistoryStore store(home_.Path(), true);
    ASSERT_EQ(store.Load(today, clock_.now), 0);

    EXPECT_EQ(store.Recovered(), 1u);
    ASSERT_EQ(today.Depth(), 1u);  // yesterday's finished record stays behind
    // The record names the place where the file really is: the temporary name stands as the new
    // name, and b.jpg has no line because it still has its old name.
    EXPECT_EQ(today.Top(), (CList{dir, {{"/", "a.jpg", "", "b.jpg.wn2359"}}}));
    EXPECT_FALSE(std::filesystem::exists(yesterdayPath));  // carried, so no longer needed
    history_ = today;
    UndoContext context{&history_, &store.SessionJournal(), &ui_, &ui_, &ui_, &ui_};
    EXPECT_EQ(UndoLastChange(context).outcome, UndoOutcome::Restored);
    EXPECT_EQ(Entries(), (Texts{"a.jpg=a.jpg", "b.jpg=b.jpg"}));
}

}  // namespace
}  // namespace velmor::execute

namespace velmor::execute {
namespace {

// A direct run below a path longer than PATH_MAX, killed after its first move began: the file
// it names never moved. Found where it is, it leaves no record that would restore nothing and
// stand in front of the older ones.
TEST_F(UndoTest, ACutOffRunBelowAVeryLongPathLeavesNoPhantomRecord) {
    // The file below the deep folder must be found under its old name; taking it for moved would
    // bring back the phantom record.
    const testing::LongPath deep(folder_.Path());
    const std::string file = testing::LongPath::FileName();
    ASSERT_EQ(platform::ReplaceFile(home_.Path() + "/" + HistoryFileName(clock_.now),
                                    "/older\r\n/\tx\t\ty\r\n!\r\n*run\r\n" + folder_.Path() +
                                        "\r\n" + deep.Relative() + "/\t" + file +
                                        "\t\trenamed\r\n"
                                        "*move o t\r\n"),
              0);

    ChangeHistory history;
    HistoryStore store(home_.Path(), true);
    ASSERT_EQ(store.Load(history, clock_.now), 0);

    EXPECT_EQ(store.Recovered(), 0u);
    ASSERT_EQ(history.Depth(), 1u);
    // Unlike in the test above, the file is today's, so its finished record is loaded and is again
    // the top one.
    EXPECT_EQ(history.Top().header, "/older");
}

}  // namespace
}  // namespace velmor::execute
