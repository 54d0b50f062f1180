/*
 * Recognises and decodes pictures with Qt's image readers, from bytes held in memory. Takes looks
 * at the head of the file only, while Decode reads all of it, checks any size known beforehand
 * against the budget, and copies the result into a Picture of packed premultiplied 32-bit pixels.
 * Neither keeps state between calls.
 */
#include "app/preview/QtPictureFormats.h"

#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QImageReader>
#include <cstring>

#include "platform/RegularFile.h"

namespace velmor::app {
namespace {

// Enough of a file for every format Qt tells by its content.
constexpr std::size_t kSniffBytes = 4096;

// The size limits apply to the whole file, whatever maxBytes asks for, so Takes turns down an
// oversized or empty file just as Decode does.
std::optional<QByteArray> ReadFile(const std::string& path, std::size_t maxBytes) {
    const std::optional<platform::RegularFile> file = platform::RegularFile::Open(path);
    if (!file || file->Size() == 0 || file->Size() > listing::kMaxPictureFileBytes) {
        return std::nullopt;
    }
    const std::optional<std::string> bytes = file->ReadHead(maxBytes);
    if (!bytes) {
        return std::nullopt;
    }
    return QByteArray(bytes->data(), static_cast<qsizetype>(bytes->size()));
}

}  // namespace

bool QtPictureFormats::Takes(const std::string& path) const {
    std::optional<QByteArray> head = ReadFile(path, kSniffBytes);
    if (!head) {
        return false;
    }
    QBuffer buffer(&*head);
    buffer.open(QIODevice::ReadOnly);
    return !QImageReader::imageFormat(&buffer).isEmpty();
}

listing::PictureOutcome QtPictureFormats::Decode(const std::string& path) const {
    using Status = listing::PictureOutcome::Status;
    std::optional<QByteArray> bytes = ReadFile(path, listing::kMaxPictureFileBytes);
    if (!bytes) {
        return {Status::Failed, {}};
    }
    QBuffer buffer(&*bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    // Applies the orientation stored in the file, so the final sizes are taken from the decoded
    // image: a 4000x3000 photo marked as a quarter turn ends as 3000x4000.
    reader.setAutoTransform(true);
    // Qt decodes whole, so a picture past the budget is refused; the limit stops the formats
    // whose size only their decoder learns.
    reader.setAllocationLimit(static_cast<int>(listing::kPictureBudgetBytes >> 20));
    const QSize size = reader.size();
    if (size.isValid() && !listing::FitsBudget(static_cast<std::uint32_t>(size.width()),
                                               static_cast<std::uint32_t>(size.height()))) {
        return {Status::Failed, {}};
    }
    // A failed read gives a null image, and converting that gives null again, so one check covers
    // both steps.
    const QImage image = reader.read().convertToFormat(QImage::Format_ARGB32_Premultiplied);
    if (image.isNull()) {
        return {Status::Failed, {}};
    }
    listing::Picture picture;
    picture.width = picture.fullWidth = image.width();
    picture.height = picture.fullHeight = image.height();
    picture.pixels.resize(static_cast<std::size_t>(image.width()) *
                          static_cast<std::size_t>(image.height()));
    // Copied line by line, so that no stride is assumed for the image; in the target, row 2 of a
    // picture 100 wide starts at pixel 200.
    for (int y = 0; y < image.height(); ++y) {
        std::memcpy(picture.pixels.data() + static_cast<std::size_t>(y) * picture.width,
                    image.constScanLine(y), static_cast<std::size_t>(image.width()) * 4);
    }
    return {Status::Decoded, std::move(picture)};
}

}  // namespace velmor::app
