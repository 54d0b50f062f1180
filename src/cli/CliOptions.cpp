/*
 * Turns a command's argument strings into named options and operands, or into an error text fit
 * for one line. StartCommand adds --help to the command's own options, has ParseArgs run
 * getopt_long over a private argv, and either hands back the result or ends the command with a
 * status. Getopt keeps its position and error in process-wide variables, so two parses must not
 * overlap. Values stay text until ReadIntegerOption checks one.
 */
#include "cli/CliOptions.h"

#include <getopt.h>

#include <algorithm>

#include "engine/Text.h"

namespace velmor::cli {

bool ParsedArgs::Has(std::string_view name) const {
    return Last(name) != nullptr;
}

const std::string* ParsedArgs::Last(std::string_view name) const {
    // Searching from the back lets a repeated option override itself: "--start 1 --start 5" gives
    // "5". The pointer leads into options and lasts only until that vector changes.
    for (auto it = options.rbegin(); it != options.rend(); ++it) {
        if (it->first == name) {
            return &it->second;
        }
    }
    return nullptr;
}

namespace {

// getopt_long returns, for an option with no short form, its index plus this.
constexpr int kLongOnly = 256;

// Why getopt_long refused the long option arg ("--name" or "--name=value").
std::string LongOptionError(std::string_view arg, std::span<const OptionSpec> specs) {
    const std::string_view name = arg.substr(0, arg.find('='));
    std::vector<std::string_view> candidates;
    for (const OptionSpec& known : specs) {
        if (known.name == name) {
            // An exact name beats longer ones that begin with it, so with --name and --names,
            // "--name=x" is not called ambiguous.
            candidates = {known.name};
            break;
        }
        if (known.name.starts_with(name)) {
            candidates.push_back(known.name);
        }
    }
    if (candidates.empty()) {
        return "unknown option " + OneLine(name);
    }
    // A single candidate means the name was recognised, so the refusal must concern the "=value"
    // attached to a flag.
    if (candidates.size() == 1) {
        return std::string(candidates[0]) + " takes no value";
    }
    std::string error = "option " + OneLine(name) + " is ambiguous (";
    for (std::size_t i = 0; i < candidates.size(); ++i) {
        error += (i == 0 ? "" : ", ") + std::string(candidates[i]);
    }
    return error + ")";
}

}  // namespace

ParsedArgs ParseArgs(std::span<const std::string> args, std::span<const OptionSpec> specs) {
    // getopt_long wants NUL-terminated names without their dashes, and a writable argv that it
    // reorders so that the operands come last.
    std::vector<std::string> names;
    // longOptions keeps c_str() pointers into these strings; a reallocation would move them and
    // leave the pointers dangling.
    names.reserve(specs.size());
    std::vector<option> longOptions;
    std::string shortOptions = ":";  // a missing value is told apart from an unknown option
    for (std::size_t i = 0; i < specs.size(); ++i) {
        const OptionSpec& known = specs[i];
        names.emplace_back(known.name.substr(2));
        // Letters stay below 256, so the two kinds of value cannot collide: a spec without a
        // letter at index 3 returns 259, and specOf maps that back to specs[3].
        const int value = known.letter != 0 ? known.letter : kLongOnly + static_cast<int>(i);
        longOptions.push_back({names.back().c_str(),
                               known.takesValue ? required_argument : no_argument, nullptr, value});
        if (known.letter != 0) {
            // A flag h followed by an option o that takes a value makes the string ":ho:".
            shortOptions += known.letter;
            shortOptions += known.takesValue ? ":" : "";
        }
    }
    longOptions.push_back({nullptr, 0, nullptr, 0});
    std::vector<std::string> copies(args.begin(), args.end());
    std::string program = "velmor-cli";
    std::vector<char*> argv{program.data()};
    for (std::string& arg : copies) {
        argv.push_back(arg.data());
    }
    argv.push_back(nullptr);
    const int argc = static_cast<int>(argv.size()) - 1;

    // Null means that no spec has this letter, which the '?' branch below uses to recognise an
    // unknown short option.
    auto specOf = [&](int value) -> const OptionSpec* {
        if (value >= kLongOnly) {
            return &specs[static_cast<std::size_t>(value - kLongOnly)];
        }
        const auto found = std::find_if(specs.begin(), specs.end(),
                                        [&](const OptionSpec& s) { return s.letter == value; });
        return found == specs.end() ? nullptr : &*found;
    };
    ParsedArgs parsed;
    optind = 0;  // glibc: start afresh, also after an earlier parse
    // Keeps getopt from printing its own messages; failures are reported through parsed.error
    // alone.
    opterr = 0;
    int got = 0;
    while ((got = getopt_long(argc, argv.data(), shortOptions.c_str(), longOptions.data(),
                              nullptr)) != -1) {
        if (got == ':') {
            parsed.error = std::string(specOf(optopt)->name) + " needs a value";
            return parsed;
        }
        if (got == '?') {
            // A long option that failed has optopt 0 (unknown, ambiguous) or its own value
            // (given one it takes not), and optind already past it; a short one is optopt.
            const bool wasLong = optopt == 0 || specOf(optopt) != nullptr;
            parsed.error =
                wasLong ? LongOptionError(argv[optind - 1], specs)
                        : "unknown option -" + OneLine(std::string(1, static_cast<char>(optopt)));
            return parsed;
        }
        const OptionSpec* known = specOf(got);
        // Storing the spec's full name gives short forms and abbreviations the same key, so Has
        // and Last need only the long name.
        parsed.options.emplace_back(known->name, known->takesValue ? optarg : "");
    }
    // By now the operands sit at the end of argv, from optind on; stopping at argc leaves out the
    // null terminator.
    parsed.operands.assign(argv.begin() + optind, argv.begin() + argc);
    return parsed;
}

std::optional<std::int32_t> ReadIntegerOption(std::string_view name, std::string_view value,
                                              std::int32_t lo, std::int32_t hi,
                                              std::string& error) {
    const auto number = engine::IsInteger(value);
    if (!number) {
        error = std::string(name) + ": not an integer: '" + OneLine(value) + "'";
        return std::nullopt;
    }
    // Both bounds are accepted: with 1 to 10, 10 passes and 11 is refused.
    if (*number < lo || *number > hi) {
        error = std::string(name) + ": must be from " + std::to_string(lo) + " to " +
                std::to_string(hi) + ", not " + std::to_string(*number);
        return std::nullopt;
    }
    return number;
}

std::string OneLine(std::string_view text) {
    std::string line(text);
    for (char& c : line) {
        // Without the cast, a signed char would make UTF-8 bytes from 0x80 up negative, and they
        // would be replaced too.
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) {
            c = '?';
        }
    }
    return line;
}

int ReportUsageError(std::FILE* err, std::string_view message) {
    // The precision is needed because a string_view need not end in a zero.
    std::fprintf(err, "velmor-cli: %.*s\n", static_cast<int>(message.size()), message.data());
    return kUsageStatus;
}

std::optional<ParsedArgs> StartCommand(const CommandSyntax& syntax,
                                       std::span<const std::string> args, std::FILE* out,
                                       std::FILE* err, int& ended) {
    std::vector<OptionSpec> specs{{"--help", false, 'h'}};
    for (const std::span<const OptionSpec> options : syntax.options) {
        specs.insert(specs.end(), options.begin(), options.end());
    }
    ParsedArgs parsed = ParseArgs(args, specs);
    // Errors come before help, so --help beside an unknown option still gives the usage error.
    // ended is written only when nullopt is returned.
    if (!parsed.error.empty()) {
        ended = ReportUsageError(
            err, parsed.error + " (see velmor-cli " + std::string(syntax.name) + " --help)");
        return std::nullopt;
    }
    if (parsed.Has("--help")) {
        for (const char* text : syntax.help) {
            std::fputs(text, out);
        }
        ended = 0;
        return std::nullopt;
    }
    return parsed;
}

}  // namespace velmor::cli
