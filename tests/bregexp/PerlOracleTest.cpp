// Runs one table of commands through the library and through real Perl (one perl process for
// the whole table) and wants the same result and output from both. Rows where the library
// knowingly differs carry the reason and the library's own answer, and Perl must still give
// something else, so the note cannot outlive the difference.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "bregexp/LibraryCalls.h"
#include "support/TempFolder.h"

namespace velmor::testing {
namespace {

// Each Row is one command with its target, and its position in kRows ties the two sides together.
// AskPerl writes all rows to a file, runs kPerlScript over it and reads back one answer per line;
// the test then calls the library row by row and compares with the answer at the same index. The
// script therefore has to print exactly one line for each line it reads, even when a command
// fails. Commands, targets and outputs travel as hex, so tabs, newlines and invalid bytes in them
// cannot disturb the line format.
struct Row {
    // For rows where both must agree: no expected answer is given, because Perl supplies it.
    // differs stays null, and the test takes that as the sign for a plain comparison.
    Row(const char* rowName, Op rowOp, std::string rowCommand, std::string rowTarget)
        : name(rowName), op(rowOp), command(std::move(rowCommand)), target(std::move(rowTarget)) {}
    // For rows with a known difference. The reason must not be null, since a null differs would
    // send the row to the plain comparison and leave the result and output given here unused.
    Row(const char* rowName, Op rowOp, std::string rowCommand, std::string rowTarget,
        const char* why, int result, std::string output)
        : Row(rowName, rowOp, std::move(rowCommand), std::move(rowTarget)) {
        // Assigned in the body because a constructor that delegates to another cannot also
        // initialize members in its list.
        differs = why;
        ourResult = result;
        ourOutput = std::move(output);
    }

