#pragma once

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

/// Runs program with args (without the program's name) in this process's environment, with
/// each "NAME=value" of settings set in place of the variable's own value. A run that does not
/// exit with status 0 gives seconds -1.
ChildOutcome RunChild(const std::string& program, std::vector<std::string> args,
                      const std::vector<std::string>& settings = {});

/// The middle value (the upper one of an even count); 0 for none.
double Median(std::vector<double> values);

}  // namespace velmor::bench
