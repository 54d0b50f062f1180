#pragma once

#include <turbojpeg.h>

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

namespace velmor::testing {

/// A baseline JPEG of width × height whose left half is red and right half blue.
inline std::string MakeJpeg(int width, int height, int quality = 90) {
    std::vector<unsigned char> rgb(static_cast<std::size_t>(width) *
                                   static_cast<std::size_t>(height) * 3);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            unsigned char* p = &rgb[(static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                                     static_cast<std::size_t>(x)) *
                                    3];
            const bool left = x < width / 2;
            p[0] = left ? 255 : 0;
            p[1] = 0;
            p[2] = left ? 0 : 255;
        }
    }
    tjhandle handle = tjInitCompress();
    unsigned char* out = nullptr;
    unsigned long size = 0;
    const int failed = tjCompress2(handle, rgb.data(), width, 0, height, TJPF_RGB, &out, &size,
                                   TJSAMP_420, quality, 0);
    tjDestroy(handle);
    if (failed != 0) {
        throw std::runtime_error("tjCompress2 failed");
    }
    std::string bytes(reinterpret_cast<const char*>(out), size);
    tjFree(out);
    return bytes;
}

/// jpeg with an APP1 "Exif" segment holding only the orientation tag, right after its SOI.
inline std::string WithOrientation(const std::string& jpeg, int orientation) {
    const std::string tiff = std::string("MM\0\x2A\0\0\0\x08", 8) + std::string("\0\x01", 2) +
                             std::string("\x01\x12\0\x03\0\0\0\x01", 8) + std::string(1, '\0') +
                             std::string(1, static_cast<char>(orientation)) +
                             std::string("\0\0", 2) + std::string("\0\0\0\0", 4);
    const std::string body = std::string("Exif\0\0", 6) + tiff;
    const std::size_t length = body.size() + 2;
    const std::string segment = std::string("\xFF\xE1", 2) + static_cast<char>(length >> 8) +
                                static_cast<char>(length & 0xFF) + body;
    return jpeg.substr(0, 2) + segment + jpeg.substr(2);
}

inline void Put(std::string& s, std::size_t at, std::uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) {
        s[at + static_cast<std::size_t>(i)] = static_cast<char>(value >> (8 * i));
    }
}

/// A BMP file header and BITMAPINFOHEADER for the given layout, followed by bits.
inline std::string MakeBmp(int width, int height, int bitCount, const std::string& palette,
                           const std::string& bits) {
    std::string s(54, '\0');
    s[0] = 'B';
    s[1] = 'M';
    Put(s, 2, static_cast<std::uint32_t>(54 + palette.size() + bits.size()), 4);
    Put(s, 10, static_cast<std::uint32_t>(54 + palette.size()), 4);
    Put(s, 14, 40, 4);
    Put(s, 18, static_cast<std::uint32_t>(width), 4);
    Put(s, 22, static_cast<std::uint32_t>(height), 4);
    Put(s, 26, 1, 2);
    Put(s, 28, static_cast<std::uint32_t>(bitCount), 2);
    return s + palette + bits;
}

}  // namespace velmor::testing
