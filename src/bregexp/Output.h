#pragma once

#include <cstddef>
#include <cstring>
#include <string_view>

#include "bregexp/Bregexp.h"

namespace velmor::bregexp {

struct OutputBlock;

/// The small result block a thread released last, kept for its next call: a pass calls once
/// per name and releases each record before the next call, so it allocates nothing per name.
class SpareBlock {
  public:
    SpareBlock() = default;
    ~SpareBlock();
    SpareBlock(const SpareBlock&) = delete;
    SpareBlock& operator=(const SpareBlock&) = delete;

  private:
    friend class Output;
    OutputBlock* block_ = nullptr;
};

/// The output text of a call, written straight into the block that becomes the caller's
/// result record: a small header, the record, then the text and its zero. Growing throws
/// std::bad_alloc.
class Output {
  public:
    Output(std::size_t expected, SpareBlock& spare);
    ~Output();
    Output(const Output&) = delete;
    Output& operator=(const Output&) = delete;

    void Append(std::string_view text) {
        const std::size_t n = text.size();
        if (n > capacity_ - size_) {
            Grow(n);
        }
        char* to = text_ + size_;
        const char* from = text.data();
        // Names come in pieces of a few bytes: fixed-size copies that the compiler inlines
        // beat a call to memcpy there.
        if (n >= 8 && n <= 16) {
            std::memcpy(to, from, 8);
            std::memcpy(to + n - 8, from + n - 8, 8);
        } else if (n >= 4 && n < 8) {
            std::memcpy(to, from, 4);
            std::memcpy(to + n - 4, from + n - 4, 4);
        } else if (n < 4) {
            for (std::size_t i = 0; i < n; ++i) {
                to[i] = from[i];
            }
        } else {
            std::memcpy(to, from, n);
        }
        size_ += n;
    }
    void Append(char c) { Append(std::string_view(&c, 1)); }

    std::size_t Size() const { return size_; }
    /// Drops everything after the first `size` bytes.
    void Truncate(std::size_t size) { size_ = size < size_ ? size : size_; }

    /// Zero-terminates the text, fills the record and hands the block over.
    BRegexp* Release();

    /// Releases a record from Release (null is allowed), into `spare` when it is small and
    /// the spare is empty; `spare` may be null.
    static void Free(BRegexp* result, SpareBlock* spare);

  private:
    void Grow(std::size_t more);

    OutputBlock* block_ = nullptr;
    SpareBlock& spare_;
    char* text_ = nullptr;
    std::size_t size_ = 0;
    std::size_t capacity_ = 0;  // text bytes, the terminating zero not counted
};

}  // namespace velmor::bregexp
