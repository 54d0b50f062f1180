#pragma once

#include <cstdio>
#include <span>
#include <string>

// One function per command of velmor-cli. Each takes the arguments after the command's name,
// writes its results to out and its messages to err, and returns the exit status.

namespace velmor::cli {

/// The whole program: the first argument picks the command.
int RunCli(std::span<const std::string> args, std::FILE* out, std::FILE* err);

/// velmor-cli list: the rows of a folder with their column texts.
int RunList(std::span<const std::string> args, std::FILE* out, std::FILE* err);

/// velmor-cli preview: the new names that the rule options give the rows of a folder.
int RunPreview(std::span<const std::string> args, std::FILE* out, std::FILE* err);

/// velmor-cli stamp: stamps a last-write time on the listed entries, stepping it from one to the
/// next.
int RunStamp(std::span<const std::string> args, std::FILE* out, std::FILE* err);

/// velmor-cli attrib: sets the read-only, hidden, archive and system attributes of the listed
/// files.
int RunAttrib(std::span<const std::string> args, std::FILE* out, std::FILE* err);

/// velmor-cli rename: renames the entries of a folder as the rule or a list names them.
int RunRename(std::span<const std::string> args, std::FILE* out, std::FILE* err);

/// velmor-cli undo: reverses the last rename recorded today.
int RunUndo(std::span<const std::string> args, std::FILE* out, std::FILE* err);

/// velmor-cli history: prints today's change history.
int RunHistory(std::span<const std::string> args, std::FILE* out, std::FILE* err);

/// Exit status when the results could not be written.
inline constexpr int kOutputFailedStatus = 1;

/// What a command that only reads returns when the reader of its output has gone (a pipe into
/// head): the program then ends as ls and find do, killed by SIGPIPE, without a message.
inline constexpr int kReaderGoneStatus = -1;

}  // namespace velmor::cli
