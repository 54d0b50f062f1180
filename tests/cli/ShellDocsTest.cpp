// The manual page and the shell completions of velmor-cli against what the program itself
// accepts, so that a new option or rule code cannot be forgotten in them.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "cli/CliRun.h"
#include "support/TempFolder.h"

namespace {

namespace fs = std::filesystem;
using velmor::testing::ReadAll;
using velmor::testing::RunCli;

// The build passes this path in, and the files are read from the source data, so a change to them
// is tested without installing anything.
const fs::path kData = VELMOR_SOURCE_DATA;

// Collects the first group of each match, so the pattern needs one. Repeated finds count once, as
// with an option that a help text mentions twice.
std::set<std::string> Matches(const std::string& text, const std::regex& pattern) {
    std::set<std::string> found;
    for (auto it = std::sregex_iterator(text.begin(), text.end(), pattern);
         it != std::sregex_iterator(); ++it) {
        found.insert((*it)[1].str());
    }
    return found;
}

/// What bash completes for line (ending where the cursor is), through the completion as
/// installed: one word a line.
std::set<std::string> BashCompletes(const std::string& line) {
    // Sets by hand the variables that bash fills in for a completion. read drops a blank at the
    // end, so an empty word is added for it: "velmor-cli preview --rule " gives four words, and
    // COMP_CWORD is 3, the empty one under the cursor.
    const std::string script =
        "source /usr/share/bash-completion/bash_completion && source '" +
        (kData / "completion/velmor-cli.bash").string() +
        "' && read -ra COMP_WORDS <<<\"$LINE\"; [[ $LINE == *' ' ]] && COMP_WORDS+=('');"
        " COMP_CWORD=$((${#COMP_WORDS[@]} - 1)); COMP_LINE=$LINE; COMP_POINT=${#LINE};"
        " _velmor_cli; printf '%s\\n' \"${COMPREPLY[@]}\"";
    // The script goes through the outer shell in single quotes, so each quote in it is closed,
    // escaped and opened again. The line travels as a variable in plain single quotes and must not
    // contain one.
    const std::string command = "LINE='" + line + "' bash -c '" +
                                std::regex_replace(script, std::regex("'"), "'\\''") + "'";
    std::set<std::string> words;
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) {
        ADD_FAILURE() << "cannot run bash";
        return words;
    }
    char buffer[256];
    // fgets returns at most 255 characters at a time, so a longer word would arrive in pieces.
    while (fgets(buffer, sizeof buffer, pipe) != nullptr) {
        std::string word(buffer);
        if (!word.empty() && word.back() == '\n') {
            word.pop_back();
        }
        // With no completions printf still prints one empty line, which must not count as a word.
        if (!word.empty()) {
            words.insert(word);
        }
    }
    pclose(pipe);
    return words;
}

class ShellDocsTest : public ::testing::Test {
  protected:
    velmor::testing::TempFolder temp_;
    fs::path scratch_{temp_.Path()};
};

TEST_F(ShellDocsTest, EveryCommandAndOptionIsDocumentedAndCompleted) {
    const std::string manual = ReadAll(kData / "man/velmor-cli.1.in");
    const std::string zsh = ReadAll(kData / "completion/_velmor-cli");
    // A command stands in the help after two spaces and is followed by at least two more, which
    // keeps running text out of the set.
    const std::set<std::string> commands =
        Matches(RunCli({"--help"}, scratch_).out, std::regex("\n  ([a-z]+)  "));
    // The loop below proves nothing for an empty set, so a change in the help's layout has to stop
    // the test here. A new command needs a new number.
    ASSERT_EQ(commands.size(), 7u);
    EXPECT_EQ(BashCompletes("velmor-cli "), [&] {
        std::set<std::string> words = commands;
        words.insert({"--help", "--version"});
        return words;
    }());
    EXPECT_NE(zsh.find("{-V,--version}'["), std::string::npos);
    // The manual writes a hyphen as a backslash and a hyphen, so the names searched for are
    // escaped in the same way.
    EXPECT_NE(manual.find(".BR \\-V | \\-\\-version"), std::string::npos);
    for (const std::string& command : commands) {
        SCOPED_TRACE(command);
        EXPECT_NE(manual.find(".B velmor\\-cli " + command), std::string::npos);
        EXPECT_NE(zsh.find("'" + command + ":"), std::string::npos);
        const std::string help = RunCli({command, "--help"}, scratch_).out;
        // The options are taken from the program's own help, so a new one is looked for in the
        // manual and both completions without a change here.
        std::set<std::string> options = Matches(help, std::regex("(--[a-z][a-z-]*)"));
        // Added whether or not the help text mentions it; in a set it cannot appear twice.
        options.insert("--help");
        EXPECT_EQ(BashCompletes("velmor-cli " + command + " --"), options);
        for (const std::string& option : options) {
            SCOPED_TRACE(option);
            EXPECT_NE(manual.find(std::regex_replace(option, std::regex("-"), "\\-")),
                      std::string::npos);
            // Alone, after the options it excludes, or with its short form.
            EXPECT_TRUE(zsh.find("'" + option + "[") != std::string::npos ||
                        zsh.find(")" + option + "[") != std::string::npos ||
                        zsh.find("," + option + "}'[") != std::string::npos);
        }
        // A short form ("  -r, --recursive") is named beside its long one everywhere.
        const std::regex shortForm("\n  (-[a-zA-Z0-9]), (--[a-z-]+)");
        // The iterator keeps a pointer to the pattern, so shortForm has to be a variable that
        // outlives the loop.
        for (auto it = std::sregex_iterator(help.begin(), help.end(), shortForm);
             it != std::sregex_iterator(); ++it) {
            const std::string letter = (*it)[1].str();
            const std::string name = (*it)[2].str();
            SCOPED_TRACE(letter);
            // For -r this looks for .BR \-r ", " \-\-recursive, both forms on one line of the
            // manual.
            EXPECT_NE(manual.find(".BR \\" + letter + " \", \" " +
                                  std::regex_replace(name, std::regex("-"), "\\-")),
                      std::string::npos);
            EXPECT_NE(zsh.find("{" + letter + "," + name + "}'["), std::string::npos);
        }
    }
    // zsh -n checks the syntax without running the script. A machine without zsh fails here too,
    // since the shell then returns another status.
    EXPECT_EQ(std::system(("zsh -n '" + (kData / "completion/_velmor-cli").string() + "'").c_str()),
              0);
}

