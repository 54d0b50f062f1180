#pragma once

#include <string>
#include <string_view>

#include "engine/Text.h"

// Locale-dependent text mappings, done by ICU with the user's default locale. Characters that
// the scheme cannot decode, or whose mapping it cannot encode, keep their bytes.

namespace velmor::engine {

/// s with letters mapped to upper case.
std::string UpperText(std::string_view s, Scheme scheme);

/// s with letters mapped to lower case.
std::string LowerText(std::string_view s, Scheme scheme);

enum class WidthMapping {
    FullWidth,           ///< ASCII and half-width katakana to full width
    HalfWidth,           ///< full-width ASCII forms and katakana to half width
    KatakanaToHiragana,  ///< katakana to hiragana
    HiraganaToKatakana,  ///< hiragana to katakana
};

/// s converted by one of the locale's width and kana mappings.
std::string MapWidth(std::string_view s, WidthMapping mapping, Scheme scheme);

}  // namespace velmor::engine
