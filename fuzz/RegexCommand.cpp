// A command of the regular-expression library, run as a match, a substitution and a
// transliteration on a target: the input up to its first zero byte is the command, the rest
// the target.
#include <cstring>
#include <string>
#include <vector>

#include "FuzzTarget.h"
#include "bregexp/Bregexp.h"

namespace {

using Call = int (*)(char*, char*, char*, BRegexp**, char*);

void Run(Call call, std::string_view command, std::string_view target) {
    // Writable, zero-terminated copies of their own size, as the contract asks.
    std::vector<char> commandCopy(command.begin(), command.end());
    commandCopy.push_back('\0');
    std::vector<char> targetCopy(target.begin(), target.end());
    targetCopy.push_back('\0');
    BRegexp* result = nullptr;
    char message[BREGEXP_MESSAGE_SIZE];
    call(commandCopy.data(), targetCopy.data(), targetCopy.data() + target.size(), &result,
         message);
    BRegfree(result);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto bytes = velmor::fuzz::Input(data, size);
    if (!bytes) {
        return 0;
    }
    const std::size_t zero = bytes->find('\0');
    const std::string_view command = bytes->substr(0, zero);
    const std::string_view target =
        zero == std::string_view::npos ? std::string_view() : bytes->substr(zero + 1);
    for (const Call call : {&BMatch, &BSubst, &BTrans}) {
        Run(call, command, target);
    }
    return 0;
}
