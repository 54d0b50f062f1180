#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace velmor::listing {

struct PictureSize {
    int width = 0;
    int height = 0;
    friend bool operator==(const PictureSize&, const PictureSize&) = default;
};

/// The size a picture is drawn at when fitted into area: scaled by the smaller of the two
/// ratios area / picture, also above 1, each side truncated to whole pixels. {0, 0} for an
/// empty picture or area.
PictureSize StretchedSize(PictureSize picture, PictureSize area);

/// A decoded picture, upright, in 32-bit pixels 0xAARRGGBB with the colours premultiplied by
/// alpha, rows from the top.
struct Picture {
    int width = 0;   ///< of the pixels held (a JPEG may be decoded smaller than it is)
    int height = 0;  ///< likewise
    std::vector<std::uint32_t> pixels;
    int fullWidth = 0;   ///< the picture's own size, as the status line reports it
    int fullHeight = 0;  ///< likewise
};

/// No decoder reads a picture of more pixels than this (the time a file that only claims to be
/// huge may take).
inline constexpr std::uint64_t kMaxPicturePixels = std::uint64_t{64} << 20;
/// Nor reads more of a file than this.
inline constexpr std::uint64_t kMaxPictureFileBytes = std::uint64_t{256} << 20;
/// Nor holds more than this for one picture, whatever its header claims: its pixels, and
/// apart from them the decoder's own buffers of the whole picture. A decoder that can scale
/// decodes a larger picture smaller; the others refuse it.
inline constexpr std::uint64_t kPictureBudgetBytes = std::uint64_t{64} << 20;

/// Whether width × height pixels fit in kPictureBudgetBytes.
bool FitsBudget(std::uint32_t width, std::uint32_t height);

/// The outcome of asking a decoder for a picture.
struct PictureOutcome {
    enum class Status {
        Decoded,    ///< picture holds the result
        NoPicture,  ///< the decoder declined: nothing to draw, nothing to report
        Failed,     ///< the file is broken or hostile
    };
    Status status = Status::NoPicture;
    Picture picture;
};

/// Decoders of the formats beyond JPEG and BMP: the image plug-ins and whatever the window
/// adds. Both calls may run on any thread, one at a time per object.
class PictureFormats {
  public:
    virtual ~PictureFormats() = default;
    /// Whether this decodes the file at path.
    virtual bool Takes(const std::string& path) const = 0;
    virtual PictureOutcome Decode(const std::string& path) const = 0;
};

}  // namespace velmor::listing
