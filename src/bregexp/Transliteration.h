#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "bregexp/Output.h"
#include "bregexp/Result.h"

namespace velmor::bregexp {

/// tr/search/replacement/flags with Perl's rules, over UTF-8 characters. A byte that starts
/// no character is a character of its own, above every listed one in practice: only a
/// complemented list takes it, and when it is kept it is written back unchanged.
///   Lists: characters, ranges a-z by code point ("-" first or last is itself), escapes \\ \-
///   \<delimiter> \t \n \r \f \e \a \xHH \x{H…} and \ before any other non-alphanumeric
///   character. A character listed twice in the search list keeps its first place.
///   c  the search list is every character not listed, in code point order
///   d  search characters without a counterpart in the replacement list are deleted
///   s  runs of characters that were replaced by the same character are squeezed to one
///   A shorter replacement list repeats its last character (with d: the rest are deleted); an
///   empty one without d is the search list itself, so the count is all that changes.
class Transliteration {
  public:
    static Result<Transliteration> Build(std::string_view search, std::string_view replacement,
                                         std::string_view flags);

    /// Appends the transliterated `subject` to `out`; returns how many characters the search
    /// list matched (Perl's return value of tr, squeezed and deleted ones included).
    std::size_t Apply(std::string_view subject, Output& out) const;

  private:
    struct Range {
        char32_t first;
        char32_t last;
        std::size_t offset;  // index of `first` in the expanded list
    };
    enum class Action : std::uint8_t { Keep, Replace, Delete };
    struct Step {
        Action action;
        char32_t to;
    };

    Step Lookup(char32_t c) const;
    Step ForIndex(std::size_t index, char32_t c) const;
    static char32_t At(const std::vector<Range>& list, std::size_t index);

    std::vector<Range> search_;       // in list order
    std::vector<Range> searchSet_;    // sorted and merged, offsets count members below
    std::vector<Range> replacement_;  // in list order
    std::size_t replacementLength_ = 0;
    bool complement_ = false;
    bool delete_ = false;
    bool squeeze_ = false;
    std::array<Step, 128> ascii_{};
};

}  // namespace velmor::bregexp
