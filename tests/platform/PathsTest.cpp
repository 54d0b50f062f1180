/*
 * Checks the path helpers as pure text functions, with no file system behind them. Tables of edge
 * cases cover splitting, trimming and joining one at a time. The last test ties splitting and
 * joining together by taking paths apart and putting them back.
 */
#include "platform/Paths.h"

#include <string>

#include <gtest/gtest.h>

namespace velmor::platform {
namespace {

TEST(PathsTest, ParentFolderAndLastComponent) {
    struct Case {
        const char* path;
        const char* parent;
        const char* last;
    };
    // Trailing slashes are ignored, so "/a/b/" splits like "/a/b". The parent loses its own
    // trailing slashes but never shrinks below the root: "//a" gives "/", while "//server/share"
    // keeps both leading slashes. A bare name has an empty parent, not ".".
    const Case cases[] = {
        {"", "", ""},
        {"/", "/", ""},
        {"name", "", "name"},
        {"a/b", "a", "b"},
        {"/a/b/", "/a", "b"},
        {"/home/user/file.txt", "/home/user", "file.txt"},
        {"/file.txt", "/", "file.txt"},
        {"//", "/", ""},
        {"//a", "/", "a"},
        {"a//b//", "a", "b"},
        {"//server/share", "//server", "share"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("\"") + c.path + "\"");
        EXPECT_EQ(ParentFolder(c.path), c.parent);
        EXPECT_EQ(LastComponent(c.path), c.last);
    }
}

TEST(PathsTest, WithoutTrailingSlashesKeepsTheRoot) {
    struct Case {
        const char* path;
        const char* expected;
    };
    const Case cases[] = {
        {"", ""}, {"/", "/"}, {"///", "/"}, {"name", "name"}, {"/a/b/", "/a/b"}, {"a//", "a"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("\"") + c.path + "\"");
        EXPECT_EQ(WithoutTrailingSlashes(c.path), c.expected);
    }
}

TEST(PathsTest, JoinPathJoinsWithExactlyOneSlash) {
    struct Case {
        const char* name;
        const char* a;
        const char* b;
        const char* expected;
    };
    // An empty folder adds no slash, as "/a" would turn a relative name into an absolute path.
    const Case cases[] = {
        {"root", "/", "a", "/a"},
        {"folder", "/x", "a", "/x/a"},
        {"folder with slash", "/x/", "a", "/x/a"},
        {"name with slash", "/x", "/a", "/x/a"},
        {"nested", "/x/y", "a/b", "/x/y/a/b"},
        {"relative", "x", "a", "x/a"},
        {"empty folder", "", "a", "a"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(JoinPath(c.a, c.b), c.expected);
    }
}

TEST(PathsTest, ParentAndLastComponentJoinBackToThePath) {
    // Only paths without trailing or doubled slashes can come back unchanged: "/a/b/" would return
    // as "/a/b".
    for (const std::string path : {"name", "a/b", "/a/b", "/x"}) {
        SCOPED_TRACE(path);
        EXPECT_EQ(JoinPath(ParentFolder(path), std::string(LastComponent(path))), path);
    }
}

}  // namespace
}  // namespace velmor::platform
