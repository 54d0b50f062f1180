#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "bregexp/CaseMap.h"
#include "bregexp/Output.h"
#include "bregexp/Pattern.h"
#include "bregexp/Result.h"

namespace velmor::bregexp {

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
    void Expand(Output& out, std::string_view subject, const CompiledPattern& pattern) const {
        if (changesCase_) {
            ExpandChangingCase(out, subject, pattern);
            return;
        }
        for (const Piece& piece : pieces_) {
            out.Append(TextOf(piece, subject, pattern));
        }
    }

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
        std::uint32_t group;  // Group
        std::size_t offset;   // Literal: its place in literals_
        std::size_t length;
    };

    void AddLiteral(std::string_view text);
    std::string_view TextOf(const Piece& piece, std::string_view subject,
                            const CompiledPattern& pattern) const {
        // Offsets come from the match, so they lie inside the subject: no checked substr
        // here, this runs once per name.
        std::size_t begin = 0;
        std::size_t end = 0;
        switch (piece.kind) {
            case PieceKind::Literal:
                return std::string_view(literals_.data() + piece.offset, piece.length);
            case PieceKind::Group:
                if (!pattern.Group(piece.group, begin, end)) {
                    return {};
                }
                return std::string_view(subject.data() + begin, end - begin);
            case PieceKind::Prematch:
                pattern.Group(0, begin, end);
                return std::string_view(subject.data(), begin);
            case PieceKind::Postmatch:
                pattern.Group(0, begin, end);
                return std::string_view(subject.data() + end, subject.size() - end);
            default:
                return {};
        }
    }
    void ExpandChangingCase(Output& out, std::string_view subject,
                            const CompiledPattern& pattern) const;

    std::vector<Piece> pieces_;
    std::string literals_;  // the text of every Literal piece, one after another
    bool changesCase_ = false;
};

}  // namespace velmor::bregexp
