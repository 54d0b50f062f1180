/*
 * Exercises name filtering in two layers. WildcardMatch is called directly with a pattern and a
 * text in the same scheme, while a NameFilter is built from an active flag, a filter text, a
 * scheme and a library pointer that may be null, settles on a mode and then answers Passes for one
 * name at a time. The NameFilter tests share the library held by Loaded and assert that it loaded
 * before they build an expression filter.
 */
#include "listing/NameFilter.h"

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/Codec.h"
#include "engine/RegexLibrary.h"

namespace velmor::listing {
namespace {

using engine::Scheme;

TEST(WildcardMatchTest, StarsQuestionMarksAndCase) {
    struct Case {
        const char* name;
        const char* pattern;  // UTF-8, re-encoded for each scheme
        const char* text;
        bool expected;
    };
    const Case cases[] = {
        {"literal", "abc", "abc", true},
        {"whole name only", "abc", "abcd", false},
        {"star matches none", "*abc*", "abc", true},
        {"star inside", "*txt*", "txt_notes.doc", true},
        {"case ignored", "*txt*", "a.TXT", true},
        {"no match", "*txt*", "a.doc", false},
        {"question mark is one character", "a?c", "abc", true},
        {"question mark needs a character", "a?c", "ac", false},
        {"question mark takes a whole multibyte character", "?.jpg", "写.jpg", true},
        {"question mark takes one of two", "?.jpg", "写真.jpg", false},
        {"backtracking", "*Velmor??01*txt*", "my_velmorAB01.old.txt.bak", true},
        {"backtracking fails", "*a*b*c*", "acb", false},
        {"full-width letters ignore case", "*ＡＢ*", "xａｂx", true},
        {"non-ASCII letters ignore case", "*É*", "café", true},
        {"only stars", "**", "", true},
    };
    // Running the same rows in both schemes shows that matching steps by character, not by byte: 写
    // takes three bytes in UTF-8 and two in CP932, yet one question mark has to cover it in both.
    for (Scheme scheme : {Scheme::Utf8, Scheme::Cp932}) {
        for (const Case& c : cases) {
            // The row is picked out by its name text, so renaming it in the table means changing
            // this string too.
            if (scheme == Scheme::Cp932 && std::string(c.name) == "non-ASCII letters ignore case") {
                continue;  // CP932 has no É
            }
            SCOPED_TRACE(std::string(c.name) + (scheme == Scheme::Utf8 ? " UTF-8" : " CP932"));
            EXPECT_EQ(WildcardMatch(engine::FromUtf8(c.pattern, scheme),
                                    engine::FromUtf8(c.text, scheme), scheme),
                      c.expected);
        }
    }
    // Bytes that decode to nothing match only themselves, one character each.
    EXPECT_TRUE(WildcardMatch("*\xE9*", "caf\xE9.txt", Scheme::Utf8));
    // In Latin-1 these two bytes would be É and é. Case folding must not reach bytes that fail to
    // decode, so they stay different here.
    EXPECT_FALSE(WildcardMatch("*\xC9*", "caf\xE9.txt", Scheme::Utf8));
    EXPECT_TRUE(WildcardMatch("caf?.txt", "caf\xE9.txt", Scheme::Utf8));
}

// The library this tree builds; it must load, or the expression cases would test nothing.
const engine::RegexLibrary& Loaded() {
    // A function-local static loads the library once, on the first call, and the reference
    // returned stays valid for the later tests.
    static const auto library = engine::RegexLibrary::Load({VELMOR_BREGEXP_DIR});
    return *library;
}

TEST(NameFilterTest, ModeFollowsTheTextAndTheLibrary) {
    const engine::RegexLibrary absent;
    ASSERT_TRUE(Loaded().IsLoaded()) << "libbregexp.so in " VELMOR_BREGEXP_DIR;
    const engine::RegexLibrary* loaded = &Loaded();
    struct Case {
        const char* name;
        bool active;
        const char* text;
        const engine::RegexLibrary* regex;
        NameFilter::Mode expected;
    };
    const Case cases[] = {
        {"inactive", false, "txt", loaded, NameFilter::Mode::All},
        {"inactive expression", false, "/^a/", loaded, NameFilter::Mode::All},
        {"empty text", true, "", loaded, NameFilter::Mode::All},
        {"wildcard", true, "txt", loaded, NameFilter::Mode::Wildcard},
        {"expression", true, "/^a/", loaded, NameFilter::Mode::Expression},
        {"expression without the library", true, "/^a/", &absent, NameFilter::Mode::All},
        {"expression with no library at all", true, "/^a/", nullptr, NameFilter::Mode::All},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const NameFilter filter(c.active, c.text, Scheme::Utf8, c.regex);
        EXPECT_EQ(filter.FilterMode(), c.expected);
        // The name lacks "txt", so a row that wrongly ended up as a wildcard would reject it.
        if (c.expected == NameFilter::Mode::All) {
            EXPECT_TRUE(filter.Passes("anything.doc"));
        }
    }
}

TEST(NameFilterTest, ExpressionsAndWildcardsPickNames) {
    // The text has no stars, yet it is found anywhere in a name, whereas WildcardMatch alone must
    // cover the whole text. No library is needed for this mode.
    const NameFilter wildcard(true, "txt", Scheme::Utf8, nullptr);
    EXPECT_TRUE(wildcard.Passes("a.TXT"));
    EXPECT_TRUE(wildcard.Passes("txt_notes.doc"));
    EXPECT_FALSE(wildcard.Passes("a.doc"));
    ASSERT_TRUE(Loaded().IsLoaded()) << "libbregexp.so in " VELMOR_BREGEXP_DIR;

    // After C++ unescaping the expression is /^img\d+\.jpg$/i: the trailing i lets IMG12.jpg
    // through, and the $ stops img12.jpg.bak.
    const NameFilter expression(true, "/^img\\d+\\.jpg$/i", Scheme::Utf8, &Loaded());
    EXPECT_TRUE(expression.Passes("IMG12.jpg"));
    EXPECT_FALSE(expression.Passes("img12.jpg.bak"));
    // An expression the library rejects matches nothing.
    const NameFilter invalid(true, "/(/", Scheme::Utf8, &Loaded());
    // A rejected expression keeps its mode and hides names, unlike an absent library, which
    // switches to All and shows them.
    EXPECT_EQ(invalid.FilterMode(), NameFilter::Mode::Expression);
    EXPECT_FALSE(invalid.Passes("("));
    EXPECT_FALSE(invalid.Passes("anything"));
}

}  // namespace
}  // namespace velmor::listing
