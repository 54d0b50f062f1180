/*
 * Tests how command text is split at bars and how the resulting replacement chains rename rows.
 * The split tests call SplitCommands and the two fault finders directly, while the chain tests go
 * through the fixture, which adds rows, runs the text and returns the new-name cells. The outcomes
 * kept apart are a replaced name, an emptied cell, a cell left as it was and an error text in
 * every row.
 */
#include "engine/CommandChain.h"

#include <gtest/gtest.h>

#include <optional>

#include "CommandPathSupport.h"
#include "support/Schemes.h"

namespace velmor::engine {
namespace {

using velmor::testing::CommandPathTest;

// A bar ends a command after no slash or after three; after one or two it belongs to the
// expression. In "s/a|b/x/|c>d" the first bar follows one slash and is kept, the second follows
// three and separates. Text ending with one or two slashes is dropped while the split succeeds,
// but four slashes in a command fail the whole split.
TEST(SplitCommandsTest, BarsEndCommandsOutsideExpressions) {
    struct Case {
        const char* text;
        std::optional<std::vector<std::string>> lines;  // nullopt: the split fails
    } cases[] = {
        {"", std::nullopt},
        {"a>b", {{"a>b"}}},
        {"a>b|", {{"a>b"}}},
        {"a>b||", {{"a>b", ""}}},
        {"|", {{""}}},
        {"s/a|b/x/|c>d", {{"s/a|b/x/", "c>d"}}},
        {"tr/a/b/", {{"tr/a/b/"}}},
        {"a/b", {{}}},
        {"DT(T,yy/mm/dd)|a>b", {{}}},
        {"DT(T,yy/mm/dd)|a/b|c>d", {{"DT(T,yy/mm/dd)|a/b", "c>d"}}},
        {"a/b/c/d/|x>y", std::nullopt},
        {"x>y|a/b/c/d/", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        std::vector<std::string> lines;
        const bool ok = SplitCommands(c.text, lines, Scheme::Utf8);
        EXPECT_EQ(ok, c.lines.has_value());
        // When the split fails, nothing is asserted about what lines holds.
        if (c.lines) {
            EXPECT_EQ(lines, *c.lines);
        }
    }
}

TEST(SplitCommandsTest, FindsTheCommandThatDoesNotRun) {
    // Dropped means the text ended with one or two slashes in its last command, Overfull that a
    // command has more than three. Numbers start at 1 and count empty commands, so x/y in
    // "a>b||x/y" is number 3.
    enum class Fault { None, Dropped, Overfull };
    struct Case {
        const char* text;
        Fault fault;
        std::size_t number;
        const char* command;
        int slashes;
    } cases[] = {
        {"s/IMG/photo", Fault::Dropped, 1, "s/IMG/photo", 2},
        {"IN(W,TOP,a/b)", Fault::Dropped, 1, "IN(W,TOP,a/b)", 1},
        {"DT(T,yy/mm/dd)|a>b", Fault::Dropped, 1, "DT(T,yy/mm/dd)|a>b", 2},
        {"s/a|", Fault::Dropped, 1, "s/a|", 1},
        {"a>b|s/IMG/photo", Fault::Dropped, 2, "s/IMG/photo", 2},
        {"a>b||x/y", Fault::Dropped, 3, "x/y", 1},
        {"s/a|b/x/|c>d", Fault::None, 0, "", 0},
        {"a>b|", Fault::None, 0, "", 0},
        {"abc", Fault::None, 0, "", 0},
        {"", Fault::None, 0, "", 0},
        // An escaped "/" still counts, so the whole text is refused at that command.
        {"a/b/c/d/|x>y", Fault::Overfull, 1, "a/b/c/d/", 4},
        {"x>y|s/\\//_/g", Fault::Overfull, 2, "s/\\//_/g", 4},
        {"x>y|s/a|b/c/d/e/|z", Fault::Overfull, 2, "s/a|b/c/d/e/", 5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const std::optional<FaultyCommand> dropped = FindDroppedCommand(c.text, Scheme::Utf8);
        const std::optional<FaultyCommand> overfull = FindOverfullCommand(c.text, Scheme::Utf8);
        // These must be ASSERTs: they guarantee that a fault is found by the expected finder and
        // not by the other, so the choice below cannot hide a second result.
        ASSERT_EQ(dropped.has_value(), c.fault == Fault::Dropped);
        ASSERT_EQ(overfull.has_value(), c.fault == Fault::Overfull);
        if (const auto& found = dropped ? dropped : overfull) {
            EXPECT_EQ(found->number, c.number);
            EXPECT_EQ(found->text, c.command);
            EXPECT_EQ(found->slashes, c.slashes);
        }
    }
}

TEST(SplitCommandsTest, TrailBytesAreNoSeparators) {
    // CP932 "ポ" is 0x83 0x7C and "ソ" 0x83 0x5C: their trail bytes are "|" and "\".
    std::vector<std::string> lines;
    ASSERT_TRUE(SplitCommands("\x83\x7C>x|y>z", lines, Scheme::Cp932));
    EXPECT_EQ(lines, (std::vector<std::string>{"\x83\x7C>x", "y>z"}));
}

class ReplacementChainTest : public CommandPathTest {};

TEST_P(ReplacementChainTest, ChainsReplaceEveryOccurrence) {
    struct Case {
        const char* text;
        const char* name;
        const char* expected;  // "" : the cell stays empty
    } cases[] = {
        {"a>b", "banana.txt", "bbnbnb.txt"},
        {"a>", "banana.txt", "bnn.txt"},
        {">b", "banana.txt", ""},
        {">", "banana.txt", ""},
        {"a>b|b>c", "a.txt", "c.txt"},
        {"a>b>c", "ab.txt", "cc.txt"},
        {"ab>b>X", "abb", "XX"},
        {"txt>doc", "a.txt", "a.doc"},
        {"[>(>{>|]>)>}>", "[a](b){c}.txt", "abc.txt"},
        {"（>(|）>)", "（写真）.txt", "(写真).txt"},
        {"１>1|２>2|３>3", "第１２３話.txt", "第123話.txt"},
        {"Ａ>ａ>a|Ｂ>ｂ>b", "ＡｂＢａ.txt", "abba.txt"},
        {"1>2>3>4>5>6>7>8>9>0>", "a1b20.txt", "ab.txt"},
        {"\"a\">\"b\"", "a.txt", "b.txt"},
        {"A>b", "アA.txt", "アb.txt"},  // CP932 "ア" is 0x83 0x41
        {"abc", "a.txt", ""},
        {"a>b||", "a.txt", "b.txt"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(RunOne(c.text, c.name), c.expected);
    }
}

// One faulty command spoils the whole text: in "a>b|c:d>e" the valid a>b leaves no result either,
// and the error replaces the new name in each row.
TEST_P(ReplacementChainTest, FaultyLinesPutTheErrorOnEveryRow) {
    const std::string error = "CExchange Format Error";
    for (const char* text : {"a>b|c:d>e", "s/a/b/>c", "?>x", "a<b>c", "*>x|a>b", "a\\b>c"}) {
        SCOPED_TRACE(text);
        rows_.clear();
        AddRow("a.txt");
        AddRow("b.txt");
        EXPECT_EQ(Run(text), (std::vector<std::string>{error, error}));
    }
}

// The same row serves all three runs, so 前 must survive the first two before the last one empties
// the cell.
TEST_P(ReplacementChainTest, AnEmptyOrBrokenBoxLeavesTheCellsAlone) {
    AddRow("a.txt").newName = In("前");
    for (const char* text : {"", "a/b/c/d/|x>y"}) {
        SCOPED_TRACE(text);
        EXPECT_EQ(Run(text), std::vector<std::string>{"前"});
    }
    // A slash-only line is ignored without the expression library; the list is not empty,
    // so the basic rule does not run either.
    EXPECT_EQ(Run("a/b/c/"), std::vector<std::string>{""});
}

TEST_P(ReplacementChainTest, DroppedCommandsNeverFallBackToTheBasicRule) {
    // The basic rule would number the row 001.txt; a cell left from before must not survive
    // either, or executing would still rename.
    for (const char* text :
         {"s/IMG/photo", "DT(T,yy/mm/dd)", "IN(W,TOP,a/b)", "DT(T,yy/mm/dd)|a>b", "s/a|"}) {
        SCOPED_TRACE(text);
        // A fresh row with 前 for each text makes the empty result prove that this run cleared the
        // cell, not an earlier one.
        rows_.clear();
        AddRow("IMG_1.txt").newName = In("前");
        EXPECT_EQ(Run(text), std::vector<std::string>{""});
    }
    // Commands before the dropped one still run.
    EXPECT_EQ(RunOne("IMG>photo|s/a|b", "IMG_1.txt"), "photo_1.txt");
}

INSTANTIATE_TEST_SUITE_P(Schemes, ReplacementChainTest, velmor::testing::kBothSchemes,
                         velmor::testing::SchemeName);

}  // namespace
}  // namespace velmor::engine
