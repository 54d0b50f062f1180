#pragma once

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <optional>
#include <stdexcept>

namespace velmor::testing {

/// The peak resident set, in MB, of a child process forked from this one that runs work and
/// exits; nullopt when work answers false. It starts from what this process holds, so only
/// differences between two calls tell.
inline std::optional<double> ChildPeakMb(const std::function<bool()>& work) {
    const pid_t pid = fork();
    if (pid < 0) {
        throw std::runtime_error("fork failed");
    }
    if (pid == 0) {
        _exit(work() ? 0 : 1);
    }
    int status = 0;
    rusage usage{};
    if (wait4(pid, &status, 0, &usage) != pid || !WIFEXITED(status)) {
        throw std::runtime_error("the child did not exit");
    }
    if (WEXITSTATUS(status) != 0) {
        return std::nullopt;
    }
    return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

}  // namespace velmor::testing
