#pragma once

#include <chrono>
#include <string>
#include <vector>

// Whole programs measured from outside, as a user waits for them: each runs as a child process
// with no input and its output thrown away.

namespace velmor::bench {

struct ChildOutcome {
    double seconds = -1;    ///< wall time from start to exit; -1 when it failed or did not start
    double cpuSeconds = 0;  ///< user + system: less moved by other work on the machine
    double peakMb = 0;      ///< the peak resident set that wait4 reports
};

/// Where and with what a child runs.
struct ChildSetup {
    /// "NAME=value" each, set in place of the variable's own value in this process's environment.
    std::vector<std::string> settings{};
    std::string input = "/dev/null";  ///< the file its standard input reads
    std::string folder{};             ///< its working folder; "" for this process's
};

/// Runs program (looked up on PATH when it holds no "/") with args (without the program's
/// name) as setup says. A run that does not exit with status 0 gives seconds -1.
ChildOutcome RunChild(const std::string& program, std::vector<std::string> args,
                      const ChildSetup& setup = {});

/// The seconds from start until now.
double SecondsSince(std::chrono::steady_clock::time_point start);

/// The middle value (the upper one of an even count); 0 for none.
double Median(std::vector<double> values);

}  // namespace velmor::bench
