#pragma once

#include <string>
#include <string_view>

#include "engine/Text.h"

namespace velmor::engine {
class RegexLibrary;
}

namespace velmor::listing {

/// The name filter of one listing, decided once at its start.
class NameFilter {
  public:
    enum class Mode {
        All,         ///< every name passes
        Wildcard,    ///< "*" + text + "*", ignoring case
        Expression,  ///< the expression library's match of the whole text
    };

    /// active: the pattern mode is chosen or the filter is applied once. An inactive filter or
    /// an empty text passes every name; so does a text beginning with "/" when regex is null or
    /// not loaded. Otherwise a text beginning with "/" is an expression, any other a wildcard.
    NameFilter(bool active, std::string text, engine::Scheme scheme,
               const engine::RegexLibrary* regex);

    Mode FilterMode() const { return mode_; }

    bool Passes(std::string_view name) const;

  private:
    Mode mode_ = Mode::All;
    std::string text_;
    std::u32string pattern_;  // the wildcard, case-folded
    engine::Scheme scheme_;
    const engine::RegexLibrary* regex_ = nullptr;
};

/// Whether name matches pattern as a whole, ignoring case by Unicode case folding: "*" stands
/// for any run of characters (also none), "?" for one character. Characters are those of the
/// scheme; a byte that decodes to nothing is a character of its own that only matches itself.
bool WildcardMatch(std::string_view pattern, std::string_view name, engine::Scheme scheme);

}  // namespace velmor::listing
