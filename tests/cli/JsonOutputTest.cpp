// --json and --null: names of any bytes written so that a program reads them back exactly.
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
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
using namespace std::string_literals;

// Runs the program on files with awkward names and compares what it prints for other programs: one
// JSON object a line, or fields that each end in a NUL. Tests fill the fixture's folder, run a
// command and compare. VELMOR_HOME has to be set before RunCli, which copies the environment for
// the child. Where the order of entries is not under test, SortedLines first puts the lines in
// byte order.
std::vector<std::string> SortedLines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        lines.push_back(line);
    }
    std::sort(lines.begin(), lines.end());
    return lines;
}

class JsonOutputTest : public ::testing::Test {
  protected:
    void SetUp() override {
        fs::create_directories(folder_);
        setenv("VELMOR_HOME", (scratch_ / "home").c_str(), 1);
    }
    void TearDown() override { unsetenv("VELMOR_HOME"); }
    void MakeFile(const std::string& name) { std::ofstream(folder_ / name) << "x"; }

    // Members are initialised in the order they are declared, so temp_ has to come before
    // scratch_, and scratch_ before folder_.
    velmor::testing::TempFolder temp_;
    fs::path scratch_{temp_.Path()};
    fs::path folder_{scratch_ / "files"};
};

TEST_F(JsonOutputTest, EveryNameIsValidJsonAndItsBytesComeBack) {
    // Between them the names hold a quote and a backslash, control characters, a byte that is not
    // UTF-8, and multi-byte text that needs no escape.
    for (const char* name : {"a.txt", "qa\"\\", "a\t\n\x1b\x7f", "a\xff", "日本"}) {
        MakeFile(name);
    }
    const Outcome outcome = RunCli(
        {"preview", "--json", "--rule", "replace", "--from", "a", "--to", "A", folder_.string()},
        scratch_);
    EXPECT_EQ(outcome.status, 0) << outcome.err;
    // The expected lines must stand in byte order too: after the shared start up to the letter a
    // come a dot, a backslash and 0xEF. Yf8= is base64 for the bytes 61 FF, Qf8= for 41 FF. The
    // name without an a is left alone by the rule, which shows as null.
    EXPECT_EQ(
        SortedLines(outcome.out),
        (std::vector<std::string>{
            R"({"relative_path":"","name":"a.txt","new_name":"A.txt"})",
            R"({"relative_path":"","name":"a\t\n\u001b\u007f","new_name":"A\t\n\u001b\u007f"})",
            // Bytes that are no UTF-8: U+FFFD in the text, the bytes in base64 beside it.
            R"({"relative_path":"","name":"a)"
            "\xEF\xBF\xBD"
            R"(","name_bytes":"Yf8=",)"
            R"("new_name":"A)"
            "\xEF\xBF\xBD"
            R"(","new_name_bytes":"Qf8="})",
            // The rules give " and \ no place in a new name.
            R"({"relative_path":"","name":"qa\"\\","new_name":"qA”￥"})",
            R"({"relative_path":"","name":"日本","new_name":null})",
        }));
    const Outcome listed = RunCli({"list", "--json", "--bytes", folder_.string()}, scratch_);
    // The size is the single byte that MakeFile writes. The text of the type is not compared: this
    // search stops where it begins, and the next one checks only the attributes.
    EXPECT_NE(listed.out.find(R"({"name":"a.txt","size":"1 B","relative_path":"","type":")"),
              std::string::npos)
        << listed.out;
    EXPECT_NE(listed.out.find(R"(","attributes":"-----"})"), std::string::npos);
}

TEST_F(JsonOutputTest, NullEndsEveryFieldAndEscapesNothing) {
    fs::create_directory(folder_ / "sub");
    std::ofstream(folder_ / "sub" / "a\tb\\c\n") << "x";
    const Outcome outcome =
        RunCli({"preview", "-r0", "--no-folders", "--rule", "upper", folder_.string()}, scratch_);
    EXPECT_EQ(outcome.status, 0) << outcome.err;
    // The s suffix keeps the whole literal; as a plain C string it would end at its first NUL. The
    // three fields are the folder, the old name and the new name. The tab and newline inside the
    // names stay raw, since only a NUL ends a field.
    EXPECT_EQ(outcome.out, "/sub\0a\tb\\c\n\0A\tB￥C\n\0"s);
    const Outcome both = RunCli({"list", "--json", "--null", folder_.string()}, scratch_);
    EXPECT_EQ(both.status, 2);
    EXPECT_EQ(both.err, "velmor-cli: --json and --null do not go together\n");
}

TEST_F(JsonOutputTest, HistoryGivesOneObjectOrOneFieldGroupPerEntry) {
    MakeFile("a.txt");
    MakeFile("b\xff");
    ASSERT_EQ(
        RunCli({"rename", "--rule", "prefix", "--word", "x", folder_.string()}, scratch_).status,
        0);
    const std::string folder = folder_.string();
    const Outcome json = RunCli({"history", "--json"}, scratch_);
    EXPECT_EQ(json.status, 0) << json.err;
    // The output is compared unsorted, so the order of the entries counts here. eGL/ is base64 for
    // the three bytes 78 62 FF and so needs no padding.
    EXPECT_EQ(json.out, R"({"record":1,"folder":")" + folder +
                            R"(","relative_path":"/","old_name":"a.txt","temporary_name":null,)"
                            R"("new_name":"xa.txt"})"
                            "\n"
                            R"({"record":1,"folder":")" +
                            folder +
                            R"(","relative_path":"/","old_name":"b)"
                            "\xEF\xBF\xBD"
                            R"(","old_name_bytes":"Yv8=","temporary_name":null,"new_name":"xb)"
                            "\xEF\xBF\xBD"
                            R"(","new_name_bytes":"eGL/"})"
                            "\n");
    const Outcome null = RunCli({"history", "--null"}, scratch_);
    // The folder comes once, then four fields an entry: path, old name, temporary name, new name.
    // The temporary name, null in JSON, is an empty field here, hence the two NULs in a row. A
    // field holding ! closes the record.
    EXPECT_EQ(null.out, folder + "\0/\0a.txt\0\0xa.txt\0/\0b\xff\0\0xb\xff\0!\0"s);
}

TEST_F(JsonOutputTest, ShiftJisNamesAreDecodedAndKeptAsBytes) {
    velmor::testing::ShiftJisLocale locale;
    ASSERT_TRUE(locale.Made());
    ASSERT_TRUE(locale.Switch());
    // The second byte of this character, 0x5C, is also the ASCII backslash, so code that read the
    // name byte by byte would take it for one.
    MakeFile("\x83\x5c.txt");  // "ソ.txt"
    const Outcome outcome =
        RunCli({"preview", "--json", "--rule", "52", folder_.string()}, scratch_);
    EXPECT_EQ(outcome.status, 0) << outcome.err;
    // The text decodes without loss, yet name_bytes is there: the name on disk is 83 5C 2E 74 78
    // 74, not the UTF-8 that the JSON text holds, and g1wudHh0 gives those bytes back.
    EXPECT_EQ(outcome.out,
              R"({"relative_path":"","name":"ソ.txt","name_bytes":"g1wudHh0","new_name":null})"
              "\n");
}

}  // namespace
