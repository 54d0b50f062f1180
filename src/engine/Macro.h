#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Environment.h"
#include "model/FileEntry.h"

namespace velmor::engine {

/// The work record of one selected row on the command path. Element 0 of the array is the
/// error slot: no row, and its name holds the error text once error is set.
struct Command {
    FileEntry* row = nullptr;
    std::string name;        ///< the working name
    std::int32_t index = 0;  ///< 1-based position among the selected rows
    bool error = false;
    std::string stash;  ///< items saved by ST, each ended by ";"
};

/// The numbering counter of one folder that holds selected rows. Element 0 is the listed
/// folder itself, present even when none of its rows is selected.
struct FolderCounter {
    std::string path;          ///< the relative path shared by the rows
    std::int64_t count = 0;    ///< selected rows with that path
    int width = 1;             ///< decimal digits of count
    std::int64_t counter = 0;  ///< last number handed out in this pass
};

/// What one command-path run shares between its lines and rows.
struct CommandRun {
    std::vector<Command> commands;
    std::vector<FolderCounter> folders;
    std::vector<std::size_t> folderOf;  ///< per element, the index of its row's folder counter
    std::string_view listedFolder;
    const Environment& environment;
};

inline constexpr std::string_view kReplacementFormatError = "CExchange Format Error";
inline constexpr std::string_view kMacroFormatError = "Macro Command Format Error";

/// Whether line reads NAME(ARGS) with NAME one of SC IN DC EX ET DT CC ST SP (any case) and
/// a single-byte ")" as its last byte.
bool IsMacroCommand(std::string_view line, Scheme scheme);

/// The working name of element k after the macro line; may change k's stash, the folder
/// counters and the error slot.
std::string RunMacroCommand(CommandRun& run, std::size_t k, std::string_view line);

/// A byte position in s, or -1. Mode 1: first occurrence of needle; 2: last occurrence; 3:
/// first byte of the n-th character (n <= 1 gives 1; past the end counts on a byte a
/// character); 4: first byte of the n-th character from the end (n <= 0 gives size + 1).
/// Double quotes are stripped from needle first.
std::int64_t FindPosition(std::string_view s, std::string_view needle, int mode, std::int64_t n,
                          Scheme scheme);

/// A span of a base: its first byte and the byte after it (1-based; empty when end <= first).
struct Span {
    std::int64_t first = 1;
    std::int64_t end = 1;
};

/// The span from start argument a to end argument b (integers count characters, texts are
/// searched, "TOP" and "END" are the ends of base).
Span ResolveSpan(std::string_view base, std::string_view a, std::string_view b, Scheme scheme);

/// n >= 1 in bijective base 26 with the digits A to Z (1 A, 26 Z, 27 AA); "" for n < 1.
std::string LetterSequence(std::int64_t n);

}  // namespace velmor::engine
