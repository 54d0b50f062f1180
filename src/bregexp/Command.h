#pragma once

#include <string>
#include <string_view>

#include "bregexp/Result.h"

namespace velmor::bregexp {

enum class CommandKind { Match, Substitute, Transliterate };

/// A command cut at its delimiters, Perl's way:
///   match           /re/flags, m<d>re<d>flags, m{re}flags (also (), [], <>)
///   substitution    s<d>re<d>text<d>flags, s{re}{text}flags (blanks allowed between the parts)
///   transliteration tr<d>list<d>list<d>flags, y<d>list<d>list<d>flags
/// A delimiter is any printable ASCII character other than a letter, a digit, "_" and "\";
/// the brackets ( [ { < close with their partners and nest. Inside a part a backslash hides
/// the next byte from the splitter. In a pattern with a non-bracketing delimiter "\<d>"
/// becomes a bare <d> (so m.a\.b. has an unescaped dot, as in Perl); everywhere else the
/// backslashes stay for the part's own escape rules.
struct CommandParts {
    std::string pattern;      // the pattern, or the search list
    std::string replacement;  // the replacement text or list (empty for a match)
    std::string flags;        // the letters after the last delimiter, trailing blanks removed
};

Result<CommandParts> SplitCommand(std::string_view command, CommandKind kind);

}  // namespace velmor::bregexp
