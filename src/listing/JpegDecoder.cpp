#include "listing/JpegDecoder.h"

// jpeglib.h needs the standard types declared before it.
#include <algorithm>
#include <csetjmp>
#include <cstddef>
#include <cstdio>
#include <cstdlib>

#include <jpeglib.h>

#include "listing/Exif.h"
#include "platform/RegularFile.h"

namespace velmor::listing {
namespace {

// libjpeg scales by n/8, n from 1 to 8 here.
constexpr int kScaleDenominator = 8;
// Rows handed to libjpeg at a time.
constexpr int kRowsAtOnce = 16;

int Scaled(int size, int n) {
    return static_cast<int>((std::int64_t{size} * n + kScaleDenominator - 1) / kScaleDenominator);
}

// The eighths of the smallest scale whose output still holds need (in stored orientation) and
// fits the budget; 0 when even an eighth passes the budget.
int ChooseScale(PictureSize size, PictureSize need) {
    int n = 1;
    while (n < kScaleDenominator &&
           (Scaled(size.width, n) < need.width || Scaled(size.height, n) < need.height)) {
        ++n;
    }
    while (n > 0 && !FitsBudget(static_cast<std::uint32_t>(Scaled(size.width, n)),
                                static_cast<std::uint32_t>(Scaled(size.height, n)))) {
        --n;
    }
    return n;
}

// One JPEG held in memory, read through libjpeg. Its errors and warnings (a truncated file only
// warns and leaves grey rows) end the call under way, which then answers false; the calls hold
// nothing that a jump out of libjpeg would skip.
class JpegReader {
  public:
    explicit JpegReader(std::string_view bytes) {
        info_.err = jpeg_std_error(&errors_.base);
        errors_.base.error_exit = [](j_common_ptr info) {
            std::longjmp(reinterpret_cast<Errors*>(info->err)->jump, 1);
        };
        errors_.base.emit_message = [](j_common_ptr info, int level) {
            if (level < 0) {
                std::longjmp(reinterpret_cast<Errors*>(info->err)->jump, 1);
            }
        };
        jpeg_create_decompress(&info_);
        jpeg_mem_src(&info_, reinterpret_cast<const unsigned char*>(bytes.data()),
                     static_cast<unsigned long>(bytes.size()));
    }
    ~JpegReader() { jpeg_destroy_decompress(&info_); }
    JpegReader(const JpegReader&) = delete;
    JpegReader& operator=(const JpegReader&) = delete;

    /// The size the header declares; nullopt when there is none.
    std::optional<PictureSize> ReadSize() {
        if (setjmp(errors_.jump) != 0) {
            return std::nullopt;
        }
        if (jpeg_read_header(&info_, TRUE) != JPEG_HEADER_OK || info_.image_width == 0 ||
            info_.image_height == 0) {
            return std::nullopt;
        }
        return PictureSize{static_cast<int>(info_.image_width),
                           static_cast<int>(info_.image_height)};
    }

    /// Decodes at eighths/8 into out, which holds the rows of the scaled size, after ReadSize.
    /// The buffers libjpeg keeps of the whole picture (every coefficient of a progressive one)
    /// are bounded by the budget; a file that needs more fails before they are made.
    bool Decompress(int eighths, std::uint32_t* out, PictureSize scaled) {
        if (setjmp(errors_.jump) != 0) {
            return false;
        }
        info_.scale_num = static_cast<unsigned>(eighths);
        info_.scale_denom = kScaleDenominator;
        // BGRA in memory is 0xAARRGGBB in a little-endian word; libjpeg sets alpha opaque.
        info_.out_color_space = JCS_EXT_BGRA;
        info_.mem->max_memory_to_use = static_cast<long>(kPictureBudgetBytes);
        if (!jpeg_start_decompress(&info_) ||
            info_.output_width != static_cast<JDIMENSION>(scaled.width) ||
            info_.output_height != static_cast<JDIMENSION>(scaled.height)) {
            return false;
        }
        JSAMPROW rows[kRowsAtOnce];
        while (info_.output_scanline < info_.output_height) {
            const JDIMENSION first = info_.output_scanline;
            const JDIMENSION count = std::min<JDIMENSION>(kRowsAtOnce, info_.output_height - first);
            for (JDIMENSION i = 0; i < count; ++i) {
                rows[i] =
                    reinterpret_cast<JSAMPROW>(out + static_cast<std::size_t>(first + i) *
                                                         static_cast<std::size_t>(scaled.width));
            }
            jpeg_read_scanlines(&info_, rows, count);
        }
        return jpeg_finish_decompress(&info_) != 0;
    }

