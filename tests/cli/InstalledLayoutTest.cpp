// velmor-cli copied into the folders of an installation finds the regular-expression library
// where that installation keeps it, and nowhere else.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "cli/CliRun.h"
#include "support/TempFolder.h"

namespace {

namespace fs = std::filesystem;

TEST(InstalledLayoutTest, FindsTheLibraryBesideItsInstalledPrograms) {
    velmor::testing::TempFolder temp;
    const fs::path base = temp.Path();
    const fs::path bin = base / "prefix/bin";
    const fs::path library = bin / VELMOR_LIBDIR_FROM_BINDIR / "libbregexp.so";
    fs::create_directories(bin);
    fs::copy_file(VELMOR_CLI_PATH, bin / "velmor-cli");
    fs::create_directories(base / "files");
    std::ofstream(base / "files/photo_1.jpg");
    const std::string command =
        "'" + (bin / "velmor-cli").string() + "' preview --commands 's/_(\\d)/-$1/' '" +
        (base / "files").string() + "' > '" + (base / "out").string() + "' 2>/dev/null";

    // Without the library the regular expression is ignored: the name stays.
    ASSERT_EQ(std::system(command.c_str()), 0);
    EXPECT_EQ(velmor::testing::ReadAll(base / "out"), "\tphoto_1.jpg\t\n");

    fs::create_directories(library.parent_path());
    fs::copy_file(VELMOR_BREGEXP_PATH, library);
    ASSERT_EQ(std::system(command.c_str()), 0);
    EXPECT_EQ(velmor::testing::ReadAll(base / "out"), "\tphoto_1.jpg\tphoto-1.jpg\n");
}

}  // namespace
