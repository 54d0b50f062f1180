/*
 * Checks name ordering at three levels: NaturalCompare on two strings, CompareByName on two rows
 * and SortList on a whole vector. Each takes a NameCollator built for one scheme, and the names
 * handed over have to be in that scheme, so tables written in UTF-8 are re-encoded first.
 * Comparison results matter only by their sign. The last test joins the levels by using a stable
 * sort over NaturalCompare as the reference for SortList.
 */
#include "listing/NaturalOrder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "engine/Codec.h"

namespace velmor::listing {
namespace {

using engine::Scheme;

// Reduces a result of any size to -1, 0 or 1, since the tests fix only its direction: -7 gives 0 -
// 1 = -1.
int Sign(int v) {
    return (v > 0) - (v < 0);
}

struct CompareCase {
    const char* name;
    std::string a;  // UTF-8, re-encoded for the scheme under test
    std::string b;
    int expected;  // sign of NaturalCompare(a, b)
};

void CheckTable(const std::vector<CompareCase>& cases, Scheme scheme) {
    const NameCollator collator(scheme);
    for (const CompareCase& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string a = engine::FromUtf8(c.a, scheme);
        const std::string b = engine::FromUtf8(c.b, scheme);
        EXPECT_EQ(Sign(NaturalCompare(a, b, collator)), c.expected);
        // Swapping the arguments must flip the sign, or a sort could get contradictory answers
        // about one pair. An expected 0 stays 0.
        EXPECT_EQ(Sign(NaturalCompare(b, a, collator)), -c.expected);
    }
}

const std::vector<CompareCase> kBothSchemes = {
    {"numbers compare by value", "file2.txt", "file10.txt", -1},
    {"a number inside the name", "a2b", "a10b", -1},
    {"a number that ends a name compares as text", "file10", "file9", -1},
    {"equal values fall back to text", "file01.txt", "file1.txt", -1},
    {"only the first number counts", "v1.10", "v1.2", -1},
    {"a digit against a letter is text", "a1x", "abx", -1},
    {"a run beyond 32 bits makes both runs 0", "x10000000000y", "x9y", -1},
    {"one run beyond 32 bits makes both 0", "x30000000000y", "x20y", 1},
    {"leading zeros still fit", "x0000000000007y", "x10y", -1},
    {"a case difference before the number is text", "a10b", "A2B", -1},
    {"letters ignore case", "apple", "Banana", -1},
    {"case-insensitive ties are broken by bytes", "ABC", "abc", -1},
    {"equal names", "same", "same", 0},
    {"a prefix sorts first", "file", "file.txt", -1},
    {"punctuation before letters", "a.txt", "abc", -1},
    {"full-width letters sort with ASCII ones", "\uff21x", "bx", -1},
    {"numbers after multibyte characters", "\u5199\u771f2.jpg", "\u5199\u771f10.jpg", -1},
    {"a multibyte character whose trail byte is a backslash", "\u30bd2x", "\u30bd10x", -1},
    {"full-width digits are not numbers", "\u30d5\u30a1\u30a4\u30eb\uff12",
     "\u30d5\u30a1\u30a4\u30eb\uff11\uff10", 1},
};

TEST(NaturalCompareTest, Utf8) {
    CheckTable(kBothSchemes, Scheme::Utf8);
}

TEST(NaturalCompareTest, Cp932) {
    CheckTable(kBothSchemes, Scheme::Cp932);
}

TEST(NaturalCompareTest, BytesThatDecodeToNothing) {
    struct Case {
        const char* name;
        Scheme scheme;
        std::string a;
        std::string b;
        int expected;
    };
    // These strings skip FromUtf8 because they are already raw bytes in their scheme. The literals
    // are split after the hex escape because it would otherwise swallow the digits that follow.
    // CP932 trail bytes start at 0x40, so the '2' (0x32) after 0x81 cannot belong to a pair and
    // still counts as a number, giving 2 before 10.
    const std::vector<Case> cases = {
        {"invalid UTF-8 ties in collation, then bytes", Scheme::Utf8, "a\xFF", "a\xFE", 1},
        {"a number after an invalid UTF-8 byte", Scheme::Utf8,
         "\xFF"
         "2x",
         "\xFF"
         "10x",
         -1},
        {"a digit after a stray CP932 lead byte is a digit", Scheme::Cp932,
         "\x81"
         "2x",
         "\x81"
         "10x",
         -1},
        {"an undecodable CP932 pair ties, then bytes", Scheme::Cp932, "a\x85\x40", "a\x86\x40", -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const NameCollator collator(c.scheme);
        EXPECT_EQ(Sign(NaturalCompare(c.a, c.b, collator)), c.expected);
        EXPECT_EQ(Sign(NaturalCompare(c.b, c.a, collator)), -c.expected);
    }
}

// The folder flag reaches the row only through the attributes string, where a leading D marks a
// folder.
FileEntry Row(std::string name, bool folder, std::string relativePath = "") {
    FileEntry row;
    row.name = std::move(name);
    row.relativePath = std::move(relativePath);
    row.attributes = folder ? "D----" : "-----";
    return row;
}

// The path is included so that rows with equal names can be told apart when the order is checked.
// With an empty path the result is just a slash and the name.
std::vector<std::string> Names(const std::vector<FileEntry>& rows) {
    std::vector<std::string> names;
    for (const FileEntry& row : rows) {
        names.push_back(row.relativePath + "/" + row.name);
    }
    return names;
}

TEST(SortListByNameTest, FoldersFirstThenNaturalOrder) {
    for (Scheme scheme : {Scheme::Utf8, Scheme::Cp932}) {
        SCOPED_TRACE(scheme == Scheme::Utf8 ? "UTF-8" : "CP932");
        const NameCollator collator(scheme);
        std::vector<FileEntry> rows = {
            Row("file9", false),      Row("b.txt", false), Row("Zeta", true),
            Row("file10.txt", false), Row("abc", false),   Row("A", true),
            Row("file2.txt", false),  Row("ABC", false),   Row("beta", true),
            Row("file10", false),     Row("a.txt", false),
        };
        // The 1 asks for ascending order. Zeta would follow a.txt by name alone, but folders form
        // their own group in front. ABC and abc tie when case is ignored, so their bytes put the
        // capitals first.
        SortList(rows, 1, collator);
        EXPECT_EQ(Names(rows), (std::vector<std::string>{"/A", "/beta", "/Zeta", "/a.txt", "/ABC",
                                                         "/abc", "/b.txt", "/file2.txt", "/file10",
                                                         "/file10.txt", "/file9"}));
    }
}

TEST(SortListByNameTest, EqualNamesKeepTheirScanOrder) {
    // Enough rows that the sort cannot get by with an insertion sort.
    const NameCollator collator(Scheme::Utf8);
    std::vector<FileEntry> rows;
    std::vector<std::string> expected = {"/b/a.txt"};
    // The 24 equal names are added with paths running from /z down to /c, so a sort that used the
    // path to break ties would reverse them and fail.
    for (char folder = 'z'; folder >= 'c'; --folder) {
        const std::string relativePath = std::string("/") + folder;
        rows.push_back(Row("x.txt", false, relativePath));
        expected.push_back(relativePath + "/x.txt");
    }
    // Added last but expected first, so leaving the rows untouched cannot pass either.
    rows.push_back(Row("a.txt", false, "/b"));
    SortList(rows, 1, collator);
    EXPECT_EQ(Names(rows), expected);
}

TEST(SortListByNameTest, AgreesWithCompareByName) {
    const NameCollator collator(Scheme::Utf8);
    std::vector<FileEntry> rows = {Row("img12.png", false), Row("Img3.png", false),
                                   Row("img3.png", false),  Row("docs", true),
                                   Row("img1.png", false),  Row("\xC3\xA9t\xC3\xA9", false)};
    SortList(rows, 1, collator);
    // Writing i + 1 < size, not i < size - 1, avoids unsigned wraparound if the vector is ever
    // empty.
    for (std::size_t i = 0; i + 1 < rows.size(); ++i) {
        SCOPED_TRACE(rows[i].name);
        // Strictly less, because no two rows here are equal: even Img3.png and img3.png are
        // separated by their bytes.
        EXPECT_LT(CompareByName(rows[i], rows[i + 1], collator), 0);
    }
}

// Sorting by name, either way, gives the order a plain stable sort with the pairwise comparison
// gives, on names that share stems and numbers in the ways that decide early or late.
TEST(SortListByNameTest, SameOrderAsThePairwiseComparison) {
    const std::vector<std::pair<std::string, bool>> names = {
        {"IMG_0010.jpg", false},
        {"img_2.jpg", false},
        {"IMG_0002.jpg", false},
        {"IMG_10.jpg", false},
        {"IMG_2.jpg", false},
        {"IMG_0010.jpg", false},
        {"IMG_10", false},
        {"IMG_9", false},
        {"IMG_", false},
        {"IMG_x10000000000y", false},
        {"IMG_x9y", false},
        {"IMG_x20y", false},
        {"IMG_30000000000.jpg", false},
        {"IMG_20.jpg", false},
        {"IMG_9.jpg", false},
        {"IMG_3.jpg", true},
        {"IMG_12.jpg", true},
        {"12", false},
        {"3a", false},
        {"03a", false},
        {"\u5199\u771f10.jpg", false},
        {"\u5199\u771f2.jpg", false},
        {"\u30bd10x", false},
        {"\u30bd2x", false},
        {"\u30bd2X", false},
        {"\uff21x2.jpg", false},
        {"ax10.jpg", false},
        {"", false},
        {"a1b2", false},
        {"A1b10", false},
        {"a1B3", false},
    };
    for (Scheme scheme : {Scheme::Utf8, Scheme::Cp932}) {
        const NameCollator collator(scheme);
        std::vector<FileEntry> rows;
        for (const auto& [name, folder] : names) {
            rows.push_back(Row(engine::FromUtf8(name, scheme), folder));
        }
        for (int sign : {1, -1}) {
            SCOPED_TRACE((scheme == Scheme::Utf8 ? "UTF-8, " : "CP932, ") + std::to_string(sign));
            std::vector<FileEntry> expected = rows;
            std::stable_sort(expected.begin(), expected.end(),
                             [&](const FileEntry& a, const FileEntry& b) {
                                 // The folder test is left out of the sign, so folders stay in
                                 // front in descending order too.
                                 if (a.IsFolder() != b.IsFolder()) {
                                     return a.IsFolder();
                                 }
                                 // Only the name comparison is reversed. For the folders
                                 // IMG_12.jpg and IMG_3.jpg it is positive, so a sign of -1 puts
                                 // 12 first. Equal names give 0 with either sign and keep their
                                 // input order, which reversing a finished ascending list would
                                 // not do.
                                 return sign * NaturalCompare(a.name, b.name, collator) < 0;
                             });
            // Starts again from the unsorted rows, as the reference did; ties depend on input
            // order, so both sorts need the same one.
            std::vector<FileEntry> sorted = rows;
            SortList(sorted, sign, collator);
            EXPECT_EQ(Names(sorted), Names(expected));
        }
    }
}

}  // namespace
}  // namespace velmor::listing
