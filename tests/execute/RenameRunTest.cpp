/*
 * Runs renames on real files in temporary folders and compares what is left on disk, in the rows,
 * in the history record and in the recorded user-interface calls. A test fills rows_ with entries
 * and their new names, hands Services() and a request to the run, and then checks the result. A
 * row's file is created with its original name as content, so "x.txt=a.txt" tells both where a
 * file is now and which file it was. Runs take one of two routes: direct, one rename after
 * another, or two-phase through temporary names. ui_.onEvents is the way into a run in progress;
 * tests use it to stop the run or to change the disk under it.
 */
#include "execute/RenameRun.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "engine/Macro.h"
#include "engine/NewNamePass.h"
#include "execute/EntryChanges.h"
#include "execute/EntryNames.h"
#include "execute/RenameFixture.h"
#include "execute/RenameTexts.h"
#include "listing/NaturalOrder.h"
#include "platform/DataFiles.h"

namespace velmor::execute {
namespace {

using Texts = std::vector<std::string>;

// GoogleTest builds a new fixture object for each TEST_F, so rows, settings, history and recorder
// start afresh there. Cases looped over inside one test share them, so each loop has to reset what
// its checks read.
class RenameRunTest : public RenameFixture {};

// Four rows are selected, one of them without a new name, so the count of renames (3) and the
// count of selected rows (4) differ, and the checks can tell which of the two each result uses.
TEST_F(RenameRunTest, DirectRunRenamesInListOrderAndRecordsEachRename) {
    File("a.txt", "x.txt");
    File("b.txt", "y.txt");
    File("c.txt", "");  // the rule leaves it as it is
    File("d.txt", "z.txt").selected = false;
    Folder("album", "photos");
    settings_.start = 1;
    RenameRequest request = Request();
    request.keepSequenceNumber = true;

    const RunResult result = ApplyNewNames(Services(), request);

    EXPECT_EQ(result.outcome, RunOutcome::Renamed);
    EXPECT_FALSE(result.twoPhase);
    EXPECT_EQ(result.renamed, 3u);
    EXPECT_EQ(Entries(),
              (Texts{"c.txt=c.txt", "d.txt=d.txt", "photos/", "x.txt=a.txt", "y.txt=b.txt"}));
    ASSERT_EQ(history_.Depth(), 1u);
    // A change line holds folder, old name, temporary name and new name. The temporary name is
    // empty because a direct run uses none. c.txt, which kept its name, and d.txt, which was not
    // selected, get no line.
    EXPECT_EQ(history_.Top(), (CList{folder_.Path(),
                                     {{"/", "a.txt", "", "x.txt"},
                                      {"/", "b.txt", "", "y.txt"},
                                      {"/", "album", "", "photos"}}}));
    EXPECT_EQ(rows_[0].name, "x.txt");
    EXPECT_EQ(rows_[0].newName, "x.txt");  // until the new-name pass runs
    // The first number counts renames done and the second the selected rows. As c.txt is selected
    // but keeps its name, the last text is "3 / 4" and "4 / 4" never comes.
    EXPECT_EQ(ui_.statuses, (Texts{"1 / 4 Finished.", "2 / 4 Finished.", "3 / 4 Finished."}));
    EXPECT_EQ(ui_.nodes, (Texts{"album>photos@" + folder_.Path()}));
    // With keepSequenceNumber set, the start moves on by the selected rows and not by the renames:
    // 1 + 4 = 5, where counting renames would give 4.
    EXPECT_EQ(settings_.start, 5);  // four selected rows
    EXPECT_TRUE(ui_.messages.empty());
}

TEST_F(RenameRunTest, ADirectRunAskedToStopKeepsAndRecordsWhatItRenamed) {
    for (const char* name : {"a.txt", "b.txt", "c.txt", "d.txt"}) {
        File(name, std::string("new_") + name);
    }
    std::atomic<bool> stop{false};
    // The assignment takes the result of the comparison: false on the first call, true on the
    // second. A third call would clear the flag again, so the run has to act on it before it lets
    // events through once more.
    int renamed = 0;
    // The stop comes while the run lets events be handled after its second rename.
    ui_.onEvents = [&] { stop = ++renamed == 2; };
    RenameServices services = Services();
    services.stop = &stop;
    RenameRequest request = Request();

    const RunResult result = ApplyNewNames(services, request);

    EXPECT_EQ(result.outcome, RunOutcome::Stopped);
    EXPECT_EQ(result.renamed, 2u);
    EXPECT_EQ(Entries(),
              (Texts{"c.txt=c.txt", "d.txt=d.txt", "new_a.txt=a.txt", "new_b.txt=b.txt"}));
    ASSERT_EQ(history_.Depth(), 1u);
    EXPECT_EQ(history_.Top().lines, (std::vector<ChangeLine>{{"/", "a.txt", "", "new_a.txt"},
                                                             {"/", "b.txt", "", "new_b.txt"}}));
    // Also for a start after a kill that came before the session ended.
    EXPECT_EQ(StoredRecords(), (std::vector<CList>{history_.Top()}));
    // The record lists just the two finished renames, so undoing a stopped run restores those and
    // leaves c.txt and d.txt alone.
    EXPECT_EQ(Undo().outcome, UndoOutcome::Restored);
    EXPECT_EQ(Entries(), (Texts{"a.txt=a.txt", "b.txt=b.txt", "c.txt=c.txt", "d.txt=d.txt"}));
}

TEST_F(RenameRunTest, OverlapsWithinTheSelectionGoThroughTemporaryNames) {
    struct Case {
        const char* name;
        std::vector<std::pair<std::string, std::string>> renames;
        Texts after;
    };
    // Each case has a new name that equals, ignoring case, the name of a selected row, possibly
    // the row's own. That is why "case only" and "the same name" go through temporary names too,
    // although no second file is involved.
    const std::vector<Case> cases = {
        {"swap", {{"a.txt", "b.txt"}, {"b.txt", "a.txt"}}, {"a.txt=b.txt", "b.txt=a.txt"}},
        {"case only", {{"abc.txt", "ABC.txt"}}, {"ABC.txt=abc.txt"}},
        {"three-way cycle", {{"a", "b"}, {"b", "c"}, {"c", "a"}}, {"a=c", "b=a", "c=b"}},
        {"the same name", {{"same.txt", "same.txt"}}, {"same.txt=same.txt"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets its own folder, so files left by one cannot collide with the next. Rows
        // and history belong to the fixture and are cleared by hand; without that, old rows would
        // run again and the depth of 1 checked below would not hold.
        testing::TempFolder folder;
        rows_.clear();
        history_.Clear();
        for (const auto& [from, to] : c.renames) {
            folder.MakeFile(from, 0, from);
            AddRow(from, to, false);
        }
        RenameRequest request = Request();
        // The request is pointed at the case's folder, because the rows just added name files
        // there and not in folder_.
        request.listedFolder = folder.Path();

        const RunResult result = ApplyNewNames(Services(), request);

        EXPECT_EQ(result.outcome, RunOutcome::Renamed);
        EXPECT_TRUE(result.twoPhase);
        EXPECT_EQ(ui_.dialogs, 0);
        std::vector<std::string> after;
        // The directory iterator gives entries in no fixed order, hence the sort before comparing.
        // For the swap, "a.txt=b.txt" means that a.txt now holds what was b.txt.
        for (const auto& entry : std::filesystem::directory_iterator(folder.Path())) {
            std::ifstream in(entry.path());
            after.push_back(entry.path().filename().string() + "=" +
                            std::string(std::istreambuf_iterator<char>(in), {}));
        }
        std::sort(after.begin(), after.end());
        EXPECT_EQ(after, c.after);
        ASSERT_EQ(history_.Depth(), 1u);
        const CList& record = history_.Top();
        EXPECT_EQ(record.header, folder.Path());
        ASSERT_EQ(record.lines.size(), c.renames.size());
        for (std::size_t i = 0; i < c.renames.size(); ++i) {
            EXPECT_EQ(record.lines[i].oldName, c.renames[i].first);
            // The temporary name is built from the new name, not the old one: for a.txt to b.txt
            // it is "b.txt.wn0905". The suffix can be spelled out because runs in this fixture
            // take 09:05 as their time.
            EXPECT_EQ(record.lines[i].tempName, c.renames[i].second + ".wn0905");
            EXPECT_EQ(record.lines[i].newName, c.renames[i].second);
        }
        ASSERT_FALSE(ui_.statuses.empty());
        EXPECT_EQ(ui_.statuses.front(), texts::kTemporaryReady);
        // The closing text of a two-phase run stands in brackets, as in "[ 2 / 2 Finished. ]",
        // unlike the plain progress texts of a direct run.
        EXPECT_EQ(ui_.statuses.back(), "[ " + std::to_string(c.renames.size()) + " / " +
                                           std::to_string(c.renames.size()) + " Finished. ]");
        EXPECT_EQ(ui_.lastColour, StatusColour::WindowText);
        // The recorder is kept from case to case, so the statuses are emptied here; otherwise
        // front() would go on showing the first case's text.
        ui_.statuses.clear();
    }
}

// The rows are made in the order a, a-b, top, which differs from the order of their folder texts.
// The recorded lines can therefore show that the run sorts by folder instead of following the
// list.
TEST_F(RenameRunTest, TheSecondPhaseGoesByFolderText) {
    File("a/x", "y");
    File("a/y", "x");
    File("a-b/p", "q");
    File("a-b/q", "p");
    File("top", "TOP");

    ASSERT_EQ(Apply().outcome, RunOutcome::Renamed);

    std::vector<std::string> order;
    for (const ChangeLine& line : history_.Top().lines) {
        // The folder text ends in "/", which decides the order: "/a-b/" comes before "/a/",
        // whereas "/a" without its slash would be a prefix of "/a-b" and come first.
        order.push_back(line.folder + line.oldName);
    }
    // "/" sorts first; "-" (0x2D) sorts before "/" (0x2F), so "/a-b/" before "/a/".
    EXPECT_EQ(order, (Texts{"/top", "/a-b/p", "/a-b/q", "/a/x", "/a/y"}));
    EXPECT_EQ(Entries("a"), (Texts{"x=a/y", "y=a/x"}));
    EXPECT_EQ(Entries("a-b"), (Texts{"p=a-b/q", "q=a-b/p"}));
}

TEST_F(RenameRunTest, CollisionsWithOtherFilesRenameNothingWhateverTheOption) {
    File("c.txt", ".hidden");  // a hidden file the list does not show
    File("d.txt", "same");     // three rows to one name
    File("e.txt", "SAME");
    File("sub/f.txt", "same");  // another folder: no collision
    File("g.txt", "same");
    folder_.MakeFile(".hidden", 0, "hidden");
    folder_.MakeFile("OTHER.TXT", 0, "other");
    File("h.txt", "other.txt");  // an unselected file, ignoring case
    const Texts before = Entries();

    struct Case {
        const char* name;
        std::optional<CollisionOption> answer;
        RunOutcome outcome;
        const char* message;  // "" for none
        bool closed;          // the closing steps ran: the rows went back into their order
    };
    // With no answer from the dialog the run is cancelled. Cancelling and selecting the collisions
    // both leave before the closing steps, so the rows keep their order; the other three answers
    // rename nothing either but still sort the list. "select" has to stay last, because the check
    // after the loop reads the selection it leaves.
    const std::vector<Case> cases = {
        {"cancel", std::nullopt, RunOutcome::Cancelled, "", false},
        {"individual", CollisionOption::Individual, RunOutcome::NotRenamed,
         "個別リネーム now constraction!!", true},
        {"underscore", CollisionOption::PrefixUnderscore, RunOutcome::NotRenamed,
         "先頭に _ 追加 now constraction!!", true},
        {"skip", CollisionOption::Skip, RunOutcome::NotRenamed, "", true},
        {"select", CollisionOption::SelectCollisions, RunOutcome::SelectionChanged, "", false},
    };
    const listing::NameCollator collator(environment_.scheme);
    RenameServices services = Services();
    services.collator = &collator;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A case that ran the closing steps left the rows in descending order. Sorting by name
        // ascending puts c.txt in front again, which the check on rows_.front() relies on.
        listing::SortList(rows_, 1, collator);  // the order the rows were made in
        for (FileEntry& row : rows_) {
            row.selected = true;
        }
        // A new recorder drops the previous case's dialogs and messages and its answer too, so the
        // answer must be set after this line. The assignment keeps the same object, so the
        // services built before the loop still fit.
        ui_ = Recorder();
        ui_.answer = c.answer;
        RenameRequest request = Request();
        request.sortKey = -1;  // by name, descending

        const RunResult result = ApplyNewNames(services, request);

        EXPECT_EQ(result.outcome, c.outcome);
        EXPECT_EQ(Entries(), before);
        EXPECT_TRUE(history_.Empty());
        EXPECT_EQ(ui_.messages, *c.message ? Texts{c.message} : Texts{});
        // Descending by name puts h.txt first, so the front row alone shows whether the closing
        // sort ran.
        EXPECT_EQ(rows_.front().name, c.closed ? "h.txt" : "c.txt");
        ASSERT_EQ(ui_.dialogs, 1);
        EXPECT_EQ(ui_.lastReport.folder, folder_.Path());
        EXPECT_EQ(ui_.lastReport.insideOverlaps, std::vector<CollisionRow>{});
        std::vector<std::string> outside;
        for (const CollisionRow& row : ui_.lastReport.outsideCollisions) {
            outside.push_back(row.folder + row.name + ">" + row.newName);
        }
        // Rows that hit an existing file come first (c.txt, h.txt), then the three that want one
        // name among themselves. Names are compared ignoring case but reported as written, hence
        // "SAME". f.txt is absent because its "same" lies in another folder.
        EXPECT_EQ(outside, (Texts{"/c.txt>.hidden", "/h.txt>other.txt", "/d.txt>same",
                                  "/e.txt>SAME", "/g.txt>same"}));
    }
    std::vector<std::string> selected;
    for (const FileEntry& row : rows_) {
        if (row.selected) {
            selected.push_back(row.name);
        }
    }
    // All rows were selected before the run, so this answer must also take rows out: f.txt, which
    // collides with nothing, is no longer selected.
    EXPECT_EQ(selected, (Texts{"c.txt", "d.txt", "e.txt", "g.txt", "h.txt"}));
}

// Every path below the listed folder, "path=content" ("path/" for a folder), sorted.
Texts Tree(const std::string& top) {
    Texts paths;
    // The iteration order is unspecified, so the paths are sorted at the end. A folder gets a
    // trailing slash, which tells it from an empty file of the same name.
    for (const auto& entry : std::filesystem::recursive_directory_iterator(top)) {
        const std::string path = std::filesystem::relative(entry.path(), top).string();
        if (entry.is_directory()) {
            paths.push_back(path + "/");
        } else {
            std::ifstream in(entry.path(), std::ios::binary);
            paths.push_back(path + "=" + std::string(std::istreambuf_iterator<char>(in), {}));
        }
    }
    std::sort(paths.begin(), paths.end());
    return paths;
}

TEST_F(RenameRunTest, ARunOverATreeRenamesEveryRowAtThePathItHasThenAndUndoesWhole) {
    // Twelve entries over three levels, every space to "_", as " >_" does; folders come before
    // what they hold (as the listing gives them), after it, and through temporary names.
    const std::vector<std::pair<std::string, bool>> tree = {
        {"my docs", true},
        {"my docs/a b.txt", false},
        {"my docs/old notes", true},
        {"my docs/old notes/x y.txt", false},
        {"my docs/old notes/deep dir", true},
        {"my docs/old notes/deep dir/p q.txt", false},
        {"my docs/old notes/deep dir/r s.txt", false},
        {"other dir", true},
        {"other dir/c d.txt", false},
        {"other dir/e f.txt", false},
        {"g h.txt", false},
        {"top file.txt", false},
    };
    struct Case {
        const char* name;
        bool foldersLast;
        bool throughTemporaryNames;  // with a swap, which makes the run two-phase
        Texts nodes;                 // sorted; each under the path its folder had at that moment
    };
    // A node reads "old>new@folder". With the outer folders renamed first, "deep dir" is renamed
    // when its parents already have their new names, so it is reported under /my_docs/old_notes.
    // With folders last, the parents still carry their old names at that moment.
    const Texts outerFirst = {"deep dir>deep_dir@/my_docs/old_notes", "my docs>my_docs@",
                              "old notes>old_notes@/my_docs", "other dir>other_dir@"};
    const std::vector<Case> cases = {
        {"folders first", false, false, outerFirst},
        {"folders last",
         true,
         false,
         {"deep dir>deep_dir@/my docs/old notes", "my docs>my_docs@",
          "old notes>old_notes@/my docs", "other dir>other_dir@"}},
        {"two phases", false, true, outerFirst},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        rows_.clear();
        ui_ = Recorder();
        Texts renamed;
        if (c.throughTemporaryNames) {
            File("1.txt", "2.txt");
            File("2.txt", "1.txt");
            // Both names sort before "g_h.txt", so the expected entries can be appended below and
            // the list stays sorted as Tree gives it.
            renamed = {"1.txt=2.txt", "2.txt=1.txt"};
        }
        for (const auto& [path, isFolder] : tree) {
            // A new name is the last component alone, so "my docs/a b.txt" gets "a_b.txt". The
            // change of "my docs" itself comes from that folder's own row.
            std::string newName(platform::LastComponent(path));
            std::replace(newName.begin(), newName.end(), ' ', '_');
            if (isFolder) {
                Folder(path, newName);
            } else {
                File(path, newName);
            }
        }
        if (c.foldersLast) {
            // Reversing the list puts each entry before the folder that holds it, so a folder is
            // renamed after its contents.
            std::reverse(rows_.begin(), rows_.end());
        }
        const Texts before = Tree(folder_.Path());
        RenameRequest request = Request();
        request.orderChains = !c.throughTemporaryNames;

        const RunResult result = ApplyNewNames(Services(), request);

        EXPECT_EQ(result.outcome, RunOutcome::Renamed);
        // Each row counts once, folders included: 12, or 14 with the swap. A file that moves along
        // because its folder is renamed is not counted for that.
        EXPECT_EQ(result.renamed, rows_.size());
        EXPECT_EQ(result.failed, 0u);
        EXPECT_EQ(result.twoPhase, c.throughTemporaryNames);
        EXPECT_TRUE(ui_.messages.empty()) << ::testing::PrintToString(ui_.messages);
        renamed.insert(renamed.end(),
                       {"g_h.txt=g h.txt", "my_docs/", "my_docs/a_b.txt=my docs/a b.txt",
                        "my_docs/old_notes/", "my_docs/old_notes/deep_dir/",
                        "my_docs/old_notes/deep_dir/p_q.txt=my docs/old notes/deep dir/p q.txt",
                        "my_docs/old_notes/deep_dir/r_s.txt=my docs/old notes/deep dir/r s.txt",
                        "my_docs/old_notes/x_y.txt=my docs/old notes/x y.txt", "other_dir/",
                        "other_dir/c_d.txt=other dir/c d.txt",
                        "other_dir/e_f.txt=other dir/e f.txt", "top_file.txt=top file.txt"});
        EXPECT_EQ(Tree(folder_.Path()), renamed);
        // The rows and the tree's nodes follow, each node under the folder that holds it then.
        Texts rows;
        for (const FileEntry& row : rows_) {
            // Picks the rows that now have an underscore and no space, which leaves out 1.txt and
            // 2.txt of the two-phase case. A row still holding its old name would be dropped here
            // and so be missing from the comparison. relativePath must name the renamed folders as
            // well, as in "/my_docs/old_notes".
            if (row.name.find(' ') == std::string::npos &&
                row.name.find('_') != std::string::npos) {
                rows.push_back(row.relativePath + "/" + row.name);
            }
        }
        std::sort(rows.begin(), rows.end());
        EXPECT_EQ(rows, (Texts{"/g_h.txt", "/my_docs", "/my_docs/a_b.txt", "/my_docs/old_notes",
                               "/my_docs/old_notes/deep_dir", "/my_docs/old_notes/deep_dir/p_q.txt",
                               "/my_docs/old_notes/deep_dir/r_s.txt", "/my_docs/old_notes/x_y.txt",
                               "/other_dir", "/other_dir/c_d.txt", "/other_dir/e_f.txt",
                               "/top_file.txt"}));
        Texts nodes;
        for (const std::string& node : ui_.nodes) {
            // Cuts the listed folder's own path out after the "@", because that path belongs to a
            // temporary folder and cannot be written into the table. The first "@" is the
            // separator, as no name in the tree contains one.
            nodes.push_back(node.substr(0, node.find('@') + 1) +
                            node.substr(node.find('@') + 1 + folder_.Path().size()));
        }
        std::sort(nodes.begin(), nodes.end());
        EXPECT_EQ(nodes, c.nodes);
        ASSERT_EQ(history_.Depth(), 1u);

        EXPECT_EQ(Undo().outcome, UndoOutcome::Restored);
        EXPECT_EQ(Tree(folder_.Path()), before);
        EXPECT_TRUE(history_.Empty());
        // After the undo everything has its old name again, so the old names are what must be
        // removed before the next case makes the same tree. The history needs no clearing, as the
        // undo emptied it.
        std::filesystem::remove_all(folder_.Path() + "/my docs");
        std::filesystem::remove_all(folder_.Path() + "/other dir");
        for (const char* file : {"g h.txt", "top file.txt", "1.txt", "2.txt"}) {
            std::filesystem::remove(Path(file));
        }
    }
}

TEST_F(RenameRunTest, ARunInWhichEveryRenameFailsLeavesNoRecord) {
    File("a.txt", "x.txt");
    File("b.txt", "b.TXT");  // a two-phase run as well below
    // The folder may be read but not written; root is not stopped by that, so the run goes on
    // as nobody, which needs the folders open to all.
    chmod(folder_.Path().c_str(), 0555);
    chmod(home_.Path().c_str(), 0777);
    for (const bool twoPhase : {false, true}) {
        SCOPED_TRACE(twoPhase ? "two phases" : "direct");
        // With b.txt left out, a.txt to x.txt is a direct run. With it selected, its change of
        // case alone makes the whole run two-phase.
        rows_[1].selected = twoPhase;
        // The child cannot report to GoogleTest: its exit status is the number of the first
        // check that failed, which it also names on standard error.
        const int status = RunUnprivileged([&] {
            const RunResult result = Apply();
            // A direct run reports Renamed even when each rename failed, and tells of it through
            // the failed count and one message; a two-phase run reports RolledBack. The whole
            // array is evaluated before the loop reads it, so the size test must stand in front of
            // messages[2] to keep the index in range.
            const std::pair<const char*, bool> checks[] = {
                {"nothing renamed", result.renamed == 0},
                {"no record", history_.Empty()},
                {"the outcome",
                 result.outcome == (twoPhase ? RunOutcome::RolledBack : RunOutcome::Renamed)},
                {"the number of messages", ui_.messages.size() == (twoPhase ? 3u : 1u)},
                {"the failure reported",
                 twoPhase ? ui_.messages.size() > 2 && ui_.messages[2].starts_with("a.txt")
                          : result.failed == 1},
            };
            for (std::size_t i = 0; i < std::size(checks); ++i) {
                if (!checks[i].second) {
                    std::fprintf(stderr, "unprivileged run: check %zu (%s) failed\n", i + 1,
                                 checks[i].first);
                    return static_cast<int>(i + 1);
                }
            }
            return 0;
        });
        EXPECT_EQ(status, 0) << "the check of that number failed in the child (see its message)";
        EXPECT_EQ(Entries(), (Texts{"a.txt=a.txt", "b.txt=b.txt"}));
    }
    // Write permission comes back because entries cannot be removed from a folder that its owner
    // may not write to, and the temporary folder has to be cleaned up.
    chmod(folder_.Path().c_str(), 0700);
}

// A check made beforehand cannot see a file that appears afterwards, and a plain rename() silently
// replaces an existing target. The rename itself must therefore refuse a name that is taken, which
// shows here as EEXIST and as the other process's content left in place.
TEST_F(RenameRunTest, AFileMadeByAnotherProcessAfterTheCheckIsNeverReplaced) {
    // Direct: after the first rename, another process takes the second new name.
    File("a.txt", "x.txt");
    File("b.txt", "y.txt");
    // The callback clears itself after its first call, so the foreign file is made just once,
    // between the first rename and the second.
    ui_.onEvents = [&] {
        InAnotherProcess([&] { folder_.MakeFile("y.txt", 0, "theirs"); });
        ui_.onEvents = nullptr;
    };
    RunResult result = Apply();
    EXPECT_EQ(result.renamed, 1u);
    EXPECT_EQ(result.failed, 1u);
    EXPECT_EQ(Entries(), (Texts{"b.txt=b.txt", "x.txt=a.txt", "y.txt=theirs"}));
    ASSERT_EQ(history_.Depth(), 1u);
    // The failed rename leaves no line in the record, so an undo would not touch b.txt or the
    // foreign y.txt.
    EXPECT_EQ(history_.Top().lines.size(), 1u);
    EXPECT_EQ(ui_.entries,
              (Texts{"renamed /a.txt>x.txt 0",
                     "failed /b.txt>y.txt " + std::to_string(EEXIST) + " with its message"}));

    // Two phases: once the temporary names are ready, another process takes a new name; the
    // second phase fails there and everything goes back.
    testing::TempFolder other;
    // Rows, history and recorder still hold the direct run's data, and the rows name files in
    // folder_, not in the new folder.
    rows_.clear();
    history_.Clear();
    ui_ = Recorder();
    other.MakeFile("p", 0, "p");
    other.MakeFile("q", 0, "q");
    AddRow("p", "q", false);
    AddRow("q", "r", false);
    ui_.onEvents = [&] {
        InAnotherProcess([&] { other.MakeFile("r", 0, "theirs"); });
        ui_.onEvents = nullptr;
    };
    RenameRequest request = Request();
    request.listedFolder = other.Path();
    // The rows form a chain, p to q and q to r, with no cycle. With orderChains off it goes
    // through temporary names, which this half of the test needs.
    request.orderChains = false;
    result = ApplyNewNames(Services(), request);
    EXPECT_EQ(result.outcome, RunOutcome::RolledBack);
    std::vector<std::string> after;
    for (const auto& entry : std::filesystem::directory_iterator(other.Path())) {
        std::ifstream in(entry.path());
        after.push_back(entry.path().filename().string() + "=" +
                        std::string(std::istreambuf_iterator<char>(in), {}));
    }
    std::sort(after.begin(), after.end());
    EXPECT_EQ(after, (Texts{"p=p", "q=q", "r=theirs"}));
    EXPECT_EQ(ui_.messages, (Texts{"q" + std::string(texts::kTemporaryRenameFailed)}));
    ASSERT_FALSE(ui_.statuses.empty());
    EXPECT_EQ(ui_.statuses.back(), texts::kTemporaryError);
    EXPECT_EQ(ui_.refreshes, 1);
    EXPECT_TRUE(history_.Empty());
    EXPECT_EQ(rows_[0].name, "p");
    EXPECT_EQ(rows_[1].name, "q");
    // p had already become q when q to r failed, so p is taken back and logged with error 0, ahead
    // of the failure that caused it. Only the failed row gets a message for the user.
    EXPECT_EQ(ui_.entries, (Texts{"rolled back /p>q 0",
                                  "failed /q>r " + std::to_string(EEXIST) + " with its message"}));
}

TEST_F(RenameRunTest, ExecuteCommandStopsAtErrorTextsAndRunsTheOtherRules) {
    // The engine's error texts stand in the new-name field itself, so a run has to recognise them
    // there; otherwise the file would be renamed to the error text.
    File("a.txt", std::string(engine::kReplacementFormatError));
    const listing::NameCollator collator(environment_.scheme);
    RenameServices services = Services();
    services.collator = &collator;
    RenameRequest request = Request();
    // The request carries data for both the timestamp and the attribute rule from the start. The
    // rule code alone chooses which is applied, and the checks below look for traces of the wrong
    // one.
    request.timestamps = TimestampRule{"2002/03/30 17:30", {}, false};
    AttributeSwitches readOnly;
    readOnly.readOnly = AttributeSwitch::Set;
    request.attributes = readOnly;

    RunResult result = ExecuteCommand(services, request);
    EXPECT_EQ(result.outcome, RunOutcome::FormatError);
    EXPECT_EQ(ui_.messages, (Texts{std::string(texts::kReplacementFormatHelp)}));
    EXPECT_EQ(rows_[0].newName, engine::kReplacementFormatError);  // no new-name pass

    ui_.messages.clear();
    // This error text stops the command as well, but without the help message that the replacement
    // error brings.
    rows_[0].newName = engine::kMacroFormatError;
    result = ExecuteCommand(services, request);
    EXPECT_EQ(result.outcome, RunOutcome::FormatError);
    EXPECT_TRUE(ui_.messages.empty());

    // The rules that change no name act on the entries with the request's own data.
    settings_.ruleCode = RuleCode::Timestamps;
    rows_[0].newName.clear();
    result = ExecuteCommand(services, request);
    EXPECT_EQ(result.outcome, RunOutcome::OtherRule);
    EXPECT_EQ(rows_[0].modified, "2002/03/30 17:30");
    struct stat st {};
    ASSERT_EQ(stat(Path("a.txt").c_str(), &st), 0);
    // The owner can still write, so the timestamp rule did not apply the read-only switch that the
    // same request carries.
    EXPECT_EQ(st.st_mode & S_IWUSR, S_IWUSR);
    EXPECT_EQ(rows_[0].newName, "");
    // The rule is changed after services and request were built and still takes effect, so the run
    // has to read settings_ as it is now and not an earlier copy.
    settings_.ruleCode = RuleCode::Attributes;
    result = ExecuteCommand(services, request);
    EXPECT_EQ(result.outcome, RunOutcome::OtherRule);
    ASSERT_EQ(stat(Path("a.txt").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & S_IWUSR, 0u);
    chmod(Path("a.txt").c_str(), 0644);

    settings_.ruleCode = RuleCode::Prefix;
    settings_.word = "new_";
    // The Prefix rule acts on new names that are already in the rows. This call turns "a.txt" into
    // "new_a.txt"; without it newName would still be empty and nothing would be renamed.
    engine::UpdateNewNames(rows_, settings_, folder_.Path(), environment_);
    result = ExecuteCommand(services, request);
    EXPECT_EQ(result.outcome, RunOutcome::Renamed);
    EXPECT_EQ(Entries(), (Texts{"new_a.txt=a.txt"}));
    EXPECT_EQ(rows_[0].name, "new_a.txt");
    EXPECT_EQ(rows_[0].newName, "new_a.txt");  // the new-name pass that follows is the caller's
    EXPECT_TRUE(std::filesystem::exists(Path("new_a.txt")));
}

// The run must hold on to the folder it checked and not look its path up again. If it did, the
// second phase would work on the files of the stranger that now has the path.
TEST_F(RenameRunTest, ARunRenamesInTheFolderItCheckedThoughAnotherTakesItsPath) {
    File("a", "b");  // a swap: events are let through once the temporary names are planned
    File("b", "a");
    testing::TempFolder elsewhere;
    const std::string moved = elsewhere.Path() + "/moved";
    ui_.onEvents = [&] {
        ui_.onEvents = nullptr;
        // Moves the real folder away in the middle of the run and fills its old path with files of
        // the same names, so a mix-up would show in their contents.
        std::filesystem::rename(folder_.Path(), moved);
        folder_.MakeFile("a", 0, "theirs a");
        folder_.MakeFile("b", 0, "theirs b");
    };

    EXPECT_EQ(Apply().outcome, RunOutcome::Renamed);

    EXPECT_EQ(Entries(), (Texts{"a=theirs a", "b=theirs b"}));
    // The original a in the moved folder now holds "b": the swap was finished there, while "theirs
    // a" and "theirs b" stayed untouched.
    std::ifstream in(moved + "/a");
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "b");
}

TEST_F(RenameRunTest, TemporarySuffixIsTheRunsHourAndMinute) {
    // Hour and minute are the fourth and fifth values, each padded to two digits: 9 and 5 give
    // "0905". The seconds are dropped without rounding, so 23:59:58 stays "2359".
    EXPECT_EQ(TemporarySuffix({2009, 5, 19, 9, 5, 0, 2}), ".wn0905");
    EXPECT_EQ(TemporarySuffix({2009, 5, 19, 23, 59, 58, 2}), ".wn2359");
    EXPECT_EQ(TemporarySuffix({2009, 5, 19, 0, 0, 0, 2}), ".wn0000");
}

}  // namespace
}  // namespace velmor::execute

namespace velmor::execute {
namespace {

TEST_F(RenameRunTest, NewNamesNoEntryCanHaveAreRefusedOneByOne) {
    // The folder has to exist, since otherwise "sub/moved.txt" would fail by itself and not show
    // that a name with a slash is refused.
    folder_.MakeFolder("sub");
    // The length 9 keeps the zero byte inside the string; built without it, the string would end
    // at "cut". Handed to a C call, the name would be read as "cut" too, which is why that file is
    // looked for at the end. The last name is one byte longer than the 255 that file systems
    // commonly allow.
    const std::vector<std::string> refused = {
        "../escaped.txt",     "sub/moved.txt", ".", "..", std::string("cut\0short", 9),
        std::string(256, 'n')};
    for (std::size_t i = 0; i < refused.size(); ++i) {
        File("f" + std::to_string(i), refused[i]);
    }
    File("ok", "fine");

    const RunResult result = Apply();

    EXPECT_EQ(result.outcome, RunOutcome::Renamed);
    EXPECT_EQ(result.renamed, 1u);
    // Each refused name costs its own row one failure and one message, and the run goes on: "ok",
    // the last row, is still renamed.
    EXPECT_EQ(result.failed, refused.size());
    EXPECT_EQ(ui_.messages.size(), refused.size());
    EXPECT_EQ(Entries(),
              (Texts{"f0=f0", "f1=f1", "f2=f2", "f3=f3", "f4=f4", "f5=f5", "fine=ok", "sub/"}));
    EXPECT_TRUE(std::filesystem::is_empty(Path("sub")));
    EXPECT_FALSE(std::filesystem::exists(Path("../escaped.txt")));
    EXPECT_FALSE(std::filesystem::exists(Path("cut")));
}

// Names of 249 to 255 bytes pass the longest name with the temporary suffix: their temporary
// names are cut, at a character boundary, and still differ.
TEST_F(RenameRunTest, LongNamesGoThroughTemporaryNamesThatFit) {
    const std::string kana = "\xE3\x81\x82";  // three bytes in UTF-8
    const std::string a = std::string(249, 'a');
    const std::string b = std::string(252, 'b') + kana;  // 255 bytes
    File(a, b);
    File(b, a);

    const RunResult result = Apply();

    EXPECT_EQ(result.outcome, RunOutcome::Renamed);
    EXPECT_TRUE(result.twoPhase);
    EXPECT_EQ(Entries(), (Texts{a + "=" + b, b + "=" + a}));
    ASSERT_EQ(history_.Depth(), 1u);
    for (const ChangeLine& line : history_.Top().lines) {
        EXPECT_LE(line.tempName.size(), 255u);
        EXPECT_TRUE(line.tempName.ends_with(".wn0905"));
    }
    // The suffix would bring this 255-byte name to 262. The tail "~0.wn0905" takes 9 bytes and
    // leaves 255 - 9 = 246 for the name, so the cut falls among the b's, before the kana. The 0 is
    // the row's index, which keeps two names cut to the same beginning apart.
    EXPECT_EQ(history_.Top().lines[0].tempName, std::string(246, 'b') + "~0.wn0905");
    EXPECT_EQ(Undo().outcome, UndoOutcome::Restored);
    EXPECT_EQ(Entries(), (Texts{a + "=" + a, b + "=" + b}));
}

// The limit is 255 bytes with the 7-byte suffix included, so 248 bytes are the longest name that
// stays whole. Shorter names ignore the index.
TEST(TemporaryNameTest, CutsOnlyWhereTheNameWouldNotFit) {
    const std::string kana = "\xE3\x81\x82";
    struct Case {
        const char* name;
        std::string newName;
        std::size_t index;
        std::string temporary;
    };
    // At 249 bytes the tail "~12.wn0905" takes 10, leaving 245. In the last case 244 + 3 + 2 is
    // 249 again and the 9-byte tail leaves 246, but that falls inside the three-byte character, so
    // the cut moves back to 244 and the result is 253 bytes long.
    const std::vector<Case> cases = {
        {"short", "b.jpg", 3, "b.jpg.wn0905"},
        {"fits exactly", std::string(248, 'x'), 0, std::string(248, 'x') + ".wn0905"},
        {"one byte over", std::string(249, 'x'), 12, std::string(245, 'x') + "~12.wn0905"},
        {"not inside a character", std::string(244, 'x') + kana + "yy", 0,
         std::string(244, 'x') + "~0.wn0905"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(TemporaryName(c.newName, ".wn0905", c.index, engine::Scheme::Utf8), c.temporary);
    }
}

}  // namespace
}  // namespace velmor::execute
