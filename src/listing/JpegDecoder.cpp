#include "listing/JpegDecoder.h"

#include <turbojpeg.h>

#include <memory>

#include "listing/ExifOrientation.h"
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

}  // namespace

std::optional<Picture> DecodeJpegBytes(std::string_view bytes, std::optional<PictureSize> fitInto) {
    if (bytes.empty()) {
        return std::nullopt;
    }
    Decompressor handle(tjInitDecompress());
    if (!handle) {
        return std::nullopt;
    }
    auto* data = reinterpret_cast<const unsigned char*>(bytes.data());
    const auto size = static_cast<unsigned long>(bytes.size());
    int width = 0;
    int height = 0;
    int subsampling = 0;
    int colourspace = 0;
    if (tjDecompressHeader3(handle.get(), data, size, &width, &height, &subsampling,
                            &colourspace) != 0 ||
        width <= 0 || height <= 0 ||
        static_cast<std::uint64_t>(width) * static_cast<std::uint64_t>(height) > kMaxJpegPixels) {
        return std::nullopt;
    }
    const int orientation = ExifOrientation(bytes);
    tjscalingfactor scale{1, 1};
    if (fitInto) {
        const bool swap = SwapsAxes(orientation);
        const PictureSize upright = swap ? PictureSize{height, width} : PictureSize{width, height};
        PictureSize need = StretchedSize(upright, *fitInto);
        if (swap) {
            need = {need.height, need.width};
        }
        scale = ChooseScale(width, height, need);
    }
    const int outWidth = TJSCALED(width, scale);
    const int outHeight = TJSCALED(height, scale);
    if (static_cast<std::uint64_t>(outWidth) * static_cast<std::uint64_t>(outHeight) >
        kMaxPicturePixels) {
        return std::nullopt;
    }
    Picture picture;
    picture.width = outWidth;
    picture.height = outHeight;
    picture.fullWidth = width;
    picture.fullHeight = height;
    picture.pixels.resize(static_cast<std::size_t>(outWidth) * static_cast<std::size_t>(outHeight));
    // BGRA in memory is 0xAARRGGBB in a little-endian word. A truncated file only warns in
    // libjpeg and leaves grey rows, so warnings count as failures too.
    if (tjDecompress2(handle.get(), data, size,
                      reinterpret_cast<unsigned char*>(picture.pixels.data()), outWidth,
                      outWidth * 4, outHeight, TJPF_BGRA, 0) != 0) {
        return std::nullopt;
    }
    for (std::uint32_t& pixel : picture.pixels) {
        pixel |= 0xFF000000u;
    }
    MakeUpright(picture, orientation);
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
