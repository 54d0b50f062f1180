#pragma once

#include <string>
#include <string_view>

#include "engine/Text.h"

// Pieces of names and paths that the basic rules and the macro commands share.

namespace velmor::engine {

/// A name split at its last single-byte "." (the dot goes with ext). A folder, or a name
/// without a dot, has an empty ext.
struct NameSplit {
    std::string_view base;
    std::string_view ext;
};
NameSplit SplitExtension(std::string_view name, bool isFolder, Scheme scheme);

/// The folder of a row: the listed folder joined with the row's relative path, then "/".
std::string RowFolderPath(std::string_view listedFolder, std::string_view relativePath);

/// Where word capitalisation stops: the rule capitalises a final one-letter word too, the
/// macro's variant stops before a word that would start at the last byte.
enum class LastWord { Capitalise, KeepSingleLetter };

/// base with each word (separated by single-byte " ", "-" or "_") written with a capital
/// first byte and the rest lower case; a word holding a multibyte character stays as it is.
std::string CapitaliseWords(std::string_view base, Scheme scheme, LastWord lastWord);

/// s.size() and its pieces concatenated with one allocation.
std::string Concat(std::initializer_list<std::string_view> parts);

}  // namespace velmor::engine
