#include "listing/JpegDecoder.h"

#include <turbojpeg.h>

#include <cstdlib>
#include <memory>

#include "listing/Exif.h"
#include "platform/RegularFile.h"

namespace velmor::listing {
namespace {

struct HandleCloser {
    void operator()(void* handle) const { tjDestroy(handle); }
};
using Decompressor = std::unique_ptr<void, HandleCloser>;

// A progressive file keeps every coefficient of the whole picture while it is decoded,
// whatever the scale, so the size a header declares is bounded too (100-megapixel cameras fit).
constexpr std::uint64_t kMaxJpegPixels = std::uint64_t{128} << 20;

// The smallest scaling factor whose output still holds need (in stored orientation).
tjscalingfactor ChooseScale(int width, int height, PictureSize need) {
    tjscalingfactor best{1, 1};
    int count = 0;
    const tjscalingfactor* factors = tjGetScalingFactors(&count);
    for (int i = 0; factors != nullptr && i < count; ++i) {
        const tjscalingfactor f = factors[i];
        if (f.num > f.denom) {
            continue;
        }
        const int w = TJSCALED(width, f);
        const int h = TJSCALED(height, f);
        if (w >= need.width && h >= need.height && w < TJSCALED(width, best)) {
            best = f;
        }
    }
    return best;
}

// The size a JPEG's header declares; nullopt when it has none or declares more than
// kMaxJpegPixels.
std::optional<PictureSize> ReadSize(tjhandle handle, std::string_view bytes) {
    int width = 0;
    int height = 0;
    int subsampling = 0;
    int colourspace = 0;
    if (handle == nullptr || bytes.empty() ||
        tjDecompressHeader3(handle, reinterpret_cast<const unsigned char*>(bytes.data()),
                            static_cast<unsigned long>(bytes.size()), &width, &height, &subsampling,
                            &colourspace) != 0 ||
        width <= 0 || height <= 0 ||
        static_cast<std::uint64_t>(width) * static_cast<std::uint64_t>(height) > kMaxJpegPixels) {
        return std::nullopt;
    }
    return PictureSize{width, height};
}

// Whether two sizes have the same shape within a percent (a thumbnail with bars does not).
bool SameShape(PictureSize a, PictureSize b) {
    const std::int64_t cross = std::int64_t{a.width} * b.height - std::int64_t{a.height} * b.width;
    return std::abs(cross) * 100 <= std::int64_t{a.width} * b.height;
}

// bytes of the given size decoded at the smallest scale that still covers need.
std::optional<Picture> Decode(tjhandle handle, std::string_view bytes, PictureSize size,
                              PictureSize need) {
    const tjscalingfactor scale = ChooseScale(size.width, size.height, need);
    const int outWidth = TJSCALED(size.width, scale);
    const int outHeight = TJSCALED(size.height, scale);
    if (static_cast<std::uint64_t>(outWidth) * static_cast<std::uint64_t>(outHeight) >
        kMaxPicturePixels) {
        return std::nullopt;
    }
    Picture picture;
    picture.width = outWidth;
    picture.height = outHeight;
    picture.pixels.resize(static_cast<std::size_t>(outWidth) * static_cast<std::size_t>(outHeight));
    // BGRA in memory is 0xAARRGGBB in a little-endian word. A truncated file only warns in
    // libjpeg and leaves grey rows, so warnings count as failures too.
    if (tjDecompress2(handle, reinterpret_cast<const unsigned char*>(bytes.data()),
                      static_cast<unsigned long>(bytes.size()),
                      reinterpret_cast<unsigned char*>(picture.pixels.data()), outWidth,
                      outWidth * 4, outHeight, TJPF_BGRA, 0) != 0) {
        return std::nullopt;
    }
    for (std::uint32_t& pixel : picture.pixels) {
        pixel |= 0xFF000000u;
    }
    return picture;
}

}  // namespace

std::optional<Picture> DecodeJpegBytes(std::string_view bytes, std::optional<PictureSize> fitInto) {
    Decompressor handle(tjInitDecompress());
    const std::optional<PictureSize> size = ReadSize(handle.get(), bytes);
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
        const std::optional<PictureSize> thumbnail = ReadSize(handle.get(), exif.thumbnail);
        if (thumbnail && thumbnail->width >= need.width && thumbnail->height >= need.height &&
            SameShape(*thumbnail, *size)) {
            picture = Decode(handle.get(), exif.thumbnail, *thumbnail, need);
        }
        if (!picture) {
            picture = Decode(handle.get(), bytes, *size, need);
        }
    } else {
        picture = Decode(handle.get(), bytes, *size, *size);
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
