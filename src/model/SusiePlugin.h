#pragma once

// The calling contract of the image input plug-ins (shared objects named if*.spi). A plug-in
// exports these three functions with C linkage. Where the contract passes a file handle, a
// plug-in gets an open, read-only file descriptor; memory it hands back is a malloc block that
// the caller releases with free.

#include <cstdint>

extern "C" {

#pragma pack(push, 1)
/// What GetPictureInfo reports, in the contract's packed layout.
struct SusiePictureInfo {
    std::int32_t left;
    std::int32_t top;
    std::int32_t width;
    std::int32_t height;
    std::uint16_t xDensity;
    std::uint16_t yDensity;
    std::int16_t colorDepth;
    void* textInfo;  ///< a malloc block of text, or null; the caller frees it
};
#pragma pack(pop)

/// Non-zero when the plug-in decodes the file at path; fd is that file, open for reading at
/// its start.
using SusieIsSupported = int (*)(const char* path, std::intptr_t fd);
/// Zero on success. offset is 0 and flag 0: the source is the file at path.
using SusieGetPictureInfo = int (*)(const char* path, long offset, unsigned flag,
                                    SusiePictureInfo* info);
/// Zero on success: *header is a malloc block holding a BITMAPINFOHEADER with its colour
/// table, *bits a malloc block holding the rows of a device-independent bitmap.
using SusieProgress = int (*)(int done, int total, long data);
using SusieGetPicture = int (*)(const char* path, long offset, unsigned flag, void** header,
                                void** bits, SusieProgress progress, long data);
}
