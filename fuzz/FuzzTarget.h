#pragma once

// What every fuzz target defines and shares. Each target is run by libFuzzer (clang,
// VELMOR_FUZZ) or by Replay.cpp, which feeds it the files of its corpus.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

/// libFuzzer's entry point: reads one input; returns 0.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

namespace velmor::fuzz {

/// The input as bytes; nothing for an input longer than the target takes (VELMOR_FUZZ_MAX_LEN,
/// set by the build), which bounds the work of one run.
inline std::optional<std::string_view> Input(const std::uint8_t* data, std::size_t size) {
    if (size > VELMOR_FUZZ_MAX_LEN) {
        return std::nullopt;
    }
    return std::string_view(reinterpret_cast<const char*>(data), size);
}

}  // namespace velmor::fuzz
