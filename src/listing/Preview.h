#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "listing/Picture.h"

namespace velmor::listing {

/// The preview settings that decide what a row shows.
struct PreviewOptions {
    bool extraPreview = true;     ///< files other than JPEG and BMP are previewed too
    bool previewFileText = true;  ///< with extraPreview, a file no decoder takes shows as text
    bool picStretch = true;       ///< pictures are fitted into the area
    int folderPreview = 0;        ///< 0 nothing, 1 the folder's names, 2 its first entry
    PictureSize area;             ///< the picture view's size in pixels
};

/// What the preview area is to show.
struct PreviewResult {
    enum class Show {
        Nothing,  ///< the picture stays cleared, the views as they were
        Picture,  ///< the picture view with picture
        Text,     ///< the text view with lines (possibly none)
        Failed,   ///< the picture view, empty; the status line reports failedFormat
    };
    enum class Format { Jpeg, Bmp, Plugin };
    Show show = Show::Nothing;
    Picture picture;
    std::vector<std::string> lines;
    Format failedFormat = Format::Jpeg;
};

inline constexpr std::size_t kPreviewTextBytes = 1000;
inline constexpr std::size_t kPreviewFolderNames = 50;

/// The name's text from its last "." on, in ASCII upper case; "" without a ".".
std::string UpperExtension(std::string_view name);

/// The lines of the text view for bytes: up to the first zero byte, split at CR, LF or CR LF.
/// A break at the very end starts no further line.
std::vector<std::string> TextLines(std::string_view bytes);

/// What the row at path (a folder or a file) shows: folder rows by options.folderPreview,
/// files through PreviewFile; Nothing when path is neither. formats are asked in order for
/// files other than JPEG and BMP. Reads at most kPreviewTextBytes of a text and
/// kPreviewFolderNames names; never waits on a FIFO or a device.
PreviewResult PreviewPath(const std::string& path, const PreviewOptions& options,
                          const std::vector<const PictureFormats*>& formats);

/// How one file is shown: ".JPG", ".JPEG" and ".BMP" (extension in upper case) as pictures;
/// with extraPreview, others by the first of formats that takes them, else (with
/// previewFileText) as text.
PreviewResult PreviewFile(const std::string& path, const std::string& extension,
                          const PreviewOptions& options,
                          const std::vector<const PictureFormats*>& formats);

}  // namespace velmor::listing
