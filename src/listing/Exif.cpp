/*
 * Finds the Exif segment in a JPEG's bytes, takes the orientation and the embedded thumbnail from
 * it, and can turn a decoded picture by that orientation. ReadExif walks the segments and gives
 * the first Exif body to Tiff, which reads the orientation from the first directory and the
 * thumbnail's place from the second. Broken data leaves the affected fields at their defaults
 * rather than raising an error. The thumbnail is a view into the caller's bytes, which must
 * outlive it. MakeUpright is a separate step that works on pixels alone.
 */
#include "listing/Exif.h"

#include <cstdint>
#include <optional>
#include <utility>

namespace velmor::listing {
namespace {

constexpr std::uint32_t kOrientationTag = 0x0112;
constexpr std::uint32_t kThumbnailOffsetTag = 0x0201;
constexpr std::uint32_t kThumbnailLengthTag = 0x0202;
constexpr std::uint32_t kShortType = 3;
constexpr std::uint32_t kLongType = 4;

std::uint32_t Byte(std::string_view s, std::size_t at) {
    return static_cast<unsigned char>(s[at]);
}

// Reads the TIFF structure that follows "Exif\0\0"; every offset is checked against its end.
class Tiff {
  public:
    explicit Tiff(std::string_view data) : data_(data) {}

    // The byte order has to be settled first, because U16 and U32 depend on little_. Offsets in
    // the structure count from its own start, which is why data_ begins right after the Exif mark.
    ExifInfo Read() {
        ExifInfo info;
        if (data_.size() < 8) {
            return info;
        }
        if (data_.substr(0, 2) == "II") {
            little_ = true;
        } else if (data_.substr(0, 2) != "MM") {
            return info;
        }
        if (U16(2) != 42) {
            return info;
        }
        const std::uint64_t first = U32(4);
        if (const auto value = Entry(first, kOrientationTag, kShortType)) {
            // A value outside 1 to 8 is ignored and the default of 1 stays.
            if (*value >= 1 && *value <= 8) {
                info.orientation = static_cast<int>(*value);
            }
        }
        // When the first directory is unusable this is 0, which Entry refuses, so both lookups
        // below come back empty.
        const std::uint64_t second = NextDirectory(first);
        const auto offset = Entry(second, kThumbnailOffsetTag, kLongType);
        const auto length = Entry(second, kThumbnailLengthTag, kLongType);
        // Two 32-bit values could wrap when added, so the sum is formed in 64 bits. With the end
        // inside data_, substr can neither throw nor shorten the result.
        if (second != 0 && offset && length && *offset + std::uint64_t{*length} <= data_.size()) {
            info.thumbnail = data_.substr(*offset, *length);
        }
        return info;
    }

  private:
    // A directory is a 2-byte count, 12 bytes per entry and the 4-byte offset of the next one: at
    // offset 8 with 3 entries, 8 + 2 + 36 + 4 = 50 bytes are needed. The count may be read only
    // after the first size test has passed. Entry and NextDirectory rely on this for their
    // unchecked reads.
    bool DirectoryFits(std::uint64_t at) const {
        return at != 0 && at + 2 <= data_.size() &&
               at + 2 + std::uint64_t{U16(static_cast<std::size_t>(at))} * 12 + 4 <= data_.size();
    }

    // The value of the entry tag (of type, count 1) in the directory at at.
    std::optional<std::uint32_t> Entry(std::uint64_t at, std::uint32_t tag,
                                       std::uint32_t type) const {
        if (!DirectoryFits(at)) {
            return std::nullopt;
        }
        const std::uint32_t count = U16(static_cast<std::size_t>(at));
        for (std::uint32_t i = 0; i < count; ++i) {
            const auto entry = static_cast<std::size_t>(at + 2 + std::uint64_t{i} * 12);
            if (U16(entry) == tag) {
                // The first entry with the tag decides; one of another type ends the search
                // without a value.
                if (U16(entry + 2) != type) {
                    return std::nullopt;
                }
                // The value field is 4 bytes long, and a short fills its first two in either byte
                // order, so it must not be read as a long.
                return type == kShortType ? U16(entry + 8) : U32(entry + 8);
            }
        }
        return std::nullopt;
    }

