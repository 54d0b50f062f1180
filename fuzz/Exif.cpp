// The EXIF segment of a JPEG file's bytes: the orientation and thumbnail it names, which must
// lie within the bytes, and a small picture turned as it says.
#include <cstdlib>

#include "FuzzTarget.h"
#include "listing/Exif.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto bytes = velmor::fuzz::Input(data, size);
    if (!bytes) {
        return 0;
    }
    const velmor::listing::ExifInfo exif = velmor::listing::ReadExif(*bytes);
    const std::string_view thumbnail = exif.thumbnail;
    if (exif.orientation < 1 || exif.orientation > 8 ||
        (!thumbnail.empty() &&
         (thumbnail.data() < bytes->data() ||
          thumbnail.data() + thumbnail.size() > bytes->data() + bytes->size()))) {
        std::abort();
    }
    velmor::listing::Picture picture{3, 2, {1, 2, 3, 4, 5, 6}, 3, 2};
    velmor::listing::MakeUpright(picture, exif.orientation);
    return 0;
}
