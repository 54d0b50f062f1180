/*
 * Checks how a rename history is read from text and mended after a program was cut off.
 * ParseHistory splits a text into records and the journal behind them; ReplayJournal then pushes,
 * pops or shortens records in that history, asking a callback whether a path exists. The tests
 * answer from a set of paths in place of a disk, so each moment of a run or an undo can be laid
 * out exactly. An older record lies at the bottom in the replay tests, so the depth tells whether
 * a record was added or taken away.
 */
#include "execute/Journal.h"

#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "execute/HistoryFile.h"

namespace velmor::execute {
namespace {

// Held() runs from the oldest record up and Top() is the newest, so the record read first ends up
// on top.
TEST(HistoryFileTest, ReadsTheOlderLayoutNewestFirst) {
    const std::string text =
        "stray line before every record\r\n"  // read as a record's header: it is above a "!"
        "/photos/trip\r\n"
        "/\ta.jpg\tb.jpg.wn1530\tb.jpg\r\n"
        "\r\n"
        "/\tb.jpg\ta.jpg.wn1530\ta.jpg\r\n"
        "!\r\n"
        "/docs\n"
        "/sub/\tx\\ty.txt\t\ty.txt\n"
        "!\r\n"
        "!\r\n"
        "behind the last record\r\n";
    ChangeHistory history;
    std::string_view journal;
    ParseHistory(text, history, journal);

    ASSERT_EQ(history.Depth(), 3u);
    EXPECT_EQ(history.Held()[0], (CList{}));  // the last "!" alone: a record without lines
    EXPECT_EQ(history.Held()[1], (CList{"/docs", {{"/sub/", "x\ty.txt", "", "y.txt"}}}));
    EXPECT_EQ(history.Top().header, "stray line before every record");
    // Four lines stand between this header and its "!", one of them empty, and three are kept.
    ASSERT_EQ(history.Top().lines.size(), 3u);
    EXPECT_EQ(history.Top().lines[2], (ChangeLine{"/", "b.jpg", "a.jpg.wn1530", "a.jpg"}));
    // Text behind the last "!" that does not look like a journal entry is neither a record nor a
    // journal.
    EXPECT_TRUE(journal.empty());

    ChangeHistory back;
    // Here the text behind the last "!" starts with *run, so it is handed back unparsed, ready for
    // ReplayJournal.
    ParseHistory("/docs\r\n/sub/\tx.txt\t\ty.txt\r\n!\r\n*run\r\n/x\r\n", back, journal);
    EXPECT_EQ(back.Top(), (CList{"/docs", {{"/sub/", "x.txt", "", "y.txt"}}}));
    EXPECT_EQ(journal, "*run\r\n/x\r\n");
}

// Each case is checked both ways. Tab, CR, LF and the backslash are escaped; 0x01, DEL and bytes
// above 0x7F pass unchanged. The backslash needs its escape too, or a name that holds "\t" as two
// characters would come back with a tab.
TEST(HistoryFileTest, EscapesOnlyWhatWouldBreakALine) {
    struct Case {
        const char* name;
        std::string text;
        std::string written;
    };
    const std::vector<Case> cases = {
        {"ordinary", "IMG_0001 (2).jpg", "IMG_0001 (2).jpg"},
        {"Japanese", "写真　一覧.txt", "写真　一覧.txt"},
        {"tab", "a\tb", "a\\tb"},
        {"line ends", "a\r\nb", "a\\r\\nb"},
        {"backslash", "a\\tb\\", "a\\\\tb\\\\"},
        {"legacy bytes", "\x8c\x8e\xff", "\x8c\x8e\xff"},
        // Looked through eight bytes at a time: a character to escape at either end of a word,
        // next to bytes above 0x7F, and in the bytes after the last whole word.
        {"long, at word edges", "01234567\\bcdefg\thijklmn\x80\x01",
         "01234567\\\\bcdefg\\thijklmn\x80\x01"},
        {"long, plain", "IMG_000001_holiday.jpg", "IMG_000001_holiday.jpg"},
        {"long, last byte", "abcdefghijk\n", "abcdefghijk\\n"},
        {"DEL and 0x20 stay", "\x7f \x7f \x7f \x7f \x7f", "\x7f \x7f \x7f \x7f \x7f"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(EscapeField(c.text), c.written);
        EXPECT_EQ(UnescapeField(c.written), c.text);
    }
    EXPECT_EQ(UnescapeField("a\\xb\\"), "a\\xb\\");  // a lone "\" stands for itself
    // A top folder of "/" must not give "//a": the replay tests below compare these paths as plain
    // strings.
    EXPECT_EQ(RecordPath("/", "/", "a"), "/a");
    EXPECT_EQ(RecordPath("/photos", "/sub/", "a"), "/photos/sub/a");
}

// A three-way cycle a -> b -> c -> a run in two phases: the journal of such a run, cut at
// different moments, and the entries found on disk at that moment.
TEST(JournalReplayTest, ACutOffRunLeavesARecordOfWhereEachEntryIs) {
    // A *run entry holds the top folder, then one line per rename: folder, old, temporary and new
    // name. No name in the cycle is free, so *move o t first takes the entries to their temporary
    // names and *move t n then to the new ones.
    const std::string plan =
        "*run\r\n/f\r\n/\ta\tb.wn0905\tb\r\n/\tb\tc.wn0905\tc\r\n/\tc\ta.wn0905\ta\r\n";
    struct Case {
        const char* name;
        std::string journal;
        std::set<std::string> onDisk;
        std::vector<ChangeLine> left;  // the record's lines; none: no record
    };
    const ChangeLine atNew0{"/", "a", "b.wn0905", "b"};
    const ChangeLine atNew1{"/", "b", "c.wn0905", "c"};
    const ChangeLine atNew2{"/", "c", "a.wn0905", "a"};
    // An entry stranded at its temporary name is recorded with that name as its new one, so that
    // an undo can take it straight back: a was bound for b but lies at b.wn0905.
    const ChangeLine atTemp0{"/", "a", "", "b.wn0905"};
    const ChangeLine atTemp1{"/", "b", "", "c.wn0905"};
    const ChangeLine atTemp2{"/", "c", "", "a.wn0905"};
    // Without *end the disk decides: *done 3 leaves no record when a, b and c are all there under
    // their old names. With *end the journal decides: three lines are recorded though the set is
    // empty, and *stop 1 leaves the first at its temporary name though the set still has a. *fail
    // takes a line's index counted from 0, so *fail 1 is the line of b.
    const std::vector<Case> cases = {
        {"plan cut short", "*run\r\n/f\r\n/\ta\tb.wn", {"/f/a", "/f/b", "/f/c"}, {}},
        {"before the first move", plan, {"/f/a", "/f/b", "/f/c"}, {}},
        {"first phase under way",
         plan + "*move o t\r\n",
         {"/f/b.wn0905", "/f/b", "/f/c"},
         {atTemp0}},
        {"first phase with a failure",
         plan + "*move o t\r\n*fail 1\r\n*move t n\r\n",
         {"/f/b.wn0905", "/f/b", "/f/a.wn0905"},
         {atTemp0, atTemp2}},
        {"second phase under way, progress known",
         plan + "*move o t\r\n*move t n\r\n*done 1\r\n",
         {"/f/b", "/f/c.wn0905", "/f/a"},
         {atNew0, atTemp1, atNew2}},
        {"rolling back",
         plan + "*move o t\r\n*move t n\r\n*done 2\r\n*move n t\r\n",
         {"/f/b.wn0905", "/f/c", "/f/a.wn0905"},
         {atTemp0, atNew1, atTemp2}},
        {"rolled back",
         plan + "*move o t\r\n*move t n\r\n*move n t\r\n*move t o\r\n*end\r\n",
         {},
         {}},
        {"first phase under way, one entry gone since",
         plan + "*move o t\r\n",
         {"/f/b.wn0905", "/f/c"},
         {atTemp0}},
        {"first phase tried, then put back unrecorded after the journal broke",
         plan + "*move o t\r\n*done 3\r\n",
         {"/f/a", "/f/b", "/f/c"},
         {}},
        {"stopped after its first entry, then ended",
         plan + "*move o t\r\n*stop 1\r\n*end\r\n",
         {"/f/a", "/f/b", "/f/c"},
         {atTemp0}},
        {"ended",
         plan + "*move o t\r\n*move t n\r\n*done 3\r\n*end\r\n",
         {},
         {atNew0, atNew1, atNew2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ChangeHistory history;
        history.Push({"/older", {{"/", "x", "", "y"}}});
        std::vector<CList> unfinished;
        const std::size_t cut = ReplayJournal(
            c.journal, history,
            [&](const std::string& top, std::string_view folder, const std::string& name) {
                return c.onDisk.contains(RecordPath(top, folder, name));
            },
            &unfinished);

        // A run cut off before it renamed anything is not counted: there is nothing to tell.
        const bool ended = c.journal.ends_with("*end\r\n");
        EXPECT_EQ(cut, ended || c.left.empty() ? 0u : 1u);
        if (c.left.empty()) {
            // Depth 1 is /older alone. An empty record pushed here would be the first thing the
            // next undo meets.
            EXPECT_EQ(history.Depth(), 1u);
            EXPECT_TRUE(unfinished.empty());
            continue;
        }
        ASSERT_EQ(history.Depth(), 2u);
        EXPECT_EQ(history.Top(), (CList{"/f", c.left}));
        // An ended run leaves its record on top as well, but it was not cut off, so unfinished
        // stays empty.
        EXPECT_EQ(unfinished.size(), ended ? 0u : 1u);
    }
}

// A chain renamed directly in the order its names come free (3 to 4, then 2 to 3, then 1 to 2),
// and its undo (backward), cut off after each rename with no progress written: every name but
// one is taken at each moment, by a different entry than before.
TEST(JournalReplayTest, ACutOffChainIsFoundWhereverItStopped) {
    // The temporary names are empty, so each rename takes one step, and the journal marks it with
    // *move o t alone.
    const std::vector<ChangeLine> chain = {
        {"/", "3", "", "4"}, {"/", "2", "", "3"}, {"/", "1", "", "2"}};
    std::string plan = "*run\r\n/f\r\n";
    for (const ChangeLine& line : chain) {
        plan += FormatChangeLine(line) + "\r\n";
    }
    for (const bool undo : {false, true}) {
        for (std::size_t done = 0; done <= chain.size(); ++done) {
            SCOPED_TRACE((undo ? "undo, " : "run, ") + std::to_string(done) + " done");
            // The run takes the lines in order, the undo from the last one back.
            std::set<std::string> onDisk;
            std::vector<ChangeLine> left;
            for (std::size_t k = 0; k < chain.size(); ++k) {
                // Run with one done: the names taken are 4, 2 and 1, and one line is left. Undo
                // with one done: k = 2 is back at 1 while the others stand at 4 and 3, so two
                // lines are left. The one free name tells how far it got.
                const bool moved = undo ? k >= chain.size() - done : k < done;
                const bool atNew = moved != undo;
                onDisk.insert("/f/" + (atNew ? chain[k].newName : chain[k].oldName));
                if (atNew) {
                    left.push_back(chain[k]);
                }
            }
            ChangeHistory history;
            history.Push({"/older", {{"/", "x", "", "y"}}});
            // An *undo entry lists no files itself; it works on the newest record, which must be
            // in the history before the replay.
            if (undo) {
                history.Push({"/f", chain});
            }
            // The r goes with an undo that takes the lines from the last one back. The undo cases
            // in the last test lack it and go from the first line on.
            ReplayJournal(
                undo ? "*undo\r\n*move t o r\r\n" : plan + "*move o t\r\n", history,
                [&](const std::string& top, std::string_view folder, const std::string& name) {
                    return onDisk.contains(RecordPath(top, folder, name));
                });
            // Nothing is left after a run with none done, and after an undo with all done, which
            // must have popped the record as well.
            if (left.empty()) {
                EXPECT_EQ(history.Depth(), 1u);
            } else {
                ASSERT_EQ(history.Depth(), 2u);
                EXPECT_EQ(history.Top(), (CList{"/f", left}));
            }
        }
    }
}

// A folder and a file inside it, renamed in one run in either order, and the undo, cut off after
// each rename: the file is looked for under the name its folder has by then.
TEST(JournalReplayTest, ACutOffTreeIsFoundBelowTheFolderAsItStands) {
    const ChangeLine folder{"/", "d", "", "D"};
    // The folder field holds the name from before the run, d, also when the folder's own line
    // comes first.
    const ChangeLine file{"/d/", "a", "", "A"};
    for (const bool folderFirst : {true, false}) {
        const std::vector<ChangeLine> lines = folderFirst ? std::vector<ChangeLine>{folder, file}
                                                          : std::vector<ChangeLine>{file, folder};
        std::string plan = "*run\r\n/f\r\n";
        for (const ChangeLine& line : lines) {
            plan += FormatChangeLine(line) + "\r\n";
        }
        for (const bool undo : {false, true}) {
            for (std::size_t done = 0; done <= lines.size(); ++done) {
                SCOPED_TRACE(std::string(folderFirst ? "folder first, " : "file first, ") +
                             (undo ? "undo, " : "run, ") + std::to_string(done) + " done");
                std::vector<ChangeLine> left;
                bool folderNew = false;
                bool fileNew = false;
                for (std::size_t k = 0; k < lines.size(); ++k) {
                    const bool moved = undo ? k >= lines.size() - done : k < done;
                    const bool atNew = moved != undo;
                    (lines[k] == folder ? folderNew : fileNew) = atNew;
                    if (atNew) {
                        left.push_back(lines[k]);
                    }
                }
                // Folder first, run, one done: the set holds /f/D and /f/D/a. Looking below /f/d,
                // as the file's line reads, would find the file under neither name, so the replay
                // has to pass /D/ to the callback.
                const std::string folderPath = folderNew ? "/f/D" : "/f/d";
                const std::set<std::string> onDisk = {folderPath,
                                                      folderPath + (fileNew ? "/A" : "/a")};
                ChangeHistory history;
                history.Push({"/older", {{"/", "x", "", "y"}}});
                if (undo) {
                    history.Push({"/f", lines});
                }
                ReplayJournal(
                    undo ? "*undo\r\n*move t o r\r\n" : plan + "*move o t\r\n", history,
                    [&](const std::string& top, std::string_view at, const std::string& name) {
                        return onDisk.contains(RecordPath(top, at, name));
                    });
                if (left.empty()) {
                    EXPECT_EQ(history.Depth(), 1u);
                } else {
                    ASSERT_EQ(history.Depth(), 2u);
                    // The lines left keep /d/ as it was written, even while the folder stands at
                    // D.
                    EXPECT_EQ(history.Top(), (CList{"/f", left}));
                }
            }
        }
    }
}

// An undo that ended with both lines back pops its record; otherwise the record stays with the
// lines that are not home yet. The number after *end is how many came back: 2 pops swap, 0 leaves
// it whole.
TEST(JournalReplayTest, UndoEntriesPopTheirRecordOrLeaveWhatIsNotBack) {
    const CList swap{"/f", {{"/", "a", "b.wn0905", "b"}, {"/", "b", "a.wn0905", "a"}}};
    const CList direct{"/f", {{"/", "x", "", "y"}, {"/", "p", "", "q"}}};
    struct Case {
        const char* name;
        CList record;
        std::string journal;
        std::set<std::string> onDisk;
        std::size_t depth;
        std::vector<ChangeLine> top;  // of the record left, when depth is 2
    };
    // Cut in the first step, a lies at b.wn0905, so its line now ends there, while the other line
    // is unchanged because b still lies at a. Cut in the second step, a is home and its line is
    // gone. The two cases with *end have an empty set, as their outcome follows from the journal.
    const std::vector<Case> cases = {
        {"restored", swap, "*undo\r\n*move n t\r\n*move t o\r\n*end 2\r\n", {}, 1, {}},
        {"none restored",
         swap,
         "*undo\r\n*move n t\r\n*fail 0\r\n*fail 1\r\n*end 0\r\n",
         {},
         2,
         swap.lines},
        {"cut in the first step",
         swap,
         "*undo\r\n*move n t\r\n",
         {"/f/b.wn0905", "/f/a"},
         2,
         {{"/", "a", "", "b.wn0905"}, swap.lines[1]}},
        {"cut in the second step",
         swap,
         "*undo\r\n*move n t\r\n*move t o\r\n",
         {"/f/a", "/f/a.wn0905"},
         2,
         {{"/", "b", "", "a.wn0905"}}},
        {"direct, cut",
         direct,
         "*undo\r\n*move t o\r\n",
         {"/f/x", "/f/q"},
         2,
         {{"/", "p", "", "q"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ChangeHistory history;
        history.Push({"/older", {{"/", "m", "", "n"}}});
        history.Push(c.record);
        ReplayJournal(
            c.journal, history,
            [&](const std::string& top, std::string_view folder, const std::string& name) {
                return c.onDisk.contains(RecordPath(top, folder, name));
            });
        ASSERT_EQ(history.Depth(), c.depth);
        if (c.depth == 2) {
            EXPECT_EQ(history.Top(), (CList{"/f", c.top}));
        }
    }
}

}  // namespace
}  // namespace velmor::execute
