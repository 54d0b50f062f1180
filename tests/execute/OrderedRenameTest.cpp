// Overlapping new names renamed in the order their names come free, against the same run taken
// through temporary names: the same files must end under the same names, the undo must bring
// every one back, and only entries on a cycle may use a temporary name.
#include <algorithm>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "execute/RenameFixture.h"
#include "execute/RenameTexts.h"

namespace velmor::execute {
namespace {

using Texts = std::vector<std::string>;
using Renames = std::vector<std::pair<std::string, std::string>>;

class OrderedRenameTest : public RenameFixture {
  protected:
    // Runs renames (relative path, new name) on fresh files, ordered or not; returns the
    // entries after the run and after its undo, and keeps the run's record in record.
    std::pair<Texts, Texts> RunAndUndo(const Renames& renames, bool ordered, CList& record) {
        testing::TempFolder folder;
        rows_.clear();
        history_.Clear();
        for (const auto& [from, to] : renames) {
            const std::string parent = platform::ParentFolder(from);
            if (!parent.empty()) {
                folder.MakeFolder(parent);
            }
            folder.MakeFile(from, 0, from);
            AddRow(from, to, false);
        }
        RenameRequest request = Request();
        request.listedFolder = folder.Path();
        request.orderChains = ordered;
        ui_.statuses.clear();
        const RunResult result = ApplyNewNames(Services(), request);
        runStatuses_ = ui_.statuses;
        EXPECT_EQ(result.outcome, RunOutcome::Renamed);
        EXPECT_EQ(result.renamed, renames.size());
        EXPECT_EQ(result.failed, 0u);
        EXPECT_EQ(ui_.dialogs, 0);
        std::pair<Texts, Texts> seen;
        seen.first = Contents(folder.Path());
        if (history_.Depth() != 1) {
            ADD_FAILURE() << "no record";
            return seen;
        }
        record = history_.Top();
        const UndoResult undo = Undo();
        EXPECT_EQ(undo.outcome, UndoOutcome::Restored);
        EXPECT_EQ(undo.restored, renames.size());
        seen.second = Contents(folder.Path());
        EXPECT_TRUE(history_.Empty());
        return seen;
    }

    // Every file below top as "path=content", sorted.
    static Texts Contents(const std::string& top) {
        Texts found;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(top)) {
            if (entry.is_regular_file()) {
                std::ifstream in(entry.path(), std::ios::binary);
                found.push_back(entry.path().lexically_relative(top).string() + "=" +
                                std::string(std::istreambuf_iterator<char>(in), {}));
            }
        }
        std::sort(found.begin(), found.end());
        return found;
    }

