#pragma once

#include <array>
#include <optional>

namespace velmor {

/// The rule of the rename pane. The values are the stored codes (the setting "Flag") and also
/// the radio buttons' tags; a stored code that names no rule is kept as it is and changes no
/// name. Codes up to 90 compute new names; the codes above change timestamps or attributes.
enum class RuleCode : int {
    Sequence = 1,
    Prefix = 11,
    Suffix = 12,
    UpperFirstLetter = 13,
    UpperCase = 14,
    LowerCase = 15,
    Insert = 16,
    DeleteFromStart = 21,
    DeleteFromEnd = 22,
    DeleteFromPosition = 23,
    DeleteThroughWord = 24,
    DeleteFromLastWord = 25,
    Replace = 31,
    ChangeExtension = 41,
    DeleteExtension = 42,
    AddExtension = 43,
    UpperCaseExtension = 44,
    LowerCaseExtension = 45,
    CapitaliseWords = 51,
    NameList = 52,
    DateStamp = 71,
    ToFullWidth = 81,
    ToHalfWidth = 82,
    KatakanaToHiragana = 83,
    HiraganaToKatakana = 84,
    LettersToAscii = 85,
    DigitsToAscii = 86,
    Timestamps = 91,
    Attributes = 92,
};

inline constexpr std::array kRuleCodes = {
    RuleCode::Sequence,
    RuleCode::Prefix,
    RuleCode::Suffix,
    RuleCode::UpperFirstLetter,
    RuleCode::UpperCase,
    RuleCode::LowerCase,
    RuleCode::Insert,
    RuleCode::DeleteFromStart,
    RuleCode::DeleteFromEnd,
    RuleCode::DeleteFromPosition,
    RuleCode::DeleteThroughWord,
    RuleCode::DeleteFromLastWord,
    RuleCode::Replace,
    RuleCode::ChangeExtension,
    RuleCode::DeleteExtension,
    RuleCode::AddExtension,
    RuleCode::UpperCaseExtension,
    RuleCode::LowerCaseExtension,
    RuleCode::CapitaliseWords,
    RuleCode::NameList,
    RuleCode::DateStamp,
    RuleCode::ToFullWidth,
    RuleCode::ToHalfWidth,
    RuleCode::KatakanaToHiragana,
    RuleCode::HiraganaToKatakana,
    RuleCode::LettersToAscii,
    RuleCode::DigitsToAscii,
    RuleCode::Timestamps,
    RuleCode::Attributes,
};

/// The stored integer of code.
constexpr int ToInt(RuleCode code) {
    return static_cast<int>(code);
}

/// The rule stored as value, or nullopt when no rule has that code.
constexpr std::optional<RuleCode> RuleCodeFromInt(int value) {
    for (const RuleCode code : kRuleCodes) {
        if (ToInt(code) == value) {
            return code;
        }
    }
    return std::nullopt;
}

/// Whether the rule computes new names (up to 90) rather than changing timestamps or attributes.
constexpr bool RenamesFiles(RuleCode code) {
    return ToInt(code) <= 90;
}

}  // namespace velmor
