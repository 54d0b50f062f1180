#pragma once

#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace velmor::testing {

/// Makes this process's calls of one system call fail with an error, only where they touch one
/// of the given paths (a file, or a folder a call works in by descriptor), for as long as the
/// object lives: strace, attached to the main thread, injects it. So a fault reaches the one
/// file it is meant for while the test runs in this process (a window, say). Active() is false
/// where strace is missing or may not trace here.
class InjectedFault {
  public:
    /// call and error as strace names them ("renameat2", "ENOSPC"); injected() makes such a call
    /// and tells whether it failed with error, which shows that strace has taken over.
    InjectedFault(const std::string& call, const std::string& error,
                  const std::vector<std::string>& paths, const std::function<bool()>& injected) {
        std::vector<std::string> args = {"strace", "-q",
                                         "-o",     "/dev/null",
                                         "-p",     std::to_string(getpid()),
                                         "-e",     "trace=" + call,
                                         "-e",     "inject=" + call + ":error=" + error};
        for (const std::string& path : paths) {
            args.insert(args.end(), {"-P", path});
        }
        std::vector<char*> argv;
        for (std::string& arg : args) {
            argv.push_back(arg.data());
        }
        argv.push_back(nullptr);
        int go[2];
        if (pipe(go) != 0) {
            return;
        }
        strace_ = fork();
        if (strace_ == 0) {
            // Waits until it may trace its parent (where the system asks for that).
            char byte = 0;
            close(go[1]);
            if (read(go[0], &byte, 1) == 1) {
                execvp("strace", argv.data());
            }
            _exit(127);
        }
        close(go[0]);
        if (strace_ > 0) {
            prctl(PR_SET_PTRACER, strace_, 0, 0, 0);
        }
        const char byte = 1;
        const bool told = strace_ > 0 && write(go[1], &byte, 1) == 1;
        close(go[1]);
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (told && std::chrono::steady_clock::now() < deadline) {
            if (injected()) {
                active_ = true;
                return;
            }
            if (waitpid(strace_, nullptr, WNOHANG) == strace_) {
                strace_ = -1;  // it could not attach
                return;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    }
    InjectedFault(const InjectedFault&) = delete;
    InjectedFault& operator=(const InjectedFault&) = delete;

    /// Stops strace, which lets this process go on untraced.
    ~InjectedFault() {
        if (strace_ <= 0) {
            return;
        }
        kill(strace_, SIGTERM);
        waitpid(strace_, nullptr, 0);
    }

    bool Active() const { return active_; }

  private:
    pid_t strace_ = -1;
    bool active_ = false;
};

}  // namespace velmor::testing
