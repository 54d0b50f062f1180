/*
 * Spawns a program with an adjusted environment, waits for it to end, and turns its exit status
 * and resource usage into wall time, processor time and peak memory. The argument and environment
 * strings stay in local vectors while the spawn reads raw pointers into them. Median then
 * condenses the figures of repeated runs, and SecondsSince serves both the child's timing and the
 * callers' own.
 */
#include "ChildProcess.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <string_view>

extern char** environ;

namespace velmor::bench {

namespace {

double Seconds(const timeval& t) {
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) * 1e-6;
}

// A setting without "=" is taken whole as the name, since find then gives npos; "HOME=/tmp" gives
// "HOME".
std::string_view VariableName(std::string_view setting) {
    return setting.substr(0, setting.find('='));
}

}  // namespace

ChildOutcome RunChild(const std::string& program, std::vector<std::string> args,
                      const ChildSetup& setup) {
    const std::vector<std::string>& settings = setup.settings;
    args.insert(args.begin(), program);
    std::vector<char*> argv;
    for (std::string& a : args) {
        argv.push_back(a.data());
    }
    argv.push_back(nullptr);
    std::vector<std::string> env;
    for (char** e = environ; *e != nullptr; ++e) {
        const bool replaced = std::any_of(settings.begin(), settings.end(), [&](const auto& s) {
            return VariableName(s) == VariableName(*e);
        });
        if (!replaced) {
            env.emplace_back(*e);
        }
    }
    env.insert(env.end(), settings.begin(), settings.end());
    // Filled only once env is complete: growing env could move its strings and leave these
    // pointers dangling.
    std::vector<char*> envp;
    for (std::string& e : env) {
        envp.push_back(e.data());
    }
    envp.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, setup.input.c_str(), O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    // File actions run in the order added, so a relative input path is opened from this process's
    // folder, before the child changes to its own.
    if (!setup.folder.empty()) {
        posix_spawn_file_actions_addchdir_np(&actions, setup.folder.c_str());
    }
    pid_t pid = 0;
    const auto start = std::chrono::steady_clock::now();
    const int spawned =
        posix_spawnp(&pid, program.c_str(), &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    ChildOutcome outcome;
    if (spawned != 0) {
        return outcome;
    }
    int status = 0;
    rusage usage{};
    const bool waited = wait4(pid, &status, 0, &usage) == pid;
    const double seconds = SecondsSince(start);
    if (waited && WIFEXITED(status) && WEXITSTATUS(status) == 0) {
        outcome.seconds = seconds;
        outcome.cpuSeconds = Seconds(usage.ru_utime) + Seconds(usage.ru_stime);
        // Linux gives ru_maxrss in kilobytes: 204800 becomes 200.
        outcome.peakMb = static_cast<double>(usage.ru_maxrss) / 1024.0;
    }
    return outcome;
}

double SecondsSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    // Four sorted values give index 2, the third.
    return values.empty() ? 0 : values[values.size() / 2];
}

}  // namespace velmor::bench
