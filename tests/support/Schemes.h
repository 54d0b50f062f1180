#pragma once

#include <gtest/gtest.h>

#include <string>

#include "engine/Codec.h"
#include "engine/Text.h"

namespace velmor::testing {

/// Parameter name for tests that run once per multibyte scheme.
inline std::string SchemeName(const ::testing::TestParamInfo<engine::Scheme>& info) {
    return info.param == engine::Scheme::Utf8 ? "Utf8" : "Cp932";
}

inline const auto kBothSchemes = ::testing::Values(engine::Scheme::Utf8, engine::Scheme::Cp932);

}  // namespace velmor::testing
