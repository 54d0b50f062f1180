#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "bregexp/CaseMap.h"
#include "bregexp/Result.h"

namespace velmor::bregexp {

class CompiledPattern;

/// The replacement text of s///, read once into literal runs, group references and case
/// changes. Understood:
///   $1 $12 ${12}   group n (all the digits, as Perl reads them); unset or absent → empty
///   \1 … \9        group 1-9 (one digit: \10 is group 1 then "0")
///   $& $` $'       the match, the text before it, the text after it
///   $+{name}       a named group
///   \U \L \E       upper/lower case up to \E or the next \U or \L
///   \u \l          title/lower case of the next character produced
///   \t \n \r \f \e \a, \xHH, \x{H…}   control characters and code points
///   \ followed by any other non-alphanumeric character: that character (\\ \/ \$ \@ …)
/// Rejected: other escapes (\q, \0, \Q, \F …), $ followed by anything else (Perl would read
/// a variable there), and a trailing backslash. "@" is plain text (Perl would interpolate an
/// array).
class Replacement {
  public:
    static Result<Replacement> Parse(std::string_view text, const CompiledPattern& pattern);

    /// Appends the replacement for the last match of `pattern` in `subject`.
    void Expand(std::string& out, std::string_view subject, const CompiledPattern& pattern) const;

  private:
    enum class PieceKind {
        Literal,
        Group,
        Prematch,
        Postmatch,
        SpanUpper,
        SpanLower,
        SpanEnd,
        NextTitle,
        NextLower
    };
    struct Piece {
        PieceKind kind;
        std::string text;
        std::uint32_t group = 0;
    };

    void AddLiteral(std::string_view text);

    std::vector<Piece> pieces_;
    bool changesCase_ = false;
};

}  // namespace velmor::bregexp
