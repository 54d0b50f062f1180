#pragma once

#include "engine/Text.h"
#include "platform/Locale.h"

namespace velmor::engine {

/// What the engine takes from the system once at start: the multibyte scheme and the locale's
/// date and time separators.
struct Environment {
    Scheme scheme = Scheme::Utf8;
    platform::DateSeparators separators;
};

/// The environment of the process's locale; call after setlocale(LC_ALL, "").
Environment SystemEnvironment();

}  // namespace velmor::engine
