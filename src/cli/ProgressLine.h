#pragma once

#include <chrono>
#include <cstdio>
#include <string_view>

namespace velmor::cli {

/// How far a long run has got, on one line of a terminal: shown only when the stream is a
/// terminal and the run has taken more than a second, redrawn at most ten times a second, and
/// wiped before anything else is written there and at the end, so that neither a short run nor
/// a pipe or a file ever sees it.
class ProgressLine {
  public:
    /// shown: whether the user wants it at all (not --quiet).
    ProgressLine(std::FILE* stream, bool shown);
    ~ProgressLine() { Clear(); }
    ProgressLine(const ProgressLine&) = delete;
    ProgressLine& operator=(const ProgressLine&) = delete;

    /// The run's status is now text.
    void Show(std::string_view text);
    /// Takes the line away, if it is there.
    void Clear();

  private:
    using Clock = std::chrono::steady_clock;

    std::FILE* stream_;
    bool enabled_;
    bool onScreen_ = false;
    Clock::time_point start_ = Clock::now();
    Clock::time_point drawn_{};
};

}  // namespace velmor::cli
