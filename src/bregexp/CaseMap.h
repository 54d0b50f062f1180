#pragma once

#include <string_view>

#include "bregexp/Output.h"

namespace velmor::bregexp {

enum class CaseChange { Upper, Lower, Title };

/// Appends `text` with every character changed as Perl's uc, lc or ucfirst changes it: full
/// Unicode mappings (ß → SS, ß → Ss as title), each character on its own (no final-sigma
/// context), bytes that start no UTF-8 character copied unchanged.
void AppendCaseChanged(Output& out, std::string_view text, CaseChange change);

}  // namespace velmor::bregexp
