#include "engine/BasicRules.h"

#include <algorithm>
#include <array>

#include "engine/CharTables.h"
#include "engine/DateFormat.h"
#include "engine/LocaleText.h"
#include "engine/NameParts.h"
#include "platform/FileSystem.h"
#include "platform/Paths.h"

namespace velmor::engine {

namespace {

constexpr std::array kRuleCodes = {1,  11, 12, 13, 14, 15, 16, 21, 22, 23, 24, 25, 31, 41, 42,
                                   43, 44, 45, 51, 52, 71, 81, 82, 83, 84, 85, 86, 91, 92};

// Longest base the width and kana conversions may produce: a longer one could never be a name.
constexpr std::size_t kMaxConvertedBase = 255;

// A scratch buffer for byte kinds, reused across rows so the pass does not allocate for it.
std::vector<ByteKind>& KindsOf(std::string_view s, Scheme scheme) {
    thread_local std::vector<ByteKind> kinds;
    ByteKinds(s, scheme, kinds);
    return kinds;
}

// Byte offset after the first count characters of s (s.size() when it has fewer).
std::size_t SkipChars(std::string_view s, std::int64_t count, Scheme scheme) {
    std::size_t at = 0;
    for (; count > 0 && at < s.size(); --count) {
        at += static_cast<std::size_t>(CharLength(s, at, scheme));
    }
    return at;
}

// Byte offset where the last count characters of s begin (0 when it has fewer).
std::size_t LastChars(std::string_view s, std::int64_t count, Scheme scheme) {
    const auto& kinds = KindsOf(s, scheme);
    std::size_t at = s.size();
    for (; count > 0 && at > 0; --count) {
        do {
            --at;
        } while (at > 0 && kinds[at] == ByteKind::Trail);
    }
    return at;
}

struct SplitName {
    std::string_view base;
    std::string ext;
};

// The rules see the extension lower-cased when the user asks for it.
SplitName Split(std::string_view name, bool isFolder, bool lowerCaseExtension, Scheme scheme) {
    const NameSplit split = SplitExtension(name, isFolder, scheme);
    return {split.base, lowerCaseExtension ? LowerText(split.ext, scheme) : std::string(split.ext)};
}

std::string SequenceName(const RuleContext& context, std::string_view folder,
                         const SplitName& split, int width, std::int64_t number,
                         std::string_view name) {
    const RenameSettings& settings = context.settings;
    const std::string_view word = settings.word;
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

// Rules 21-25: the base after the deletion, or nullopt when the rule does not apply.
std::optional<std::string> DeleteFromBase(const RenameSettings& settings, int ruleCode,
                                          std::string_view base, Scheme scheme) {
    if (static_cast<std::int64_t>(settings.digits) >= static_cast<std::int64_t>(base.size())) {
        return std::nullopt;
    }
    switch (ruleCode) {
        case 21:
            return std::string(base.substr(SkipChars(base, settings.digits, scheme)));
        case 22:
            return std::string(base.substr(0, LastChars(base, settings.digits, scheme)));
        case 23: {
            const std::size_t from = SkipChars(base, std::int64_t{settings.start} - 1, scheme);
            const std::size_t to = from + SkipChars(base.substr(from), settings.digits, scheme);
            return Concat({base.substr(0, from), base.substr(to)});
        }
        case 24: {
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
        case 25: {
            const Pos p = FindLastText(base, settings.deleteWord, scheme);
            if (p == 0) {
                return std::nullopt;
            }
            return std::string(base.substr(0, static_cast<std::size_t>(p - 1)));
        }
        default:
            return std::nullopt;
    }
}

// Rules 85 and 86: multibyte characters found in the table become their ASCII counterparts.
std::string ConvertMultibyteChars(std::string_view base, Table table, Scheme scheme) {
    const CharTables& tables = CharTables::For(scheme);
    std::string out;
    out.reserve(base.size());
    for (std::size_t i = 0; i < base.size();) {
        const auto len = static_cast<std::size_t>(CharLength(base, i, scheme));
        const auto ch = base.substr(i, len);
        const auto value = len > 1 ? tables.Lookup(table, ch) : std::string_view();
        out.append(value.empty() ? ch : value);
        i += len;
    }
    return out;
}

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
    return settings.extension.front() == '.' ? settings.extension : "." + settings.extension;
}

WidthMapping WidthMappingOf(int ruleCode) {
    switch (ruleCode) {
        case 81:
            return WidthMapping::FullWidth;
        case 82:
            return WidthMapping::HalfWidth;
        case 83:
            return WidthMapping::KatakanaToHiragana;
        default:
            return WidthMapping::HiraganaToKatakana;
    }
}

}  // namespace

bool IsRuleCode(int code) {
    return std::find(kRuleCodes.begin(), kRuleCodes.end(), code) != kRuleCodes.end();
}

std::string ApplyBasicRule(const RuleContext& context, std::string_view folder,
                           std::string_view name, int width, bool isFolder, int ruleCode,
                           std::int64_t number) {
    const RenameSettings& settings = context.settings;
    const Scheme scheme = context.environment.scheme;
    const SplitName split = Split(name, isFolder, settings.lowerCaseExtension, scheme);
    const std::string_view base = split.base;
    const std::string_view ext = split.ext;
    const auto unchanged = [&] { return std::string(name); };

    switch (ruleCode) {
        case 1:
            return SequenceName(context, folder, split, width, number, name);
        case 11:
            return Concat({settings.word, base, ext});
        case 12:
            return Concat({base, settings.word, ext});
        case 13: {
            std::string out = Concat({base, ext});
            if (!base.empty() && CharLength(base, 0, scheme) == 1) {
                out[0] = AsciiUpper(out[0]);
            }
            return out;
        }
        case 14:
            return Concat({UpperText(base, scheme), ext});
        case 15:
            return Concat({LowerText(base, scheme), ext});
        case 16: {
            Pos at = settings.insertPosition;
            // A position inside a multibyte character moves to that character's start.
            while (CharKind(base, at, scheme) == ByteKind::Trail) {
                --at;
            }
            return Concat({PutText(base, settings.word, at), ext});
        }
        case 21:
        case 22:
        case 23:
        case 24:
        case 25: {
            const auto rest = DeleteFromBase(settings, ruleCode, base, scheme);
            return rest && !rest->empty() ? Concat({*rest, ext}) : unchanged();
        }
        case 31: {
            const Pos p = FindText(base, settings.replaceFrom, scheme);
            if (p == 0) {
                return unchanged();
            }
            const std::string replaced =
                PutText(CutText(base, p, static_cast<Pos>(settings.replaceFrom.size())),
                        settings.replaceTo, p);
            return replaced.empty() ? unchanged() : Concat({replaced, ext});
        }
        case 41:
            return settings.extension.empty() ? unchanged()
                                              : Concat({base, NewExtension(settings)});
        case 42:
            return std::string(base);
        case 43:
            return settings.extension.empty() ? unchanged()
                                              : Concat({name, NewExtension(settings)});
        case 44:
            return Concat({base, UpperText(ext, scheme)});
        case 45:
            return Concat({base, LowerText(ext, scheme)});
        case 51:
            return Concat({CapitaliseWords(base, scheme, LastWord::Capitalise), ext});
        case 71:
            return DateName(context, folder, name, split);
        case 81:
        case 82:
        case 83:
        case 84: {
            const std::string converted = MapWidth(base, WidthMappingOf(ruleCode), scheme);
            return converted.size() > kMaxConvertedBase ? unchanged() : Concat({converted, ext});
        }
        case 85:
            return Concat({ConvertMultibyteChars(base, Table::LatinWidth, scheme), ext});
        case 86:
            return Concat({ConvertMultibyteChars(base, Table::DigitWidth, scheme), ext});
        default:
            return unchanged();  // 52 (list rename), 91 and 92 (timestamps, attributes)
    }
}

}  // namespace velmor::engine
