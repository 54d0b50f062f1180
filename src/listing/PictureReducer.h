#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "listing/Picture.h"

namespace velmor::listing {

/// The reduction a picture of size full is decoded at: every k × k pixels averaged into one.
/// With fitInto, the largest k whose picture still covers the picture as StretchedSize draws it
/// there; without, 1. Either way at least the k that keeps the picture within
/// kPictureBudgetBytes.
int Reduction(PictureSize full, std::optional<PictureSize> fitInto);

/// Builds a picture of width × height reduced k times on each side from its rows as a decoder
/// hands them over: in any order that keeps the rows of each k-row band together (a bitmap's
/// from the bottom up), each row from left to right in runs. Pixels never handed over stay
/// transparent.
class PictureReducer {
  public:
    PictureReducer(int width, int height, int k);

    /// The runs from now on belong to row y (from the top).
    void StartRow(int y);
    /// count pixels from column x on; those past the row's end are dropped.
    void Put(int x, const std::uint32_t* pixels, int count);
    /// count pixels of colour from column x on; likewise.
    void Fill(int x, std::uint32_t colour, int count);
    /// The picture, with fullWidth and fullHeight the size before reduction.
    Picture Finish();

  private:
    void Flush();
    void Add(int column, std::uint32_t colour, std::uint64_t times);

    int width_;
    int height_;
    int k_;
    Picture picture_;
    std::uint32_t* row_ = nullptr;     // k 1: the output row of the current row
    std::vector<std::uint64_t> sums_;  // k above 1: four channel sums per output column
    int band_ = -1;                    // k above 1: the output row the sums belong to
};

}  // namespace velmor::listing
