#include "listing/Bitmap.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "listing/PictureReducer.h"
#include "platform/RegularFile.h"

namespace velmor::listing {
namespace {

constexpr std::size_t kFileHeaderSize = 14;
constexpr std::size_t kInfoHeaderSize = 40;
constexpr std::size_t kMasksSize = 12;
constexpr std::uint32_t kRgb = 0;
constexpr std::uint32_t kRle8 = 1;
constexpr std::uint32_t kRle4 = 2;
constexpr std::uint32_t kBitFields = 3;
// The longest header the file header may be followed by: the largest info header (124 bytes),
// three masks and a full 256-colour table.
constexpr std::size_t kMaxHeadersSize = kFileHeaderSize + 124 + kMasksSize + 256 * 4;
// Pixels decoded at a time from a row, a multiple of 8 so that a piece starts on a byte.
constexpr int kPiecePixels = 4096;
// Bytes read from a file at a time; a piece of any depth fits.
constexpr std::size_t kFileBlock = 64 * 1024;
constexpr std::uint32_t kOpaque = 0xFF000000u;

// Little-endian whatever the machine. Each byte goes through unsigned char because a negative char
// would spread its sign over the higher bits. The index is not checked here: at + 4 must not
// exceed the size of s.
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
class Channel {
  public:
    explicit Channel(std::uint32_t mask) : mask_(mask) {
        if (mask == 0) {
            return;
        }
        while (((mask >> shift_) & 1) == 0) {
            ++shift_;
        }
        const auto width = static_cast<std::uint32_t>(__builtin_popcount(mask >> shift_));
        max_ = width >= 32 ? 0xFFFFFFFFu : (1u << width) - 1;
    }
    std::uint32_t Of(std::uint32_t pixel) const {
        const std::uint64_t value = (pixel & mask_) >> shift_;
        // A mask with gaps holds values above its width's maximum.
        return static_cast<std::uint32_t>(std::min<std::uint64_t>(value * 255 / max_, 255));
    }

  private:
    std::uint32_t mask_;
    int shift_ = 0;
    std::uint32_t max_ = 1;
};

struct DibLayout {
    std::int32_t width = 0;
    std::int32_t height = 0;  // negative: rows from the top
    std::uint16_t bitCount = 0;
    std::uint32_t compression = 0;
    std::uint32_t sizeImage = 0;
    std::uint32_t masks[3] = {};
    std::array<std::uint32_t, 256> palette{};
    std::uint64_t stride = 0;

