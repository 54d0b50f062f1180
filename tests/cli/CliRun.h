#pragma once

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

extern char** environ;

namespace velmor::testing {

struct Outcome {
    int status = -1;  ///< the exit status, or -1 when a signal ended it
    int signal = 0;   ///< the signal that ended it
    std::string out;
    std::string err;
};

inline std::string ReadAll(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

/// The entries of folder as "name=content" ("name/" for a folder), sorted.
inline std::vector<std::string> FolderEntries(const std::filesystem::path& folder) {
    std::vector<std::string> entries;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        const std::string name = entry.path().filename().string();
        entries.push_back(entry.is_directory() ? name + "/" : name + "=" + ReadAll(entry.path()));
    }
    std::sort(entries.begin(), entries.end());
    return entries;
}

/// How velmor-cli is started: what its standard input holds, and a program (with its
/// arguments) that runs it, such as strace; empty: velmor-cli itself.
struct CliStart {
    std::string input;
    std::vector<std::string> under;
    /// Standard output into a pipe that nobody reads any more (as into head when it has ended).
    bool outputClosed = false;
};

/// Starts the built velmor-cli with args in this process's environment, standard input, output
/// and error in files in scratch. Returns the child's id, or -1 (with a test failure).
inline pid_t StartCli(const std::vector<std::string>& args, const std::filesystem::path& scratch,
                      const CliStart& how = {}) {
    const std::filesystem::path inPath = scratch / "stdin";
    const std::filesystem::path outPath = scratch / "stdout";
    const std::filesystem::path errPath = scratch / "stderr";
    std::ofstream(inPath, std::ios::binary) << how.input;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, inPath.c_str(), O_RDONLY, 0);
    int pipeEnds[2] = {-1, -1};
    if (how.outputClosed && pipe(pipeEnds) == 0) {
        close(pipeEnds[0]);
        posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], 1);
        posix_spawn_file_actions_addclose(&actions, pipeEnds[1]);
        std::ofstream(outPath, std::ios::trunc);
    } else {
        posix_spawn_file_actions_addopen(&actions, 1, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                         0600);
    }
    posix_spawn_file_actions_addopen(&actions, 2, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0600);
    std::vector<std::string> argStrings = how.under;
    argStrings.push_back(VELMOR_CLI_PATH);
    argStrings.insert(argStrings.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& a : argStrings) {
        argv.push_back(a.data());
    }
    argv.push_back(nullptr);

    pid_t pid = 0;
    // LeakSanitizer cannot work in a traced process and fails it at its exit: a sanitizer
    // build's velmor-cli under a wrapper runs without it.
    std::vector<std::string> environment;
    for (char** variable = environ; *variable != nullptr; ++variable) {
        if (how.under.empty() || std::string_view(*variable).substr(0, 13) != "ASAN_OPTIONS=") {
            environment.emplace_back(*variable);
        }
    }
    if (!how.under.empty()) {
        environment.emplace_back("ASAN_OPTIONS=detect_leaks=0");
    }
    std::vector<char*> envp;
    for (std::string& variable : environment) {
        envp.push_back(variable.data());
    }
    envp.push_back(nullptr);
    const int spawned =
        posix_spawnp(&pid, argv.front(), &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    if (pipeEnds[1] >= 0) {
        close(pipeEnds[1]);
    }
    if (spawned != 0) {
        ADD_FAILURE() << "cannot start " << argStrings.front();
        return -1;
    }
    return pid;
}

/// Waits for the velmor-cli that StartCli started and reads what it wrote.
inline Outcome FinishCli(pid_t pid, const std::filesystem::path& scratch) {
    Outcome outcome;
    if (pid < 0) {
        return outcome;
    }
    int waitStatus = 0;
    waitpid(pid, &waitStatus, 0);
    outcome.status = WIFEXITED(waitStatus) ? WEXITSTATUS(waitStatus) : -1;
    outcome.signal = WIFSIGNALED(waitStatus) ? WTERMSIG(waitStatus) : 0;
    outcome.out = ReadAll(scratch / "stdout");
    outcome.err = ReadAll(scratch / "stderr");
    return outcome;
}

/// Runs the built velmor-cli with args (StartCli) and waits for it.
inline Outcome RunCli(const std::vector<std::string>& args, const std::filesystem::path& scratch,
                      const CliStart& how = {}) {
    return FinishCli(StartCli(args, scratch, how), scratch);
}

/// Whether strace is installed and may trace here (some containers forbid ptrace), for the
/// tests that run velmor-cli under it.
inline bool CanStrace() {
    return std::system("strace -f -o /dev/null true >/dev/null 2>&1") == 0;
}

}  // namespace velmor::testing
