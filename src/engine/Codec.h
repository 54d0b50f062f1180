#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "engine/Text.h"

// Conversions between names in the active scheme and UTF-16, for the parts of the engine that
// hand text to ICU. Names themselves stay byte strings; only these bridges convert.

namespace velmor::engine {

/// s as UTF-16; nullopt when s holds a byte sequence the scheme cannot decode.
std::optional<std::u16string> ToUtf16(std::string_view s, Scheme scheme);

/// u in the scheme; nullopt when u holds a character the scheme cannot encode.
std::optional<std::string> FromUtf16(std::u16string_view u, Scheme scheme);

/// A UTF-8 text re-encoded in the scheme; throws std::invalid_argument when it cannot be.
/// For fixed texts defined in the code (tables, tests).
std::string FromUtf8(std::string_view utf8, Scheme scheme);

/// A text of the scheme as UTF-8, with U+FFFD for every byte that decodes to nothing.
std::string ToDisplayUtf8(std::string_view s, Scheme scheme);

}  // namespace velmor::engine
