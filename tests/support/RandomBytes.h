#pragma once

#include <cstddef>
#include <random>
#include <string>

namespace velmor::testing {

/// count bytes of noise, the same for the same seed on every machine.
inline std::string RandomBytes(std::size_t count, unsigned seed) {
    std::mt19937 engine(seed);
    std::string bytes(count, '\0');
    for (char& byte : bytes) {
        byte = static_cast<char>(engine() & 0xFFU);
    }
    return bytes;
}

}  // namespace velmor::testing