    // The offset of the directory after the one at at; 0 when none.
    std::uint64_t NextDirectory(std::uint64_t at) const {
        if (!DirectoryFits(at)) {
            return 0;
        }
        const std::uint64_t count = U16(static_cast<std::size_t>(at));
        return U32(static_cast<std::size_t>(at + 2 + count * 12));
    }

    // The bytes 01 12 give 0x0112 in "MM" order and 0x1201 in "II" order.
    std::uint32_t U16(std::size_t at) const {
        return little_ ? Byte(data_, at) | Byte(data_, at + 1) << 8
                       : Byte(data_, at) << 8 | Byte(data_, at + 1);
    }
    std::uint32_t U32(std::size_t at) const {
        return little_ ? U16(at) | U16(at + 2) << 16 : U16(at) << 16 | U16(at + 2);
    }

    std::string_view data_;
    bool little_ = false;
};

}  // namespace

ExifInfo ReadExif(std::string_view jpeg) {
    if (jpeg.size() < 4 || Byte(jpeg, 0) != 0xFF || Byte(jpeg, 1) != 0xD8) {
        return {};
    }
    std::size_t at = 2;
    // The segments before the image data; each states its length.
    while (at + 4 <= jpeg.size() && Byte(jpeg, at) == 0xFF) {
        const std::uint32_t marker = Byte(jpeg, at + 1);
        // Image data (0xDA) or the end of the image (0xD9) stops the walk.
        if (marker == 0xDA || marker == 0xD9) {
            break;
        }
        const std::size_t length = Byte(jpeg, at + 2) << 8 | Byte(jpeg, at + 3);
        // The length counts its own 2 bytes but not the 2 marker bytes: 16 means a body of 14
        // bytes at at + 4 and the next segment at at + 18. Below 2, length - 2 would wrap.
        if (length < 2 || at + 2 + length > jpeg.size()) {
            break;
        }
        const std::string_view body = jpeg.substr(at + 4, length - 2);
        // The size is given because the text contains zeros, at the first of which the constructor
        // without a size would stop.
        constexpr std::string_view kExif("Exif\0\0", 6);
        // Other data can share the marker 0xE1; such a segment is passed over and the walk goes
        // on.
        if (marker == 0xE1 && body.substr(0, kExif.size()) == kExif) {
            return Tiff(body.substr(kExif.size())).Read();
        }
        at += 2 + length;
    }
    return {};
}

// Copies each stored pixel to its place in a new buffer, as writing in place would overwrite
// pixels not yet read. pixels must hold width * height values.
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
                    // Mirrored left to right.
                    ux = w - 1 - x;
                    break;
                case 3:
                    // Turned by half.
                    ux = w - 1 - x;
                    uy = h - 1 - y;
                    break;
                case 4:
                    // Mirrored top to bottom.
                    uy = h - 1 - y;
                    break;
                case 5:
                    // Mirrored across the diagonal from the top left.
                    ux = y;
                    uy = x;
                    break;
                case 6:
                    // A quarter turn clockwise: in a picture 3 wide and 2 high, (0, 0) goes to (1,
                    // 0) and (2, 1) to (0, 2) of a result 2 wide and 3 high.
                    ux = h - 1 - y;
                    uy = x;
                    break;
                case 7:
                    // Mirrored across the other diagonal.
                    ux = h - 1 - y;
                    uy = w - 1 - x;
                    break;
                case 8:
                    // A quarter turn anticlockwise.
                    ux = y;
                    uy = w - 1 - x;
                    break;
                default:
                    break;
            }
            out[static_cast<std::size_t>(uy) * static_cast<std::size_t>(outW) +
                static_cast<std::size_t>(ux)] =
                picture.pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(w) +
                               static_cast<std::size_t>(x)];
        }
    }
    picture.pixels = std::move(out);
    picture.width = outW;
    picture.height = outH;
    // The full size describes the same picture, so its sides change places with the pixels'.
    if (swap) {
        std::swap(picture.fullWidth, picture.fullHeight);
    }
}

}  // namespace velmor::listing
