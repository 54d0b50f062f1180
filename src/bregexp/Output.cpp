#include "bregexp/Output.h"

#include <cstdlib>
#include <new>

namespace velmor::bregexp {

namespace {

BRegexp* Allocate(BRegexp* old, std::size_t capacity) {
    const std::size_t bytes = sizeof(BRegexp) + capacity + 1;
    void* block = old == nullptr ? std::malloc(bytes) : std::realloc(old, bytes);
    if (block == nullptr) {
        throw std::bad_alloc();
    }
    return static_cast<BRegexp*>(block);
}

}  // namespace

Output::Output(std::size_t expected) : block_(Allocate(nullptr, expected)), capacity_(expected) {}

Output::~Output() {
    std::free(block_);
}

void Output::Grow(std::size_t more) {
    std::size_t capacity = capacity_ * 2 + 64;
    if (capacity < size_ + more) {
        capacity = size_ + more;
    }
    block_ = Allocate(block_, capacity);
    capacity_ = capacity;
}

BRegexp* Output::Release() {
    char* text = Text();
    text[size_] = '\0';
    block_->outp = text;
    block_->outendp = text + size_;
    block_->internal = nullptr;
    BRegexp* released = block_;
    block_ = nullptr;
    size_ = 0;
    capacity_ = 0;
    return released;
}

}  // namespace velmor::bregexp
