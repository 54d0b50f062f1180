#include "engine/NewNamePass.h"

#include <algorithm>
#include <cstdint>
#include <unordered_map>

#include "engine/BasicRules.h"
#include "engine/CharTables.h"
#include "engine/CommandChain.h"
#include "engine/Macro.h"
#include "engine/NameParts.h"

namespace velmor::engine {

namespace {

// The row's folder followed by "/", rebuilt only when the relative path changes: rows of one
// folder sit together in display order, so one pass builds it a handful of times.
class RowFolder {
  public:
    explicit RowFolder(std::string_view listedFolder) : listed_(listedFolder) {}

    std::string_view Of(const FileEntry& row) {
        if (!valid_ || row.relativePath != relativePath_) {
            relativePath_ = row.relativePath;
            folder_ = RowFolderPath(listed_, relativePath_);
            valid_ = true;
        }
        return folder_;
    }

  private:
    std::string_view listed_;
    std::string relativePath_;
    std::string folder_;
    bool valid_ = false;
};

std::size_t SelectedCount(const std::vector<FileEntry>& rows) {
    return static_cast<std::size_t>(
        std::count_if(rows.begin(), rows.end(), [](const FileEntry& row) { return row.selected; }));
}

void RunBasicPath(std::vector<FileEntry>& rows, const RenameSettings& settings,
                  std::string_view listedFolder, const Environment& environment) {
    const auto selected = static_cast<std::int64_t>(SelectedCount(rows));
    if (selected == 0) {
        return;
    }
    // Numbers are carried in 64 bits, so a run past the 32-bit range prints the true value.
    const std::int64_t last = (selected - 1) * std::int64_t{settings.increment} + settings.start;
    const int width =
        std::max({settings.digits, DecimalLength(settings.start), DecimalLength(last)});

    const RuleContext context{settings, listedFolder, environment};
    RowFolder rowFolder(listedFolder);
    std::int64_t number = settings.start;
    for (FileEntry& row : rows) {
        if (!row.selected) {
            continue;
        }
        std::string newName =
            ReplaceForbiddenChars(ApplyBasicRule(context, rowFolder.Of(row), row.name, width,
                                                 row.IsFolder(), settings.ruleCode, number),
                                  environment.scheme);
        if (settings.sameCleared && newName != row.name) {
            row.newName = std::move(newName);
        } else {
            row.newName.clear();
        }
        number += settings.increment;
    }
}

// The work records of the selected rows, and one numbering counter per folder among them.
CommandRun StartCommandRun(std::vector<FileEntry>& rows, std::string_view listedFolder,
                           const Environment& environment) {
    CommandRun run{{Command{}}, {FolderCounter{}}, {0}, listedFolder, environment};
    // Sized once: grown by doubling, the records of 100,000 rows would take up to twice their
    // room, and for a moment the old buffer besides.
    const std::size_t selected = SelectedCount(rows);
    run.commands.reserve(selected + 1);
    run.folderOf.reserve(selected + 1);
    std::unordered_map<std::string_view, std::size_t> folderIndex{{std::string_view(), 0}};
    for (FileEntry& row : rows) {
        if (!row.selected) {
            continue;
        }
        row.newName.clear();
        run.commands.push_back(
            {&row, row.name, static_cast<std::int32_t>(run.commands.size()), false, {}});
        const auto [found, added] = folderIndex.try_emplace(row.relativePath, run.folders.size());
        if (added) {
            run.folders.push_back({row.relativePath, 0, 1, 0});
        }
        ++run.folders[found->second].count;
        run.folderOf.push_back(found->second);
    }
    for (FolderCounter& folder : run.folders) {
        folder.width = DecimalLength(folder.count);
    }
    return run;
}

void SetError(CommandRun& run, std::string_view message) {
    run.commands[0].name = message;
    run.commands[0].error = true;
}

// Whether the pass runs line as a regular expression.
bool IsRegexLine(std::string_view line, const Environment& environment) {
    return !IsMacroCommand(line, environment.scheme) &&
           FindText(line, "/", environment.scheme) != 0 && environment.HasRegex();
}

// One command line over every row; lines run one after another, so counters and stashes
// carry from line to line.
void RunCommandLine(CommandRun& run, std::string_view line) {
    const Scheme scheme = run.environment.scheme;
    const std::size_t rows = run.commands.size();
    if (IsMacroCommand(line, scheme)) {
        for (std::size_t k = 1; k < rows; ++k) {
            run.commands[k].name = RunMacroCommand(run, k, line);
        }
        return;
    }
    if (IsRegexLine(line, run.environment)) {
        for (std::size_t k = 1; k < rows; ++k) {
            run.environment.regex->RunRegexCommand(run.commands[k].name, line, scheme);
        }
        return;
    }
    // Without a regular-expression library, a line with "/" is a replacement line when it
    // has ">" (and then faulty) and is ignored otherwise.
    if (FindText(line, ">", scheme) == 0) {
        return;
    }
    std::string replacement(line);
    std::erase(replacement, '"');
    if (LastOf(replacement, "\\/:*?<", scheme) != 0) {
        SetError(run, kReplacementFormatError);
        return;
    }
    for (std::size_t k = 1; k < rows; ++k) {
        run.commands[k].name = ApplyReplacementChain(run.commands[k].name, replacement, scheme);
    }
}

void RunCommandPath(std::vector<FileEntry>& rows, const std::vector<std::string>& lines,
                    std::string_view listedFolder, const Environment& environment) {
    CommandRun run = StartCommandRun(rows, listedFolder, environment);
    for (const std::string& line : lines) {
        if (run.commands[0].error) {
            break;
        }
        RunCommandLine(run, line);
    }
    const Command& errorSlot = run.commands[0];
    for (std::size_t k = 1; k < run.commands.size(); ++k) {
        Command& element = run.commands[k];
        if (errorSlot.error) {
            element.row->newName = errorSlot.name;
            continue;
        }
        std::string name = ReplaceForbiddenChars(std::move(element.name), environment.scheme);
        if (name != element.row->name) {
            element.row->newName = std::move(name);
        }
    }
}

}  // namespace

void UpdateNewNames(std::vector<FileEntry>& rows, const RenameSettings& settings,
                    std::string_view listedFolder, const Environment& environment) {
    if (rows.empty()) {
        return;
    }
    if (!settings.commandsEnabled) {
        RunBasicPath(rows, settings, listedFolder, environment);
        return;
    }
    std::vector<std::string> lines;
    if (!SplitCommands(settings.commandText, lines, environment.scheme)) {
        return;  // an empty or malformed box leaves the cells as they were
    }
    // The commands replace the rule even when every one of them was dropped: the user asked
    // for these commands, and numbering the whole folder instead would be a rename nobody saw
    // coming.
    RunCommandPath(rows, lines, listedFolder, environment);
}

std::optional<RejectedCommand> FindRejectedCommand(std::string_view text,
                                                   const Environment& environment) {
    std::vector<std::string> lines;
    if (!SplitCommands(text, lines, environment.scheme)) {
        return std::nullopt;
    }
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (IsRegexLine(lines[i], environment)) {
            std::string reason = environment.regex->Rejection(lines[i], environment.scheme);
            if (!reason.empty()) {
                return RejectedCommand{i + 1, std::move(lines[i]), std::move(reason)};
            }
        }
    }
    return std::nullopt;
}

}  // namespace velmor::engine
