/*
 * Checks the preview command, which prints the subfolder, the present name and the proposed name
 * of each listed entry, separated by tabs. Tests create entries in folder_ and call Preview, which
 * puts the command in front of the options and the folder behind them. They compare the whole
 * output, so row order, numbering and escaping are tested together. An empty last column means
 * that the name would not change. The tests of bad calls use RunCli directly, because they have to
 * leave out, double or misplace the folder.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "cli/CliRun.h"
#include "support/TempFolder.h"

namespace {

namespace fs = std::filesystem;
using velmor::testing::Outcome;
using velmor::testing::RunCli;

// Counts line breaks, so a last line without one is not included; a result of 1 therefore also
// shows that the message is properly ended.
int LineCount(const std::string& text) {
    return static_cast<int>(std::count(text.begin(), text.end(), '\n'));
}

class PreviewTest : public ::testing::Test {
  protected:
    void SetUp() override {
        folder_ = base_ / "photos";
        fs::create_directory(folder_);
    }

    // Does not create parent folders, and a stream that fails to open reports nothing, so call
    // MakeFolder first for a file in a subfolder.
    void MakeFile(const std::string& relative) { std::ofstream(folder_ / relative) << "x"; }
    void MakeFolder(const std::string& relative) { fs::create_directories(folder_ / relative); }

    Outcome Preview(std::vector<std::string> options) {
        options.insert(options.begin(), "preview");
        options.push_back(folder_.string());
        return RunCli(options, base_);
    }

    // base_ takes its value from temp_, so this order of declaration matters.
    velmor::testing::TempFolder temp_;
    fs::path base_{temp_.Path()};
    fs::path folder_;
};

TEST_F(PreviewTest, NumbersTheRowsInNameOrder) {
    for (const char* name : {"img10.jpg", "img2.jpg", "img1.jpg", "img3.JPG", "img4.jpg",
                             "img5.jpg", "img6.jpg", "img7.jpg", "img8.jpg", ".hidden.jpg"}) {
        MakeFile(name);
    }
    // The folder is made last but listed first, so it takes number 1 and the images start at 2.
    MakeFolder("album");

    // One digit is asked for, but ten rows need two, so the numbers are widened to 01 to 10. img10
    // follows img8 because digits in names are compared as numbers. The extension of img3.JPG is
    // lowered by default.
    const Outcome lowered =
        Preview({"--rule", "1", "--layout", "0", "--word", "photo", "--digits", "1"});
    EXPECT_EQ(lowered.status, 0);
    EXPECT_EQ(lowered.err, "");
    EXPECT_EQ(lowered.out,
              "\talbum\tphoto01\n"
              "\timg1.jpg\tphoto02.jpg\n"
              "\timg2.jpg\tphoto03.jpg\n"
              "\timg3.JPG\tphoto04.jpg\n"
              "\timg4.jpg\tphoto05.jpg\n"
              "\timg5.jpg\tphoto06.jpg\n"
              "\timg6.jpg\tphoto07.jpg\n"
              "\timg7.jpg\tphoto08.jpg\n"
              "\timg8.jpg\tphoto09.jpg\n"
              "\timg10.jpg\tphoto10.jpg\n");

    // The defaults: rule 1, layout 0, empty word, start 1, three digits, extensions lowered;
    // "$10" is a hexadecimal start, read like every number of the rules.
    const Outcome kept = Preview({"--keep-ext-case", "--start", "$10", "--increment", "-1"});
    EXPECT_EQ(kept.status, 0);
    std::istringstream lines(kept.out);
    std::vector<std::string> rows;
    for (std::string line; std::getline(lines, line);) {
        rows.push_back(line);
    }
    // Stops the test here if rows are missing, since the checks below index up to 9.
    ASSERT_EQ(rows.size(), 10u);
    // Hexadecimal 10 is 16, and each row takes one away: row 0 gets 16, row 3 gets 16 - 3 = 13 and
    // row 9 gets 16 - 9 = 7, padded to three digits.
    EXPECT_EQ(rows[0], "\talbum\t016");
    EXPECT_EQ(rows[3], "\timg3.JPG\t013.JPG");
    EXPECT_EQ(rows[9], "\timg10.jpg\t007.jpg");
}

TEST_F(PreviewTest, RecursiveListsSubfoldersWithTheirRelativePaths) {
    MakeFile("b.txt");
    MakeFolder("sub/deeper");
    MakeFile("sub/a.txt");
    MakeFile("sub/deeper/c.txt");
    MakeFolder(".cache");
    MakeFile(".cache/x.txt");
    // A link to a folder is listed among the files and is not entered; otherwise the contents of
    // sub would appear a second time under link.
    fs::create_directory_symlink(folder_ / "sub", folder_ / "link");

    const Outcome flat = Preview({"--rule", "11", "--word", "x_"});
    EXPECT_EQ(flat.status, 0);
    EXPECT_EQ(flat.out,
              "\tsub\tx_sub\n"
              "\tb.txt\tx_b.txt\n"
              "\tlink\tx_link\n");

    const Outcome deep = Preview({"--recursive", "--rule", "11", "--word", "x_"});
    EXPECT_EQ(deep.status, 0);
    EXPECT_EQ(deep.err, "");
    // Folders come first and then files, sorted by name over the whole tree and not grouped by
    // subfolder. The hidden .cache is skipped together with the file in it.
    EXPECT_EQ(deep.out,
              "/sub\tdeeper\tx_deeper\n"
              "\tsub\tx_sub\n"
              "/sub\ta.txt\tx_a.txt\n"
              "\tb.txt\tx_b.txt\n"
              "/sub/deeper\tc.txt\tx_c.txt\n"
              "\tlink\tx_link\n");
}

TEST_F(PreviewTest, CommandTextsReplaceTheRule) {
    MakeFile("a.txt");
    MakeFile("b.txt");
    MakeFolder("sub");
    MakeFile("sub/c.txt");

    // Each folder numbers its own rows; d names the row's subfolder.
    const Outcome numbered =
        Preview({"--recursive", "--rule", "11", "--commands", "SC(dWP,1,1,1,-)|a>A"});
    EXPECT_EQ(numbered.status, 0);
    EXPECT_EQ(numbered.err, "");
    EXPECT_EQ(numbered.out,
              "\tsub\t-1\n"
              "\ta.txt\t-2.txt\n"
              "\tb.txt\t-3.txt\n"
              "/sub\tc.txt\tsub-1.txt\n");

    // A faulty command text is shown in every cell and fails the call, as it fails a rename.
    for (const std::string error : {"CExchange Format Error", "Macro Command Format Error"}) {
        SCOPED_TRACE(error);
        // The expected message picks the faulty text: a malformed exchange for the one starting
        // with C, and a macro with a word in place of a number for the other.
        const Outcome faulty =
            Preview({"--commands", error.starts_with("C") ? "a:b>c" : "SC(N,one,3,1,)"});
        EXPECT_EQ(faulty.status, 2);
        EXPECT_EQ(faulty.err, "velmor-cli: preview: " + error + "\n");
        EXPECT_EQ(faulty.out,
                  "\tsub\t" + error + "\n\ta.txt\t" + error + "\n\tb.txt\t" + error + "\n");
    }

    // Expression lines run through libbregexp.so, which sits beside velmor-cli.
    const Outcome expression = Preview({"--commands", "s/^(.)/[$1]/|tr/a-z/A-Z/"});
    EXPECT_EQ(expression.status, 0);
    EXPECT_EQ(expression.out,
              "\tsub\t[S]UB\n"
              "\ta.txt\t[A].TXT\n"
              "\tb.txt\t[B].TXT\n");
}

TEST_F(PreviewTest, ACommandThatDoesNotRunIsNamedAndNeverFallsBackToTheRule) {
    MakeFile("IMG_1.jpg");
    MakeFile("IMG_2.jpg");
    // The shared part of the message for commands that hold two slashes. The case with one slash
    // spells out its own text.
    const std::string why =
        " dropped: it holds 2 '/' (a command holds none or 3, as in s/a/b/), so it runs on to "
        "the end of the text";
    // Empty last columns. Sequence numbers here would mean that the program had fallen back to the
    // rule.
    const std::string unchanged = "\tIMG_1.jpg\t\n\tIMG_2.jpg\t\n";
    // The status tells whether a command was left to run: 2 when none was, 0 when at least one
    // ran, even if another was dropped or rejected. In the DT case the faulty command swallows the
    // rest of the text, so IMG>pic is part of command 1 and does not run.
    struct Case {
        const char* commands;
        int status;
        std::string err;
        std::string out;
    } cases[] = {
        // The rule (sequence numbers) would rename both rows.
        {"s/IMG/photo", 2,
         "velmor-cli: preview: command 1 's/IMG/photo'" + why + "; no command is left to run\n",
         unchanged},
        {"DT(T,yy/mm/dd)|IMG>pic", 2,
         "velmor-cli: preview: command 1 'DT(T,yy/mm/dd)|IMG>pic'" + why +
             "; no command is left to run\n",
         unchanged},
        {"IN(W,TOP,a/b)", 2,
         "velmor-cli: preview: command 1 'IN(W,TOP,a/b)' dropped: it holds 1 '/' (a command "
         "holds none or 3, as in s/a/b/), so it runs on to the end of the text; no command is "
         "left to run\n",
         unchanged},
        // The commands before a dropped one still run.
        {"IMG>pic|s/1/one", 0, "velmor-cli: preview: command 2 's/1/one'" + why + "\n",
         "\tIMG_1.jpg\tpic_1.jpg\n\tIMG_2.jpg\tpic_2.jpg\n"},
        // An escaped "/" counts too: with four the whole text is refused.
        {"IMG>pic|s/\\//_/", 2,
         "velmor-cli: preview: command 2 's/\\//_/' refused: it holds 4 '/' (a command holds "
         "none or 3, as in s/a/b/), so no command runs\n",
         unchanged},
        // A line the library rejects changes nothing; the others run.
        {"s/IMG_(/x/|IMG>pic", 0,
         "velmor-cli: preview: command 1 's/IMG_(/x/' rejected by the regular-expression library "
         "(pattern at 5: missing closing parenthesis), so it changes nothing\n",
         "\tIMG_1.jpg\tpic_1.jpg\n\tIMG_2.jpg\tpic_2.jpg\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.commands);
        const Outcome outcome = Preview({"--commands", c.commands});
        EXPECT_EQ(outcome.status, c.status);
        EXPECT_EQ(outcome.err, c.err);
        EXPECT_EQ(outcome.out, c.out);
    }
}

TEST_F(PreviewTest, NamesPassThroughByteForByte) {
    MakeFile("caf\xE9.txt");
    MakeFile("same.txt");
    // FF can never occur in UTF-8, so this shows that the word is not decoded or replaced on its
    // way from the argument to the output.
    const Outcome prefixed = Preview({"--rule", "11", "--word", "\xFF"});
    EXPECT_EQ(prefixed.status, 0);
    // The literal is split after FF because c, a and f are hexadecimal digits and would be read as
    // part of the escape.
    EXPECT_EQ(prefixed.out,
              "\tcaf\xE9.txt\t\xFF"
              "caf\xE9.txt\n\tsame.txt\t\xFFsame.txt\n");

    // Rules that change nothing leave the new-name cell empty.
    const Outcome unchanged = Preview({"--rule", "15"});
    EXPECT_EQ(unchanged.status, 0);
    EXPECT_EQ(unchanged.out, "\tcaf\xE9.txt\t\n\tsame.txt\t\n");
    // These codes are accepted, unlike 99 in the bad calls below, but leave both names as they
    // are.
    for (const char* code : {"52", "91", "92"}) {
        SCOPED_TRACE(code);
        const Outcome other = Preview({"--rule", code});
        EXPECT_EQ(other.status, 0);
        EXPECT_EQ(other.out, "\tcaf\xE9.txt\t\n\tsame.txt\t\n");
    }
}

TEST_F(PreviewTest, AnEmptyFolderPrintsNothing) {
    // No entries is a normal result, with status 0, and not an error like a missing folder.
    const Outcome outcome = Preview({});
    EXPECT_EQ(outcome.status, 0);
    EXPECT_EQ(outcome.out, "");
    EXPECT_EQ(outcome.err, "");
}

TEST_F(PreviewTest, BadCallsExitWithOneLineOnStandardError) {
    MakeFile("a.txt");
    const std::string folder = folder_.string();
    struct Case {
        const char* name;
        std::vector<std::string> args;
    };
    // Several cases sit just past a limit: 2147483648 is one more than a signed 32-bit number can
    // hold, and 101 digits is one more than the 100 accepted in the next test. The last case needs
    // its line break escaped, or the message would take two lines.
    const std::vector<Case> cases = {
        {"start not an integer", {"preview", "--start", "abc", folder}},
        {"start with trailing text", {"preview", "--start", "12x", folder}},
        {"start beyond 32 bits", {"preview", "--start", "2147483648", folder}},
        {"digits 0", {"preview", "--digits", "0", folder}},
        {"digits 101", {"preview", "--digits", "101", folder}},
        {"unknown rule code", {"preview", "--rule", "99", folder}},
        {"rule code not a number", {"preview", "--rule", "one", folder}},
        {"layout 9", {"preview", "--layout", "9", folder}},
        {"insert position 0", {"preview", "--insert", "0", folder}},
        {"increment not an integer", {"preview", "--increment", "1.5", folder}},
        {"missing folder", {"preview", (base_ / "nowhere").string()}},
        {"a file instead of a folder", {"preview", (folder_ / "a.txt").string()}},
        {"no folder", {"preview", "--rule", "14"}},
        {"two folders", {"preview", folder, folder}},
        {"unknown option", {"preview", "--colour", folder}},
        {"value on a flag", {"preview", "--recursive=yes", folder}},
        {"option without its value", {"preview", folder, "--word"}},
        {"unknown command", {"rename-all", folder}},
        {"a value with a line break stays one line", {"preview", "--start", "1\n2", folder}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Outcome outcome = RunCli(c.args, base_);
        // Status 2 and no output at all, so a script cannot mistake part of a listing for a
        // preview.
        EXPECT_EQ(outcome.status, 2);
        EXPECT_EQ(outcome.out, "");
        EXPECT_TRUE(outcome.err.starts_with("velmor-cli: ")) << outcome.err;
        EXPECT_EQ(LineCount(outcome.err), 1) << outcome.err;
    }
}

TEST_F(PreviewTest, ValuesAtTheEdgesOfTheirRanges) {
    MakeFile("a.txt");
    const Outcome wide = Preview({"--digits", "100", "--start=-1", "--insert", "255"});
    EXPECT_EQ(wide.status, 0);
    // The minus sign counts towards the width: sign, 98 zeros and the 1 make 100 characters.
    EXPECT_EQ(wide.out, "\ta.txt\t-" + std::string(98, '0') + "1.txt\n");
    // An option given twice takes its last value; "--" lets a folder start with "-".
    fs::create_directory(base_ / "-dash");
    std::ofstream(base_ / "-dash" / "b.txt") << "x";
    const Outcome dashed = RunCli({"preview", "--word", "a", "--word", "b", "--digits", "1", "--",
                                   (base_ / "-dash").string()},
                                  base_);
    EXPECT_EQ(dashed.status, 0);
    // The word is b, the later of the two, and a single row needs no more than the one digit asked
    // for.
    EXPECT_EQ(dashed.out, "\tb.txt\tb1.txt\n");
}

TEST_F(PreviewTest, ListingOptionsChooseTheRowsAndTheirOrder) {
    for (const char* name : {"a.txt", "b.TXT", "c.doc", ".hidden.txt"}) {
        MakeFile(name);
    }
    MakeFolder("txt-folder");
    // Reversing the order turns the files round but keeps the folder on top. The filter also
    // matches b.TXT, whose extension then comes out in lower case, and drops c.doc.
    const Outcome filtered = Preview(
        {"--filter", "txt", "--sort", "-1", "--show-hidden", "--rule", "11", "--word", "x"});
    EXPECT_EQ(filtered.status, 0);
    EXPECT_EQ(filtered.err, "");
    EXPECT_EQ(filtered.out,
              "\ttxt-folder\txtxt-folder\n"
              "\tb.TXT\txb.txt\n"
              "\ta.txt\txa.txt\n"
              "\t.hidden.txt\tx.hidden.txt\n");
    const Outcome noFolders = Preview({"--no-folders", "--rule", "14"});
    EXPECT_EQ(noFolders.out, "\ta.txt\tA.txt\n\tb.TXT\tB.txt\n\tc.doc\tC.doc\n");
}

TEST_F(PreviewTest, ControlCharactersAndBackslashesAreEscaped) {
    MakeFolder("tab\there");
    // The folder has to exist already, as MakeFile makes none. Its name then appears escaped in
    // the first column of the row for this file.
    MakeFile("tab\there/new\nline");
    MakeFile("back\\slash");
    const Outcome outcome = Preview({"--recursive", "--rule", "11", "--word", "x"});
    EXPECT_EQ(outcome.status, 0);
    // Present and new names are escaped alike, so neither can add a column or a row to the output.
    EXPECT_EQ(outcome.out,
              "\ttab\\there\txtab\\there\n"
              // The rule writes the backslash, forbidden in names, full width.
              "\tback\\\\slash\txback\uffe5slash\n"
              "/tab\\there\tnew\\nline\txnew\\nline\n");
}

// Needs no folder to list, so it does without the fixture; RunCli still takes a scratch folder.
TEST(UsageTest, HelpGoesToStandardOutputAndNoArgumentsToStandardError) {
    const velmor::testing::TempFolder scratch;

    const Outcome help = RunCli({"--help"}, scratch.Path());
    EXPECT_EQ(help.status, 0);
    EXPECT_NE(help.out.find("preview"), std::string::npos);
    EXPECT_EQ(help.err, "");

    const Outcome previewHelp = RunCli({"preview", "--help"}, scratch.Path());
    EXPECT_EQ(previewHelp.status, 0);
    EXPECT_NE(previewHelp.out.find("--keep-ext-case"), std::string::npos);

    // A call without arguments counts as a mistake: it gets the usage text too, but with status 2
    // and on standard error, which keeps standard output empty for a script that reads it.
    const Outcome none = RunCli({}, scratch.Path());
    EXPECT_EQ(none.status, 2);
    EXPECT_EQ(none.out, "");
    EXPECT_NE(none.err.find("Usage:"), std::string::npos);
}

}  // namespace
