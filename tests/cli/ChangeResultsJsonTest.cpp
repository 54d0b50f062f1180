// --json on the commands that change files: one object a line per entry with what became of it,
// and nothing else on standard output.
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

// U+FFFD, which stands in the JSON text for the byte 0xFF of "b\xff".
constexpr const char* kReplacement = "\xEF\xBF\xBD";

class ChangeResultsJsonTest : public ::testing::Test {
  protected:
    void SetUp() override {
        fs::create_directories(folder_);
        setenv("VELMOR_HOME", (scratch_ / "home").c_str(), 1);
        for (const char* name : {"a.txt", "b\xff", "c.txt"}) {
            std::ofstream(folder_ / name) << "x";
        }
    }
    void TearDown() override { unsetenv("VELMOR_HOME"); }

    // The start of every object: the listed folder and the relative path of its top.
    std::string Start() const {
        return R"({"folder":")" + folder_.string() + R"(","relative_path":"",)";
    }
    // A rename's or an undo's object for old -> new (b: the name that is not UTF-8).
    std::string Renamed(const std::string& oldName, const std::string& newName,
                        const std::string& rest) const {
        return Start() + R"("old_name":")" + oldName + R"(","temporary_name":null,"new_name":")" +
               newName + "\"," + rest + "}\n";
    }

    velmor::testing::TempFolder temp_;
    fs::path scratch_{temp_.Path()};
    fs::path folder_{scratch_ / "files"};
};

TEST_F(ChangeResultsJsonTest, RenameAndUndoGiveEachEntryItsOutcome) {
    if (!velmor::testing::CanStrace()) {
        GTEST_SKIP() << "strace is not installed, or may not trace here";
    }
    // The second rename in the folder (that of "b\xff", in name order) fails as on a full disk.
    const Outcome renamed =
        RunCli({"rename", "--json", "--rule", "prefix", "--word", "x", folder_.string()}, scratch_,
               {.input = "",
                .under = {"strace", "-f", "-o", "/dev/null", "-P", folder_.string(), "-e",
                          "trace=renameat2", "-e", "inject=renameat2:error=ENOSPC:when=2"}});
    EXPECT_EQ(renamed.status, 1) << renamed.err;
    const std::string b = std::string("b") + kReplacement;
    const std::string xb = std::string("xb") + kReplacement;
    EXPECT_EQ(
        renamed.out,
        Renamed("a.txt", "xa.txt", R"("status":"renamed","error":null)") + Start() +
            R"("old_name":")" + b +
            R"(","old_name_bytes":"Yv8=","temporary_name":null,"new_name":")" + xb +
            R"(","new_name_bytes":"eGL/","status":"failed","error":"No space left on device"})"
            "\n" +
            Renamed("c.txt", "xc.txt", R"("status":"renamed","error":null)"));
    // The status line and the messages keep to standard error.
    EXPECT_NE(renamed.err.find("3 / 3"), std::string::npos) << renamed.err;
    EXPECT_NE(renamed.err.find("velmor-cli: rename: 1 entry not renamed\n"), std::string::npos);

    // One entry gone since: the undo restores the other and says why not that one.
    fs::remove(folder_ / "xc.txt");
    const Outcome undone = RunCli({"undo", "--json", "--yes"}, scratch_);
    EXPECT_EQ(undone.status, 1) << undone.err;
    EXPECT_EQ(undone.out, Renamed("a.txt", "xa.txt", R"("status":"restored","error":null)") +
                              Renamed("c.txt", "xc.txt",
                                      R"("status":"failed","error":"No such file or directory")"));
    EXPECT_NE(undone.err.find(folder_.string() + "\n"), std::string::npos) << undone.err;
    EXPECT_TRUE(fs::exists(folder_ / "a.txt"));
}

TEST_F(ChangeResultsJsonTest, StampAndAttribGiveWhatEachEntryShowsNow) {
    fs::permissions(folder_ / "c.txt", fs::perms::owner_write, fs::perm_options::remove);
    const Outcome stamped = RunCli(
        {"stamp", "--json", "--time", "2020/01/02 03:04", "--step", "0:1:0", folder_.string()},
        scratch_);
    EXPECT_EQ(stamped.status, 1) << stamped.err;
    const std::string b = std::string("b") + kReplacement;
    EXPECT_EQ(
        stamped.out,
        Start() +
            R"("name":"a.txt","modified":"2020/01/02 03:04","status":"stamped","error":null})"
            "\n" +
            Start() + R"("name":")" + b +
            R"(","name_bytes":"Yv8=","modified":"2020/01/02 03:05","status":"stamped","error":null})"
            "\n" +
            Start() +
            R"("name":"c.txt","modified":null,"status":"failed","error":"Permission denied"})"
            "\n");

    // Read-only is a permission, which a symbolic link does not have of its own.
    fs::permissions(folder_ / "c.txt", fs::perms::owner_write, fs::perm_options::add);
    fs::remove(folder_ / "a.txt");
    fs::create_symlink("c.txt", folder_ / "l");
    const Outcome changed =
        RunCli({"attrib", "--json", "--readonly", "on", folder_.string()}, scratch_);
    EXPECT_EQ(changed.status, 1) << changed.err;
    EXPECT_EQ(
        changed.out,
        Start() + R"("name":")" + b +
            R"(","name_bytes":"Yv8=","attributes":"-R---","status":"changed","error":null})"
            "\n" +
            Start() +
            R"("name":"c.txt","attributes":"-R---","status":"changed","error":null})"
            "\n" +
            Start() +
            R"("name":"l","attributes":null,"status":"failed","error":"Operation not supported"})"
            "\n");
    EXPECT_NE(changed.err.find("2 個の属性変更に成功しました"), std::string::npos) << changed.err;
}

TEST_F(ChangeResultsJsonTest, ADryRunTakesTheFormatsOfPreview) {
    const std::vector<std::string> rule = {"--rule", "upper", folder_.string()};
    for (const char* format : {"--json", "--null"}) {
        SCOPED_TRACE(format);
        std::vector<std::string> preview = {"preview", format};
        std::vector<std::string> dryRun = {"rename", "-n", format};
        preview.insert(preview.end(), rule.begin(), rule.end());
        dryRun.insert(dryRun.end(), rule.begin(), rule.end());
        const Outcome shown = RunCli(dryRun, scratch_);
        EXPECT_EQ(shown.status, 0) << shown.err;
        EXPECT_EQ(shown.out, RunCli(preview, scratch_).out);
    }
    // Nothing but a dry run writes fields: a real one says what it did in JSON or in words.
    const Outcome refused =
        RunCli({"rename", "--null", "--rule", "upper", folder_.string()}, scratch_);
    EXPECT_EQ(refused.status, 2);
    EXPECT_EQ(refused.err, "velmor-cli: rename: --null goes only with --dry-run\n");
    EXPECT_TRUE(fs::exists(folder_ / "a.txt"));
}

}  // namespace
