#pragma once

#include <clocale>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "support/TempFolder.h"

namespace velmor::testing {

/// A Japanese Shift-JIS locale compiled with localedef into a temporary folder. Switch() makes it
/// the locale of this process and of the processes it starts (LOCPATH and LC_ALL) until the
/// object goes, which puts LC_ALL and the locale back.
class ShiftJisLocale {
  public:
    static constexpr char kName[] = "ja_JP.SJIS";

    ShiftJisLocale() {
        // localedef warns that Shift-JIS is not ASCII compatible and exits with 1; -c writes the
        // locale all the same.
        const std::string command = "localedef -c -f SHIFT_JIS -i ja_JP '" + folder_.Path() + "/" +
                                    kName + "' >/dev/null 2>&1";
        made_ = std::system(command.c_str()) != -1 &&
                std::filesystem::exists(folder_.Path() + "/" + kName + "/LC_CTYPE");
    }
    ~ShiftJisLocale() {
        if (switched_) {
            unsetenv("LOCPATH");
            if (oldLcAll_.empty()) {
                unsetenv("LC_ALL");
            } else {
                setenv("LC_ALL", oldLcAll_.c_str(), 1);
            }
            std::setlocale(LC_ALL, "");
        }
    }
    ShiftJisLocale(const ShiftJisLocale&) = delete;
    ShiftJisLocale& operator=(const ShiftJisLocale&) = delete;

    bool Made() const { return made_; }

    /// Whether the process now runs under the locale.
    bool Switch() {
        const char* lcAll = std::getenv("LC_ALL");
        oldLcAll_ = lcAll == nullptr ? "" : lcAll;
        setenv("LOCPATH", folder_.Path().c_str(), 1);
        setenv("LC_ALL", kName, 1);
        switched_ = true;
        return std::setlocale(LC_ALL, "") != nullptr;
    }

  private:
    TempFolder folder_;
    bool made_ = false;
    bool switched_ = false;
    std::string oldLcAll_;
};

}  // namespace velmor::testing
