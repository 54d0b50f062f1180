#pragma once

#include <cstdio>
#include <span>
#include <string>
#include <string_view>

#include "cli/CliOptions.h"

namespace velmor::cli {

/// How a command writes its results: lines of TAB-separated escaped fields; every field as it
/// is and ended by a NUL byte (--null); one JSON object a line (--json).
enum class Format { Text, Null, Json };

/// --json, and -0/--null where withNull.
std::span<const OptionSpec> FormatOptionSpecs(bool withNull);

/// The help lines of FormatOptionSpecs(true).
extern const char* const kFormatOptionsHelp;

/// The format the options in parsed ask for; "" or a one-line error for --json with --null.
std::string ReadFormat(const ParsedArgs& parsed, Format& format);

/// The results of a command on their way to standard output, written in large pieces (a
/// listing can hold 100,000 rows). Once a write has failed, nothing more is written.
class Output {
  public:
    explicit Output(std::FILE* out);

    /// Appends text; writes what is held when enough has come together.
    void Add(std::string_view text);
    std::string& Buffer() { return buffer_; }
    /// Writes what Buffer holds when enough has come together.
    void Flush();
    /// Whether the reader has gone, so that the rest need not be made.
    bool ReaderGone() const { return readerGone_; }

    /// Writes the rest. 0 when all was written; kReaderGoneStatus, quietly, when the reader of a
    /// pipe went away; otherwise, with one line on err, kOutputFailedStatus.
    int Finish(std::FILE* err);

  private:
    void Write();

    std::FILE* out_;
    std::string buffer_;
    bool failed_ = false;
    bool readerGone_ = false;
};

}  // namespace velmor::cli
