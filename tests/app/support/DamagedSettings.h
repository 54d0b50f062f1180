#pragma once

#include <string>
#include <vector>

#include "support/RandomBytes.h"

namespace velmor::testing {

/// A settings file that a hand edit or a broken disk left, and what can still be read of it.
struct DamagedSettings {
    const char* name;
    std::string file;
    /// ListBox/WidthColumn1 as read; when it cannot be, the default 0, which the window fits to
    /// the names it lists.
    int widthColumn1;
};

/// A line whose quote does not pair up (Qt would read every later line as its value), a line
/// Qt's own reader rejects, and 64 KB of noise.
inline std::vector<DamagedSettings> DamagedSettingsFiles() {
    return {
        {"a stray quote", "[Velmor]\nWord=\"abc\n[ListBox]\nWidthColumn1=99\n", 99},
        {"a line Qt rejects", "[ListBox]\nWidthColumn1=98\nnovalue\n", 98},
        {"noise", RandomBytes(64 * 1024, 7), 0},
    };
}

}  // namespace velmor::testing
