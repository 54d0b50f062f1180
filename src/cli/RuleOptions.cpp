/*
 * Turns the rule options of a command line into RenameSettings and judges the command text around
 * the computing of new names. ReportCommandFaults looks at the text itself before the pass;
 * CommandTextError looks for an error left in the rows after it; WritePreview prints the rows and
 * joins both findings into one exit status. An option that is not given leaves its field alone, so
 * the defaults in force are those the settings came with.
 */
#include "cli/RuleOptions.h"

#include <algorithm>
#include <array>
#include <limits>
#include <optional>

#include "cli/ListingOptions.h"
#include "engine/CommandChain.h"
#include "engine/Macro.h"
#include "engine/NewNamePass.h"
#include "model/RuleCode.h"

namespace velmor::cli {

namespace {

// The flag says whether the option takes a value. A new option needs three changes: an entry here,
// a line in the help text, and the code in ApplyRuleOptions that reads it, without which it would
// be accepted and have no effect.
constexpr std::array kSpecs{
    OptionSpec{"--rule", true},         OptionSpec{"--layout", true},
    OptionSpec{"--word", true},         OptionSpec{"--start", true},
    OptionSpec{"--digits", true},       OptionSpec{"--increment", true},
    OptionSpec{"--insert", true},       OptionSpec{"--delete-word", true},
    OptionSpec{"--from", true},         OptionSpec{"--to", true},
    OptionSpec{"--ext", true},          OptionSpec{"--date-format", true},
    OptionSpec{"--date-at-end", false}, OptionSpec{"--keep-ext-case", false},
    OptionSpec{"--commands", true},
};

// The names that --rule takes beside the codes, for the rules that compute new names.
struct RuleName {
    std::string_view name;
    RuleCode code;
};
// The help text lists the same names beside their codes, so a new rule belongs in both. The codes
// 52, 91 and 92 have no name here and can be given only as numbers.
constexpr RuleName kRuleNames[] = {
    {"sequence", RuleCode::Sequence},
    {"prefix", RuleCode::Prefix},
    {"suffix", RuleCode::Suffix},
    {"upper-first", RuleCode::UpperFirstLetter},
    {"upper", RuleCode::UpperCase},
    {"lower", RuleCode::LowerCase},
    {"insert", RuleCode::Insert},
    {"delete-first", RuleCode::DeleteFromStart},
    {"delete-last", RuleCode::DeleteFromEnd},
    {"delete-at", RuleCode::DeleteFromPosition},
    {"delete-to-word", RuleCode::DeleteThroughWord},
    {"delete-from-word", RuleCode::DeleteFromLastWord},
    {"replace", RuleCode::Replace},
    {"change-ext", RuleCode::ChangeExtension},
    {"delete-ext", RuleCode::DeleteExtension},
    {"add-ext", RuleCode::AddExtension},
    {"upper-ext", RuleCode::UpperCaseExtension},
    {"lower-ext", RuleCode::LowerCaseExtension},
    {"capitalise", RuleCode::CapitaliseWords},
    {"date", RuleCode::DateStamp},
    {"full-width", RuleCode::ToFullWidth},
    {"half-width", RuleCode::ToHalfWidth},
    {"hiragana", RuleCode::KatakanaToHiragana},
    {"katakana", RuleCode::HiraganaToKatakana},
    {"ascii-letters", RuleCode::LettersToAscii},
    {"ascii-digits", RuleCode::DigitsToAscii},
};

// The rule that value names, by its name or its code.
std::optional<RuleCode> ReadRule(std::string_view value) {
    // Names are compared exactly: "upper" is found here, while "Upper" falls through to the number
    // reading and is refused there. The code 14 reaches the same rule as "upper" by that second
    // way.
    for (const RuleName& rule : kRuleNames) {
        if (rule.name == value) {
            return rule.code;
        }
    }
    const auto number = engine::IsInteger(value);
    return number ? RuleCodeFromInt(*number) : std::nullopt;
}

// Bounds for the options that may hold any 32-bit number, negative ones included: an increment of
// -1 counts down.
constexpr std::int32_t kMinInt = std::numeric_limits<std::int32_t>::min();
constexpr std::int32_t kMaxInt = std::numeric_limits<std::int32_t>::max();

// Reads an integer option into field when given; false with error set on a bad value.
template <class Field>
bool ReadInteger(const ParsedArgs& parsed, std::string_view name, std::int32_t lo, std::int32_t hi,
                 Field& field, std::string& error) {
    // An option that is absent is a success that leaves field as it is, which is how the defaults
    // survive.
    const std::string* value = parsed.Last(name);
    if (value == nullptr) {
        return true;
    }
    const auto number = ReadIntegerOption(name, *value, lo, hi, error);
    if (!number) {
        return false;
    }
    // Reached only with a number between lo and hi, so field never receives a value out of range.
    // Field is a template parameter to fit members of different types.
    field = *number;
    return true;
}

void ReadText(const ParsedArgs& parsed, std::string_view name, std::string& field) {
    // An empty value counts as given: --word followed by "" clears the word, while leaving the
    // option out keeps it.
    if (const std::string* value = parsed.Last(name)) {
        field = *value;
    }
}

}  // namespace

std::span<const OptionSpec> RuleOptionSpecs() {
    return kSpecs;
}

// Defaults and ranges are only told here. The ranges are enforced in ApplyRuleOptions and the
// defaults come from RenameSettings, so all three have to agree.
const char* const kRuleOptionsHelp =
    "  --rule RULE          the rule, by code or by name (default 1, sequence):\n"
    "                         1 sequence           11 prefix            12 suffix\n"
    "                         13 upper-first       14 upper             15 lower\n"
    "                         16 insert            21 delete-first      22 delete-last\n"
    "                         23 delete-at         24 delete-to-word    25 delete-from-word\n"
    "                         31 replace           41 change-ext        42 delete-ext\n"
    "                         43 add-ext           44 upper-ext         45 lower-ext\n"
    "                         51 capitalise        71 date              81 full-width\n"
    "                         82 half-width        83 hiragana          84 katakana\n"
    "                         85 ascii-letters     86 ascii-digits\n"
    "                       and the codes 52, 91 and 92, which change no name\n"
    "  --layout N           layout of the sequence rule, 0-8 (default 0: word + number)\n"
    "  --word TEXT          the word the rules add (default empty)\n"
    "  --start N            first sequence number (default 1)\n"
    "  --digits N           minimum digits of sequence numbers, also the count of the\n"
    "                       deletion rules, 1-100 (default 3)\n"
    "  --increment N        step between sequence numbers (default 1)\n"
    "  --insert N           byte position of the insertion rule 16, 1-255 (default 1)\n"
    "  --delete-word TEXT   the word of the deletion rules 24 and 25 (default empty)\n"
    "  --from TEXT          the text the replacement rule 31 replaces (default empty)\n"
    "  --to TEXT            the text it is replaced with (default empty)\n"
    "  --ext TEXT           the extension of the extension rules (default empty)\n"
    "  --date-format TEXT   the date pattern of the date rule 71 (default yyyymmdd_)\n"
    "  --date-at-end        put the date after the name instead of before it\n"
    "  --keep-ext-case      keep the case of extensions (they are lower-cased by default)\n"
    "  --commands TEXT      run a command text instead of the rule: chained replacements\n"
    "                       (A>B|C>D) and macro commands (SC, IN, DC, EX, ET, DT, CC, ST,\n"
    "                       SP), separated by \"|\"\n"
    "Numbers are decimal, or hexadecimal after \"$\", \"x\" or \"0x\".\n";

// Returns an empty string or the first error found. After an error settings may be partly changed,
// so the caller must give them up, as both commands do.
std::string ApplyRuleOptions(const ParsedArgs& parsed, RenameSettings& settings) {
    std::string error;
    if (const std::string* value = parsed.Last("--rule")) {
        const auto code = ReadRule(*value);
        if (!code) {
            return "--rule: unknown rule '" + OneLine(*value) +
                   "' (a name or code that --help lists)";
        }
        settings.ruleCode = *code;
    }
    // The chain stops at the first bad value, so error holds one message: --layout 9 with --digits
    // 0 reports only the layout.
    if (!ReadInteger(parsed, "--layout", 0, 8, settings.sequenceLayout, error) ||
        !ReadInteger(parsed, "--start", kMinInt, kMaxInt, settings.start, error) ||
        !ReadInteger(parsed, "--digits", 1, 100, settings.digits, error) ||
        !ReadInteger(parsed, "--increment", kMinInt, kMaxInt, settings.increment, error) ||
        !ReadInteger(parsed, "--insert", 1, 255, settings.insertPosition, error)) {
        return error;
    }
    ReadText(parsed, "--word", settings.word);
    ReadText(parsed, "--delete-word", settings.deleteWord);
    ReadText(parsed, "--from", settings.replaceFrom);
    ReadText(parsed, "--to", settings.replaceTo);
    ReadText(parsed, "--ext", settings.extension);
    ReadText(parsed, "--date-format", settings.dateFormat);
    if (parsed.Has("--date-at-end")) {
        settings.dateAtEnd = true;
    }
    if (parsed.Has("--keep-ext-case")) {
        settings.lowerCaseExtension = false;
    }
    // Giving the option switches commands on even when its text is empty. The text is not checked
    // here; that is left to ReportCommandFaults, which needs the environment.
    if (const std::string* text = parsed.Last("--commands")) {
        settings.commandsEnabled = true;
        settings.commandText = *text;
    }
    return "";
}

// Returns true only when no command at all is left to run; a fault that spoils part of the text is
// reported and gives false. Without --commands there is nothing to check.
bool ReportCommandFaults(std::string_view command, const RenameSettings& settings,
                         const engine::Environment& environment, std::FILE* err) {
    if (!settings.commandsEnabled) {
        return false;
    }
    const std::string& text = settings.commandText;
    const auto report = [&](std::size_t number, std::string_view line, const std::string& what) {
        // The command name is a view that need not end in a NUL, so its length is passed along
        // with it.
        std::fprintf(err, "velmor-cli: %.*s: command %zu '%s' %s\n",
                     static_cast<int>(command.size()), command.data(), number,
                     OneLine(line).c_str(), what.c_str());
    };
    // The shared middle of two messages: 4 slashes give "it holds 4 '/' (a command holds none or
    // 3, as in s/a/b/), so ", and the caller adds the consequence.
    const auto why = [](int slashes) {
        return "it holds " + std::to_string(slashes) +
               " '/' (a command holds none or 3, as in s/a/b/), so ";
    };
    // An overfull command stops the whole text, not just itself, so the later checks are skipped.
    if (const auto overfull = engine::FindOverfullCommand(text, environment.scheme)) {
        report(overfull->number, overfull->text,
               "refused: " + why(overfull->slashes) + "no command runs");
        return true;
    }
    // No return here: a rejected pattern changes nothing by itself, but the other commands still
    // run, and a dropped one further on must be reported too.
    if (const auto rejected = engine::FindRejectedCommand(text, environment)) {
        report(rejected->number, rejected->text,
               "rejected by the regular-expression library (" + rejected->reason +
                   "), so it changes nothing");
    }
    const std::optional<engine::FaultyCommand> dropped =
        engine::FindDroppedCommand(text, environment.scheme);
    if (!dropped) {
        return false;
    }
    // A dropped command swallows everything up to the end of the text, so only the commands before
    // it remain. Number 3 leaves 1 and 2 to run and gives false; number 1 leaves none and gives
    // true.
    const bool alone = dropped->number == 1;
    report(dropped->number, dropped->text,
           "dropped: " + why(dropped->slashes) + "it runs on to the end of the text" +
               (alone ? "; no command is left to run" : ""));
    return alone;
}

// Only the first selected row is looked at. The result is empty when no row is selected or its new
// name is neither error text; otherwise it views one of the engine's constants and not the row, so
// it stays valid after the rows are gone.
std::string_view CommandTextError(const std::vector<FileEntry>& rows) {
    const auto first =
        std::find_if(rows.begin(), rows.end(), [](const FileEntry& row) { return row.selected; });
    if (first != rows.end()) {
        for (const std::string_view error :
             {engine::kReplacementFormatError, engine::kMacroFormatError}) {
            if (first->newName == error) {
                return error;
            }
        }
    }
    return {};
}

// The shared end of preview and of rename with --dry-run; command is the name that its error
// message begins with.
int WritePreview(std::string_view command, const std::vector<FileEntry>& rows, bool nothingToRun,
                 engine::Scheme scheme, Format format, std::FILE* out, std::FILE* err) {
    // The rows are written first, even if they hold an error text, and a failed write is returned
    // at once, ahead of any fault in the command text.
    if (const int status = WriteRows(rows, {Column::RelativePath, Column::Name, Column::NewName},
                                     scheme, format, out, err);
        status != 0) {
        return status;
    }
    if (const std::string_view error = CommandTextError(rows); !error.empty()) {
        return ReportUsageError(err, std::string(command) + ": " + std::string(error));
    }
    // No message here, since ReportCommandFaults printed one when it returned true.
    return nothingToRun ? kUsageStatus : 0;
}

}  // namespace velmor::cli
