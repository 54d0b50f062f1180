/*
 * Checks the texts shown for a file's size, attributes, time and type. The first tests compare
 * plain functions with fixed tables. The type tests build a small MIME database in a temporary
 * folder and run once for UTF-8 and once for CP932, since a description that the scheme cannot
 * write has to give way to a text made from the extension.
 */
#include "listing/ColumnText.h"

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/Codec.h"
#include "platform/FolderReader.h"
#include "platform/MimeDatabase.h"
#include "support/TempFolder.h"

namespace velmor::listing {
namespace {

using engine::Scheme;

TEST(FormatSizeTest, KilobytesRoundUpAndBytesAreGrouped) {
    struct Case {
        std::uint64_t bytes;
        const char* kilobytes;
        const char* inBytes;
    };
    // Kilobytes are 1024 bytes rounded up: 1,234,567 / 1024 is 1205.6 and shows as 1,206, while 0
    // stays 0. The largest 64-bit value gives exactly 2 to the 54th; adding 1023 before the
    // division would overflow there.
    const Case cases[] = {
        {0, "0 KB", "0 B"},
        {1, "1 KB", "1 B"},
        {999, "1 KB", "999 B"},
        {1024, "1 KB", "1,024 B"},
        {1025, "2 KB", "1,025 B"},
        {1'048'576, "1,024 KB", "1,048,576 B"},
        {1'234'567, "1,206 KB", "1,234,567 B"},
        {4'000'000'000, "3,906,250 KB", "4,000,000,000 B"},
        // Beyond 32 bits the whole size shows, not its low 32 bits.
        {5'000'000'000, "4,882,813 KB", "5,000,000,000 B"},
        {18'446'744'073'709'551'615u, "18,014,398,509,481,984 KB", "18,446,744,073,709,551,615 B"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bytes);
        EXPECT_EQ(FormatSize(c.bytes, false), c.kilobytes);
        EXPECT_EQ(FormatSize(c.bytes, true), c.inBytes);
        // The text in bytes reads back to the exact size; the text in kilobytes cannot, as the
        // rounding has lost the rest.
        EXPECT_EQ(SizeTextValue(c.inBytes), c.bytes);
    }
    // The number is taken as it stands, without its commas and without multiplying by the unit.
    EXPECT_EQ(SizeTextValue("1,206 KB"), 1206u);
    // A number too large for 64 bits stops at the maximum and does not wrap round to a small one.
    EXPECT_EQ(SizeTextValue("99,999,999,999,999,999,999 B"), UINT64_MAX);
    EXPECT_EQ(SizeTextValue(""), 0u);
}

TEST(FormatAttributesTest, OneLetterOrDashPerAttribute) {
    using namespace platform::dos;
    // The letters have fixed places in the order D, R, H, A, S, and a dash holds the place of one
    // that is missing.
    EXPECT_EQ(FormatAttributes(0), "-----");
    EXPECT_EQ(FormatAttributes(kFolder), "D----");
    EXPECT_EQ(FormatAttributes(kReadOnly | kArchive), "-R-A-");
    EXPECT_EQ(FormatAttributes(kHidden | kArchive | kSystem), "--HAS");
    EXPECT_EQ(FormatAttributes(kFolder | kReadOnly | kHidden | kArchive | kSystem), "DRHAS");
}

TEST(FormatModifiedTest, LocalTimeHeldAtTwoSeconds) {
    EXPECT_EQ(FormatModified(LocalDateTime{2009, 5, 19, 8, 7, 42, 2}, false), "2009/05/19 08:07");
    EXPECT_EQ(FormatModified(LocalDateTime{2009, 5, 19, 8, 7, 42, 2}, true), "2009/05/19 08:07:42");
    // A year below 1000 is filled up to four digits, so the columns keep their width.
    EXPECT_EQ(FormatModified(LocalDateTime{980, 12, 1, 23, 59, 58, 0}, true),
              "0980/12/01 23:59:58");
    // 2009-05-18 23:07:43 UTC is 08:07:43 on the 19th in Tokyo, the test's time zone.
    EXPECT_EQ(FormatModifiedSeconds(1242688063, true), "2009/05/19 08:07:42");
    // Without seconds the text is cut at the minute, not rounded.
    EXPECT_EQ(FormatModifiedSeconds(1242688063, false), "2009/05/19 08:07");
}

TEST(NameExtensionTest, FromTheLastDot) {
    // Only the last dot counts, and the dot belongs to the result: a name that starts with its one
    // dot is all extension, and a dot at the end gives a bare dot.
    EXPECT_EQ(NameExtension("a.tar.gz"), ".gz");
    EXPECT_EQ(NameExtension(".bashrc"), ".bashrc");
    EXPECT_EQ(NameExtension("name."), ".");
    EXPECT_EQ(NameExtension("README"), "");
}

class FileTypeNamerTest : public ::testing::TestWithParam<Scheme> {
  protected:
    void SetUp() override {
        // A line is weight, type and glob. The weights are equal, so for a.tar.gz, which fits two
        // globs, the length of the glob has to decide.
        data_.MakeFile("mime/globs2", 0,
                       "50:text/plain:*.txt\n50:image/x-odd:*.odd\n50:application/gzip:*.gz\n"
                       "50:application/x-compressed-tar:*.tar.gz\n");
        data_.MakeFile("mime/application/gzip.xml", 0,
                       "<mime-type type=\"application/gzip\"><comment>Gzip archive</comment>"
                       "</mime-type>\n");
        data_.MakeFile("mime/application/x-compressed-tar.xml", 0,
                       "<mime-type type=\"application/x-compressed-tar\">"
                       "<comment>Tar archive (gzip-compressed)</comment></mime-type>\n");
        // This type has a Japanese description besides the plain one, and the database is opened
        // for "ja"; the gzip types have none and show their plain one.
        data_.MakeFile("mime/text/plain.xml", 0,
                       "<mime-type type=\"text/plain\"><comment>plain text document</comment>"
                       "<comment xml:lang=\"ja\">平文テキスト</comment></mime-type>\n");
        // A description the CP932 scheme cannot write.
        data_.MakeFile("mime/image/x-odd.xml", 0,
                       "<mime-type type=\"image/x-odd\"><comment>odd \u00e9 image</comment>"
                       "</mime-type>\n");
    }
    // Turns an expected text into the scheme of the current run, in which the namer gives its
    // results.
    std::string Text(const char* utf8) const { return engine::FromUtf8(utf8, GetParam()); }

    testing::TempFolder data_;
};

TEST_P(FileTypeNamerTest, DescriptionOrTheExtensionAsAFileType) {
    const auto database =
        std::make_shared<const platform::MimeDatabase>(std::vector{data_.Path()}, "ja");
    FileTypeNamer namer(database, GetParam());
    EXPECT_EQ(namer.FormatFileType("a.txt"), Text("平文テキスト"));
    // The glob *.txt fits regardless of case.
    EXPECT_EQ(namer.FormatFileType("A.TXT"), Text("平文テキスト"));
    EXPECT_EQ(namer.FormatFileType("a.xyz"), Text("XYZ ファイル"));
    // Without an extension the fixed part is left alone, with its leading space.
    EXPECT_EQ(namer.FormatFileType("README"), Text(" ファイル"));
    EXPECT_EQ(namer.FormatFileType("a.tar-Gz1"), Text("TAR-GZ1 ファイル"));
    // The longest glob that matches names the type, whichever name asked first.
    EXPECT_EQ(namer.FormatFileType("b.gz"), "Gzip archive");
    // Both names end in .gz, so a type remembered for that ending alone would give a wrong answer
    // here or for c.gz.
    EXPECT_EQ(namer.FormatFileType("a.tar.gz"), "Tar archive (gzip-compressed)");
    EXPECT_EQ(namer.FormatFileType("c.gz"), "Gzip archive");
    // A type with no description the scheme can write falls back to the extension.
    EXPECT_EQ(namer.FormatFileType("a.odd"),
              GetParam() == Scheme::Utf8 ? "odd \u00e9 image" : Text("ODD ファイル"));
    // Only single-byte letters are upper-cased: "ヂ" is 83 61 in CP932, its trail byte an "a".
    EXPECT_EQ(namer.FormatFileType(Text("x.ヂa")), Text("ヂA ファイル"));

    // A null database is allowed; then even .txt is described by its extension.
    FileTypeNamer withoutDatabase(nullptr, GetParam());
    EXPECT_EQ(withoutDatabase.FormatFileType("a.txt"), Text("TXT ファイル"));
}

INSTANTIATE_TEST_SUITE_P(BothSchemes, FileTypeNamerTest,
                         ::testing::Values(Scheme::Utf8, Scheme::Cp932), [](const auto& test) {
                             return test.param == Scheme::Utf8 ? "Utf8" : "Cp932";
                         });

}  // namespace
}  // namespace velmor::listing
