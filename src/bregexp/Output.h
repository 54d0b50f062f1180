#pragma once

#include <cstddef>
#include <cstring>
#include <string_view>

#include "bregexp/Bregexp.h"

namespace velmor::bregexp {

/// The output text of a call, written straight into the block that becomes the caller's
/// result record: the record, then the text and its zero, in one malloc block that BRegfree
/// releases with free. Growing throws std::bad_alloc.
class Output {
  public:
    explicit Output(std::size_t expected);
    ~Output();
    Output(const Output&) = delete;
    Output& operator=(const Output&) = delete;

    void Append(std::string_view text) {
        const std::size_t n = text.size();
        if (n > capacity_ - size_) {
            Grow(n);
        }
        char* to = Text() + size_;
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

  private:
    char* Text() { return reinterpret_cast<char*>(block_ + 1); }
    void Grow(std::size_t more);

    BRegexp* block_ = nullptr;
    std::size_t size_ = 0;
    std::size_t capacity_ = 0;  // text bytes, the terminating zero not counted
};

}  // namespace velmor::bregexp
