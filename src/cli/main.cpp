/*
 * Turns the command line into one call of a command function and its result into the exit status
 * of the process. main sets up the locale and signals, then passes the arguments without the
 * program name to RunCli, which answers help and version requests itself or looks the first
 * argument up in a table of commands. The streams are passed as parameters, so RunCli itself names
 * neither stdout nor stderr.
 */
#include <clocale>
#include <csignal>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "cli/CliOptions.h"
#include "cli/Commands.h"

namespace velmor::cli {

namespace {

constexpr const char* kUsage =
    "Usage: velmor-cli COMMAND [OPTIONS] FOLDER\n"
    "       velmor-cli -h|--help | -V|--version\n"
    "\n"
    "Batch renaming from the shell, with the rules of the Velmor window.\n"
    "\n"
    "Commands:\n"
    "  list      list the entries of a folder with their sizes, types, times and attributes\n"
    "  preview   show the new names a rule would give the entries of a folder\n"
    "  rename    rename the entries of a folder as a rule or a list names them\n"
    "  undo      reverse the last rename recorded today\n"
    "  history   print today's change history\n"
    "  stamp     set the last-write time of the entries of a folder, stepping it\n"
    "  attrib    set the read-only, hidden, archive and system attributes of files\n"
    "\n"
    "Run 'velmor-cli COMMAND --help' for the options of a command. Long options may be\n"
    "shortened to any unique beginning.\n";

struct Command {
    std::string_view name;
    int (*run)(std::span<const std::string>, std::FILE*, std::FILE*);
};

// A new command needs a row here and a line in kUsage; nothing ties the two together.
constexpr Command kCommands[] = {
    {"list", RunList},       {"preview", RunPreview}, {"rename", RunRename}, {"undo", RunUndo},
    {"history", RunHistory}, {"stamp", RunStamp},     {"attrib", RunAttrib},
};

}  // namespace

int RunCli(std::span<const std::string> args, std::FILE* out, std::FILE* err) {
    // A bare call is a usage error, so the text goes to err with a failing status, while a request
    // for help prints it to out and returns 0.
    if (args.empty()) {
        std::fputs(kUsage, err);
        return kUsageStatus;
    }
    const std::string& name = args[0];
    if (name == "help") {
        std::fputs(kUsage, out);
        return 0;
    }
    if (name.starts_with("-")) {
        constexpr OptionSpec kSpecs[] = {{"--help", false, 'h'}, {"--version", false, 'V'}};
        // Only the first argument is parsed, so in "-V list" the word "list" is ignored.
        const ParsedArgs parsed = ParseArgs(args.first(1), kSpecs);
        if (!parsed.error.empty()) {
            return ReportUsageError(err, parsed.error + " (see velmor-cli --help)");
        }
        if (parsed.Has("--version")) {
            std::fputs("velmor-cli " VELMOR_VERSION "\n", out);
        } else {
            std::fputs(kUsage, out);
        }
        return 0;
    }
    for (const Command& command : kCommands) {
        // The whole name must match, as only long options may be shortened. The command gets what
        // follows its name: "list -x dir" passes "-x" and "dir".
        if (command.name == name) {
            return command.run(args.subspan(1), out, err);
        }
    }
    return ReportUsageError(err, "unknown command '" + OneLine(name) + "' (see velmor-cli --help)");
}

}  // namespace velmor::cli

int main(int argc, char** argv) {
    // Names, case mapping and collation follow the user's locale.
    std::setlocale(LC_ALL, "");
    // A reader that goes away (velmor-cli rename ... | head -1) must not kill a run halfway,
    // between two renames: writes fail with EPIPE instead, and the run goes on to its end.
    std::signal(SIGPIPE, SIG_IGN);
    const std::vector<std::string> args(argv + 1, argv + argc);
    const int status = velmor::cli::RunCli(args, stdout, stderr);
    if (status == velmor::cli::kReaderGoneStatus) {
        // SIGPIPE is still ignored here, so raise would do nothing without restoring the default
        // action, which ends the process as killed by that signal.
        std::signal(SIGPIPE, SIG_DFL);
        std::raise(SIGPIPE);
    }
    // Output that was lost, messages included, makes a run that went well a failure.
    const bool lost = std::fflush(stdout) != 0 || std::ferror(stdout) || std::ferror(stderr);
    // A nonzero status from the command is kept even when output was lost too.
    return status == 0 && lost ? velmor::cli::kOutputFailedStatus : status;
}