TEST_F(ShellDocsTest, RuleCodesAndNamesCompletedAreThoseAccepted) {
    const std::string zsh = ReadAll(kData / "completion/_velmor-cli");
    const std::string manual = ReadAll(kData / "man/velmor-cli.1.in");
    const fs::path folder = scratch_ / "files";
    fs::create_directory(folder);
    // A name and settings on which every rule that computes names gives another new name.
    std::ofstream(folder / "ab カナかな Ｉｍｇ iB １２ x.TxT") << "x";
    // Passes every setting in each call, so that a rule finds the one it needs and the results
    // differ by the rule alone.
    auto preview = [&](const std::string& rule) {
        return RunCli(
            {"preview", "--rule",   rule,  "--word",        "w", "--from",   "B", "--to",
             "c",       "--ext",    "doc", "--delete-word", " ", "--digits", "4", "--start",
             "3",       "--insert", "2",   folder.string()},
            scratch_);
    };
    std::set<std::string> accepted;
    // Tries each number from 0 to 99 and takes status 0 as acceptance, so the program itself
    // decides which codes exist.
    for (int code = 0; code < 100; ++code) {
        if (preview(std::to_string(code)).status == 0) {
            accepted.insert(std::to_string(code));
        }
    }
    // Each name that the help gives beside a code means that code's rule.
    const std::string help = RunCli({"preview", "--help"}, scratch_).out;
    const std::size_t codes = accepted.size();
    std::set<std::string> newNames;
    const std::size_t tableStart = help.find("--rule");
    // Cuts out the part of the help that pairs codes with names. It ends before the codes that
    // have no name, which are accepted but not compared by name.
    const std::string table =
        help.substr(tableStart, help.find("and the codes", tableStart) - tableStart);
    const std::regex pair("(\\d+) ([a-z][a-z-]+)");
    for (auto it = std::sregex_iterator(table.begin(), table.end(), pair);
         it != std::sregex_iterator(); ++it) {
        const std::string code = (*it)[1].str();
        const std::string name = (*it)[2].str();
        SCOPED_TRACE(name);
        EXPECT_TRUE(accepted.contains(code));
        const velmor::testing::Outcome byName = preview(name);
        EXPECT_EQ(byName.status, 0);
        // The same preview by name and by code shows that both choose the same rule.
        EXPECT_EQ(byName.out, preview(code).out);
        newNames.insert(byName.out);
        EXPECT_NE(
            manual.find(code + " \\fB" + std::regex_replace(name, std::regex("-"), "\\-") + "\\fR"),
            std::string::npos);
        accepted.insert(name);
    }
    // accepted has grown by the number of names since codes was taken. Two names with the same
    // preview would make newNames smaller, so equality means that each name gives a result of its
    // own.
    EXPECT_EQ(newNames.size(), accepted.size() - codes);
    // The names in the help are in lower case, and one with a capital letter is refused as a wrong
    // argument.
    EXPECT_EQ(preview("Prefix").status, 2);
    EXPECT_EQ(BashCompletes("velmor-cli preview --rule "), accepted);
    const std::size_t rule = zsh.find("'--rule[");
    ASSERT_NE(rule, std::string::npos);
    // Looks at the one line that describes --rule. An entry there follows a bracket or a space and
    // ends with an escaped colon, which separates it from its description.
    EXPECT_EQ(
        Matches(zsh.substr(rule, zsh.find('\n', rule) - rule), std::regex("[( ]([a-z0-9-]+)\\\\:")),
        accepted);
}

}  // namespace
