/*
 * Checks where a caret rule puts the caret in a file name, running one table of cases under each
 * scheme of the suite. Expected results are written as the text left of the caret, so the table
 * needs no byte offsets. LeftOfCaret encodes the name and the word, gets a byte position from
 * CaretBytes, lets CaretCut settle the cut and decodes the prefix for comparison.
 */
#include "engine/CaretPlace.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/Codec.h"
#include "support/Schemes.h"

namespace velmor::engine {
namespace {

// The defaults let a case give just the values it is about. A pixel case must still spell out word
// and count, because pixels comes last.
CaretRule Rule(CaretMode mode, std::string word = "", int count = 1, int pixels = 0) {
    return {mode, std::move(word), count, pixels};
}

class CaretPlaceTest : public ::testing::TestWithParam<Scheme> {};

// The text left of the caret, in UTF-8, for a name and a rule given in UTF-8.
std::string LeftOfCaret(const std::string& utf8Name, CaretRule rule, Scheme scheme) {
    const std::string name = FromUtf8(utf8Name, scheme);
    // The word has to be in the name's encoding, or the bytes of 旅行 would not match inside a CP932
    // name.
    rule.word = FromUtf8(rule.word, scheme);
    // Ten pixels a byte: a prefix's width tells how many bytes it holds.
    const PrefixWidth width = [](std::string_view prefix) {
        return static_cast<int>(prefix.size()) * 10;
    };
    // The two calls together must yield whole characters: a count of 1 in 日本語.txt gives 日 in both
    // schemes, as a caret inside a character moves to its end.
    const int bytes = CaretBytes(name, rule, scheme, width);
    return ToDisplayUtf8(name.substr(0, CaretCut(name, bytes, scheme)), scheme);
}

// At ten pixels a byte, 25 gives "ph" because "pho" would need 30. A position of 15 falls inside
// 日, which is 20 wide in CP932 and 30 in UTF-8, yet takes the whole character. A position past the
// stem stops after the dot.
TEST_P(CaretPlaceTest, EachModePutsTheCaretWhereItSays) {
    const Scheme scheme = GetParam();
    const bool cp932 = scheme == Scheme::Cp932;
    struct Case {
        const char* name;
        std::string fileName;
        CaretRule rule;
        std::string left;
    } cases[] = {
        {"start", "photo.jpg", Rule(CaretMode::Start), ""},
        {"stem end", "photo.jpg", Rule(CaretMode::StemEnd), "photo"},
        {"stem end, double-byte stem", "写真.jpg", Rule(CaretMode::StemEnd), "写真"},
        {"stem end without a dot", "README", Rule(CaretMode::StemEnd), ""},
        {"stem end, last dot", "a.tar.gz", Rule(CaretMode::StemEnd), "a.tar"},
        {"word", "2009_trip.jpg", Rule(CaretMode::BeforeWord, "_"), "2009"},
        {"word missing", "trip.jpg", Rule(CaretMode::BeforeWord, "_"), ""},
        {"double-byte word", "写真_旅行.jpg", Rule(CaretMode::BeforeWord, "旅行"), "写真_"},
        {"word only in the extension", "trip.a_b", Rule(CaretMode::BeforeWord, "_"), ""},
        // Three bytes cover two double-byte characters of CP932, one of UTF-8.
        {"byte count", "日本語.txt", Rule(CaretMode::ByteCount, "", 3), cp932 ? "日本" : "日"},
        {"byte count inside a character", "日本語.txt", Rule(CaretMode::ByteCount, "", 1), "日"},
        {"byte count past the name", "ab", Rule(CaretMode::ByteCount, "", 255), "ab"},
        {"first space", "a b c.txt", Rule(CaretMode::FirstSpace), "a"},
        {"last space", "a b c.txt", Rule(CaretMode::LastSpace), "a b"},
        {"space after double-byte text", "写真 旅行 京都.jpg", Rule(CaretMode::LastSpace),
         "写真 旅行"},
        {"full-width space is no space", "写真　旅行.jpg", Rule(CaretMode::FirstSpace), ""},
        {"space only in the extension", "ab.c d", Rule(CaretMode::FirstSpace), ""},
        {"no space", "abc.txt", Rule(CaretMode::LastSpace), ""},
        {"remembered at the start", "photo.jpg", Rule(CaretMode::Remembered, "", 1, 0), ""},
        {"remembered inside the stem", "photo.jpg", Rule(CaretMode::Remembered, "", 1, 25), "ph"},
        {"remembered past the stem", "photo.jpg", Rule(CaretMode::Remembered, "", 1, 999),
         "photo."},
        {"remembered on a double-byte stem", "日本.txt", Rule(CaretMode::Remembered, "", 1, 15),
         "日"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(LeftOfCaret(c.fileName, c.rule, scheme), c.left);
    }
}

INSTANTIATE_TEST_SUITE_P(Schemes, CaretPlaceTest, testing::kBothSchemes, testing::SchemeName);

}  // namespace
}  // namespace velmor::engine
