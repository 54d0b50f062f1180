// An image plug-in for binary PGM (P5) and PPM (P6) files with at most 255 levels, returning a
// 24-bit bottom-up device-independent bitmap.

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "model/SusiePlugin.h"

namespace {

// 64 * 1024 * 1024 = 67,108,864 pixels, so a 10000 x 6000 picture passes and a 10000 x 7000 one is
// refused.
constexpr std::uint64_t kMaxPixels = std::uint64_t{64} << 20;

struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

struct Header {
    int channels = 0;  // 1 grey, 3 colour
    int width = 0;
    int height = 0;
    int levels = 0;
};

// Skips blanks and comments, then reads one decimal number.
bool ReadNumber(std::FILE* file, int& value) {
    int c = std::fgetc(file);
    while (c == '#' || c == ' ' || c == '\t' || c == '\r' || c == '\n') {
        // A comment runs to the end of its line; at the end of the file c stays EOF, ends both
        // loops and fails the digit test.
        if (c == '#') {
            while (c != '\n' && c != EOF) {
                c = std::fgetc(file);
            }
        }
        c = std::fgetc(file);
    }
    if (c < '0' || c > '9') {
        return false;
    }
    long long number = 0;
    while (c >= '0' && c <= '9') {
        number = number * 10 + (c - '0');
        // Checked after each digit, so number never goes past 10,000,009 and a long run of digits
        // cannot overflow.
        if (number > 1000000) {
            return false;
        }
        c = std::fgetc(file);
    }
    value = static_cast<int>(number);
    // One blank ends the header's last number; the pixels follow it.
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

bool ReadHeader(std::FILE* file, Header& header) {
    char magic[2];
    if (std::fread(magic, 1, 2, file) != 2 || magic[0] != 'P' ||
        (magic[1] != '5' && magic[1] != '6')) {
        return false;
    }
    header.channels = magic[1] == '5' ? 1 : 3;
    // The order of the reads is the order in the file, and && stops at the first failure. Each
    // side is at most 1,000,000, so the 64-bit product cannot overflow.
    return ReadNumber(file, header.width) && ReadNumber(file, header.height) &&
           ReadNumber(file, header.levels) && header.width > 0 && header.height > 0 &&
           header.levels > 0 && header.levels <= 255 &&
           static_cast<std::uint64_t>(header.width) * static_cast<std::uint64_t>(header.height) <=
               kMaxPixels;
}

// The file at path with its header read; null for a source other than a whole file, or a file
// that is not ours.
File OpenPicture(const char* path, long offset, unsigned flag, Header& header) {
    if (offset != 0 || flag != 0) {
        return nullptr;
    }
    File file(std::fopen(path, "rbe"));
    if (!file || !ReadHeader(file.get(), header)) {
        return nullptr;
    }
    return file;
}

// Lowest byte first on any host: 40 becomes 40, 0, 0, 0 and 300 becomes 44, 1, 0, 0.
void Put32(unsigned char* at, std::uint32_t value) {
    for (int i = 0; i < 4; ++i) {
        at[i] = static_cast<unsigned char>(value >> (8 * i));
    }
}

}  // namespace

extern "C" {

// Answers 1 for yes, unlike the two functions below, where 0 is success. pread leaves the position
// of the caller's descriptor where it was.
__attribute__((visibility("default"))) int IsSupported(const char*, std::intptr_t fd) {
    char magic[2];
    return pread(static_cast<int>(fd), magic, 2, 0) == 2 && magic[0] == 'P' &&
           (magic[1] == '5' || magic[1] == '6');
}

__attribute__((visibility("default"))) int GetPictureInfo(const char* path, long offset,
                                                          unsigned flag, SusiePictureInfo* info) {
    Header header;
    if (!OpenPicture(path, offset, flag, header)) {
        return 1;
    }
    std::memset(info, 0, sizeof *info);
    info->width = header.width;
    info->height = header.height;
    info->colorDepth = 24;
    return 0;
}

__attribute__((visibility("default"))) int GetPicture(const char* path, long offset, unsigned flag,
                                                      void** headerBlock, void** bitsBlock,
                                                      SusieProgress, long) {
    Header header;
    const File file = OpenPicture(path, offset, flag, header);
    if (!file) {
        return 1;
    }
    const std::size_t width = static_cast<std::size_t>(header.width);
    const std::size_t height = static_cast<std::size_t>(header.height);
    // Rows are padded to a multiple of 4 bytes: 5 pixels take 15 bytes and get a stride of 16.
    const std::size_t stride = (width * 3 + 3) / 4 * 4;
    // calloc leaves the row padding and the header fields not set below at zero.
    auto* info = static_cast<unsigned char*>(std::calloc(1, 40));
    auto* bits = static_cast<unsigned char*>(std::calloc(height, stride));
    auto* row =
        static_cast<unsigned char*>(std::malloc(width * static_cast<std::size_t>(header.channels)));
    if (info == nullptr || bits == nullptr || row == nullptr) {
        std::free(info);
        std::free(bits);
        std::free(row);
        return 1;
    }
    Put32(info, 40);
    Put32(info + 4, static_cast<std::uint32_t>(header.width));
    Put32(info + 8, static_cast<std::uint32_t>(header.height));
    info[12] = 1;   // planes
    info[14] = 24;  // bits per pixel
    for (std::size_t y = 0; y < height; ++y) {
        // fread counts whole pixels here, so a file that ends within a row fails the picture
        // instead of leaving it half filled.
        if (std::fread(row, static_cast<std::size_t>(header.channels), width, file.get()) !=
            width) {
            std::free(info);
            std::free(bits);
            std::free(row);
            return 1;
        }
        // The file starts with the top row and the bitmap with the bottom one: of 3 rows, y = 0
        // lands at 2 * stride.
        unsigned char* out = bits + (height - 1 - y) * stride;
        for (std::size_t x = 0; x < width; ++x) {
            const unsigned char* in = row + x * static_cast<std::size_t>(header.channels);
            // Stored blue, green, red; a grey level stands for all three.
            for (int c = 0; c < 3; ++c) {
                const unsigned level = in[header.channels == 1 ? 0 : 2 - c];
                // Levels are spread over 0 to 255: with levels 15, a sample of 7 gives 119.
                // Without the min, a sample of 20 would give 340, which the cast wraps to 84.
                out[x * 3 + static_cast<std::size_t>(c)] = static_cast<unsigned char>(
                    std::min(level, static_cast<unsigned>(header.levels)) * 255 /
                    static_cast<unsigned>(header.levels));
            }
        }
    }
    // From here the two other blocks belong to the caller; the failing returns above leave both
    // output pointers untouched.
    std::free(row);
    *headerBlock = info;
    *bitsBlock = bits;
    return 0;
}
}
