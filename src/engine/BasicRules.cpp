/*
 * Builds the new name of one row: the current name is split into base and extension, the branch
 * for the rule code changes one of them, and the parts are joined again. ApplyBasicRule is the
 * entry and the helpers before it each serve one rule or a group of rules. A rule that cannot
 * apply falls back to the name exactly as it was given. No file is renamed here; the date rule
 * reads a time from the disk, while the others compute from the settings and the text. Offsets are
 * in bytes, but the rules that count characters step over whole ones.
 */
#include "engine/BasicRules.h"

#include "engine/CharTables.h"
#include "engine/DateFormat.h"
#include "engine/LocaleText.h"
#include "engine/NameParts.h"
#include "platform/FileSystem.h"
#include "platform/Paths.h"

namespace velmor::engine {

namespace {

// Longest base the width and kana conversions may produce: a longer one could never be a name.
constexpr std::size_t kMaxConvertedBase = 255;

// A scratch buffer for byte kinds, reused across rows so the pass does not allocate for it.
std::vector<ByteKind>& KindsOf(std::string_view s, Scheme scheme) {
    // One buffer serves the whole thread, so the returned reference shows new contents after the
    // next call. Finish with one result before asking for another.
    thread_local std::vector<ByteKind> kinds;
    ByteKinds(s, scheme, kinds);
    return kinds;
}

// Byte offset after the first count characters of s (s.size() when it has fewer).
std::size_t SkipChars(std::string_view s, std::int64_t count, Scheme scheme) {
    std::size_t at = 0;
    // The test against s.size() absorbs counts larger than the text, and a zero or negative count
    // leaves the offset at 0.
    for (; count > 0 && at < s.size(); --count) {
        at += static_cast<std::size_t>(CharLength(s, at, scheme));
    }
    return at;
}

// Byte offset where the last count characters of s begin (0 when it has fewer).
std::size_t LastChars(std::string_view s, std::int64_t count, Scheme scheme) {
    // The kinds are worked out for the whole text first, because a CP932 trail byte can equal an
    // ASCII letter and cannot be recognised by looking at it alone.
    const auto& kinds = KindsOf(s, scheme);
    std::size_t at = s.size();
    for (; count > 0 && at > 0; --count) {
        // Each round goes back over one whole character, past its trail bytes to its first byte.
        // With a 3-byte character at the end of a 7-byte text, the offset moves from 7 to 4.
        do {
            --at;
        } while (at > 0 && kinds[at] == ByteKind::Trail);
    }
    return at;
}

// The base is a view into the name that was split, so that name must outlive this struct. The
// extension is owned because lower-casing may produce new text.
struct SplitName {
    std::string_view base;
    std::string ext;
};

// The rules see the extension lower-cased when the user asks for it.
SplitName Split(std::string_view name, bool isFolder, bool lowerCaseExtension, Scheme scheme) {
    const NameSplit split = SplitExtension(name, isFolder, scheme);
    return {split.base, lowerCaseExtension ? LowerText(split.ext, scheme) : std::string(split.ext)};
}

// Joins word, number, folder name and base in the order the layout asks for. With layout 0, word
// "trip", a number rendered as "007" and extension ".jpg", the result is "trip007.jpg". An unknown
// layout gives back the name untouched, without the lower-cased extension.
std::string SequenceName(const RuleContext& context, std::string_view folder,
                         const SplitName& split, int width, std::int64_t number,
                         std::string_view name) {
    const RenameSettings& settings = context.settings;
    const std::string_view word = settings.word;
    // This is the folder the list was opened on, while containing is the row's own folder; the two
    // can differ when the row lies elsewhere.
    const std::string_view baseFolder = platform::LastComponent(context.listedFolder);
    const std::string_view containing = platform::LastComponent(folder);
    const std::string_view ext = split.ext;
    const std::string seq =
        settings.sequenceLayout == 6 ? std::string() : ZeroFilled(number, width);
    switch (settings.sequenceLayout) {
        case 0:
            return Concat({word, seq, ext});
        case 1:
            return Concat({split.base, seq, ext});
        case 2:
            return Concat({seq, word, ext});
        case 3:
            return Concat({seq, split.base, ext});
        case 4:
            return Concat({baseFolder, word, seq, ext});
        case 5:
            return Concat({containing, word, seq, ext});
        case 6:
            return Concat({containing, word, split.base, ext});
        case 7:
            return Concat({seq, word, baseFolder, ext});
        case 8:
            return Concat({seq, word, containing, ext});
        default:
            return std::string(name);
    }
}

// The deletion rules: the base after the deletion, or nullopt when the rule does not apply.
std::optional<std::string> DeleteFromBase(const RenameSettings& settings, RuleCode ruleCode,
                                          std::string_view base, Scheme scheme) {
    // The count is in characters but is compared with a length in bytes, so some oversized counts
    // pass: 5 against three 3-byte characters is 5 < 9. SkipChars and LastChars then stop at the
    // end of the base, the result is empty, and ApplyBasicRule keeps the name.
    if (static_cast<std::int64_t>(settings.digits) >= static_cast<std::int64_t>(base.size())) {
        return std::nullopt;
    }
    switch (ruleCode) {
        case RuleCode::DeleteFromStart:
            return std::string(base.substr(SkipChars(base, settings.digits, scheme)));
        case RuleCode::DeleteFromEnd:
            return std::string(base.substr(0, LastChars(base, settings.digits, scheme)));
        case RuleCode::DeleteFromPosition: {
            // The start is 1-based. For "abcdef" with start 3 and digits 2, from is 2 and to is 4,
            // which leaves "abef". A start beyond the end makes both offsets the base's length, so
            // nothing is cut.
            const std::size_t from = SkipChars(base, std::int64_t{settings.start} - 1, scheme);
            const std::size_t to = from + SkipChars(base.substr(from), settings.digits, scheme);
            return Concat({base.substr(0, from), base.substr(to)});
        }
        case RuleCode::DeleteThroughWord: {
            // Positions are 1-based and 0 means not found. For "2024-trip" and the word "-t", p is
            // 5 and through is 4 + 1 = 5, which leaves "trip".
            const Pos p = FindText(base, settings.deleteWord, scheme);
            if (p == 0) {
                return std::nullopt;
            }
            // Only the word's first character goes with the text before it.
            const auto through =
                static_cast<std::size_t>(p - 1) +
                static_cast<std::size_t>(CharLength(settings.deleteWord, 0, scheme));
            return std::string(base.substr(through));
        }
        case RuleCode::DeleteFromLastWord: {
            const Pos p = FindLastText(base, settings.deleteWord, scheme);
            if (p == 0) {
                return std::nullopt;
            }
            // The word itself goes too: "a-b-c" with the word "-" has p = 4 and keeps "a-b". A
            // word at the very start leaves an empty base, which the caller turns into the
            // unchanged name.
            return std::string(base.substr(0, static_cast<std::size_t>(p - 1)));
        }
        default:
            return std::nullopt;
    }
}

// The two ASCII conversions: multibyte characters found in the table become their ASCII
// counterparts.
std::string ConvertMultibyteChars(std::string_view base, Table table, Scheme scheme) {
    const CharTables& tables = CharTables::For(scheme);
    std::string out;
    out.reserve(base.size());
    for (std::size_t i = 0; i < base.size();) {
        const auto len = static_cast<std::size_t>(CharLength(base, i, scheme));
        const auto ch = base.substr(i, len);
        // The width tables hold their pairs in both directions, so looking up a single-byte "a"
        // would find its full-width form. The length test keeps ASCII as it is and lets the
        // conversion run one way.
        const auto value = len > 1 ? tables.Lookup(table, ch) : std::string_view();
        out.append(value.empty() ? ch : value);
        i += len;
    }
    return out;
}

// Puts the formatted last-write time before or after the base. The file is looked up under its
// current name, not the split parts, since the extension there may have been lower-cased. When the
// time cannot be read, the name stays as it is.
std::string DateName(const RuleContext& context, std::string_view folder, std::string_view name,
                     const SplitName& split) {
    const auto time = platform::LastWriteTime(Concat({folder, name}));
    if (!time) {
        return std::string(name);
    }
    const std::string date =
        FormatDateTime(context.settings.dateFormat, *time, context.environment.separators,
                       context.environment.scheme);
    return context.settings.dateAtEnd ? Concat({split.base, date, split.ext})
                                      : Concat({date, split.base, split.ext});
}

// The extension box's text, with the dot put in front when the user left it out.
std::string NewExtension(const RenameSettings& settings) {
    // front() needs a non-empty string; both callers test for an empty extension first.
    return settings.extension.front() == '.' ? settings.extension : "." + settings.extension;
}

// The default stands for HiraganaToKatakana, as ApplyBasicRule calls this for just the four
// conversion rules. A new conversion needs its own case here, or it would silently be treated as
// that one.
WidthMapping WidthMappingOf(RuleCode ruleCode) {
    switch (ruleCode) {
        case RuleCode::ToFullWidth:
            return WidthMapping::FullWidth;
        case RuleCode::ToHalfWidth:
            return WidthMapping::HalfWidth;
        case RuleCode::KatakanaToHiragana:
            return WidthMapping::KatakanaToHiragana;
        default:
            return WidthMapping::HiraganaToKatakana;
    }
}

}  // namespace

std::string ApplyBasicRule(const RuleContext& context, std::string_view folder,
                           std::string_view name, int width, bool isFolder, RuleCode ruleCode,
                           std::int64_t number) {
    const RenameSettings& settings = context.settings;
    const Scheme scheme = context.environment.scheme;
    const SplitName split = Split(name, isFolder, settings.lowerCaseExtension, scheme);
    const std::string_view base = split.base;
    const std::string_view ext = split.ext;
    // This returns the original name, so a rule that does nothing also leaves the extension's case
    // alone, even when lower-casing is switched on.
    const auto unchanged = [&] { return std::string(name); };

    switch (ruleCode) {
        case RuleCode::Sequence:
            return SequenceName(context, folder, split, width, number, name);
        case RuleCode::Prefix:
            return Concat({settings.word, base, ext});
        case RuleCode::Suffix:
            return Concat({base, settings.word, ext});
        case RuleCode::UpperFirstLetter: {
            std::string out = Concat({base, ext});
            // Changing the first byte of a multibyte character would corrupt it, so such a
            // character is left alone. The test for an empty base keeps the extension from being
            // touched instead.
            if (!base.empty() && CharLength(base, 0, scheme) == 1) {
                out[0] = AsciiUpper(out[0]);
            }
            return out;
        }
        case RuleCode::UpperCase:
            return Concat({UpperText(base, scheme), ext});
        case RuleCode::LowerCase:
            return Concat({LowerText(base, scheme), ext});
        case RuleCode::Insert: {
            Pos at = settings.insertPosition;
            // A position inside a multibyte character moves to that character's start.
            while (CharKind(base, at, scheme) == ByteKind::Trail) {
                --at;
            }
            return Concat({PutText(base, settings.word, at), ext});
        }
        case RuleCode::DeleteFromStart:
        case RuleCode::DeleteFromEnd:
        case RuleCode::DeleteFromPosition:
        case RuleCode::DeleteThroughWord:
        case RuleCode::DeleteFromLastWord: {
            const auto rest = DeleteFromBase(settings, ruleCode, base, scheme);
            // An empty remainder counts as not applicable, so a deletion cannot leave a bare
            // extension as the name.
            return rest && !rest->empty() ? Concat({*rest, ext}) : unchanged();
        }
        case RuleCode::Replace: {
            const Pos p = FindText(base, settings.replaceFrom, scheme);
            if (p == 0) {
                return unchanged();
            }
            // Just the first match is replaced, by cutting it out and inserting the new text at
            // the same position. "a_b_c" with "_" to "-" becomes "a-b_c". The cut length is in
            // bytes, like p.
            const std::string replaced =
                PutText(CutText(base, p, static_cast<Pos>(settings.replaceFrom.size())),
                        settings.replaceTo, p);
            return replaced.empty() ? unchanged() : Concat({replaced, ext});
        }
        case RuleCode::ChangeExtension:
            return settings.extension.empty() ? unchanged()
                                              : Concat({base, NewExtension(settings)});
        case RuleCode::DeleteExtension:
            return std::string(base);
        case RuleCode::AddExtension:
            // The whole name is kept, so the old extension stays with its case: "a.TXT" and "bak"
            // give "a.TXT.bak".
            return settings.extension.empty() ? unchanged()
                                              : Concat({name, NewExtension(settings)});
        case RuleCode::UpperCaseExtension:
            return Concat({base, UpperText(ext, scheme)});
        case RuleCode::LowerCaseExtension:
            return Concat({base, LowerText(ext, scheme)});
        case RuleCode::CapitaliseWords:
            return Concat({CapitaliseWords(base, scheme, LastWord::Capitalise), ext});
        case RuleCode::DateStamp:
            return DateName(context, folder, name, split);
        case RuleCode::ToFullWidth:
        case RuleCode::ToHalfWidth:
        case RuleCode::KatakanaToHiragana:
        case RuleCode::HiraganaToKatakana: {
            const std::string converted = MapWidth(base, WidthMappingOf(ruleCode), scheme);
            // The limit is on bytes of the base without its extension. In UTF-8 a full-width
            // letter takes 3 bytes, so 85 ASCII letters widen to 255 and pass, while 86 reach 258
            // and the name is kept.
            return converted.size() > kMaxConvertedBase ? unchanged() : Concat({converted, ext});
        }
        case RuleCode::LettersToAscii:
            return Concat({ConvertMultibyteChars(base, Table::LatinWidth, scheme), ext});
        case RuleCode::DigitsToAscii:
            return Concat({ConvertMultibyteChars(base, Table::DigitWidth, scheme), ext});
        default:
            return unchanged();  // the list rename, timestamps, attributes, unknown codes
    }
}

}  // namespace velmor::engine
