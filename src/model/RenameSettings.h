#pragma once

#include <cstdint>
#include <string>

#include "model/RuleCode.h"

namespace velmor {

/// The rule settings of the rename pane. Comments name the stored setting of each field.
struct RenameSettings {
    RuleCode ruleCode = RuleCode::Sequence;  ///< Flag
    int sequenceLayout = 0;                ///< RCategory: 0-8; anything else leaves names unchanged
    std::string word;                      ///< Word
    std::int32_t start = 1;                ///< Start: first sequence number
    int digits = 3;                        ///< Figure: 1-100; also the character count of deletions
    int insertPosition = 1;                ///< Insert: 1-255, byte position of the insert rule
    std::int32_t increment = 1;            ///< Increment
    std::string deleteWord;                ///< WordD
    std::string replaceFrom;               ///< ChangePre
    std::string replaceTo;                 ///< ChangePost
    std::string extension;                 ///< Extension
    std::string dateFormat = "yyyymmdd_";  ///< DateString
    bool dateAtEnd = false;                ///< not stored
    bool lowerCaseExtension = true;        ///< ExtLower
    bool commandsEnabled = false;          ///< CExEnable
    std::string commandText;               ///< ChangeCEx
    bool sameCleared = true;               ///< SameCleared

    /// The "開始/桁" button.
    void ResetStartAndDigits() {
        start = 1;
        digits = 3;
    }
};

}  // namespace velmor
