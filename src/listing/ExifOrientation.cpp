/*
 * Reads just the orientation from a JPEG's Exif segment and turns pixels to match it.
 * ExifOrientation walks the segments up to the image data and passes the first Exif body to Tiff,
 * which searches the first directory. Anything absent or malformed along the way ends in 1, so
 * callers get a usable value without an error path. MakeUpright takes that value and rebuilds the
 * picture.
 */
#include "listing/ExifOrientation.h"

#include <cstdint>
#include <utility>

namespace velmor::listing {
namespace {

constexpr std::uint16_t kOrientationTag = 0x0112;
constexpr std::uint16_t kShortType = 3;

std::uint32_t Byte(std::string_view s, std::size_t at) {
    return static_cast<unsigned char>(s[at]);
}

// Reads the TIFF structure that follows "Exif\0\0"; every offset is checked against its end.
class Tiff {
  public:
    explicit Tiff(std::string_view data) : data_(data) {}

    // Sets little_ before the first U16 or U32, since both read by it; the member is mutable
    // because this method is const.
    int Orientation() const {
        if (data_.size() < 8) {
            return 1;
        }
        if (data_.substr(0, 2) == "II") {
            little_ = true;
        } else if (data_.substr(0, 2) != "MM") {
            return 1;
        }
        if (U16(2) != 42) {
            return 1;
        }
        const std::uint64_t ifd = U32(4);
        // The offset is kept in 64 bits, so that adding to a value near the 32-bit limit cannot
        // wrap and slip past the test.
        if (ifd + 2 > data_.size()) {
            return 1;
        }
        const std::uint32_t count = U16(static_cast<std::size_t>(ifd));
        for (std::uint32_t i = 0; i < count; ++i) {
            const std::uint64_t entry = ifd + 2 + std::uint64_t{i} * 12;
            // Entries are checked one at a time, so a tag that comes before the point where the
            // data is cut off is still found.
            if (entry + 12 > data_.size()) {
                return 1;
            }
            const auto at = static_cast<std::size_t>(entry);
            if (U16(at) == kOrientationTag) {
                const std::uint32_t value = U16(at + 8);
                // The type matters because the value was read as a short: a big-endian long
                // holding 6 is stored as 00 00 00 06 and would read as 0.
                return U16(at + 2) == kShortType && value >= 1 && value <= 8
                           ? static_cast<int>(value)
                           : 1;
            }
        }
        return 1;
    }

  private:
    std::uint32_t U16(std::size_t at) const {
        return little_ ? Byte(data_, at) | Byte(data_, at + 1) << 8
                       : Byte(data_, at) << 8 | Byte(data_, at + 1);
    }
    std::uint32_t U32(std::size_t at) const {
        return little_ ? U16(at) | U16(at + 2) << 16 : U16(at) << 16 | U16(at + 2);
    }

    std::string_view data_;
    mutable bool little_ = false;
};

}  // namespace

int ExifOrientation(std::string_view jpeg) {
    if (jpeg.size() < 4 || Byte(jpeg, 0) != 0xFF || Byte(jpeg, 1) != 0xD8) {
        return 1;
    }
    // Starts after the 2-byte start mark 0xFF 0xD8.
    std::size_t at = 2;
    // The segments before the image data; each states its length.
    while (at + 4 <= jpeg.size() && Byte(jpeg, at) == 0xFF) {
        const std::uint32_t marker = Byte(jpeg, at + 1);
        if (marker == 0xDA || marker == 0xD9) {
            break;
        }
        const std::size_t length = Byte(jpeg, at + 2) << 8 | Byte(jpeg, at + 3);
        // The length includes its own 2 bytes, so less than 2 is invalid and would make length - 2
        // wrap. A segment running past the end stops the walk, which keeps the reads below in
        // range.
        if (length < 2 || at + 2 + length > jpeg.size()) {
            break;
        }
        const std::string_view body = jpeg.substr(at + 4, length - 2);
        // The explicit size keeps the two zero bytes, where a plain string constructor would stop
        // after "Exif".
        constexpr std::string_view kExif("Exif\0\0", 6);
        if (marker == 0xE1 && body.substr(0, kExif.size()) == kExif) {
            return Tiff(body.substr(kExif.size())).Orientation();
        }
        // Skips the 2 marker bytes and the stated length: a segment at 2 with length 16 leads to
        // 20.
        at += 2 + length;
    }
    return 1;
}

// Builds the result in a second buffer, because a pixel's destination may hold one that is still
// to be read. The orientations from 5 on exchange x and y, so there the row length of the result
// is h.
void MakeUpright(Picture& picture, int orientation) {
    if (orientation <= 1 || orientation > 8) {
        return;
    }
    const int w = picture.width;
    const int h = picture.height;
    const bool swap = SwapsAxes(orientation);
    const int outW = swap ? h : w;
    const int outH = swap ? w : h;
    std::vector<std::uint32_t> out(picture.pixels.size());
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            // Where the stored pixel (x, y) goes in the upright picture.
            int ux = x;
            int uy = y;
            switch (orientation) {
                case 2:
                    ux = w - 1 - x;
                    break;
                case 3:
                    ux = w - 1 - x;
                    uy = h - 1 - y;
                    break;
                case 4:
                    uy = h - 1 - y;
                    break;
                case 5:
                    ux = y;
                    uy = x;
                    break;
                case 6:
                    ux = h - 1 - y;
                    uy = x;
                    break;
                case 7:
                    ux = h - 1 - y;
                    uy = w - 1 - x;
                    break;
                case 8:
                    // In a picture 3 wide and 2 high, (0, 0) goes to (0, 2) and (2, 1) to (1, 0):
                    // a quarter turn anticlockwise.
                    ux = y;
                    uy = w - 1 - x;
                    break;
                default:
                    break;
            }
            // The target row is scaled by outW and the source row by w; mixing them up would
            // scramble turned pictures that are not square.
            out[static_cast<std::size_t>(uy) * static_cast<std::size_t>(outW) +
                static_cast<std::size_t>(ux)] =
                picture.pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(w) +
                               static_cast<std::size_t>(x)];
        }
    }
    // Replaced only after the loop, which still reads the old pixels.
    picture.pixels = std::move(out);
    picture.width = outW;
    picture.height = outH;
    if (swap) {
        std::swap(picture.fullWidth, picture.fullHeight);
    }
}

}  // namespace velmor::listing
