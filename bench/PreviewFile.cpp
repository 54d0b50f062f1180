// velmor_preview_file PATH [whole]: the preview of the file at PATH as the window's worker makes
// it, in the preview area's default size (fitted), or with "whole" unfitted; exits with status 0
// whatever it shows. The preview memory benchmark runs it as a child process to read its peak
// resident set.
#include <cstdio>
#include <string>

#include "listing/Preview.h"

int main(int argc, char** argv) {
    if (argc < 2 || argc > 3) {
        return 2;
    }
    velmor::listing::PreviewOptions options;
    options.area = {150, 78};
    options.picStretch = argc == 2;
    const velmor::listing::PreviewResult result =
        velmor::listing::PreviewPath(argv[1], options, {});
    std::printf("show %d, %d x %d of %d x %d\n", static_cast<int>(result.show),
                result.picture.width, result.picture.height, result.picture.fullWidth,
                result.picture.fullHeight);
    return 0;
}
