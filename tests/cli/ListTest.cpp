/*
 * Checks the text that the list command prints: one row per entry, with tabs between name, size,
 * subfolder, type, time and attributes. SetUp builds a private MIME database beside the listed
 * folder and points the XDG variables at it, so the type column is the same on any machine. Tests
 * create entries through MakeFile and MakeFolder, which also fix the modification time, and then
 * call List. The expected output can therefore be compared whole, byte for byte.
 */
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "cli/CliRun.h"
#include "support/ShiftJisLocale.h"
#include "support/TempFolder.h"

namespace {

namespace fs = std::filesystem;
using velmor::testing::Outcome;
using velmor::testing::RunCli;

// 2009-05-19 08:07:43 in Tokyo, the time zone the tests run in.
constexpr std::time_t kTime = 1242688063;

class ListTest : public ::testing::Test {
  protected:
    void SetUp() override {
        folder_ = base_ / "files";
        fs::create_directories(folder_);
        // A MIME database of our own, so the type texts do not depend on the machine.
        fs::create_directories(base_ / "data/mime/text");
        // A line holds weight, type and name pattern. Since .txt is the one pattern known,
        // photo.JPG falls back to a text made from its extension.
        std::ofstream(base_ / "data/mime/globs2") << "50:text/plain:*.txt\n";
        std::ofstream(base_ / "data/mime/text/plain.xml")
            << "<mime-type type=\"text/plain\"><comment>plain text document</comment>"
               "</mime-type>\n";
        setenv("XDG_DATA_HOME", (base_ / "data").c_str(), 1);
        // This folder is never created, which keeps the MIME types installed on the machine out of
        // the listing.
        setenv("XDG_DATA_DIRS", (base_ / "nothing").c_str(), 1);
    }
    // The variables belong to the test process, so they would otherwise carry over into later
    // tests.
    void TearDown() override {
        unsetenv("XDG_DATA_HOME");
        unsetenv("XDG_DATA_DIRS");
    }

    void MakeFile(const std::string& relative, std::size_t size = 0) {
        const fs::path path = folder_ / relative;
        fs::create_directories(path.parent_path());
        std::ofstream(path) << std::string(size, 'x');
        // The time is set after the stream has closed, as writing would move it to the present
        // again.
        SetTime(relative);
    }
    // Also works on a folder that exists already, and then just resets its time. Call it after the
    // files inside are made, because adding an entry updates the time of the folder that holds it.
    void MakeFolder(const std::string& relative) {
        fs::create_directories(folder_ / relative);
        SetTime(relative);
    }
    void SetTime(const std::string& relative) {
        const timespec times[2] = {{kTime, 0}, {kTime, 0}};
        ASSERT_EQ(utimensat(AT_FDCWD, (folder_ / relative).c_str(), times, 0), 0);
    }

    Outcome List(std::vector<std::string> options) {
        options.insert(options.begin(), "list");
        options.push_back(folder_.string());
        return RunCli(options, base_);
    }

