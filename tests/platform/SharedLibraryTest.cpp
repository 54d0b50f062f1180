#include "platform/SharedLibrary.h"

#include <memory>

#include <gtest/gtest.h>

namespace velmor::platform {
namespace {

constexpr const char* kRegex = VELMOR_BREGEXP_DIR "/libbregexp.so";
constexpr const char* kPlugin = VELMOR_PLUGIN_DIR "/ifpnm.spi";

// A library is loaded through its descriptor's name, and a descriptor's number comes back once
// it is closed. A library that outlives its SharedLibrary (here: opened twice) must not be what
// the next file of that number loads as.
TEST(SharedLibraryTest, ALibraryStillLoadedIsNotTakenForTheNextFile) {
    auto first = SharedLibrary::Open(kRegex);
    auto second = SharedLibrary::Open(kRegex);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_NE(second->Symbol("BMatch"), nullptr);
    first.reset();

    const auto plugin = SharedLibrary::Open(kPlugin);
    ASSERT_NE(plugin, nullptr);
    EXPECT_NE(plugin->Symbol("IsSupported"), nullptr);
    EXPECT_EQ(plugin->Symbol("BMatch"), nullptr);
    EXPECT_NE(second->Symbol("BMatch"), nullptr);
}

}  // namespace
}  // namespace velmor::platform
