// How velmor-cli reads its command line: the getopt_long conventions that shell users expect.
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "cli/CliRun.h"
#include "support/TempFolder.h"

namespace {

namespace fs = std::filesystem;
using velmor::testing::Outcome;
using velmor::testing::RunCli;

// The listed folder lies one level below scratch_, the path handed to RunCli, so nothing put
// directly into scratch_ can show up among the expected rows.
class OptionSyntaxTest : public ::testing::Test {
  protected:
    void SetUp() override {
        fs::create_directories(folder_ / "sub");
        // Each temporary stream closes at the end of its statement, so the content is on disk
        // before a command runs.
        std::ofstream(folder_ / "a.txt") << "a";
        std::ofstream(folder_ / "sub" / "b.txt") << "b";
    }

    // The members initialise in this order, and each one below is built from the one above it, so
    // they must not be reordered.
    velmor::testing::TempFolder temp_;
    fs::path scratch_{temp_.Path()};
    fs::path folder_{scratch_ / "files"};
};

TEST_F(OptionSyntaxTest, ShortAbbreviatedAndJoinedFormsMeanTheLongOnes) {
    const std::string folder = folder_.string();
    // A row is the path, the old name and the new name, parted by tabs. The path is empty for
    // entries directly in the folder, and b.txt in the subfolder gets /sub. Rule 14 turns a.txt
    // into A.txt: the extension keeps its case.
    const std::string recursiveUpper = "\tsub\tSUB\n\ta.txt\tA.txt\n/sub\tb.txt\tB.txt\n";
    struct Case {
        const char* name;
        std::vector<std::string> args;
        std::string out;
    };
    // The first five cases must print the same rows, which is what makes the spellings equal. The
    // last two leave out the recursive option, so b.txt is missing there. In the dash case -w is
    // taken as the word, and rule 11 puts it in front: sub becomes -wsub.
    const std::vector<Case> cases = {
        {"long options", {"preview", "--recursive", "--rule", "14", folder}, recursiveUpper},
        {"a unique beginning", {"preview", "--rec", "--ru", "14", folder}, recursiveUpper},
        {"short form", {"preview", "-r", "--rule=14", folder}, recursiveUpper},
        {"options after the folder", {"preview", folder, "-r", "--rule", "14"}, recursiveUpper},
        {"grouped short options in a dry run",
         {"rename", "-rn", "--rule", "14", folder},
         recursiveUpper},
        {"a value that starts with a dash",
         {"preview", "--word", "-w", "--rule=11", folder},
         "\tsub\t-wsub\n\ta.txt\t-wa.txt\n"},
        {"-- ends the options",
         {"preview", "--rule", "14", "--", folder},
         "\tsub\tSUB\n\ta.txt\tA.txt\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Outcome outcome = RunCli(c.args, scratch_);
        EXPECT_EQ(outcome.status, 0) << outcome.err;
        EXPECT_EQ(outcome.out, c.out);
        EXPECT_EQ(outcome.err, "");
    }
    // One of the cases was a real rename command, held back only by the n in -rn. The file still
    // having its old name shows that the dry run changed nothing.
    EXPECT_EQ(fs::exists(folder_ / "a.txt"), true);
}

TEST_F(OptionSyntaxTest, ARefusedOptionIsNamedInOneLine) {
    const std::string folder = folder_.string();
    struct Case {
        const char* name;
        std::vector<std::string> args;
        std::string err;
    };
    // A shortened option is reported by its full name once it is unique: --by becomes --bytes, and
    // --so becomes --sort, while --s still fits three options. The help named at the end is the
    // command's own, or the general one when no command was read.
    const std::vector<Case> cases = {
        {"ambiguous beginning",
         {"list", "--s", folder},
         "velmor-cli: option --s is ambiguous (--show-hidden, --seconds, --sort) "
         "(see velmor-cli list --help)\n"},
        {"unknown short option",
         {"list", "-x", folder},
         "velmor-cli: unknown option -x (see velmor-cli list --help)\n"},
        {"unknown long option",
         {"list", "--colour", folder},
         "velmor-cli: unknown option --colour (see velmor-cli list --help)\n"},
        {"a value on a shortened flag",
         {"list", "--by=1", folder},
         "velmor-cli: --bytes takes no value (see velmor-cli list --help)\n"},
        {"a shortened option without its value",
         {"list", folder, "--so"},
         "velmor-cli: --sort needs a value (see velmor-cli list --help)\n"},
        {"-n belongs to rename only",
         {"preview", "-n", folder},
         "velmor-cli: unknown option -n (see velmor-cli preview --help)\n"},
        {"a bad option before the command's name",
         {"--frobnicate"},
         "velmor-cli: unknown option --frobnicate (see velmor-cli --help)\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Outcome outcome = RunCli(c.args, scratch_);
        EXPECT_EQ(outcome.status, 2);
        EXPECT_EQ(outcome.out, "");
        EXPECT_EQ(outcome.err, c.err);
    }
}

TEST_F(OptionSyntaxTest, HelpAndVersion) {
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"-V"}, {"--version"}, {"--vers"}}) {
        const Outcome outcome = RunCli(args, scratch_);
        EXPECT_EQ(outcome.status, 0);
        EXPECT_TRUE(outcome.out.starts_with("velmor-cli ")) << outcome.out;
        // The first line break is also the last character, so the output is one line. For empty
        // output both sides would be npos, which the check before this one rules out.
        EXPECT_EQ(outcome.out.find('\n'), outcome.out.size() - 1);
    }
    const std::string usage = RunCli({"--help"}, scratch_).out;
    EXPECT_EQ(RunCli({"-h"}, scratch_).out, usage);
    const std::string listHelp = RunCli({"list", "--help"}, scratch_).out;
    // Without this check the comparisons below would also hold for two empty outputs.
    EXPECT_TRUE(listHelp.starts_with("Usage: velmor-cli list")) << listHelp;
    EXPECT_EQ(RunCli({"list", "-h"}, scratch_).out, listHelp);
    EXPECT_EQ(RunCli({"list", "--he"}, scratch_).out, listHelp);
}

}  // namespace
