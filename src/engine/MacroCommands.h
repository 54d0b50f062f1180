#pragma once

// The commands of the macro language, each one branch of RunMacroCommand. Internal to the
// engine: callers go through RunMacroCommand.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Macro.h"

namespace velmor::engine {

/// One macro line applied to one row: its arguments (1-based through Arg) and the working
/// name split into base and ext.
struct MacroCall {
    CommandRun& run;
    std::size_t k;
    const std::vector<std::string_view>& args;
    std::string_view name;
    std::string_view base;
    std::string_view ext;

    Scheme scheme() const { return run.environment.scheme; }
    Command& element() const { return run.commands[k]; }
    const FileEntry& row() const { return *run.commands[k].row; }
    /// Argument i (1-based); "" when there are fewer.
    std::string_view Arg(std::size_t i) const {
        return i <= args.size() ? args[i - 1] : std::string_view();
    }
};

// Build or insert from switch letters, and store parts of the name.
std::string RunSequence(const MacroCall& call);  // SC
std::string RunInsert(const MacroCall& call);    // IN
std::string RunStore(const MacroCall& call);     // ST

// Edit the name in place.
std::string RunDelete(const MacroCall& call);     // DC
std::string RunExchange(const MacroCall& call);   // EX
std::string RunExtension(const MacroCall& call);  // ET
std::string RunDate(const MacroCall& call);       // DT
std::string RunConvert(const MacroCall& call);    // CC
std::string RunSpecial(const MacroCall& call);    // SP

/// Takes the first item out of the stash (without its ";"); "" when the stash holds none.
std::string TakeStashItem(std::string& stash, Scheme scheme);

/// Calls onLetter with each single-byte character of a switch; bytes of multibyte characters
/// (a CP932 trail byte may equal a letter) never act.
template <typename OnLetter>
void ForEachLetter(std::string_view letters, Scheme scheme, OnLetter onLetter) {
    for (std::size_t i = 0; i < letters.size();) {
        const auto len = static_cast<std::size_t>(CharLength(letters, i, scheme));
        if (len == 1) {
            onLetter(letters[i]);
        }
        i += len;
    }
}

/// The longest name a folder entry can have; longer zero fills could never be a name.
inline constexpr int kMaxNameBytes = 255;

}  // namespace velmor::engine
