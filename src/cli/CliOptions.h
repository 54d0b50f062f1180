#pragma once

#include <cstdint>
#include <cstdio>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace velmor::cli {

/// Exit status of a call whose arguments are wrong.
inline constexpr int kUsageStatus = 2;

struct OptionSpec {
    std::string_view name;  ///< with its leading "--"
    bool takesValue = false;
    char letter = 0;  ///< of its short form ("-r"), or 0 for none
};

/// A command's arguments, split into options and operands.
struct ParsedArgs {
    std::vector<std::pair<std::string, std::string>> options;  ///< name, value ("" for flags)
    std::vector<std::string> operands;
    std::string error;  ///< set when the arguments could not be split

    bool Has(std::string_view name) const;
    /// The value of the last occurrence of the option; nullptr when it was not given.
    const std::string* Last(std::string_view name) const;
};

/// Splits args by specs with getopt_long: a long option may be shortened to any unique
/// beginning; one that takes a value reads it from "--name=value" or from the next argument,
/// whatever that holds (the short form from "-xVALUE" or the next argument); short options may
/// be grouped ("-rn"); options and operands may be mixed; "--" ends the options. Options are
/// kept under their long names. An unknown or ambiguous option or a missing value sets error.
ParsedArgs ParseArgs(std::span<const std::string> args, std::span<const OptionSpec> specs);

/// The option's value as an integer in lo..hi, read the way the rename engine reads numbers
/// (decimal, or hexadecimal after "$", "x" or "0x"); nullopt with error set otherwise.
std::optional<std::int32_t> ReadIntegerOption(std::string_view name, std::string_view value,
                                              std::int32_t lo, std::int32_t hi, std::string& error);

/// text fit for a one-line message: control characters become "?".
std::string OneLine(std::string_view text);

/// Prints "velmor-cli: message" as one line on err and returns kUsageStatus.
int ReportUsageError(std::FILE* err, std::string_view message);

/// What a command is called with: its name, the option lists it takes besides --help, and the
/// texts its --help prints, in order.
struct CommandSyntax {
    std::string_view name;
    std::vector<std::span<const OptionSpec>> options;
    std::vector<const char*> help;
};

/// The start of every command: args split by the syntax's options and --help. Arguments that
/// cannot be split are a usage error that points to the command's help, and --help prints the
/// help on out; the command then ends with the status left in ended. Otherwise the arguments.
std::optional<ParsedArgs> StartCommand(const CommandSyntax& syntax,
                                       std::span<const std::string> args, std::FILE* out,
                                       std::FILE* err, int& ended);

}  // namespace velmor::cli