    Texts runStatuses_;  // what the status line showed during the last run
};

Renames Shift(int first, int last, int by) {
    Renames renames;
    for (int i = first; i <= last; ++i) {
        renames.emplace_back("IMG_" + std::to_string(i) + ".jpg",
                             "IMG_" + std::to_string(i + by) + ".jpg");
    }
    return renames;
}

TEST_F(OrderedRenameTest, EndsAndUndoesAsTheTwoPhaseRunWithTemporaryNamesOnlyOnCycles) {
    struct Case {
        const char* name;
        Renames renames;
        std::size_t temporary;  // entries that need a temporary name
    };
    Renames chainAndCycle = {{"x", "y"}, {"y", "z"}, {"p", "q"}, {"q", "p"}};
    Renames inSubfolders = {{"d/1", "2"}, {"d/2", "3"}, {"2", "1"}, {"e/1", "2"}};
    const std::vector<Case> cases = {
        {"chain listed against its order", {{"a", "b"}, {"b", "c"}, {"c", "d"}}, 0},
        {"chain listed in its order", {{"c", "d"}, {"b", "c"}, {"a", "b"}}, 0},
        {"shift up", Shift(1, 9, 1), 0},
        {"shift down", Shift(2, 10, -1), 0},
        {"shift by three", Shift(1, 12, 3), 0},
        {"swap", {{"a.txt", "b.txt"}, {"b.txt", "a.txt"}}, 2},
        {"rotation", {{"a", "b"}, {"b", "c"}, {"c", "d"}, {"d", "a"}}, 4},
        {"chain beside a cycle", chainAndCycle, 2},
        {"case only", {{"abc.txt", "ABC.txt"}}, 1},
        {"chain through a change of case",
         {{"one.txt", "TWO.txt"}, {"two.txt", "three.txt"}, {"x.txt", "X.txt"}},
         1},
        {"chain onto a name that changes case", {{"b", "a"}, {"a", "A2"}, {"A2x", "a2x"}}, 1},
        {"a name kept as it is", {{"a", "a"}, {"b", "c"}, {"c", "d"}}, 1},
        {"chains in subfolders", inSubfolders, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CList twoPhaseRecord;
        const auto twoPhase = RunAndUndo(c.renames, false, twoPhaseRecord);
        CList orderedRecord;
        const auto ordered = RunAndUndo(c.renames, true, orderedRecord);
        EXPECT_EQ(ordered.first, twoPhase.first);
        EXPECT_EQ(ordered.second, twoPhase.second);
        for (const std::string& entry : ordered.second) {
            const std::size_t equals = entry.find('=');
            EXPECT_EQ(entry.substr(0, equals), entry.substr(equals + 1)) << "not back home";
        }
        ASSERT_EQ(orderedRecord.lines.size(), c.renames.size());
        std::size_t temporary = 0;
        for (const ChangeLine& line : orderedRecord.lines) {
            temporary += !line.tempName.empty();
        }
        EXPECT_EQ(temporary, c.temporary);
        // Only a run that takes names through temporary ones says so; the others count as a
        // direct run does.
        const std::string count = std::to_string(c.renames.size());
        ASSERT_FALSE(runStatuses_.empty());
        if (temporary == 0) {
            EXPECT_EQ(std::count(runStatuses_.begin(), runStatuses_.end(), texts::kTemporaryReady),
                      0);
            EXPECT_EQ(runStatuses_.back(), count + " / " + count + " Finished.");
        } else {
            EXPECT_EQ(runStatuses_.front(), texts::kTemporaryReady);
            EXPECT_EQ(runStatuses_.back(), "[ " + count + " / " + count + " Finished. ]");
        }
    }
}

TEST_F(OrderedRenameTest, AChainOntoAFileOutsideTheSelectionRenamesNothing) {
    for (const auto answer : {std::optional<CollisionOption>(CollisionOption::Skip),
                              std::optional<CollisionOption>()}) {
        SCOPED_TRACE(answer ? "skipped" : "cancelled");
        testing::TempFolder folder;
        rows_.clear();
        history_.Clear();
        for (const auto& [from, to] : Shift(1, 5, 1)) {
            folder.MakeFile(from, 0, from);
            AddRow(from, to, false);
        }
        folder.MakeFile("IMG_6.jpg", 0, "outside");
        const Texts before = Contents(folder.Path());
        ui_.answer = answer;
        ui_.dialogs = 0;
        RenameRequest request = Request();
        request.listedFolder = folder.Path();

        const RunResult result = ApplyNewNames(Services(), request);

        EXPECT_EQ(result.outcome, answer ? RunOutcome::NotRenamed : RunOutcome::Cancelled);
        EXPECT_EQ(ui_.dialogs, 1);
        EXPECT_EQ(ui_.lastReport.outsideCollisions.size(), 1u);
        EXPECT_EQ(ui_.lastReport.insideOverlaps.size(), 4u);
        EXPECT_EQ(Contents(folder.Path()), before);
        EXPECT_TRUE(history_.Empty());
    }
}

TEST_F(OrderedRenameTest, AFailingLinkStopsTheChainAndEverythingGoesBack) {
    // Another process takes the free name at the head of the chain after the check: the first
    // rename fails, the rest of the chain would only fail behind it, and the run goes back.
    for (const auto& [from, to] : Shift(1, 4, 1)) {
        File(from, to);
    }
    File("x", "y");
    File("y", "x");
    ui_.onEvents = [&] {
        InAnotherProcess([&] { folder_.MakeFile("IMG_5.jpg", 0, "theirs"); });
        ui_.onEvents = nullptr;
    };
    const Texts before = Entries();

    const RunResult result = Apply();

    EXPECT_EQ(result.outcome, RunOutcome::RolledBack);
    EXPECT_EQ(result.renamed, 0u);
    Texts expected = before;
    expected.push_back("IMG_5.jpg=theirs");
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(Entries(), expected);
    EXPECT_TRUE(history_.Empty());
    ASSERT_EQ(ui_.messages.size(), 2u) << "one failure, then the rollback";
    EXPECT_TRUE(ui_.messages[0].starts_with("/IMG_4.jpg"));
}

}  // namespace
}  // namespace velmor::execute
