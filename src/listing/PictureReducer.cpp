/*
 * Shrinks a picture while it is being decoded by averaging boxes of k × k pixels, so that the
 * full-size pixels need not be held. Reduction chooses k; the reducer is then fed rows and gives
 * up its picture in Finish. With k 1, runs go straight into the output pixels; above 1, they add
 * to one row of sums, which is averaged into an output row when the band changes. StartRow must
 * precede the runs of a row, as it sets where they land.
 */
#include "listing/PictureReducer.h"

#include <algorithm>

namespace velmor::listing {
namespace {

// Rounds up, so a partial box at the edge still gets a pixel: 10 at k 4 gives 3.
int Reduced(int size, int k) {
    return static_cast<int>((std::int64_t{size} + k - 1) / k);
}

// The largest k at which size still gives at least need pixels.
int CoveringReduction(int size, int need) {
    // Size 100 and need 34 give 99 / 33 = 3, and a third of 100 rounds up to 34. A need of 1 would
    // divide by zero; a need above size gives 0, raised to 1.
    return need <= 1 ? size : std::max(1, (size - 1) / (need - 1));
}

}  // namespace

int Reduction(PictureSize full, std::optional<PictureSize> fitInto) {
    int k = 1;
    if (fitInto) {
        const PictureSize need = StretchedSize(full, *fitInto);
        k = std::min(CoveringReduction(full.width, need.width),
                     CoveringReduction(full.height, need.height));
    }
    // The budget outranks covering the drawn size: 8192 × 8192 starting at k 1 goes on to k 2.
    while (!FitsBudget(static_cast<std::uint32_t>(Reduced(full.width, k)),
                       static_cast<std::uint32_t>(Reduced(full.height, k)))) {
        ++k;
    }
    return k;
}

PictureReducer::PictureReducer(int width, int height, int k)
    : width_(width), height_(height), k_(k) {
    picture_.width = Reduced(width, k);
    picture_.height = Reduced(height, k);
    picture_.fullWidth = width;
    picture_.fullHeight = height;
    picture_.pixels.resize(static_cast<std::size_t>(picture_.width) *
                           static_cast<std::size_t>(picture_.height));
    if (k > 1) {
        sums_.resize(static_cast<std::size_t>(picture_.width) * 4);
    }
}

void PictureReducer::StartRow(int y) {
    if (k_ == 1) {
        row_ = picture_.pixels.data() + static_cast<std::size_t>(y) * picture_.width;
        return;
    }
    // Coming back to a band already flushed would overwrite its output row, hence the rule that a
    // band's rows stay together.
    if (y / k_ != band_) {
        Flush();
        band_ = y / k_;
    }
}

void PictureReducer::Put(int x, const std::uint32_t* pixels, int count) {
    count = std::min(count, width_ - x);
    if (count <= 0) {
        return;
    }
    if (k_ == 1) {
        std::copy(pixels, pixels + count, row_ + x);
        return;
    }
    int column = x / k_;
    // Pixels still to go in the first box: x 5 at k 4 starts in column 1 with 3 left.
    int left = k_ - x % k_;
    std::uint64_t* sum = &sums_[static_cast<std::size_t>(column) * 4];
    for (int i = 0; i < count; ++i) {
        const std::uint32_t p = pixels[i];
        sum[0] += p >> 24;
        sum[1] += (p >> 16) & 0xFF;
        sum[2] += (p >> 8) & 0xFF;
        sum[3] += p & 0xFF;
        if (--left == 0) {
            sum += 4;
            left = k_;
        }
    }
}

void PictureReducer::Fill(int x, std::uint32_t colour, int count) {
    count = std::min(count, width_ - x);
    if (count <= 0) {
        return;
    }
    if (k_ == 1) {
        std::fill(row_ + x, row_ + x + count, colour);
        return;
    }
    while (count > 0) {
        // Cuts the run at box borders, so each box costs one multiplication: x 5, count 6, k 4
        // adds 3 to column 1, then 3 to column 2.
        const int run = std::min(count, k_ - x % k_);
        Add(x / k_, colour, static_cast<std::uint64_t>(run));
        x += run;
        count -= run;
    }
}

void PictureReducer::Add(int column, std::uint32_t colour, std::uint64_t times) {
    std::uint64_t* sum = &sums_[static_cast<std::size_t>(column) * 4];
    sum[0] += (colour >> 24) * times;
    sum[1] += ((colour >> 16) & 0xFF) * times;
    sum[2] += ((colour >> 8) & 0xFF) * times;
    sum[3] += (colour & 0xFF) * times;
}

// The band's averages become its output row. A pixel of the box never handed over counts as
// transparent black, which averages right with colours premultiplied by alpha.
void PictureReducer::Flush() {
    if (band_ < 0) {
        return;
    }
    // Boxes at the bottom and right edges are divided by the pixels they really cover: height 10
    // at k 4 leaves 2 rows for band 2.
    const std::uint64_t rows = static_cast<std::uint64_t>(std::min(k_, height_ - band_ * k_));
    std::uint32_t* out = picture_.pixels.data() + static_cast<std::size_t>(band_) * picture_.width;
    for (int column = 0; column < picture_.width; ++column) {
        const std::uint64_t columns =
            static_cast<std::uint64_t>(std::min(k_, width_ - column * k_));
        const std::uint64_t n = rows * columns;
        std::uint64_t* sum = &sums_[static_cast<std::size_t>(column) * 4];
        std::uint32_t pixel = 0;
        for (int c = 0; c < 4; ++c) {
            // Adding n / 2 rounds to nearest. Clearing the sum readies it for the next band.
            pixel = pixel << 8 | static_cast<std::uint32_t>((sum[c] + n / 2) / n);
            sum[c] = 0;
        }
        out[column] = pixel;
    }
}

Picture PictureReducer::Finish() {
    Flush();
    band_ = -1;
    return std::move(picture_);
}

}  // namespace velmor::listing
