#pragma once

#include <memory>

#include "engine/RegexLibrary.h"
#include "engine/Text.h"
#include "platform/Locale.h"

namespace velmor::engine {

/// What the engine takes from the system once at start: the multibyte scheme, the locale's
/// date and time separators, and the regular-expression library (null or absent: none).
struct Environment {
    Scheme scheme = Scheme::Utf8;
    platform::DateSeparators separators;
    std::shared_ptr<const RegexLibrary> regex;

    bool HasRegex() const { return regex != nullptr && regex->IsLoaded(); }
};

/// The environment of the process's locale, with the regular-expression library loaded from
/// its usual folders; call after setlocale(LC_ALL, "").
Environment SystemEnvironment();

}  // namespace velmor::engine
