#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/Text.h"

// Comma text: the one-line form in which the input histories are stored. Entries are separated
// by ","; an entry holding a space, a control character, a "," or a double quotation mark is
// enclosed in double quotation marks with each inner mark doubled. The scan steps over whole
// characters of the scheme, so no byte inside a multibyte character is taken for a delimiter.

namespace velmor::app {

/// The entries as comma text. A list of exactly one empty entry is written "\"\"" so that it
/// is told apart from the empty list ("").
std::string EncodeCommaText(const std::vector<std::string>& entries, engine::Scheme scheme);

/// The entries of comma text. Spaces and control characters between entries are skipped; a
/// quoted entry runs to its closing mark (a doubled mark stands for one; without a closing mark,
/// to the end); an unquoted entry runs to the next space, control character or ","; a "," as
/// the very last byte adds an empty last entry.
std::vector<std::string> DecodeCommaText(std::string_view text, engine::Scheme scheme);

}  // namespace velmor::app
