#pragma once

#include <turbojpeg.h>

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

namespace velmor::testing {

/// A baseline JPEG (progressive when asked) of width × height whose left half is red and right
/// half blue; textured, it carries fine noise as a photo does, which makes it as slow to decode
/// as one.
inline std::string MakeJpeg(int width, int height, int quality = 90, bool textured = false,
                            bool progressive = false) {
    std::uint32_t noise = 12345;
    std::vector<unsigned char> rgb(static_cast<std::size_t>(width) *
                                   static_cast<std::size_t>(height) * 3);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            unsigned char* p = &rgb[(static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                                     static_cast<std::size_t>(x)) *
                                    3];
            const bool left = x < width / 2;
            noise = noise * 1103515245u + 12345u;
            const int grain = textured ? static_cast<int>(noise >> 28) + (x + y) % 32 : 0;
            p[0] = static_cast<unsigned char>(left ? 255 - grain : grain);
            p[1] = static_cast<unsigned char>(grain);
            p[2] = static_cast<unsigned char>(left ? grain : 255 - grain);
        }
    }
    tjhandle handle = tjInitCompress();
    unsigned char* out = nullptr;
    unsigned long size = 0;
    const int failed = tjCompress2(handle, rgb.data(), width, 0, height, TJPF_RGB, &out, &size,
                                   TJSAMP_420, quality, progressive ? TJFLAG_PROGRESSIVE : 0);
    tjDestroy(handle);
    if (failed != 0) {
        throw std::runtime_error("tjCompress2 failed");
    }
    std::string bytes(reinterpret_cast<const char*>(out), size);
    tjFree(out);
    return bytes;
}

inline std::string BigEndian(std::uint32_t value, int bytes) {
    std::string s;
    for (int i = bytes - 1; i >= 0; --i) {
        s += static_cast<char>(value >> (8 * i));
    }
    return s;
}

/// jpeg with its frame header claiming width × height, its scans left as they are.
inline std::string WithClaimedSize(std::string jpeg, int width, int height) {
    for (std::size_t at = 2; at + 9 <= jpeg.size();) {
        const auto marker = static_cast<unsigned char>(jpeg[at + 1]);
        if (marker == 0xC0 || marker == 0xC2) {
            jpeg.replace(at + 5, 4,
                         BigEndian(static_cast<std::uint32_t>(height), 2) +
                             BigEndian(static_cast<std::uint32_t>(width), 2));
            return jpeg;
        }
        at += 2 + (static_cast<std::size_t>(static_cast<unsigned char>(jpeg[at + 2])) << 8 |
                   static_cast<unsigned char>(jpeg[at + 3]));
    }
    throw std::runtime_error("no frame header");
}

/// jpeg with an APP1 "Exif" segment right after its SOI holding the orientation tag and, when
/// thumbnail is not empty, a second directory that places thumbnail after it.
inline std::string WithExif(const std::string& jpeg, int orientation,
                            const std::string& thumbnail = "") {
    auto entry = [](std::uint32_t tag, std::uint32_t type, std::uint32_t value) {
        return BigEndian(tag, 2) + BigEndian(type, 2) + BigEndian(1, 4) +
               (type == 3 ? BigEndian(value, 2) + BigEndian(0, 2) : BigEndian(value, 4));
    };
    const std::uint32_t second = thumbnail.empty() ? 0 : 26;
    std::string tiff = std::string("MM\0\x2A", 4) + BigEndian(8, 4) + BigEndian(1, 2) +
                       entry(0x0112, 3, static_cast<std::uint32_t>(orientation)) +
                       BigEndian(second, 4);
    if (!thumbnail.empty()) {
        tiff += BigEndian(2, 2) + entry(0x0201, 4, 56) +
                entry(0x0202, 4, static_cast<std::uint32_t>(thumbnail.size())) + BigEndian(0, 4) +
                thumbnail;
    }
    const std::string body = std::string("Exif\0\0", 6) + tiff;
    return jpeg.substr(0, 2) + "\xFF\xE1" +
           BigEndian(static_cast<std::uint32_t>(body.size() + 2), 2) + body + jpeg.substr(2);
}

inline void Put(std::string& s, std::size_t at, std::uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) {
        s[at + static_cast<std::size_t>(i)] = static_cast<char>(value >> (8 * i));
    }
}

/// A BMP file header and BITMAPINFOHEADER for the given layout, followed by palette (as many
/// colours as it holds) and bits; compressed
/// (1 and 2 run-length encoded), the header gives the size of bits.
inline std::string MakeBmp(int width, int height, int bitCount, const std::string& palette,
                           const std::string& bits, std::uint32_t compression = 0) {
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
    Put(s, 30, compression, 4);
    Put(s, 34, compression == 0 ? 0 : static_cast<std::uint32_t>(bits.size()), 4);
    Put(s, 46, static_cast<std::uint32_t>(palette.size() / 4), 4);
    return s + palette + bits;
}

}  // namespace velmor::testing
