#pragma once

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <future>
#include <stdexcept>
#include <string>

namespace velmor::testing {

/// A FIFO that nobody writes to: opening it for reading waits for ever.
class WriterlessFifo {
  public:
    explicit WriterlessFifo(std::string path) : path_(std::move(path)) {
        if (mkfifo(path_.c_str(), 0600) != 0) {
            throw std::runtime_error("mkfifo failed on " + path_);
        }
    }

    /// Whether act returns within ten seconds. If it is still waiting then, a writer opens the
    /// FIFO as often as a reader waits on it, until act returns, so that a test of code that
    /// waits here fails instead of hanging.
    bool ReturnsWithoutAWriter(const std::function<void()>& act) const {
        auto running = std::async(std::launch::async, act);
        const bool prompt = running.wait_for(std::chrono::seconds(10)) == std::future_status::ready;
        while (running.wait_for(std::chrono::milliseconds(20)) != std::future_status::ready) {
            // Opened without waiting, this succeeds only while a reader is there.
            if (const int fd = open(path_.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC); fd >= 0) {
                close(fd);
            }
        }
        running.get();
        return prompt;
    }

    const std::string& Path() const { return path_; }

  private:
    std::string path_;
};

}  // namespace velmor::testing
