/*
 * Checks how lines of a share list become a path, a user and a password. Single lines go through
 * ParseShareList, and a whole file through ReadShareList, where order and the skipping of other
 * lines matter.
 */
#include "listing/ShareList.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/TempFolder.h"

namespace velmor::listing {
namespace {

TEST(ShareListTest, LinesAndOptions) {
    // After a backslash share a slash starts an option even without a space, so \\srv\pub/ubob
    // yields the user bob. In a slash share the slash is also the separator, so options need a
    // space before them. Option letters work in either case and in either order. Paths come out
    // with forward slashes and no trailing one.
    struct Case {
        const char* name;
        const char* line;
        const char* path;  ///< nullptr: the line does not count
        const char* user;
        const char* password;
    } cases[] = {
        {"backslash share", "\\\\srv\\pub", "//srv/pub", "", ""},
        {"trailing separator and user", "\\\\srv\\pub\\ /Uguest", "//srv/pub", "guest", ""},
        {"options without space", "\\\\srv\\pub/ubob /psecret", "//srv/pub", "bob", "secret"},
        {"slash share", "//srv/pub", "//srv/pub", "", ""},
        {"leading spaces", "  //srv/pub/  /Pkey /Ualice", nullptr, "", ""},
        {"slash share, options after a space", "//srv/pub/ /Pkey /Ualice", "//srv/pub", "alice",
         "key"},
        {"deeper path", "\\\\srv\\pub\\sub dir", "//srv/pub/sub dir", "", ""},
        {"CRLF line", "\\\\srv\\pub\r", "//srv/pub", "", ""},
        {"single backslash", "\\srv\\pub", nullptr, "", ""},
        {"comment", "; \\\\srv\\pub", nullptr, "", ""},
        {"drive letter", "Z:\\pub", nullptr, "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto shares = ParseShareList(c.line);
        if (c.path == nullptr) {
            EXPECT_TRUE(shares.empty());
            continue;
        }
        ASSERT_EQ(shares.size(), 1U);
        EXPECT_EQ(shares[0].path, c.path);
        EXPECT_EQ(shares[0].user, c.user);
        EXPECT_EQ(shares[0].password, c.password);
    }
}

TEST(ShareListTest, FileKeepsLineOrderAndSkipsOtherLines) {
    testing::TempFolder folder;
    const std::string file = folder.MakeFile(
        "_netdrive.txt", 0, "shares of the office\n\\\\nas\\photos\n\n//nas/music /Uguest\n");
    const auto shares = ReadShareList(file);
    ASSERT_EQ(shares.size(), 2U);
    EXPECT_EQ(shares[0].path, "//nas/photos");
    EXPECT_EQ(shares[1].path, "//nas/music");
    EXPECT_EQ(shares[1].user, "guest");
    // A file that is not there gives an empty list, not an error.
    EXPECT_TRUE(ReadShareList(folder.Path() + "/missing.txt").empty());
}

}  // namespace
}  // namespace velmor::listing
