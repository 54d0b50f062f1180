#pragma once

#include <string>
#include <string_view>

#include "engine/Text.h"
#include "model/LocalDateTime.h"
#include "platform/Locale.h"

namespace velmor::engine {

/// time formatted with a date pattern (yyyy, yy, mm, m, dd, d, hh, h, nn, n, ss, s, the
/// separators / and :, quoted text, and the further codes documented in the .cpp); every
/// other character, multibyte ones whole, is copied.
std::string FormatDateTime(std::string_view pattern, const LocalDateTime& time,
                           const platform::DateSeparators& separators, Scheme scheme);

}  // namespace velmor::engine
