#pragma once

#include <string>
#include <string_view>

#include "engine/Text.h"

namespace velmor::execute {

/// Appends to key a text that is the same for two names exactly when they differ at most in
/// letter case: each character of name (in scheme) is replaced by its Unicode simple case
/// folding (as case-insensitive file systems compare, one character for one: "ß" stays apart
/// from "ss"), written in UTF-8. A byte that starts no valid character is kept apart from every
/// character, so names with legacy bytes never meet a name made of valid ones.
void AppendCaseKey(std::string_view name, engine::Scheme scheme, std::string& key);

}  // namespace velmor::execute
