/*
 * Reads the replacement text into pieces once, so that each match only has to play them back.
 * Parse gathers plain characters and decoded escapes into a run and cuts it wherever a group
 * reference or case change comes. Named groups become numbers at that point, so Expand needs the
 * same pattern that Parse was given. Expansion uses the offsets of that pattern's last match and
 * must follow a successful search in the same subject.
 */
#include "bregexp/Replacement.h"

#include <algorithm>
#include <optional>

#include "bregexp/Escapes.h"
#include "bregexp/Pattern.h"
#include "bregexp/Utf8.h"

namespace velmor::bregexp {

namespace {

// A group number no pattern has: reads as an unset group.
constexpr std::uint32_t kNoGroup = UINT32_MAX;

/// Reads all the digits at `at` as a group number; numbers beyond any pattern read as
/// kNoGroup.
std::uint32_t ReadGroupNumber(std::string_view text, std::size_t& at) {
    // Clamping at each step keeps the 64-bit product from wrapping, so a long number cannot come
    // round to a real group: 4294967296 reads as 4294967295. Without a digit the result is 0 and
    // `at` stays put.
    std::uint64_t number = 0;
    while (at < text.size() && IsDigit(text[at])) {
        number =
            std::min<std::uint64_t>(number * 10 + static_cast<unsigned>(text[at] - '0'), kNoGroup);
        ++at;
    }
    return static_cast<std::uint32_t>(number);
}

}  // namespace

Result<Replacement> Replacement::Parse(std::string_view text, const CompiledPattern& pattern) {
    Replacement replacement;
    std::string literal;
    // Flushes the gathered run first, so the pieces keep the order of the text. Literal never
    // passes through here, which is why every kind but the three text references counts as a case
    // change.
    const auto add = [&](PieceKind kind, std::uint32_t group = 0) {
        replacement.AddLiteral(literal);
        literal.clear();
        replacement.pieces_.push_back({kind, group, 0, 0});
        if (kind != PieceKind::Group && kind != PieceKind::Prematch &&
            kind != PieceKind::Postmatch) {
            replacement.changesCase_ = true;
        }
    };
    std::size_t at = 0;
    while (at < text.size()) {
        const char c = text[at];
        if (c == '\\') {
            if (at + 1 >= text.size()) {
                return Failure{"the replacement ends with a backslash"};
            }
            const char e = text[at + 1];
            at += 2;
            if (e >= '1' && e <= '9') {
                add(PieceKind::Group, static_cast<std::uint32_t>(e - '0'));
            } else if (e == 'U') {
                add(PieceKind::SpanUpper);
            } else if (e == 'L') {
                add(PieceKind::SpanLower);
            } else if (e == 'E') {
                add(PieceKind::SpanEnd);
            } else if (e == 'u') {
                add(PieceKind::NextTitle);
            } else if (e == 'l') {
                add(PieceKind::NextLower);
            } else if (e == 'x') {
                const std::optional<char32_t> value = ReadHexEscape(text, at, false);
                if (!value) {
                    return Failure{"bad \\x escape in the replacement"};
                }
                // A decoded character joins the literal run and is not read again: \x24 gives a
                // plain $, not the start of a reference.
                AppendUtf8(literal, *value);
            } else if (ControlEscape(e) != '\0') {
                literal.push_back(ControlEscape(e));
            } else if (IsAlphanumeric(e)) {
                return Failure{std::string("unknown escape \\") + e + " in the replacement"};
            } else {
                literal.push_back(e);
            }
            continue;
        }
        if (c != '$') {
            literal.push_back(c);
            ++at;
            continue;
        }
        ++at;
        // A $ at the very end reads as '\0' and falls through to the rejection below. So does $0,
        // although ${0} is accepted as the whole match.
        const char next = at < text.size() ? text[at] : '\0';
        if (next >= '1' && next <= '9') {
            add(PieceKind::Group, ReadGroupNumber(text, at));
        } else if (next == '{') {
            std::size_t digitsAt = at + 1;
            const std::uint32_t group = ReadGroupNumber(text, digitsAt);
            // `at` still stands on the brace, so digitsAt == at + 1 means that no digit was read,
            // as in ${} or ${name}.
            if (digitsAt == at + 1 || digitsAt >= text.size() || text[digitsAt] != '}') {
                return Failure{"only ${number} is understood in the replacement"};
            }
            at = digitsAt + 1;
            add(PieceKind::Group, group);
        } else if (next == '&') {
            ++at;
            add(PieceKind::Group, 0);
        } else if (next == '`') {
            ++at;
            add(PieceKind::Prematch);
        } else if (next == '\'') {
            ++at;
            add(PieceKind::Postmatch);
        } else if (next == '+' && at + 1 < text.size() && text[at + 1] == '{') {
            const std::size_t close = text.find('}', at + 2);
            if (close == std::string_view::npos) {
                return Failure{"$+{ has no closing } in the replacement"};
            }
            const int group = pattern.GroupNumber(text.substr(at + 2, close - at - 2));
            at = close + 1;
            add(PieceKind::Group, group >= 0 ? static_cast<std::uint32_t>(group) : kNoGroup);
        } else {
            return Failure{"write \\$ for a $ in the replacement"};
        }
    }
    replacement.AddLiteral(literal);
    return replacement;
}

void Replacement::AddLiteral(std::string_view text) {
    if (!text.empty()) {
        // The piece stores an offset rather than a pointer, because literals_ may reallocate as
        // later runs are added. The offset has to be taken before the append.
        pieces_.push_back({PieceKind::Literal, 0, literals_.size(), text.size()});
        literals_.append(text);
    }
}

void Replacement::ExpandChangingCase(Output& out, std::string_view subject,
                                     const CompiledPattern& pattern) const {
    // As Perl reads it: \U and \L replace each other rather than nest, \E ends the current
    // one, and a pending \u or \l takes the first character that is produced after it.
    // Plain flags rather than std::optional: GCC misreads optional enums as uninitialized.
    bool inSpan = false;
    CaseChange span = CaseChange::Upper;
    bool pending = false;
    CaseChange next = CaseChange::Title;
    for (const Piece& piece : pieces_) {
        switch (piece.kind) {
            case PieceKind::SpanUpper:
            case PieceKind::SpanLower:
                inSpan = true;
                span = piece.kind == PieceKind::SpanUpper ? CaseChange::Upper : CaseChange::Lower;
                continue;
            case PieceKind::SpanEnd:
                inSpan = false;
                continue;
            case PieceKind::NextTitle:
            case PieceKind::NextLower:
                pending = true;
                next = piece.kind == PieceKind::NextTitle ? CaseChange::Title : CaseChange::Lower;
                continue;
            default:
                break;
        }
        std::string_view text = TextOf(piece, subject, pattern);
        if (text.empty()) {
            continue;
        }
        if (pending) {
            const std::size_t first = NextCharacter(text, 0);
            AppendCaseChanged(out, text.substr(0, first), next);
            pending = false;
            text.remove_prefix(first);
        }
        if (inSpan) {
            AppendCaseChanged(out, text, span);
        } else {
            out.Append(text);
        }
    }
}

}  // namespace velmor::bregexp
