#pragma once

#include <sys/wait.h>
#include <unistd.h>
#include <functional>

namespace velmor::testing {

/// Runs body in a child process without the rights of root (as "nobody" when this process is
/// root, whom permissions do not stop), and returns its exit status.
inline int RunUnprivileged(const std::function<int()>& body) {
    const pid_t pid = fork();
    if (pid == 0) {
        if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) {
            _exit(100);
        }
        _exit(body());
    }
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace velmor::testing
