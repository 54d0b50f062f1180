#pragma once

#include <cstring>
#include <string>

#include "bregexp/Bregexp.h"

namespace velmor::testing {

enum class Op { Match, Subst, Trans };

/// What one call through the C interface gave back, the record already released.
struct CallResult {
    int result = 0;
    bool hasRecord = false;
    std::string output;
    std::string message;
};

/// Calls the library as Velmor does: writable copies, the end-of-target pointer, a null handle
/// before the call and BRegfree after it.
inline CallResult CallLibrary(Op op, std::string command, std::string target) {
    BRegexp* record = nullptr;
    char message[BREGEXP_MESSAGE_SIZE] = "untouched";
    char* end = target.data() + target.size();
    CallResult call;
    switch (op) {
        case Op::Match:
            call.result = BMatch(command.data(), target.data(), end, &record, message);
            break;
        case Op::Subst:
            call.result = BSubst(command.data(), target.data(), end, &record, message);
            break;
        case Op::Trans:
            call.result = BTrans(command.data(), target.data(), end, &record, message);
            break;
    }
    call.hasRecord = record != nullptr;
    if (record != nullptr && record->outp != nullptr) {
        call.output.assign(record->outp, record->outendp);
    }
    call.message.assign(message, strnlen(message, sizeof message));
    BRegfree(record);
    return call;
}

}  // namespace velmor::testing
