/*
 * Checks how the regex library is found among folders, how it matches, and what command texts do
 * with it, without it and when it rejects an expression. The load tests call RegexLibrary
 * directly. The command tests build on CommandPathTest: they put a library into regex_, and RunOne
 * then passes it to the pass along with the converted text. regex_ is null by default, so a test
 * that needs expressions must set it before the first run.
 */
#include "engine/RegexLibrary.h"

#include <gtest/gtest.h>

#include "CommandPathSupport.h"
#include "support/Schemes.h"
#include "support/TempFolder.h"
#include "support/WriterlessFifo.h"

namespace velmor::engine {
namespace {

using velmor::testing::CommandPathTest;
using Cells = std::vector<std::string>;

// The function's static is loaded on the first call and then shared, so the tests hold the same
// library object.
std::shared_ptr<const RegexLibrary> BuiltLibrary() {
    static const auto library = RegexLibrary::Load({VELMOR_BREGEXP_DIR});
    return library;
}

TEST(RegexLibraryLoadTest, AbsentUnlessAFolderHoldsAWholeLibrary) {
    velmor::testing::TempFolder empty;
    // Load returns an object even when no folder yields a library, so the calls below need no null
    // check: Match gives false and RunRegexCommand leaves the name alone.
    const auto none = RegexLibrary::Load({empty.Path(), "", "/no/such/folder"});
    EXPECT_FALSE(none->IsLoaded());
    EXPECT_EQ(none->VersionText(), "正規表現 > DLL NotFound");
    EXPECT_FALSE(none->Match("/a/", "a", Scheme::Utf8));
    std::string name = "a.txt";
    none->RunRegexCommand(name, "s/a/b/", Scheme::Utf8);
    EXPECT_EQ(name, "a.txt");

    // A library without all five functions is passed over for the next folder.
    EXPECT_FALSE(RegexLibrary::Load({VELMOR_INCOMPLETE_BREGEXP_DIR})->IsLoaded());
    // The whole library comes last, so the search must get past both an empty folder and an
    // incomplete library to reach it.
    const auto found =
        RegexLibrary::Load({empty.Path(), VELMOR_INCOMPLETE_BREGEXP_DIR, VELMOR_BREGEXP_DIR});
    ASSERT_TRUE(found->IsLoaded());
    const std::string version = found->VersionText();
    EXPECT_TRUE(version.starts_with("正規表現 > ")) << version;
    EXPECT_EQ(version.find("NotFound"), std::string::npos) << version;
}

TEST(RegexLibraryLoadTest, AFifoByTheLibrarysNameIsPassedOverAtOnce) {
    velmor::testing::TempFolder folder;
    const velmor::testing::WriterlessFifo fifo(folder.Path() + "/libbregexp.so");
    std::shared_ptr<const RegexLibrary> regex;
    // Opening a FIFO for reading normally blocks until a writer appears, so a loader that simply
    // opened the name would hang here.
    EXPECT_TRUE(fifo.ReturnsWithoutAWriter([&] {
        regex = RegexLibrary::Load({folder.Path(), VELMOR_BREGEXP_DIR});
    }));
    EXPECT_TRUE(regex->IsLoaded());
}

TEST(RegexLibraryLoadTest, MatchesInEitherScheme) {
    const auto regex = BuiltLibrary();
    ASSERT_TRUE(regex->IsLoaded());
    EXPECT_TRUE(regex->Match("/a.c/", "xabcx", Scheme::Utf8));
    EXPECT_FALSE(regex->Match("/^abc$/", "xabcx", Scheme::Utf8));
    // An expression that does not compile is reported as no match.
    EXPECT_FALSE(regex->Match("/(/", "(", Scheme::Utf8));
    EXPECT_TRUE(regex->Match("m#^写.$#", "写真", Scheme::Utf8));
    // Pattern and subject must be in the same scheme as the argument; the dot has to take 真 as one
    // character, though it is two bytes here and three in UTF-8.
    EXPECT_TRUE(regex->Match(FromUtf8("/^写.$/", Scheme::Cp932), FromUtf8("写真", Scheme::Cp932),
                             Scheme::Cp932));
}

// A suite name of its own, so that the instantiation below covers just these tests.
class RegexCommandTest : public CommandPathTest {};

TEST_P(RegexCommandTest, WithTheLibraryLinesWithSlashesRun) {
    regex_ = BuiltLibrary();
    ASSERT_TRUE(regex_->IsLoaded());
    // A "|" between the slashes belongs to the expression: "s/a|b/x/g|c>d" turns abc.txt into
    // xxc.txt and then xxd.txt. An expression that changes nothing, or does not compile, leaves
    // the cell empty.
    struct Case {
        const char* text;
        const char* name;
        const char* expected;  // "" : the cell stays empty
    } cases[] = {
        {"s/(\\d+)/[$1]/", "IMG_123.jpg", "IMG_[123].jpg"},
        {"s/a|b/x/g|c>d", "abc.txt", "xxd.txt"},
        {"s/\\.JPE?G$/.jpg/i", "写真.Jpeg", "写真.jpg"},
        {"s/あ/い/g", "ああa.txt", "いいa.txt"},
        {"s/a/>/", "a.txt", "＞.txt"},
        {"tr/a-z/A-Z/", "abc.txt", "ABC.TXT"},
        {"y/a-c/A-C/", "abcd", "ABCd"},
        // A match has two slashes, so it holds the rest of the text open and is dropped; the
        // basic rule does not run in its place.
        {"/\\d+/|a>b", "IMG_123.jpg", ""},
        {"s/(/x/", "a(b", ""},
        {"s/z/y/", "abc", ""},
        {"SC(FSN,1,3,1,)|s/ 0+/_/", "a.txt", "a_1.txt"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(RunOne(c.text, c.name), c.expected);
    }
}

TEST_P(RegexCommandTest, WithoutTheLibrarySlashLinesAreReplacementsOrNothing) {
    EXPECT_EQ(RunOne("s/a/b/", "a.txt"), "");
    EXPECT_EQ(RunOne("s/a/b/>c", "a.txt"), "CExchange Format Error");
    // Loading from no folders gives an object that is not loaded, which must act just like the
    // null pointer above.
    regex_ = RegexLibrary::Load({});
    EXPECT_EQ(RunOne("s/a/b/", "a.txt"), "");
    EXPECT_EQ(RunOne("s/a/b/>c", "a.txt"), "CExchange Format Error");
}

TEST_P(RegexCommandTest, FindsTheLineTheLibraryRejectsAndWhy) {
    // The number counts every part between separators from 1, expression or not, so
    // "a>b|tr/a-/b/|s/[/x/" is rejected at 3. With two bad expressions the first is reported.
    struct Case {
        const char* text;
        std::size_t number;  // 0: none is rejected
        const char* line;
        const char* reason;  // a part of the library's message
    } cases[] = {
        {"s/IMG_(/x/", 1, "s/IMG_(/x/", "missing closing parenthesis"},
        {"a>b|tr/a-/b/|s/[/x/", 3, "s/[/x/", "missing terminating ]"},
        {"s/a/$x/|s/(/x/", 1, "s/a/$x/", ""},
        {"s/(a)/x/|a>b", 0, "", ""},
        // Dropped, a macro, a replacement and a text that does not split run no expression.
        {"s/IMG_(/x", 0, "", ""},
        {"IN(W,TOP,()", 0, "", ""},
        {"(>x", 0, "", ""},
        {"s/(/x/|a/b/c/d/", 0, "", ""},
    };
    regex_ = BuiltLibrary();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const Environment environment{scheme(), {}, regex_};
        const auto rejected = FindRejectedCommand(In(c.text), environment);
        ASSERT_EQ(rejected.has_value(), c.number != 0);
        if (rejected) {
            EXPECT_EQ(rejected->number, c.number);
            EXPECT_EQ(Out(rejected->text), c.line);
            EXPECT_NE(rejected->reason.find(c.reason), std::string::npos) << rejected->reason;
            // Searching for an empty reason succeeds on any message, so this is what makes the
            // "$x" case demand one.
            EXPECT_FALSE(rejected->reason.empty());
        }
    }
    EXPECT_FALSE(FindRejectedCommand("s/(/x/", Environment{scheme(), {}, nullptr}));
}

INSTANTIATE_TEST_SUITE_P(Schemes, RegexCommandTest, velmor::testing::kBothSchemes,
                         velmor::testing::SchemeName);

}  // namespace
}  // namespace velmor::engine
