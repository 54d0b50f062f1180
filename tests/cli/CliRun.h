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
#include <vector>

#include <gtest/gtest.h>

extern char** environ;

namespace velmor::testing {

struct Outcome {
    int status = -1;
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

/// Whether strace is installed and may trace here (some containers forbid ptrace): the
/// fault-injection tests run velmor-cli under it.
inline bool CanStrace() {
    return std::system("strace -f -o /dev/null true >/dev/null 2>&1") == 0;
}

/// Runs the built velmor-cli with args in this process's environment, standard output and
/// error captured in files in scratch; with a wrapper, as the last argument of that command (a
/// program found on PATH and its first arguments, such as strace and its options).
inline Outcome RunCli(const std::vector<std::string>& args, const std::filesystem::path& scratch,
                      const std::vector<std::string>& wrapper = {}) {
    const std::filesystem::path outPath = scratch / "stdout";
    const std::filesystem::path errPath = scratch / "stderr";
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0600);
    posix_spawn_file_actions_addopen(&actions, 2, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0600);
    std::vector<std::string> argStrings = wrapper;
    argStrings.push_back(VELMOR_CLI_PATH);
    argStrings.insert(argStrings.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& a : argStrings) {
        argv.push_back(a.data());
    }
    argv.push_back(nullptr);

    Outcome outcome;
    pid_t pid = 0;
    const int spawned = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) {
        ADD_FAILURE() << "cannot start " << argv[0];
        return outcome;
    }
    int waitStatus = 0;
    waitpid(pid, &waitStatus, 0);
    outcome.status = WIFEXITED(waitStatus) ? WEXITSTATUS(waitStatus) : -1;
    outcome.out = ReadAll(outPath);
    outcome.err = ReadAll(errPath);
    return outcome;
}

}  // namespace velmor::testing