  private:
    struct Errors {
        jpeg_error_mgr base;
        std::jmp_buf jump;
    };
    Errors errors_{};
    jpeg_decompress_struct info_{};
};

// The size a JPEG's header declares; nullopt when it has none.
std::optional<PictureSize> ReadSize(std::string_view bytes) {
    if (bytes.empty()) {
        return std::nullopt;
    }
    return JpegReader(bytes).ReadSize();
}

// Whether two sizes have the same shape within a percent (a thumbnail with bars does not).
bool SameShape(PictureSize a, PictureSize b) {
    const std::int64_t cross = std::int64_t{a.width} * b.height - std::int64_t{a.height} * b.width;
    return std::abs(cross) * 100 <= std::int64_t{a.width} * b.height;
}

// bytes decoded at the smallest scale that still covers need, smaller when that passes the
// budget.
std::optional<Picture> Decode(std::string_view bytes, PictureSize need) {
    JpegReader reader(bytes);
    const std::optional<PictureSize> size = reader.ReadSize();
    if (!size) {
        return std::nullopt;
    }
    const int eighths = ChooseScale(*size, need);
    if (eighths == 0) {
        return std::nullopt;
    }
    Picture picture;
    picture.width = Scaled(size->width, eighths);
    picture.height = Scaled(size->height, eighths);
    picture.pixels.resize(static_cast<std::size_t>(picture.width) *
                          static_cast<std::size_t>(picture.height));
    if (!reader.Decompress(eighths, picture.pixels.data(), {picture.width, picture.height})) {
        return std::nullopt;
    }
    return picture;
}

}  // namespace

std::optional<Picture> DecodeJpegBytes(std::string_view bytes, std::optional<PictureSize> fitInto) {
    const std::optional<PictureSize> size = ReadSize(bytes);
    if (!size) {
        return std::nullopt;
    }
    const ExifInfo exif = ReadExif(bytes);
    std::optional<Picture> picture;
    if (fitInto) {
        const bool swap = SwapsAxes(exif.orientation);
        PictureSize need =
            StretchedSize(swap ? PictureSize{size->height, size->width} : *size, *fitInto);
        if (swap) {
            need = {need.height, need.width};
        }
        // A camera's thumbnail of the same shape, when large enough, spares decoding every
        // coefficient of the whole photo.
        const std::optional<PictureSize> thumbnail = ReadSize(exif.thumbnail);
        if (thumbnail && thumbnail->width >= need.width && thumbnail->height >= need.height &&
            SameShape(*thumbnail, *size)) {
            picture = Decode(exif.thumbnail, need);
        }
        if (!picture) {
            picture = Decode(bytes, need);
        }
    } else {
        picture = Decode(bytes, *size);
    }
    if (!picture) {
        return std::nullopt;
    }
    picture->fullWidth = size->width;
    picture->fullHeight = size->height;
    MakeUpright(*picture, exif.orientation);
    return picture;
}

std::optional<Picture> DecodeJpeg(const std::string& path, std::optional<PictureSize> fitInto) {
    const std::optional<platform::RegularFile> file = platform::RegularFile::Open(path);
    if (!file || file->Size() == 0 || file->Size() > kMaxPictureFileBytes) {
        return std::nullopt;
    }
    const std::optional<std::string> bytes = file->ReadHead(static_cast<std::size_t>(file->Size()));
    if (!bytes) {
        return std::nullopt;
    }
    return DecodeJpegBytes(*bytes, fitInto);
}

}  // namespace velmor::listing
