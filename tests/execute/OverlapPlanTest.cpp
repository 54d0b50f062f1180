/*
 * Checks the order and the marks that PlanOverlaps gives to overlapping renames, on rows built in
 * memory. Planned turns a short list of renames into selected rows, asks for the plan and writes
 * each step as a string. Comparing those strings with the expected list checks run order,
 * temporary names and awaited names at once.
 */
#include "execute/OverlapPlan.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace velmor::execute {
namespace {

// A row in folder (relative path) renamed from name to newName; an empty newName stays.
struct Rename {
    // Goes into relativePath unchanged, so a subfolder needs its leading slash, as in "/sub".
    std::string folder;
    std::string name;
    std::string newName;
};

// The plan as "name>newName" in run order, with "~" for a temporary name and "*" for an entry
// whose name another one waits for.
std::vector<std::string> Planned(const std::vector<Rename>& renames, bool orderChains = true) {
    std::vector<FileEntry> rows;
    std::vector<std::size_t> work;
    rows.resize(renames.size());
    for (std::size_t i = 0; i < renames.size(); ++i) {
        rows[i].relativePath = renames[i].folder;
        rows[i].name = renames[i].name;
        rows[i].newName = renames[i].newName;
        rows[i].selected = true;
        // An entry that stays is left out of work but keeps its row, so the planner can still see
        // that its name is taken: with a>b and b staying, work is {0} and the plan is "a>b~".
        if (!renames[i].newName.empty()) {
            work.push_back(i);
        }
    }
    const OverlapPlan plan = PlanOverlaps(rows, work, engine::Scheme::Utf8, orderChains);
    std::vector<std::string> planned;
    for (std::size_t k = 0; k < plan.order.size(); ++k) {
        // order holds row indexes, while temporary and awaited go by position k: in the shifted
        // series k = 0 is row 2, "3>4*".
        const FileEntry& row = rows[plan.order[k]];
        planned.push_back(row.name + ">" + row.newName.Str() + (plan.temporary[k] ? "~" : "") +
                          (plan.awaited[k] ? "*" : ""));
    }
    return planned;
}

TEST(OverlapPlanTest, ChainsGoInTheOrderTheirNamesComeFreeAndOnlyCyclesTakeTemporaryNames) {
    struct Case {
        const char* name;
        std::vector<Rename> renames;
        std::vector<std::string> plan;
    };
    const std::vector<Case> cases = {
        {"a shifted series",
         {{"", "1", "2"}, {"", "2", "3"}, {"", "3", "4"}},
         {"3>4*", "2>3*", "1>2"}},
        {"a swap", {{"", "a", "b"}, {"", "b", "a"}}, {"a>b~", "b>a~"}},
        {"a rotation beside a chain",
         {{"", "x", "y"}, {"", "a", "b"}, {"", "y", "z"}, {"", "b", "c"}, {"", "c", "a"}},
         {"y>z*", "x>y", "a>b~", "b>c~", "c>a~"}},
        {"a change of case only", {{"", "abc", "ABC"}}, {"abc>ABC~"}},
        {"a chain joins names that differ in ASCII case",
         {{"", "a", "B"}, {"", "b", "c"}},
         {"b>c*", "a>B"}},
        {"a name held by an entry that stays", {{"", "a", "b"}, {"", "b", ""}}, {"a>b~"}},
        {"the same names in two folders do not meet",
         {{"", "a", "b"}, {"/sub", "b", "a"}},
         {"a>b", "b>a"}},
        {"two names that differ only in case send every entry through a temporary name",
         {{"", "A", "x"}, {"", "a", "y"}, {"", "y", "z"}},
         {"A>x~", "a>y~", "y>z~"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Planned(c.renames), c.plan);
    }
}

TEST(OverlapPlanTest, WithoutChainsEveryEntryTakesATemporaryNameInWorkOrder) {
    // With chains on, these rows would give "2>3*", "1>2".
    EXPECT_EQ(Planned({{"", "1", "2"}, {"", "2", "3"}}, false),
              (std::vector<std::string>{"1>2~", "2>3~"}));
}

}  // namespace
}  // namespace velmor::execute
