// File URLs made from and read back into the bytes of a path.
#include "app/QtText.h"

#include <gtest/gtest.h>

#include <QUrl>
#include <string>

namespace velmor::app {
namespace {

TEST(FileUrlTest, ThePathsBytesGoThereAndBack) {
    const struct {
        const char* name;
        std::string path;
    } cases[] = {
        {"plain", "/tmp/a.txt"},
        {"characters a URL reserves", "/tmp/a b#c?d%e;f=g'h:@!"},
        {"text", "/tmp/写真/café"},
        {"bytes that are no text", "/tmp/caf\xE9/\x82\xA0"},
        {"root", "/"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QUrl url = FileUrl(c.path);
        EXPECT_TRUE(url.isLocalFile());
        EXPECT_EQ(LocalPathOf(url), c.path);
        // What a file manager receives; for text the same as Qt's own file URL.
        if (ToBytes(ToQString(c.path)) == c.path) {
            EXPECT_EQ(url.toEncoded().toStdString(),
                      QUrl::fromLocalFile(ToQString(c.path)).toEncoded().toStdString());
        }
    }
}

TEST(FileUrlTest, DroppedUrlsGiveTheirBytes) {
    const struct {
        const char* name;
        const char* url;
        std::optional<std::string> path;
    } cases[] = {
        {"percent-encoded bytes", "file:///tmp/caf%E9/x.txt", "/tmp/caf\xE9/x.txt"},
        {"encoded text", "file:///tmp/%E5%86%99%E7%9C%9F", "/tmp/写真"},
        {"another host", "file://srv/share/x", "//srv/share/x"},
        {"not a file", "https://example.com/x", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(LocalPathOf(QUrl::fromEncoded(c.url)), c.path);
    }
}

}  // namespace
}  // namespace velmor::app