    // Only the pointer is kept, so the name has to be a string literal or something else that
    // outlives the table; the same holds for differs.
    const char* name;
    Op op;
    std::string command;
    std::string target;
    // Only where we knowingly differ from Perl: why, and what the library gives instead.
    const char* differs = nullptr;
    // A negative value means that the library rejects the command; ourOutput is then not compared.
    int ourResult = 0;
    std::string ourOutput;
};

// A target with a byte that starts no UTF-8 character (literals split so the hex escape ends).
const std::string kInvalidMiddle =
    "abc\xFF"
    "def";

// The number of values in the braces picks the constructor: four for a row that must agree, seven
// for a deliberate difference. The table has to stay below kInvalidMiddle, because objects in one
// source file are initialized in order and the rows copy that string. In the first difference the
// target is "a", the byte FF and "b": the dot takes the two letters but not the byte, so the
// library counts 2 and gives "x", FF, "x".
const std::vector<Row> kRows = {
    // Substitution: flags.
    {"first digits", Op::Subst, R"(s/(\d+)/<$1>/)", "IMG_20090519_000123.JPG"},
    {"every digit run", Op::Subst, R"(s/(\d+)/<$1>/g)", "IMG_20090519_000123.JPG"},
    {"one of many without g", Op::Subst, "s/a/b/", "banana"},
    {"every one with g", Op::Subst, "s/a/o/g", "banana"},
    {"no match counts 0", Op::Subst, "s/z/y/", "banana"},
    {"caseless extension", Op::Subst, "s/jpg$/png/i", "photo.JPG"},
    {"dot stops at newline", Op::Subst, "s/a.b/X/", "a\nb"},
    {"s lets dot take newline", Op::Subst, "s/a.b/X/s", "a\nb"},
    {"caret only at start", Op::Subst, "s/^b/B/", "a\nb"},
    {"m makes caret per line", Op::Subst, "s/^/> /mg", "a\nb\nc"},
    {"x ignores blanks and comments", Op::Subst, "s/ (\\d+) # digits\n _ (\\d+) /$2_$1/x",
     "IMG_2009_0519"},
    {"all flags together", Op::Subst, "s/ ^ a . b $ /X/gimsx", "x\nA\nB\nz"},
    {"trim both ends", Op::Subst, R"(s/^\s+|\s+$//g)", "  padded name  "},
    // Substitution: replacement forms.
    {"swap around the dot", Op::Subst, R"(s/^(\w+)\.(\w+)$/$2.$1/)", "name.txt"},
    {"unset group is empty", Op::Subst, "s/(a)(b)?/[$2]/", "ac"},
    {"group beyond the pattern is empty", Op::Subst, "s/(a)/[$5]/", "ab"},
    {"braced group before a digit", Op::Subst, "s/(a)/${1}0/", "ab"},
    {"two-digit groups", Op::Subst, "s/(a)(b)(c)(d)(e)(f)(g)(h)(i)(j)(k)(l)/${12}$11$10$1/",
     "abcdefghijklm"},
    {"whole match", Op::Subst, "s/b/[$&]/g", "abcb"},
    {"before and after the match", Op::Subst, "s/b/[$`|$']/", "abc"},
    {"named groups", Op::Subst, R"(s/(?<year>\d{4})(?<month>\d\d)/$+{month}-$+{year}/)",
     "IMG_200905.JPG"},
    {"backslash groups", Op::Subst, R"(s/(\w)(\w)/\2\1/)", "ab"},
    {"upper each word", Op::Subst, R"(s/(\w+)/\u$1/g)", "hello big world"},
    {"upper span", Op::Subst, R"(s/(\w+)/\U$1/)", "hello world"},
    {"lower span", Op::Subst, R"(s/(\w+)/\L$1/)", "HELLO WORLD"},
    {"span ends at E", Op::Subst, R"(s/(\w+) (\w+)/\U$1\E $2/)", "hello world"},
    {"L replaces U", Op::Subst, R"(s/(\w+) (\w+)/\U$1 \L$2X\E!/)", "Hello World"},
    {"u before L", Op::Subst, R"(s/(\w+)/\u\L$1/g)", "hELLO wORLD"},
    {"L before u", Op::Subst, R"(s/(\w+)/\L\u$1/g)", "hELLO wORLD"},
    {"l on one letter", Op::Subst, R"(s/(\w+)/\l$1/)", "ABC"},
    {"U applies to literal text", Op::Subst, R"(s/x/\Uabc/)", "x"},
    {"u skips an empty group", Op::Subst, R"(s/(b)(z?)/\u$2$1/)", "abc"},
    {"tab", Op::Subst, R"(s/_/\t/g)", "a_b_c"},
    {"newline", Op::Subst, R"(s/_/\n/)", "a_b"},
    {"escaped delimiter in the pattern", Op::Subst, R"(s/\//_/g)", "a/b/c"},
    {"escaped delimiter in the replacement", Op::Subst, R"(s/_/\//g)", "a_b_c"},
    {"backslash and dollar", Op::Subst, R"(s/a/\\\$/)", "a"},
    {"hex escapes", Op::Subst, R"(s/(a)/$1\x{263A}\x41/)", "ab"},
    // Substitution: other delimiters.
    {"braces", Op::Subst, R"(s{(\d+)}{<$1>}g)", "a1b22"},
    {"braces with a blank between", Op::Subst, "s{a} {b}", "aa"},
    {"braces then slashes", Op::Subst, "s{a}/b/g", "aa"},
    {"nested braces", Op::Subst, "s{a{2}}{x}", "aaa"},
    {"parentheses", Op::Subst, "s(a)(b)", "ab"},
    {"angle brackets", Op::Subst, "s<a><b>", "ab"},
    {"square brackets", Op::Subst, "s[a][b]", "ab"},
    {"hash", Op::Subst, "s#/#_#g", "a/b/c"},
    {"bang", Op::Subst, "s!a!b!g", "aa"},
    {"bar", Op::Subst, "s|a|b|", "aa"},
    // Substitution: empty matches.
    {"empty matches between letters", Op::Subst, "s/x*/-/g", "abc"},
    {"empty match after a real one", Op::Subst, "s/x*/-/g", "xab"},
    {"word boundaries", Op::Subst, R"(s/\b/|/g)", "ab cd"},
    // Substitution: Japanese and Unicode.
    {"hiragana", Op::Subst, "s/う/ウ/", "あいう"},
    {"dot is one character", Op::Subst, "s/(.)/[$1]/g", "あいう"},
    {"full-width letters", Op::Subst, "s/Ａ/A/g", "全角ＡＢＣＡ"},
    {"full-width digits are digits", Op::Subst, R"(s/\d+/N/)", "写真１２３.jpg"},
    {"half-width voiced kana", Op::Subst, "s/ｶﾞ/ガ/g", "ｶﾞｲﾄﾞｶﾞ"},
    {"caseless full-width", Op::Subst, "s/ｂ/x/i", "ＡＢＣ"},
    {"caseless accented", Op::Subst, "s/é/e/i", "CAFÉ"},
    {"upper full-width", Op::Subst, R"(s/(ａ)/\U$1/)", "ａｂｃ"},
    {"upper sharp s", Op::Subst, R"(s/(\w+)/\U$1/)", "straße"},
    {"title sharp s", Op::Subst, R"(s/(ß)/\u$1/)", "ßa"},
    {"title digraph", Op::Subst, R"(s/(\w+)/\u$1/)", "ǆemal"},
    {"lower sigma has no final form", Op::Subst, R"(s/(\w+)/\L$1/)", "ΣΑΣ"},
    {"invalid byte left alone", Op::Subst, "s/abc/X/", kInvalidMiddle},
    {"word after invalid byte", Op::Subst, R"(s/(\w+)$/<$1>/)", kInvalidMiddle},

    // Transliteration.
    {"upper case", Op::Trans, "tr/a-z/A-Z/", "hello World"},
    {"y form", Op::Trans, "y/ab/ba/", "abba"},
    {"caesar", Op::Trans, "tr/a-y/b-z/", "hal"},
    {"count only", Op::Trans, "tr/0-9//", "a1b22c333"},
    {"short list repeats last", Op::Trans, "tr/abc/x/", "aabbcc"},
    {"d deletes the rest", Op::Trans, "tr/abcd/AB/d", "abcdabcd"},
    {"d with empty list", Op::Trans, "tr/abc//d", "abcdef"},
    {"complement delete", Op::Trans, "tr/a-zA-Z//cd", "a1b2-c3"},
    {"complement replace", Op::Trans, "tr/a-zA-Z/_/c", "a b.c"},
    {"complement counts", Op::Trans, "tr/a-zA-Z//c", "a b!"},
    {"complement in code point order", Op::Trans, R"(tr/\x00-\x40/a-z/c)", "ABC xyz"},
    {"squeeze in place", Op::Trans, "tr/a-z//s", "aabbccdd  xx"},
    {"squeeze replaced", Op::Trans, "tr/a-z/A-Z/s", "aabbc"},
    {"squeeze to one character", Op::Trans, "tr/a-z/_/cs", "a  b..c"},
    {"squeeze across deleted", Op::Trans, "tr/ab-/xx/ds", "a-b-ab"},
    {"escaped dash", Op::Trans, R"(tr/a\-z/123/)", "a-m-z"},
    {"dash at the end", Op::Trans, "tr/_-/- /", "a_b-c"},
    {"escaped delimiter", Op::Trans, R"(tr/\//_/)", "a/b/c"},
    {"other delimiter", Op::Trans, "tr#/#_#", "a/b/c"},
    {"bracketed lists", Op::Trans, "tr{a-c}{A-C}", "abcd"},
    {"tab and newline", Op::Trans, R"(tr/\t\n/_ /)", "a\tb\nc"},
    {"backslash itself", Op::Trans, R"(tr/\\/_/)", "a\\b"},
    {"hiragana to katakana", Op::Trans, "tr/ぁ-ん/ァ-ン/", "あいうえお写真"},
    {"full-width to ASCII", Op::Trans, "tr/Ａ-Ｚａ-ｚ/A-Za-z/", "全角ＡＢＣｘｙｚ"},
    {"half-width mark deleted", Op::Trans, "tr/ﾞ//d", "ｶﾞｲﾄﾞ"},
    {"invalid byte kept", Op::Trans, "tr/a-z/A-Z/", kInvalidMiddle},
    {"invalid byte in a complement", Op::Trans, "tr/a-z//cd", kInvalidMiddle},

    // Match: the output is $&.
    {"digits", Op::Match, R"(/\d+/)", "IMG_2009.JPG"},
    {"no match", Op::Match, "/zzz/", "IMG_2009.JPG"},
    {"caseless", Op::Match, "m/jpg$/i", "a.JPG"},
    {"g is ignored", Op::Match, R"(/\d/g)", "a12"},
    {"extended", Op::Match, "/A B/x", "xABx"},
    {"multiline", Op::Match, "/^b./m", "a\nbc"},
    {"single line", Op::Match, "/a.b/s", "a\nb"},
    {"hash delimiter", Op::Match, "m#/b#", "a/b"},
    {"bang delimiter", Op::Match, "m!a.c!", "xabcx"},
    {"escaped delimiter is a bare metacharacter", Op::Match, R"(m.a\.b.)", "axb"},
    {"braces", Op::Match, R"(m{^\w+})", "abc def"},
    {"parentheses nest", Op::Match, R"(m(\d(\d)))", "x12"},
    {"square brackets nest", Op::Match, "m[[a-c]+]", "xabcx"},
    {"angle brackets", Op::Match, "m<b+>", "abbc"},
    {"word boundary", Op::Match, R"(/\bcd/)", "ab cd"},
    {"one hiragana", Op::Match, "/./", "あいう"},
    {"word of kanji and full-width", Op::Match, R"(/\w+/)", "全角ＡＢＣ.txt"},
    {"half-width kana", Op::Match, "/ｶﾞ./", "ｶﾞｲﾄﾞ"},
    {"caseless accented", Op::Match, "/é/i", "CAFÉ"},
    {"after an invalid byte", Op::Match, "/d.f/", kInvalidMiddle},

    // Rejected by both.
    {"unbalanced parenthesis", Op::Subst, "s/(a/b/", "a"},
    {"unknown flag", Op::Subst, "s/a/b/q", "a"},
    {"missing last delimiter", Op::Subst, "s/a/b", "a"},
    {"ambiguous range", Op::Trans, "tr/a-c-e/x/", "a"},
    {"reversed range", Op::Trans, "tr/z-a/x/", "a"},

    // Deliberate differences.
    {"dot over an invalid byte", Op::Subst, "s/./x/g",
     "a\xFF"
     "b",
     "an invalid byte is no character for a pattern (Perl sees a stand-in character)", 2,
     "x\xFF"
     "x"},
    {"match across an invalid byte", Op::Match, "/c.d/", kInvalidMiddle,
     "an invalid byte is no character for a pattern", 0, ""},
    {"backslash group before a digit", Op::Subst, R"(s/(a)/\10/)", "ab",
     "\\1 is always one digit (Perl reads \\10 as octal)", 1, "a0b"},
    {"at sign in the replacement", Op::Subst, "s/a/@b/", "a",
     "@ is text (Perl interpolates an array)", 1, "@b"},
    {"unknown escape in the replacement", Op::Subst, R"(s/x/a\qb/)", "x",
     "an escape Perl would ignore is rejected", -1, ""},
    {"evaluating replacement", Op::Subst, "s/a/b/e", "a", "/e is not supported", -1, ""},
};

// The named delimiter is needed because the script itself contains a parenthesis followed by a
// quote, which would end a plain raw string. Each command is pasted into an eval, so a syntax
// error lands in $@ and becomes an ERR line instead of ending the run. Substitutions and
// transliterations change $_, which is then the output; a match yields 1 and $&, or 0 and an empty
// text. A failed substitution returns an empty string, which the last print turns into 0. The -1
// given to split keeps an empty last field.
const char kPerlScript[] = R"PERL(
use strict;
use warnings;
no warnings;
use feature 'unicode_strings';
use Encode ();
binmode STDIN;
binmode STDOUT;

# Bytes to characters as the library reads them: strict UTF-8, and a byte that starts no
# character becomes U+DC80..U+DCFF so that it comes back out unchanged.
sub ToText {
    my ($bytes) = @_;
    my $text = '';
    while ($bytes =~ /\G(?:([\x00-\x7F]|[\xC2-\xDF][\x80-\xBF]|\xE0[\xA0-\xBF][\x80-\xBF]
                          |[\xE1-\xEC\xEE\xEF][\x80-\xBF]{2}|\xED[\x80-\x9F][\x80-\xBF]
                          |\xF0[\x90-\xBF][\x80-\xBF]{2}|[\xF1-\xF3][\x80-\xBF]{3}
                          |\xF4[\x80-\x8F][\x80-\xBF]{2})|(.))/gsx) {
        $text .= defined $1 ? Encode::decode('UTF-8', $1) : chr(0xDC00 + ord $2);
    }
    utf8::upgrade($text);
    return $text;
}

sub ToBytes {
    my ($text) = @_;
    return join '', map {
        my $c = ord;
        ($c >= 0xDC80 && $c <= 0xDCFF) ? chr($c - 0xDC00) : Encode::encode('UTF-8', $_)
    } split //, $text;
}

while (my $line = <STDIN>) {
    chomp $line;
    my ($op, $command, $target) = split /\t/, $line, -1;
    $command = ToText(pack 'H*', $command);
    local $_ = ToText(pack 'H*', $target);
    my ($result, $output);
    if ($op eq 'm') {
        ($result, $output) = eval "(\$_ =~ $command) ? (1, \$&) : (0, q())";
    } else {
        $result = eval "\$_ =~ $command";
        $output = $_;
    }
    if ($@) {
        (my $error = $@) =~ s/\n.*//s;
        print "ERR\t", unpack('H*', ToBytes($error)), "\n";
        next;
    }
    print 0 + ($result || 0), "\t", unpack('H*', ToBytes($output)), "\n";
}
)PERL";

// Writes two lower-case digits per byte, high half first: "/" is 0x2F and becomes "2f". The
// script's pack 'H*' reverses this for commands and targets.
std::string Hex(const std::string& bytes) {
    static const char kDigits[] = "0123456789abcdef";
    std::string hex;
    // The bytes are read as unsigned because a plain char can be negative from 0x80 on, and the
    // shift would then give an index outside kDigits.
    for (const unsigned char c : bytes) {
        hex += kDigits[c >> 4];
        hex += kDigits[c & 15];
    }
    return hex;
}

// Reverses Hex for the outputs and error texts that the script prints. An empty string gives an
// empty string; a pair that does not start with a hex digit makes std::stoi throw.
std::string Unhex(const std::string& hex) {
    std::string bytes;
    // Written as i + 1 < size because size() - 1 would wrap around for an empty string. A single
    // digit left at the end is ignored.
    for (std::size_t i = 0; i + 1 < hex.size(); i += 2) {
        bytes += static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16));
    }
    return bytes;
}