    int Rows() const { return static_cast<int>(std::abs(std::int64_t{height})); }
    bool RunLength() const { return compression == kRle8 || compression == kRle4; }
    std::uint64_t BitsSize() const { return stride * static_cast<std::uint64_t>(Rows()); }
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
    d.sizeImage = U32(header, 20);
    const std::uint32_t colorsUsed = U32(header, 32);
    if (d.width <= 0 || d.height == 0 || d.height == INT32_MIN) {
        return std::nullopt;
    }
    if (static_cast<std::uint64_t>(d.width) * static_cast<std::uint64_t>(d.Rows()) >
        kMaxPicturePixels) {
        return std::nullopt;
    }
    switch (d.bitCount) {
        case 1:
        case 24:
            if (d.compression != kRgb) {
                return std::nullopt;
            }
            break;
        case 4:
        case 8:
            // A run-length stream is stored from the bottom row up, always.
            if (d.compression != kRgb &&
                (d.compression != (d.bitCount == 8 ? kRle8 : kRle4) || d.height < 0)) {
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
    // Indices past the colour table are black.
    d.palette.fill(kOpaque);
    if (d.bitCount <= 8) {
        const std::size_t full = std::size_t{1} << d.bitCount;
        const std::size_t colours = colorsUsed == 0 || colorsUsed > full ? full : colorsUsed;
        if (header.size() < at + colours * 4) {
            return std::nullopt;
        }
        for (std::size_t i = 0; i < colours; ++i) {
            d.palette[i] = kOpaque | (U32(header, at + i * 4) & 0x00FFFFFFu);
        }
    }
    d.stride = (static_cast<std::uint64_t>(d.width) * d.bitCount + 31) / 32 * 4;
    return d;
}

// A bitmap's rows or run-length stream, handed out in order: from memory, or read from a file
// a block at a time, so that what a header claims is never held whole.
class ByteStream {
  public:
    explicit ByteStream(std::string_view bytes) : buffered_(bytes) {}
    ByteStream(const platform::RegularFile& file, std::uint64_t offset, std::uint64_t size)
        : file_(&file), offset_(offset), unread_(size) {}

    /// The next n bytes (at most kFileBlock); fewer only at the end or after a read error.
    std::string_view Next(std::size_t n) {
        if (buffered_.size() < n && file_ != nullptr && unread_ > 0) {
            Refill();
        }
        const std::string_view next = buffered_.substr(0, n);
        buffered_.remove_prefix(next.size());
        return next;
    }

  private:
    // What is left moves to the front of the block, the file's next bytes fill the rest.
    void Refill() {
        block_.resize(2 * kFileBlock);
        const std::size_t kept = buffered_.size();
        std::copy(buffered_.begin(), buffered_.end(), block_.begin());
        const std::size_t wanted =
            static_cast<std::size_t>(std::min<std::uint64_t>(unread_, kFileBlock));
        // A read error ends the stream: whatever needs the rest fails.
        const std::size_t got = file_->ReadAt(offset_, block_.data() + kept, wanted).value_or(0);
        unread_ = got < wanted ? 0 : unread_ - got;
        offset_ += got;
        buffered_ = std::string_view(block_.data(), kept + got);
    }

    const platform::RegularFile* file_ = nullptr;
    std::uint64_t offset_ = 0;
    std::uint64_t unread_ = 0;
    std::vector<char> block_;
    std::string_view buffered_;
};

// The pixels of one piece of a row of an uncompressed bitmap.
void DecodePiece(const DibLayout& d, const Channel (&channels)[3], std::string_view bytes,
                 int count, std::uint32_t* out) {
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    for (int x = 0; x < count; ++x) {
        const auto ux = static_cast<std::size_t>(x);
        switch (d.bitCount) {
            case 1:
            case 4:
            case 8: {
                const std::size_t bit = ux * d.bitCount;
                const unsigned shift = 8 - d.bitCount - static_cast<unsigned>(bit % 8);
                out[x] = d.palette[(p[bit / 8] >> shift) & ((1u << d.bitCount) - 1)];
                break;
            }
            case 24:
                out[x] = kOpaque | std::uint32_t{p[ux * 3 + 2]} << 16 |
                         std::uint32_t{p[ux * 3 + 1]} << 8 | p[ux * 3];
                break;
            default: {
                const std::uint32_t pixel =
                    d.bitCount == 16 ? U16(bytes, ux * 2) : U32(bytes, ux * 4);
                out[x] = kOpaque | channels[0].Of(pixel) << 16 | channels[1].Of(pixel) << 8 |
                         channels[2].Of(pixel);
                break;
            }
        }
    }
}

bool DecodeRows(const DibLayout& d, ByteStream& stream, PictureReducer& out) {
    const Channel channels[3] = {Channel(d.masks[0]), Channel(d.masks[1]), Channel(d.masks[2])};
    const std::uint64_t used = (static_cast<std::uint64_t>(d.width) * d.bitCount + 7) / 8;
    const auto padding = static_cast<std::size_t>(d.stride - used);
    std::vector<std::uint32_t> piece(kPiecePixels);
    const int rows = d.Rows();
    for (int stored = 0; stored < rows; ++stored) {
        // Rows are stored from the bottom unless the height is negative.
        out.StartRow(d.height > 0 ? rows - 1 - stored : stored);
        for (int x = 0; x < d.width; x += kPiecePixels) {
            const int count = std::min(kPiecePixels, d.width - x);
            const std::size_t size = (static_cast<std::size_t>(count) * d.bitCount + 7) / 8;
            const std::string_view bytes = stream.Next(size);
            if (bytes.size() < size) {
                return false;
            }
            DecodePiece(d, channels, bytes, count, piece.data());
            out.Put(x, piece.data(), count);
        }
        if (stream.Next(padding).size() < padding) {
            return false;
        }
    }
    return true;
}

// A run-length stream: pairs of a count and a colour (two alternating ones at 4 bits), or
// after a zero count an escape: 0 end of line, 1 end of bitmap, 2 a move right and up by the
// next two bytes, 3 and more a run of that many pixels given one by one, padded to 16 bits.
// Runs past a row's end are dropped; a move past the last row ends the picture. False when the
// stream ends before the picture does.
bool DecodeRunLength(const DibLayout& d, ByteStream& stream, PictureReducer& out) {
    const bool four = d.compression == kRle4;
    const int rows = d.Rows();
    int stored = 0;  // from the bottom
    int x = 0;
    std::uint32_t run[255];
    out.StartRow(rows - 1);
    while (stored < rows) {
        const std::string_view pair = stream.Next(2);
        if (pair.size() < 2) {
            return false;
        }
        const int count = static_cast<unsigned char>(pair[0]);
        const auto value = static_cast<unsigned char>(pair[1]);
        int skipRows = 0;
        if (count > 0) {
            if (!four || (value >> 4) == (value & 0x0F)) {
                out.Fill(x, d.palette[four ? value & 0x0F : value], count);
            } else {
                for (int i = 0; i < count; ++i) {
                    run[i] = d.palette[i % 2 == 0 ? value >> 4 : value & 0x0F];
                }
                out.Put(x, run, count);
            }
            x = std::min(x + count, d.width);
        } else if (value == 0) {
            skipRows = 1;
        } else if (value == 1) {
            return true;
        } else if (value == 2) {
            const std::string_view move = stream.Next(2);
            if (move.size() < 2) {
                return false;
            }
            x = std::min(x + static_cast<unsigned char>(move[0]), d.width);
            skipRows = static_cast<unsigned char>(move[1]);
        } else {
            const std::size_t size = four ? (value + 1u) / 2 : value;
            const std::string_view bytes = stream.Next((size + 1) / 2 * 2);
            if (bytes.size() < (size + 1) / 2 * 2) {
                return false;
            }
            for (int i = 0; i < value; ++i) {
                const auto byte = static_cast<unsigned char>(bytes[four ? i / 2 : i]);
                run[i] = d.palette[!four ? byte : i % 2 == 0 ? byte >> 4 : byte & 0x0F];
            }
            out.Put(x, run, value);
            x = std::min(x + value, d.width);
        }
        if (skipRows > 0) {
            stored += skipRows;
            if (value == 0) {
                x = 0;
            }
            if (stored < rows) {
                out.StartRow(rows - 1 - stored);
            }
        }
    }
    return true;
}

std::optional<Picture> Decode(const DibLayout& d, ByteStream& stream,
                              std::optional<PictureSize> fitInto) {
    const int k = Reduction({d.width, d.Rows()}, fitInto);
    PictureReducer out(d.width, d.Rows(), k);
    if (!(d.RunLength() ? DecodeRunLength(d, stream, out) : DecodeRows(d, stream, out))) {
        return std::nullopt;
    }
    return out.Finish();
}

}  // namespace

std::optional<Picture> PictureFromDib(std::string_view header, std::string_view bits,
                                      std::optional<PictureSize> fitInto) {
    const std::optional<DibLayout> layout = ReadLayout(header);
    if (!layout) {
        return std::nullopt;
    }
    if (layout->RunLength()) {
        if (layout->sizeImage != 0) {
            bits = bits.substr(0, layout->sizeImage);
        }
    } else if (bits.size() < layout->BitsSize()) {
        return std::nullopt;
    }
    ByteStream stream(bits);
    return Decode(*layout, stream, fitInto);
}

std::optional<Picture> DecodeBmp(const std::string& path, std::optional<PictureSize> fitInto) {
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
    const std::optional<DibLayout> layout =
        ReadLayout(std::string_view(*head).substr(kFileHeaderSize));
    if (!layout || bitsAt < kFileHeaderSize || bitsAt > file->Size()) {
        return std::nullopt;
    }
    std::uint64_t size = file->Size() - bitsAt;
    if (layout->RunLength()) {
        if (layout->sizeImage != 0) {
            size = std::min<std::uint64_t>(size, layout->sizeImage);
        }
        size = std::min(size, kMaxPictureFileBytes);
    } else if (size < layout->BitsSize()) {
        // The declared size is checked against the file before anything is read.
        return std::nullopt;
    } else {
        size = layout->BitsSize();
    }
    ByteStream stream(*file, bitsAt, size);
    return Decode(*layout, stream, fitInto);
}

}  // namespace velmor::listing