    // base_ is initialised from temp_, so temp_ has to be declared first.
    velmor::testing::TempFolder temp_;
    fs::path base_{temp_.Path()};
    fs::path folder_;
};

TEST_F(ListTest, OneLinePerRowWithItsColumns) {
    MakeFile("notes.txt", 1025);
    MakeFile("photo.JPG", 3);
    MakeFile("sub/deeper/inner.txt", 5000);
    // From the inside out: both folders exist by now, and these calls put back the times that
    // creating their contents changed.
    MakeFolder("sub/deeper");
    MakeFolder("sub");
    MakeFile(".hidden");
    ASSERT_EQ(chmod((folder_ / "photo.JPG").c_str(), 0444), 0);

    const Outcome flat = List({});
    EXPECT_EQ(flat.status, 0);
    EXPECT_EQ(flat.err, "");
    // Kilobytes are rounded up: 1025 bytes show as 2 KB and 3 bytes as 1 KB, while 0 stays 0. The
    // folder comes before the files.
    EXPECT_EQ(flat.out,
              "sub\t0 KB\t\t ファイル\t2009/05/19 08:07\tD----\n"
              "notes.txt\t2 KB\t\tplain text document\t2009/05/19 08:07\t-----\n"
              "photo.JPG\t1 KB\t\tJPG ファイル\t2009/05/19 08:07\t-R---\n");

    // kTime ends in second 43 but the rows show 42, as DOS file times count in steps of two
    // seconds. The rows run from 5,000 bytes down to 0.
    const Outcome deep = List(
        {"--recursive", "--bytes", "--seconds", "--sort", "-3", "--no-folders", "--show-hidden"});
    EXPECT_EQ(deep.status, 0);
    EXPECT_EQ(deep.out,
              "inner.txt\t5,000 B\t/sub/deeper\tplain text document\t2009/05/19 08:07:42\t-----\n"
              "notes.txt\t1,025 B\t\tplain text document\t2009/05/19 08:07:42\t-----\n"
              "photo.JPG\t3 B\t\tJPG ファイル\t2009/05/19 08:07:42\t-R---\n"
              ".hidden\t0 B\t\tHIDDEN ファイル\t2009/05/19 08:07:42\t--H--\n");

    // The filter ignores case, and it finds inner.txt although neither folder above it matches.
    const Outcome filtered = List({"--filter", "TXT", "--recursive"});
    EXPECT_EQ(filtered.out,
              "inner.txt\t5 KB\t/sub/deeper\tplain text document\t2009/05/19 08:07\t-----\n"
              "notes.txt\t2 KB\t\tplain text document\t2009/05/19 08:07\t-----\n");
}

TEST_F(ListTest, OddNamesStayOnOneLine) {
    MakeFile("new\nline.txt");
    MakeFile("tab\tand\\backslash");
    MakeFile("caf\xE9");
    const Outcome outcome = List({"--seconds"});
    EXPECT_EQ(outcome.status, 0);
    // Line break, tab and backslash are written as escapes, so a row stays one line with a fixed
    // number of tabs. The byte E9, not valid UTF-8 here, passes through as it is.
    EXPECT_EQ(outcome.out,
              "caf\xE9\t0 KB\t\t ファイル\t2009/05/19 08:07:42\t-----\n"
              "new\\nline.txt\t0 KB\t\tplain text document\t2009/05/19 08:07:42\t-----\n"
              "tab\\tand\\\\backslash\t0 KB\t\t ファイル\t2009/05/19 08:07:42\t-----\n");
}

TEST_F(ListTest, UnderShiftJisOnlyAWholeBackslashIsEscaped) {
    velmor::testing::ShiftJisLocale locale;
    ASSERT_TRUE(locale.Made());
    ASSERT_TRUE(locale.Switch());
    MakeFile("\x83\x5c.txt");  // "ソ.txt": its second byte is that of "\\"
    MakeFile("a\\b\x83\x5c");
    const Outcome outcome = List({});
    EXPECT_EQ(outcome.status, 0);
    std::vector<std::string> names;
    for (std::size_t from = 0; from < outcome.out.size();) {
        const std::size_t end = outcome.out.find('\n', from);
        // The name is the text before the first tab of the row; a tab inside a name is escaped and
        // cannot end it early.
        names.push_back(outcome.out.substr(from, outcome.out.find('\t', from) - from));
        from = end + 1;
    }
    // Sorting by bytes makes the check independent of the order the locale gives the rows; 'a'
    // (61) comes before the lead byte 83.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"a\\\\b\x83\x5c", "\x83\x5c.txt"}));
}

TEST_F(ListTest, BadCallsExitWithOneLine) {
    MakeFile("a.txt");
    const std::string folder = folder_.string();
    struct Case {
        const char* name;
        std::vector<std::string> args;
    };
    const std::vector<Case> cases = {
        {"sort 0", {"list", "--sort", "0", folder}},
        {"sort beyond the columns", {"list", "--sort", "8", folder}},
        {"sort not a number", {"list", "--sort", "name", folder}},
        {"filter without its text", {"list", folder, "--filter"}},
        {"a rule option", {"list", "--rule", "11", folder}},
        {"missing folder", {"list", (base_ / "nowhere").string()}},
        {"a file", {"list", (folder_ / "a.txt").string()}},
        {"no folder", {"list"}},
        {"two folders", {"list", folder, folder}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Outcome outcome = RunCli(c.args, base_);
        // Status 2 with empty standard output shows that the call was refused before a row was
        // printed.
        EXPECT_EQ(outcome.status, 2);
        EXPECT_EQ(outcome.out, "");
        EXPECT_TRUE(outcome.err.starts_with("velmor-cli: ")) << outcome.err;
        EXPECT_EQ(std::count(outcome.err.begin(), outcome.err.end(), '\n'), 1) << outcome.err;
    }
    const Outcome help = RunCli({"list", "--help"}, base_);
    EXPECT_EQ(help.status, 0);
    EXPECT_NE(help.out.find("--sort KEY"), std::string::npos);
}

}  // namespace