// One line of the script's output. When rejected is set, result stays 0 and says nothing about a
// match, so rejected has to be looked at first.
struct PerlAnswer {
    bool rejected = false;
    long result = 0;
    std::string output;  // or Perl's error text
};

// Returns the answers in the order of rows, or an empty list with a test failure when the run
// fails. The number of answers is not checked here; the caller has to do that before pairing them
// with rows.
std::vector<PerlAnswer> AskPerl(const std::vector<Row>& rows) {
    // Has to stay alive until the answers are read, because the script, the cases and the answers
    // are all in this folder.
    const TempFolder folder;
    const std::string script = folder.MakeFile("oracle.pl", 0, kPerlScript);
    std::ostringstream cases;
    for (const Row& row : rows) {
        // The script treats only 'm' specially; the other two letters share the branch that edits
        // $_ and reports the count.
        const char op = row.op == Op::Match ? 'm' : row.op == Op::Subst ? 's' : 't';
        // After the hex encoding, the tabs and the newline written here are the only ones in the
        // line, so the script can split on them.
        cases << op << '\t' << Hex(row.command) << '\t' << Hex(row.target) << '\n';
    }
    const std::string input = folder.MakeFile("cases.txt", 0, cases.str());
    const std::string output = folder.Path() + "/answers.txt";
    const std::string run = "perl " + script + " < " + input + " > " + output;
    // A command that Perl rejects is caught inside the script and does not change the exit status,
    // so a non-zero value means that the run as a whole failed.
    if (std::system(run.c_str()) != 0) {
        // ADD_FAILURE rather than an ASSERT, because GoogleTest's fatal checks can only be used in
        // functions that return void.
        ADD_FAILURE() << "perl did not run: " << run;
        return {};
    }
    std::vector<PerlAnswer> answers;
    // std::system has waited for the shell, so the file is complete by now.
    std::ifstream in(output);
    std::string line;
    while (std::getline(in, line)) {
        const std::size_t tab = line.find('\t');
        PerlAnswer answer;
        const std::string first = line.substr(0, tab);
        answer.rejected = first == "ERR";
        // std::stol would throw on "ERR", so the number is only read from accepted rows.
        answer.result = answer.rejected ? 0 : std::stol(first);
        // The script prints the tab even before an empty output; the substring then starts at the
        // end of the line, which is allowed, and gives an empty text. As an example, the line "3",
        // tab, "787878" becomes result 3 and output "xxx".
        answer.output = Unhex(line.substr(tab + 1));
        answers.push_back(answer);
    }
    return answers;
}

