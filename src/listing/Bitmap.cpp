#include "listing/Bitmap.h"

#include <cstdint>
#include <cstdlib>

#include "platform/RegularFile.h"

namespace velmor::listing {
namespace {

constexpr std::size_t kFileHeaderSize = 14;
constexpr std::size_t kInfoHeaderSize = 40;
constexpr std::size_t kMasksSize = 12;
constexpr std::uint32_t kRgb = 0;
constexpr std::uint32_t kBitFields = 3;
// The longest header the file header may be followed by: the largest info header (124 bytes),
// three masks and a full 256-colour table.
constexpr std::size_t kMaxHeadersSize = kFileHeaderSize + 124 + kMasksSize + 256 * 4;

std::uint32_t U32(std::string_view s, std::size_t at) {
    return static_cast<std::uint32_t>(static_cast<unsigned char>(s[at])) |
           static_cast<std::uint32_t>(static_cast<unsigned char>(s[at + 1])) << 8 |
           static_cast<std::uint32_t>(static_cast<unsigned char>(s[at + 2])) << 16 |
           static_cast<std::uint32_t>(static_cast<unsigned char>(s[at + 3])) << 24;
}

std::uint16_t U16(std::string_view s, std::size_t at) {
    return static_cast<std::uint16_t>(static_cast<unsigned char>(s[at]) |
                                      static_cast<unsigned char>(s[at + 1]) << 8);
}

// One channel of a bit-field pixel, scaled to 8 bits.
std::uint32_t Channel(std::uint32_t pixel, std::uint32_t mask) {
    if (mask == 0) {
        return 0;
    }
    int shift = 0;
    while (((mask >> shift) & 1) == 0) {
        ++shift;
    }
    const std::uint32_t width = static_cast<std::uint32_t>(__builtin_popcount(mask >> shift));
    const std::uint32_t max = width >= 32 ? 0xFFFFFFFFu : (1u << width) - 1;
    const std::uint64_t value = (pixel & mask) >> shift;
    return static_cast<std::uint32_t>(value * 255 / max);
}

struct DibLayout {
    std::int32_t width = 0;
    std::int32_t height = 0;  // negative: rows from the top
    std::uint16_t bitCount = 0;
    std::uint32_t compression = 0;
    std::uint32_t masks[3] = {};
    std::size_t paletteAt = 0;
    std::size_t paletteSize = 0;
    std::uint64_t stride = 0;
};

std::optional<DibLayout> ReadLayout(std::string_view header) {
    if (header.size() < kInfoHeaderSize) {
        return std::nullopt;
    }
    const std::uint32_t headerSize = U32(header, 0);
    if (headerSize < kInfoHeaderSize || headerSize > header.size()) {
        return std::nullopt;
    }
    DibLayout d;
    d.width = static_cast<std::int32_t>(U32(header, 4));
    d.height = static_cast<std::int32_t>(U32(header, 8));
    d.bitCount = U16(header, 14);
    d.compression = U32(header, 16);
    const std::uint32_t colorsUsed = U32(header, 32);
    if (d.width <= 0 || d.height == 0 || d.height == INT32_MIN) {
        return std::nullopt;
    }
    const std::uint64_t rows = static_cast<std::uint64_t>(std::abs(std::int64_t{d.height}));
    if (static_cast<std::uint64_t>(d.width) * rows > kMaxPicturePixels) {
        return std::nullopt;
    }
    switch (d.bitCount) {
        case 1:
        case 4:
        case 8:
        case 24:
            if (d.compression != kRgb) {
                return std::nullopt;
            }
            break;
        case 16:
        case 32:
            if (d.compression != kRgb && d.compression != kBitFields) {
                return std::nullopt;
            }
            break;
        default:
            return std::nullopt;
    }
    std::size_t at = headerSize;
    if (d.compression == kBitFields) {
        // The masks follow a 40-byte header; headers from 52 bytes on hold them at the same
        // place. A header in between ends inside them.
        if (headerSize == kInfoHeaderSize) {
            if (header.size() < at + kMasksSize) {
                return std::nullopt;
            }
            at += kMasksSize;
        } else if (headerSize < kInfoHeaderSize + kMasksSize) {
            return std::nullopt;
        }
        for (int i = 0; i < 3; ++i) {
            d.masks[i] = U32(header, kInfoHeaderSize + 4 * static_cast<std::size_t>(i));
        }
    } else if (d.bitCount == 16) {
        d.masks[0] = 0x7C00;
        d.masks[1] = 0x03E0;
        d.masks[2] = 0x001F;
    } else if (d.bitCount == 32) {
        d.masks[0] = 0x00FF0000;
        d.masks[1] = 0x0000FF00;
        d.masks[2] = 0x000000FF;
    }
    if (d.bitCount <= 8) {
        const std::size_t full = std::size_t{1} << d.bitCount;
        d.paletteSize = colorsUsed == 0 || colorsUsed > full ? full : colorsUsed;
        if (header.size() < at + d.paletteSize * 4) {
            return std::nullopt;
        }
    }
    d.paletteAt = at;
    d.stride = (static_cast<std::uint64_t>(d.width) * d.bitCount + 31) / 32 * 4;
    return d;
}

std::uint64_t BitsSize(const DibLayout& d) {
    return d.stride * static_cast<std::uint64_t>(std::abs(std::int64_t{d.height}));
}

}  // namespace

std::optional<Picture> PictureFromDib(std::string_view header, std::string_view bits) {
    const std::optional<DibLayout> layout = ReadLayout(header);
    if (!layout || bits.size() < BitsSize(*layout)) {
        return std::nullopt;
    }
    const DibLayout& d = *layout;
    Picture picture;
    picture.width = d.width;
    picture.height = static_cast<int>(std::abs(std::int64_t{d.height}));
    picture.fullWidth = picture.width;
    picture.fullHeight = picture.height;
    picture.pixels.resize(static_cast<std::size_t>(picture.width) *
                          static_cast<std::size_t>(picture.height));
    auto paletteColour = [&](std::size_t index) -> std::uint32_t {
        if (index >= d.paletteSize) {
            return 0xFF000000u;
        }
        return 0xFF000000u | (U32(header, d.paletteAt + index * 4) & 0x00FFFFFFu);
    };
    for (int y = 0; y < picture.height; ++y) {
        // Rows are stored from the bottom unless the height is negative.
        const std::size_t stored = d.height > 0 ? static_cast<std::size_t>(picture.height - 1 - y)
                                                : static_cast<std::size_t>(y);
        const std::string_view row = bits.substr(stored * d.stride, d.stride);
        std::uint32_t* out = picture.pixels.data() + static_cast<std::size_t>(y) * picture.width;
        for (int x = 0; x < picture.width; ++x) {
            const auto ux = static_cast<std::size_t>(x);
            switch (d.bitCount) {
                case 1:
                case 4:
                case 8: {
                    const std::size_t bit = ux * d.bitCount;
                    const auto byte = static_cast<unsigned char>(row[bit / 8]);
                    const unsigned shift = 8 - d.bitCount - static_cast<unsigned>(bit % 8);
                    out[x] = paletteColour((byte >> shift) & ((1u << d.bitCount) - 1));
                    break;
                }
                case 24: {
                    const auto* p = reinterpret_cast<const unsigned char*>(row.data() + ux * 3);
                    out[x] =
                        0xFF000000u | std::uint32_t{p[2]} << 16 | std::uint32_t{p[1]} << 8 | p[0];
                    break;
                }
                default: {
                    const std::uint32_t pixel =
                        d.bitCount == 16 ? U16(row, ux * 2) : U32(row, ux * 4);
                    out[x] = 0xFF000000u | Channel(pixel, d.masks[0]) << 16 |
                             Channel(pixel, d.masks[1]) << 8 | Channel(pixel, d.masks[2]);
                    break;
                }
            }
        }
    }
    return picture;
}

std::optional<Picture> DecodeBmp(const std::string& path) {
    const std::optional<platform::RegularFile> file = platform::RegularFile::Open(path);
    if (!file) {
        return std::nullopt;
    }
    const std::optional<std::string> head = file->ReadHead(kMaxHeadersSize);
    if (!head || head->size() < kFileHeaderSize + kInfoHeaderSize ||
        head->compare(0, 2, "BM") != 0) {
        return std::nullopt;
    }
    const std::uint32_t bitsAt = U32(*head, 10);
    const std::string_view info = std::string_view(*head).substr(kFileHeaderSize);
    const std::optional<DibLayout> layout = ReadLayout(info);
    if (!layout || bitsAt < kFileHeaderSize) {
        return std::nullopt;
    }
    // The declared size is checked against the file before anything that large is read.
    const std::uint64_t end = std::uint64_t{bitsAt} + BitsSize(*layout);
    if (end > file->Size()) {
        return std::nullopt;
    }
    const std::optional<std::string> whole = file->ReadHead(static_cast<std::size_t>(end));
    if (!whole || whole->size() < end) {
        return std::nullopt;
    }
    return PictureFromDib(info, std::string_view(*whole).substr(bitsAt));
}

}  // namespace velmor::listing
