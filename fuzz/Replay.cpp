// Runs a fuzz target without libFuzzer: on every file named, and on every file in every folder
// named, in name order. ctest runs each target this way on its corpus, with any compiler.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

// The entry point of the target this is linked with (FuzzTarget.h).
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

int main(int argc, char** argv) {
    std::vector<std::filesystem::path> inputs;
    for (int i = 1; i < argc; ++i) {
        const std::filesystem::path named(argv[i]);
        if (!std::filesystem::is_directory(named)) {
            inputs.push_back(named);
            continue;
        }
        for (const auto& entry : std::filesystem::directory_iterator(named)) {
            if (entry.is_regular_file()) {
                inputs.push_back(entry.path());
            }
        }
    }
    std::sort(inputs.begin(), inputs.end());
    // A corpus that is missing must not pass as one that holds nothing to fail on.
    if (inputs.empty()) {
        std::cerr << argv[0] << ": no inputs\n";
        return 1;
    }
    for (const std::filesystem::path& path : inputs) {
        std::ifstream file(path, std::ios::binary);
        const std::string bytes((std::istreambuf_iterator<char>(file)),
                                std::istreambuf_iterator<char>());
        if (!file.good() && !file.eof()) {
            std::cerr << path.string() << ": cannot be read\n";
            return 1;
        }
        // Named first, so that the input that crashes the target is the last one printed. A
        // block of exactly its size, as libFuzzer gives, so that the sanitizers see any read
        // past its end.
        std::cerr << path.string() << "\n";
        const auto copy = std::make_unique<std::uint8_t[]>(bytes.size());
        std::copy(bytes.begin(), bytes.end(), copy.get());
        LLVMFuzzerTestOneInput(copy.get(), bytes.size());
    }
    std::cerr << inputs.size() << " inputs replayed\n";
    return 0;
}