TEST(PerlOracle, LibraryAnswersAsPerlDoes) {
    const std::vector<PerlAnswer> perl = AskPerl(kRows);
    // Fatal, because the loop pairs by index: one line too few would read past the end of perl,
    // and a lost line would compare each later row with its neighbour's answer. It also stops the
    // test when AskPerl returned nothing.
    ASSERT_EQ(perl.size(), kRows.size());
    for (std::size_t i = 0; i < kRows.size(); ++i) {
        const Row& row = kRows[i];
        const PerlAnswer& theirs = perl[i];
        SCOPED_TRACE(std::string(row.name) + ": " + row.command);
        const CallResult ours = CallLibrary(row.op, row.command, row.target);

        // Checked first, since such a row would fail the plain comparison below by design.
        if (row.differs != nullptr) {
            SCOPED_TRACE(std::string("deliberate difference: ") + row.differs);
            EXPECT_EQ(ours.result, row.ourResult);
            // A rejected command has no output to compare, so the result alone decides.
            if (row.ourResult >= 0) {
                EXPECT_EQ(ours.output, row.ourOutput);
            }
            const bool perlAgrees = !theirs.rejected && ours.result >= 0 &&
                                    (theirs.result > 0) == (ours.result > 0) &&
                                    theirs.output == ours.output;
            EXPECT_FALSE(perlAgrees) << "Perl now agrees: drop the difference note";
            continue;
        }
        // Perl's wording is its own, so the library only has to reject the command as well and
        // give some reason.
        if (theirs.rejected) {
            EXPECT_LT(ours.result, 0) << "Perl rejects it: " << theirs.output;
            EXPECT_FALSE(ours.message.empty());
            continue;
        }
        // Reports the library's reason and goes on to the next row; the comparisons below would
        // only show a negative number against Perl's count.
        if (ours.result < 0) {
            ADD_FAILURE() << "rejected: " << ours.message;
            continue;
        }
        // For a match the script makes up its own 1 or 0, so only whether something was found is
        // compared.
        if (row.op == Op::Match) {
            EXPECT_EQ(ours.result > 0, theirs.result > 0);
        } else {
            // Substitutions and transliterations have to agree on the exact count: replacing each
            // "a" in "banana" gives 3 on both sides.
            EXPECT_EQ(ours.result, theirs.result);
        }
        // Compared byte for byte, also when nothing matched: a match then gives an empty text, and
        // the other two give the target as it was.
        EXPECT_EQ(ours.output, theirs.output);
    }
}

}  // namespace
}  // namespace velmor::testing
