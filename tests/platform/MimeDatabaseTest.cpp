/*
 * Checks how MimeDatabase finds the type of a file name and the description of a type in
 * shared-mime-info data. SetUp writes two small data folders, and Database() builds a database
 * over them for one language. The name test runs a table of file names against the globs2 lists,
 * while the description test reads the XML files of single types. Whatever can't be found is
 * expected as an empty string.
 */
#include "platform/MimeDatabase.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/TempFolder.h"

namespace velmor::platform {
namespace {

// Two data folders: the user's, which overrides, and the system's.
class MimeDatabaseTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // __NOGLOBS__ discards the globs that folders of lower rank give the same type, so
        // text/x-dropped loses the system's *.drop.
        user_.MakeFile("mime/globs2", 0,
                       "# user\n"
                       "50:application/x-user-own:*.mine\n"
                       "0:text/x-dropped:__NOGLOBS__\n");
        // A line reads weight:type:glob, with an optional cs flag for a case-sensitive glob. The
        // last line lacks these fields and must not keep the others from being used.
        system_.MakeFile("mime/globs2", 0,
                         "# generated\n"
                         "80:application/x-heavy:*.dat\n"
                         "50:application/x-light:*.dat\n"
                         "50:text/x-c++src:*.C:cs\n"
                         "50:text/x-csrc:*.c\n"
                         "50:text/plain:*.txt\n"
                         "50:application/x-compressed-tar:*.tar.gz\n"
                         "50:application/gzip:*.gz\n"
                         "60:application/x-light-long:*.old.dat\n"
                         "50:text/x-makefile:makefile\n"
                         "50:text/x-dropped:*.drop\n"
                         "50:application/x-user-own:*.system-own\n"
                         "broken line\n");
        // Covers an entity, a numeric character reference, both kinds of quotes and a trailing
        // space, which the expected text no longer has.
        system_.MakeFile(
            "mime/text/plain.xml", 0,
            "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
            "<mime-type xmlns=\"http://www.freedesktop.org/standards/shared-mime-info\""
            " type=\"text/plain\">\n"
            "  <comment>plain text &amp; more</comment>\n"
            "  <comment xml:lang=\"ja\">平文テキスト </comment>\n"
            "  <comment xml:lang='de'>Text&#x2010;Dokument</comment>\n"
            "</mime-type>\n");
        system_.MakeFile("mime/text/x-csrc.xml", 0,
                         "<mime-type type=\"text/x-csrc\"><comment xml:lang=\"fr\">source C"
                         "</comment></mime-type>\n");
    }

    // The order is the precedence, the user's folder first. The last folder doesn't exist and must
    // be passed over.
    MimeDatabase Database(const std::string& language) const {
        return MimeDatabase({user_.Path(), system_.Path(), "/no/such/folder"}, language);
    }

    testing::TempFolder user_;
    testing::TempFolder system_;
};

TEST_F(MimeDatabaseTest, FindsTheTypeOfAName) {
    const MimeDatabase database = Database("");
    struct Case {
        const char* name;
        const char* fileName;
        const char* expected;
    };
    // a.C fits *.C and, with case ignored, *.c at equal weight and length, so the case-sensitive
    // match must win. a.old.dat fits *.old.dat at 60 and *.dat at 80, so the shorter glob wins by
    // weight.
    const Case cases[] = {
        {"simple", "a.txt", "text/plain"},
        {"case is ignored", "A.TXT", "text/plain"},
        {"the heavier glob wins", "a.dat", "application/x-heavy"},
        {"a case-sensitive glob", "a.C", "text/x-c++src"},
        {"its lower-case neighbour", "a.c", "text/x-csrc"},
        {"of equal weights the longer glob wins", "a.tar.gz", "application/x-compressed-tar"},
        {"the longer glob in capitals", "A.TAR.GZ", "application/x-compressed-tar"},
        {"the shorter alone", "a.gz", "application/gzip"},
        {"the longer glob wins only where it matches", "a.tar.x.gz", "application/gzip"},
        {"weight goes before length", "a.old.dat", "application/x-heavy"},
        {"a name that is the glob's suffix", ".txt", "text/plain"},
        {"globs without a star are no suffixes", "makefile", ""},
        {"a type of the user's folder", "a.mine", "application/x-user-own"},
        {"globs the user's folder drops", "a.drop", ""},
        {"unknown", "a.xyz", ""},
        {"no extension", "README", ""},
        {"a trailing dot", "a.", ""},
        {"empty", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(database.TypeOfName(c.fileName), c.expected);
    }
}

TEST_F(MimeDatabaseTest, DescribesATypeInTheLanguageOrByDefault) {
    EXPECT_EQ(Database("").Description("text/plain"), "plain text & more");
    EXPECT_EQ(Database("ja").Description("text/plain"), "平文テキスト");
    EXPECT_EQ(Database("de").Description("text/plain"), "Text\u2010Dokument");
    EXPECT_EQ(Database("ja").Description("text/x-csrc"), "");  // no default comment
    EXPECT_EQ(Database("").Description("application/x-heavy"), "");
    // A type's file is found by its name, as mime/text/plain.xml is, so a name with .. steps must
    // give nothing.
    EXPECT_EQ(Database("").Description("../../etc/passwd"), "");
    EXPECT_EQ(Database("").Description(""), "");
}

// Even with no folder to read, construction must succeed.
TEST(MimeDatabaseAbsentTest, KnowsNothing) {
    const MimeDatabase database({"/no/such/folder"}, "ja");
    EXPECT_EQ(database.TypeOfName("a.txt"), "");
    EXPECT_EQ(database.Description("text/plain"), "");
}

}  // namespace
}  // namespace velmor::platform
