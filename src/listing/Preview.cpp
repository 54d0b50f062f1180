/*
 * Decides what the preview area shows for a path: a picture, lines of text, a failure or nothing.
 * PreviewPath tries the path as a folder first and hands anything that is not one to PreviewFile,
 * which goes by the extension, then by the formats that take the file, then falls back to text. No
 * state is kept between calls.
 */
#include "listing/Preview.h"

#include <cerrno>

#include "engine/Text.h"
#include "listing/Bitmap.h"
#include "listing/JpegDecoder.h"
#include "platform/FolderReader.h"
#include "platform/RegularFile.h"

namespace velmor::listing {
namespace {

using Show = PreviewResult::Show;
using Format = PreviewResult::Format;

PreviewResult Failure(Format format) {
    PreviewResult result;
    result.show = Show::Failed;
    result.failedFormat = format;
    return result;
}

PreviewResult Shown(Picture picture) {
    PreviewResult result;
    result.show = Show::Picture;
    result.picture = std::move(picture);
    return result;
}

// format may be null only for the JPEG and BMP extensions, which return before it is used.
PreviewResult DrawPicture(const std::string& path, const std::string& extension,
                          const PreviewOptions& options, const PictureFormats* format) {
    const std::optional<PictureSize> fitInto =
        options.picStretch ? std::optional(options.area) : std::nullopt;
    if (extension == ".JPG" || extension == ".JPEG") {
        std::optional<Picture> picture = DecodeJpeg(path, fitInto);
        return picture ? Shown(std::move(*picture)) : Failure(Format::Jpeg);
    }
    if (extension == ".BMP") {
        std::optional<Picture> picture = DecodeBmp(path, fitInto);
        return picture ? Shown(std::move(*picture)) : Failure(Format::Bmp);
    }
    PictureOutcome outcome = format->Decode(path);
    switch (outcome.status) {
        case PictureOutcome::Status::Decoded:
            return Shown(std::move(outcome.picture));
        case PictureOutcome::Status::Failed:
            return Failure(Format::Plugin);
        // Ends as Show::Nothing; a file that a format took does not fall back to text.
        case PictureOutcome::Status::NoPicture:
            break;
    }
    return {};
}

// A file that cannot be opened or read still gives Show::Text, with no lines, rather than a
// failure.
PreviewResult FileText(const std::string& path) {
    PreviewResult result;
    result.show = Show::Text;
    if (const auto file = platform::RegularFile::Open(path)) {
        if (const auto head = file->ReadHead(kPreviewTextBytes)) {
            result.lines = TextLines(*head);
        }
    }
    return result;
}

// Keeps a dot in a folder's name from passing for an extension: "/a.b/readme" gives "readme",
// which has none.
std::string_view BaseName(std::string_view path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

}  // namespace

std::string UpperExtension(std::string_view name) {
    // The last dot counts, even a leading one: "a.tar.gz" gives ".GZ" and ".profile" gives
    // ".PROFILE".
    const std::size_t dot = name.rfind('.');
    if (dot == std::string_view::npos) {
        return {};
    }
    std::string extension(name.substr(dot));
    for (char& c : extension) {
        if (c >= 'a' && c <= 'z') {
            c = static_cast<char>(c - 'a' + 'A');
        }
    }
    return extension;
}

std::vector<std::string> TextLines(std::string_view bytes) {
    // Without a zero byte, find gives npos and substr keeps everything.
    bytes = bytes.substr(0, bytes.find('\0'));
    std::vector<std::string> lines;
    std::string_view line;
    while (engine::TakeLine(bytes, line)) {
        lines.emplace_back(line);
    }
    return lines;
}

PreviewResult PreviewFile(const std::string& path, const std::string& extension,
                          const PreviewOptions& options,
                          const std::vector<const PictureFormats*>& formats) {
    // Tested before extraPreview, so these pictures show even when that is off.
    if (extension == ".JPG" || extension == ".JPEG" || extension == ".BMP") {
        return DrawPicture(path, extension, options, nullptr);
    }
    if (!options.extraPreview) {
        return {};
    }
    // The first format that takes the file settles the result; later ones are not tried even if
    // its Decode fails.
    for (const PictureFormats* format : formats) {
        if (format->Takes(path)) {
            return DrawPicture(path, extension, options, format);
        }
    }
    return options.previewFileText ? FileText(path) : PreviewResult{};
}

PreviewResult PreviewPath(const std::string& path, const PreviewOptions& options,
                          const std::vector<const PictureFormats*>& formats) {
    platform::FolderReader folder = platform::FolderReader::Open(path, options.folderPreview == 2);
    if (!folder.IsOpen()) {
        // Only something that is not a folder at all is previewed as a file.
        if (folder.Error() == ENOTDIR) {
            return PreviewFile(path, UpperExtension(BaseName(path)), options, formats);
        }
        // Other errors, such as a missing path or a folder without read permission, show nothing.
        return {};
    }
    std::string_view name;
    platform::EntryStatus status;
    if (options.folderPreview == 1) {
        PreviewResult result;
        result.show = Show::Text;
        // The count is tested first, so no name beyond the limit is read.
        while (result.lines.size() < kPreviewFolderNames && folder.Next(name, status)) {
            result.lines.emplace_back(name);
        }
        return result;
    }
    if (options.folderPreview == 2) {
        // The search ends at the first match, even if PreviewFile then shows nothing for it.
        while (folder.Next(name, status)) {
            if (status.attributes != platform::dos::kFolder) {
                return PreviewFile(path + "/" + std::string(name), UpperExtension(name), options,
                                   formats);
            }
        }
        // Next returns false both at the end and on an error; a folder that broke off midway must
        // not be reported as having no files.
        if (folder.Error() != 0) {
            return {};
        }
        PreviewResult result;
        result.show = Show::Text;
        result.lines = {"NoFiles"};
        return result;
    }
    // Any other folderPreview shows nothing for a folder. The folder is opened even so, because
    // that is how files are told apart.
    return {};
}

}  // namespace velmor::listing
