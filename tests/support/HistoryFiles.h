#pragma once

#include <time.h>

#include <filesystem>
#include <vector>

namespace velmor::testing {

/// The history files in the data folder home that a program started now may use: today's, and
/// the next day's for one that the local midnight overtakes.
inline std::vector<std::filesystem::path> TodaysHistoryFiles(const std::filesystem::path& home) {
    std::vector<std::filesystem::path> files;
    const time_t now = time(nullptr);
    for (const time_t moment : {now, now + 60}) {
        tm local{};
        localtime_r(&moment, &local);
        char name[32];
        strftime(name, sizeof name, "Undo_%Y_%m%d.txt", &local);
        files.push_back(home / name);
    }
    return files;
}

}  // namespace velmor::testing
