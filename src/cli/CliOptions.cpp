#include "cli/CliOptions.h"

#include <algorithm>

#include "engine/Text.h"

namespace velmor::cli {

bool ParsedArgs::Has(std::string_view name) const {
    return Last(name) != nullptr;
}

const std::string* ParsedArgs::Last(std::string_view name) const {
    for (auto it = options.rbegin(); it != options.rend(); ++it) {
        if (it->first == name) {
            return &it->second;
        }
    }
    return nullptr;
}

ParsedArgs ParseArgs(std::span<const std::string> args, std::span<const OptionSpec> specs) {
    ParsedArgs parsed;
    bool optionsEnded = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (optionsEnded || arg.size() < 2 || arg[0] != '-') {
            parsed.operands.push_back(arg);
            continue;
        }
        if (arg == "--") {
            optionsEnded = true;
            continue;
        }
        const std::size_t equals = arg.find('=');
        const std::string_view name = std::string_view(arg).substr(0, equals);
        const auto known = std::find_if(specs.begin(), specs.end(),
                                        [&](const OptionSpec& s) { return s.name == name; });
        if (known == specs.end()) {
            parsed.error = "unknown option " + OneLine(name);
            return parsed;
        }
        if (!known->takesValue) {
            if (equals != std::string::npos) {
                parsed.error = std::string(name) + " takes no value";
                return parsed;
            }
            parsed.options.emplace_back(name, "");
        } else if (equals != std::string::npos) {
            parsed.options.emplace_back(name, arg.substr(equals + 1));
        } else if (i + 1 < args.size()) {
            parsed.options.emplace_back(name, args[++i]);
        } else {
            parsed.error = std::string(name) + " needs a value";
            return parsed;
        }
    }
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
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) {
            c = '?';
        }
    }
    return line;
}

int ReportUsageError(std::FILE* err, std::string_view message) {
    std::fprintf(err, "velmor-cli: %.*s\n", static_cast<int>(message.size()), message.data());
    return kUsageStatus;
}

std::optional<ParsedArgs> StartCommand(const CommandSyntax& syntax,
                                       std::span<const std::string> args, std::FILE* out,
                                       std::FILE* err, int& ended) {
    std::vector<OptionSpec> specs{{"--help", false}};
    for (const std::span<const OptionSpec> options : syntax.options) {
        specs.insert(specs.end(), options.begin(), options.end());
    }
    ParsedArgs parsed = ParseArgs(args, specs);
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
