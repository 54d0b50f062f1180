// The call contract beyond what Perl can judge: rejected commands and their messages, the
// handle and buffer rules, bounded time on hostile patterns and huge targets, the cache, and
// the version text.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "bregexp/LibraryCalls.h"

namespace velmor::testing {
namespace {

// Calls the library with literal commands and checks the returned number, the record, the output
// and the message against values written out here. Most tests go through CallLibrary, which starts
// with a null record and releases it, so they compare plain strings; the tests about guard bytes
// and pointers call the C functions directly and handle the record themselves. In the tables a
// negative result is a rejected command, 0 means nothing matched, and a positive one marks the
// match or counts the changes. Order matters in the cache tests, where earlier commands decide
// what a later call finds.
TEST(BregexpRejects, MalformedCommandsWithAShortReason) {
    struct Case {
        const char* name;
        Op op;
        std::string command;
    };
    const Case cases[] = {
        {"empty substitution", Op::Subst, ""},
        {"empty match", Op::Match, ""},
        {"unbalanced parenthesis", Op::Match, "/(a/"},
        {"unknown substitution flag", Op::Subst, "s/a/b/q"},
        {"evaluation flag", Op::Match, "/a/e"},
        {"unknown transliteration flag", Op::Trans, "tr/a/b/g"},
        {"s alone", Op::Subst, "s"},
        {"tr alone", Op::Trans, "tr"},
        {"m alone", Op::Match, "m"},
        {"letter as delimiter", Op::Subst, "sxaxbx"},
        {"backslash as delimiter", Op::Match, "m\\a\\"},
        {"pattern not closed", Op::Match, "/abc"},
        {"missing last delimiter", Op::Subst, "s/a/b"},
        {"missing second bracketed part", Op::Subst, "s{a}"},
        {"transliteration missing its last delimiter", Op::Trans, "tr/a/b"},
        {"unknown escape in the replacement", Op::Subst, "s/a/\\q/"},
        {"NUL escape in the replacement", Op::Subst, "s/a/\\0/"},
        {"quotemeta escape", Op::Subst, "s/a/\\Qb/"},
        {"bad hex escape", Op::Subst, "s/a/\\x{zz}/"},
        {"unknown escape in the pattern", Op::Match, "/\\i/"},
        {"unknown escape in a list", Op::Trans, "tr/\\q/x/"},
        {"bare dollar", Op::Subst, "s/a/$/"},
        {"variable", Op::Subst, "s/a/$x/"},
        {"braced name", Op::Subst, "s/a/${x}/"},
        {"group zero", Op::Subst, "s/a/$0/"},
        {"substitution through BMatch", Op::Match, "s/a/b/"},
        {"match through BSubst", Op::Subst, "/a/"},
        {"substitution through BTrans", Op::Trans, "s/a/b/"},
        {"invalid UTF-8 in the pattern", Op::Match, "/\xFF/"},
        {"message longer than the buffer", Op::Match, "/a\\g/"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const CallResult call = CallLibrary(c.op, c.command, "abc");
        EXPECT_LT(call.result, 0);
        // A rejected command leaves the handle null; a call that merely finds nothing still hands
        // out a record, as OutputForEveryOutcome checks.
        EXPECT_FALSE(call.hasRecord);
        EXPECT_FALSE(call.message.empty());
        // CallLibrary measures the message with strnlen over the whole buffer, so a text without
        // its zero byte would count BREGEXP_MESSAGE_SIZE characters and fail here.
        EXPECT_LE(call.message.size(), BREGEXP_MESSAGE_SIZE - 1u) << call.message;
    }
}

TEST(BregexpRejects, NeverWritesPastTheMessageBuffer) {
    // The 40 extra bytes are a guard zone: the library is told nothing of them and must leave
    // their 'Z' filling alone.
    char buffer[BREGEXP_MESSAGE_SIZE + 40];
    std::memset(buffer, 'Z', sizeof buffer);
    std::string command = "/a\\g/";
    std::string target = "a";
    BRegexp* record = nullptr;
    EXPECT_LT(BMatch(command.data(), target.data(), target.data() + 1, &record, buffer), 0);
    // This command's message is too long for the buffer, so it has to be cut to exactly one byte
    // less than the size, with the zero byte in the last place.
    EXPECT_EQ(std::strlen(buffer), BREGEXP_MESSAGE_SIZE - 1u);
    for (std::size_t i = BREGEXP_MESSAGE_SIZE; i < sizeof buffer; ++i) {
        ASSERT_EQ(buffer[i], 'Z') << i;
    }
}

TEST(BregexpCalls, NullArgumentsAndTargetEnds) {
    std::string command = "s/c/X/";
    std::string target = "abcdef";
    BRegexp* record = nullptr;
    char message[BREGEXP_MESSAGE_SIZE];
    EXPECT_LT(BSubst(nullptr, target.data(), nullptr, &record, message), 0);
    EXPECT_LT(BSubst(command.data(), nullptr, nullptr, &record, message), 0);
    EXPECT_LT(BSubst(command.data(), target.data(), nullptr, nullptr, message), 0);
    // The end lies two bytes before the start, which has to be rejected rather than taken as a
    // length.
    EXPECT_LT(BSubst(command.data(), target.data() + 2, target.data(), &record, message), 0);
    // None of the four rejected calls may set the handle; the successful calls below also start
    // from a null one.
    EXPECT_EQ(record, nullptr);

    // The end pointer bounds the target; a null one means up to the zero byte; a null
    // message buffer is allowed.
    ASSERT_EQ(BSubst(command.data(), target.data(), target.data() + 3, &record, nullptr), 1);
    // The end pointer cuts "abcdef" down to "abc", so "def" must not reappear in the output.
    EXPECT_STREQ(record->outp, "abX");
    // The output carries both a zero byte and an end pointer, and the two must agree: outendp
    // points at the zero byte, not past it.
    EXPECT_EQ(record->outendp, record->outp + 3);
    BRegfree(record);
    record = nullptr;
    ASSERT_EQ(BSubst(command.data(), target.data(), nullptr, &record, message), 1);
    EXPECT_STREQ(record->outp, "abXdef");
    // The rejected calls above were given this same buffer, so a successful call has to empty it
    // itself or an old reason could remain.
    EXPECT_STREQ(message, "");
    BRegfree(record);
    // Releasing null must do nothing: CallLibrary does it after every rejected command.
    BRegfree(nullptr);
}

TEST(BregexpCalls, OutputForEveryOutcome) {
    struct Case {
        const char* name;
        Op op;
        std::string command;
        std::string target;
        int result;
        std::string output;
    };
    // The case change row, traced: .* matches only "a", so $` is empty, $& is "a" and $' is the
    // byte FF with "b". \U turns these into "A", FF, "B", and the unmatched FF and "b" follow. The
    // rows for no match and for an empty match both give an empty text, so only the result tells
    // them apart.
    const Case cases[] = {
        {"match gives the matched part", Op::Match, "/b+/", "abbc", 1, "bb"},
        {"no match gives an empty text", Op::Match, "/z/", "abc", 0, ""},
        {"empty match is still a match", Op::Match, "/x*/", "abc", 1, ""},
        {"no substitution gives the target", Op::Subst, "s/z/y/", "abc", 0, "abc"},
        {"no transliteration gives the target", Op::Trans, "tr/z/y/", "abc", 0, "abc"},
        {"empty result name", Op::Subst, "s/.*//", "abc", 1, ""},
        // Perl would reuse the last successful pattern; here it is simply empty.
        {"empty pattern matches at the start", Op::Subst, "s//x/", "ab", 1, "xab"},
        {"invalid bytes never fail a call", Op::Subst, "s/./x/g", "\xFF\xFE", 0, "\xFF\xFE"},
        {"invalid bytes survive a substitution", Op::Subst, "s/b/B/g",
         "\xE3\x81"
         "b\xC0",
         1,
         "\xE3\x81"
         "B\xC0"},
        // .* stops before the byte that no pattern matches.
        {"invalid bytes survive case changes", Op::Subst, "s/.*/\\U$`$&$'/",
         "a\xFF"
         "b",
         1,
         "A\xFF"
         "B\xFF"
         "b"},
        {"truncated character is no match", Op::Match, "/\\w/", "\xE3\x81", 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const CallResult call = CallLibrary(c.op, c.command, c.target);
        EXPECT_EQ(call.result, c.result) << call.message;
        EXPECT_TRUE(call.hasRecord);
        EXPECT_EQ(call.output, c.output);
    }
}

TEST(BregexpLimits, RunawayPatternsAndHugeTargetsEndWithTheDocumentedResult) {
    // The final "b" makes $ fail after the run of "a", which drives nested repeats to try the many
    // ways of splitting that run.
    const std::string longName = std::string(5000, 'a') + "b";
    const std::string megabytes = std::string(4 << 20, 'a');
    std::string photos;
    while (photos.size() < (4u << 20)) {
        photos += "IMG_0001 ";
    }
    // Each copy is 9 bytes long, so the loop stops at 466034 copies, or 4194306 bytes.
    const std::size_t photoCount = photos.size() / 9;
    struct Case {
        const char* name;
        Op op;
        std::string command;
        // A reference, so that rows share the large strings instead of copying them. The strings
        // must outlive the table; the temporary megabytes + "b" lives as long as the array because
        // it is bound in the braces.
        const std::string& target;
        int result;
        // Tells a search that was given up from an ordinary one without a match: both return 0,
        // but only the former has a message starting with "no match: ".
        bool limitNote;
        std::size_t outputSize;
    };
    // Sizes follow from the replacement: "<$1>" adds 2 bytes, "bc" for "a" doubles the target, and
    // "#" for "0001" saves 3 bytes per copy, leaving 2796204. A substitution that is given up
    // returns the target unchanged.
    const Case cases[] = {
        {"nested repeats on a long name", Op::Match, "/(a+)+$/", longName, 0, true, 0},
        {"nested repeats in a substitution", Op::Subst, "s/(a|aa)+$/x/", longName, 0, true,
         longName.size()},
        {"nested repeats on megabytes", Op::Match, "/(a+)+$/", megabytes + "b", 0, true, 0},
        {"plain scan without a match", Op::Match, "/z$/", megabytes, 0, false, 0},
        {"one match over the whole target", Op::Subst, "s/(\\w+)$/<$1>/", megabytes, 1, false,
         megabytes.size() + 2},
        {"every character replaced", Op::Subst, "s/a/bc/g", megabytes, 4 << 20, false,
         megabytes.size() * 2},
        {"every number replaced", Op::Subst, "s/\\d+/#/g", photos, static_cast<int>(photoCount),
         false, photos.size() - 3 * photoCount},
        {"transliteration", Op::Trans, "tr/a-z/A-Z/", megabytes, 4 << 20, false, megabytes.size()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const CallResult call = CallLibrary(c.op, c.command, c.target);
        EXPECT_EQ(call.result, c.result) << call.message;
        EXPECT_EQ(call.message.starts_with("no match: "), c.limitNote) << call.message;
        // Comparing sizes keeps a failure down to two numbers instead of megabytes of text.
        EXPECT_EQ(call.output.size(), c.outputSize);
    }
}

TEST(BregexpCache, MoreCommandsThanItHoldsStillGiveTheirOwnAnswers) {
    // Forty different commands, three rounds: every entry is dropped and compiled again.
    for (int round = 0; round < 3; ++round) {
        for (int i = 0; i < 40; ++i) {
            SCOPED_TRACE("round " + std::to_string(round) + " command " + std::to_string(i));
            const std::string tag = std::to_string(i);
            // The number is part of both command and answer: 7 gives "a7-7", so an answer from
            // another command's entry shows at once.
            const CallResult subst = CallLibrary(Op::Subst, "s/(\\d+)/" + tag + "-$1/", "a7");
            EXPECT_EQ(subst.output, "a" + tag + "-7");
            const CallResult match =
                CallLibrary(Op::Match, "/a{" + tag + "}/", std::string(50, 'a'));
            // Fifty letters are enough for every count up to 39, and a{0} matches the empty text.
            EXPECT_EQ(match.output, std::string(static_cast<std::size_t>(i), 'a'));
        }
    }
    // One text, three kinds: each kind keeps its own entry, a rejection included.
    EXPECT_LT(CallLibrary(Op::Match, "s/a/b/", "a").result, 0);
    // The same text was just rejected as a match, so an entry found by its text alone would
    // wrongly reject it here.
    EXPECT_EQ(CallLibrary(Op::Subst, "s/a/b/", "a").output, "b");
    EXPECT_LT(CallLibrary(Op::Match, "s/a/b/", "a").result, 0);
    EXPECT_LT(CallLibrary(Op::Subst, "s/(a/b/", "a").result, 0);
    // The repeat matters: a rejection has to stay one when the same command comes again.
    EXPECT_LT(CallLibrary(Op::Subst, "s/(a/b/", "a").result, 0);
    EXPECT_EQ(CallLibrary(Op::Subst, "s/a/b/", "aa").output, "ba");
}

TEST(BregexpCache, ThreadsCallAtOnceWithoutMixingAnswers) {
    std::vector<std::thread> threads;
    // One counter per thread, so the threads write to separate elements without a lock.
    std::vector<int> wrong(4, 0);
    for (int t = 0; t < 4; ++t) {
        // t is captured by value because the loop changes it while the thread runs; wrong can be a
        // reference because it outlives the joins.
        threads.emplace_back([t, &wrong] {
            for (int i = 0; i < 2000; ++i) {
                // More commands than one cache holds, different in every thread.
                const std::string tag = std::to_string(t) + "-" + std::to_string(i % 20);
                const CallResult call = CallLibrary(Op::Subst, "s/x/" + tag + "/", "axb");
                wrong[static_cast<std::size_t>(t)] += call.output != "a" + tag + "b";
            }
        });
    }
    // Joining comes before the counters are read, and a std::thread destroyed while still joinable
    // would end the program.
    for (std::thread& thread : threads) {
        thread.join();
    }
    EXPECT_EQ(wrong, std::vector<int>(4, 0));
}

TEST(BregexpVersion, FirstFourWordsNameLibraryAndEngine) {
    const std::string version = BRegexpVersion();
    EXPECT_TRUE(version.starts_with("libbregexp 1.0 PCRE2-10.")) << version;
    // The searches nest from the inside out: each starts just after the blank found before, so
    // third is the blank in front of the fourth word.
    const std::size_t third = version.find(' ', version.find(' ', version.find(' ') + 1) + 1);
    // Fatal, because npos + 1 wraps to 0 and the next check would then look at the whole text.
    ASSERT_NE(third, std::string::npos);
    EXPECT_TRUE(version.substr(third + 1).starts_with("Velmor ")) << version;
}

}  // namespace
}  // namespace velmor::testing
