// Hostile command texts: whatever the user types or pastes, the pass neither crashes nor
// hangs, and every cell ends up empty, an error text, or a name free of forbidden bytes.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <random>

#include "engine/CommandChain.h"
#include "engine/NewNamePass.h"
#include "support/HostileRows.h"
#include "support/Schemes.h"

namespace velmor::engine {
namespace {

// Runs command texts through UpdateNewNames over one set of hostile rows in each scheme, first
// from a fixed list and then from random joins of parser tokens. Both tests hand their texts to
// RunAndCheck, which judges the column by its first cell: a format error there must stand in every
// row, otherwise each name is walked character by character. The rows belong to the fixture and
// are not reset between texts, so each pass starts from the cells that the one before it left.
const std::string kReplacementError = "CExchange Format Error";
const std::string kMacroError = "Macro Command Format Error";

class CommandFuzzTest : public ::testing::TestWithParam<Scheme> {
  protected:
    CommandFuzzTest() : rows_(velmor::testing::HostileRows(GetParam())) {}

    // Runs the pass and checks what every cell may hold.
    void RunAndCheck(const std::string& text) {
        RenameSettings settings;
        settings.commandsEnabled = true;
        settings.commandText = text;
        // The folder does not exist and the regex library is null, so the texts run with neither
        // real files nor regular expressions behind them.
        UpdateNewNames(rows_, settings, "/no/such/folder", Environment{GetParam(), {}, nullptr});
        const std::string first = rows_.front().newName.Str();
        const bool error = first == kReplacementError || first == kMacroError;
        for (const FileEntry& row : rows_) {
            if (error) {
                ASSERT_EQ(row.newName, first);
                continue;
            }
            const std::string cell = row.newName.Str();
            for (std::size_t i = 0; i < cell.size();) {
                // The loop moves on by this length, so it ends only if malformed bytes also count
                // as at least one.
                const auto len = static_cast<std::size_t>(CharLength(cell, i, GetParam()));
                // Only one-byte characters are tested: the CP932 pair 83 5C ends in the byte of a
                // backslash, but its length is 2 and it may stay.
                ASSERT_FALSE(len == 1 && std::string_view("\\/:*?\"<>|").find(cell[i]) !=
                                             std::string_view::npos)
                    << "forbidden byte in " << cell;
                i += len;
            }
        }
    }

    std::vector<FileEntry> rows_;
};

TEST_P(CommandFuzzTest, HostileTexts) {
    // The largest signed 32-bit value, so adding even 1 to it in 32 bits would overflow.
    const std::string huge = "2147483647";
    const std::string texts[] = {
        "",
        std::string(10000, '|'),
        std::string(5000, '/') + "|a>b",
        "SC(((((((",
        "SC()))))",
        "SC(" + std::string(3000, ',') + ")",
        "SC(N,99999999999999999999,1,1,)",
        "SC(NnPpEe,-2147483648,2147483647,2147483647,)",
        "SC(N," + huge + "," + huge + "," + huge + ",)",
        "SC(E," + huge + ",1," + huge + ",)",
        "IN(NnEeW," + huge + ",x)",
        "IN(w,-2147483648,x)",
        "DC(-2147483648," + huge + ")|DC(" + huge + ",END)|DC(-5,END)",
        "ST(" + huge + ",-2147483648,R,R)|ST(TOP,END,,R)|SC(TTTT,,,,)",
        "ET(ADADADAD)|ET(DDDDDDDD,)|SP(BSTERR)|CC(rnaskhcCRNASKH)",
        "\xFF\xFE(\x80)|\x83|\x83(|SC(\x83\x5C,1,1,1,)|IN(\x83,\x83,\x83)",
        "a>b>c>d>e>f>g>h>" + std::string(2000, 'x') + ">",
        ">>>>|>|\">\"|\"\"\"\"",
        "DT(T,\"yyyy)|DT(B,'hh:nn)",
    };
    for (const std::string& text : texts) {
        SCOPED_TRACE(text.substr(0, 60));
        RunAndCheck(text);
    }
}

// Random texts from the pieces that matter to the parser; a fixed seed keeps failures
// repeatable, and VELMOR_FUZZ_SECONDS lets a developer run longer.
TEST_P(CommandFuzzTest, RandomTexts) {
    // Broken bytes stand beside whole tokens because they change how a neighbour reads: in CP932 a
    // lone 83 followed by "|" (7C) forms one character, and the separator is gone.
    static const char* const pieces[] = {
        "SC(",
        "sc(",
        "IN(",
        "DC(",
        "EX(",
        "ET(",
        "DT(",
        "CC(",
        "ST(",
        "SP(",
        "END(",
        ")",
        "(",
        ",",
        ",,",
        "|",
        "/",
        ">",
        "\"",
        ":",
        "?",
        "TOP",
        "END",
        "R",
        "T",
        "W",
        "N",
        "n",
        "P",
        "p",
        "E",
        "e",
        "F",
        "D",
        "d",
        "S",
        "K",
        "k",
        "A",
        "0",
        "1",
        "-1",
        "$FF",
        "x7",
        "2147483647",
        "-2147483648",
        "99999999999",
        "a",
        "_",
        ".",
        " ",
        "\xE3\x81\x82",
        "\xEF\xBD\xB6\xEF\xBE\x9E",
        "\x83\x5C",
        "\x83",
        "\xFF",
        "\x80",
        "yy",
        "mm",
        "hh",
        "nn",
    };
    std::mt19937 random(20091205);
    std::uniform_int_distribution<std::size_t> piece(0, std::size(pieces) - 1);
    std::uniform_int_distribution<int> length(1, 40);
    const char* secondsText = std::getenv("VELMOR_FUZZ_SECONDS");
    // An unset or non-numeric variable gives zero seconds, so the loop stops after its 20000
    // texts; a longer time only adds to them.
    const auto deadline = std::chrono::steady_clock::now() +
                          std::chrono::seconds(secondsText ? std::atoi(secondsText) : 0);
    for (int iteration = 0; iteration < 20000 || std::chrono::steady_clock::now() < deadline;
         ++iteration) {
        std::string text;
        for (int n = length(random); n > 0; --n) {
            text += pieces[piece(random)];
        }
        SCOPED_TRACE(text);
        RunAndCheck(text);
        // An ASSERT inside RunAndCheck leaves only that function, so without this return the loop
        // would go on to thousands more texts after a failure.
        if (HasFatalFailure()) {
            return;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Schemes, CommandFuzzTest, velmor::testing::kBothSchemes,
                         velmor::testing::SchemeName);

}  // namespace
}  // namespace velmor::engine
