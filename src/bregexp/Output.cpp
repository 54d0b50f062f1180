/*
 * Builds output text in a malloc block that also holds the BRegexp record given to the caller, so
 * one free releases both. An Output takes the spare block or allocates one, grows it as needed,
 * and gives up ownership in Release. Free later finds the block from the record's address and may
 * put it back as the spare.
 */
#include "bregexp/Output.h"

#include <cstddef>
#include <cstdlib>
#include <new>

namespace velmor::bregexp {

struct OutputBlock {
    std::size_t capacity;
    BRegexp record;
    // the text and its zero follow
};

namespace {

// Every output that fits gets a block of this size, so any small block serves any name.
constexpr std::size_t kSmallCapacity = 480;

char* TextOf(OutputBlock* block) {
    return reinterpret_cast<char*>(block + 1);
}

// The added byte is room for the terminator and is not counted in the capacity. If realloc fails
// the old block stays valid and still belongs to the Output, whose destructor releases it.
OutputBlock* Allocate(OutputBlock* old, std::size_t capacity) {
    const std::size_t bytes = sizeof(OutputBlock) + capacity + 1;
    void* memory = old == nullptr ? std::malloc(bytes) : std::realloc(old, bytes);
    if (memory == nullptr) {
        throw std::bad_alloc();
    }
    auto* block = static_cast<OutputBlock*>(memory);
    block->capacity = capacity;
    return block;
}

}  // namespace

SpareBlock::~SpareBlock() {
    std::free(block_);
}

Output::Output(std::size_t expected, SpareBlock& spare) : spare_(spare) {
    // The spare's size needs no check, because Free keeps only blocks of exactly kSmallCapacity.
    if (expected <= kSmallCapacity && spare.block_ != nullptr) {
        block_ = spare.block_;
        spare.block_ = nullptr;
    } else {
        block_ = Allocate(nullptr, expected <= kSmallCapacity ? kSmallCapacity : expected);
    }
    text_ = TextOf(block_);
    capacity_ = block_->capacity;
}

Output::~Output() {
    if (block_ != nullptr) {
        Free(&block_->record, &spare_);
    }
}

void Output::Grow(std::size_t more) {
    // Doubling keeps repeated appends cheap: 480 grows to 1024. A larger need gets exactly what it
    // asks for.
    std::size_t capacity = capacity_ * 2 + 64;
    if (capacity < size_ + more) {
        capacity = size_ + more;
    }
    block_ = Allocate(block_, capacity);
    // realloc may have moved the block, so the old text pointer must be replaced.
    text_ = TextOf(block_);
    capacity_ = capacity;
}

BRegexp* Output::Release() {
    text_[size_] = '\0';
    BRegexp& record = block_->record;
    record.outp = text_;
    record.outendp = text_ + size_;
    record.internal = nullptr;
    // From here the caller owns the block; the null tells the destructor to leave it alone.
    block_ = nullptr;
    return &record;
}

void Output::Free(BRegexp* result, SpareBlock* spare) {
    if (result == nullptr) {
        return;
    }
    auto* block = reinterpret_cast<OutputBlock*>(reinterpret_cast<char*>(result) -
                                                 offsetof(OutputBlock, record));
    if (spare != nullptr && spare->block_ == nullptr && block->capacity == kSmallCapacity) {
        spare->block_ = block;
        return;
    }
    std::free(block);
}

}  // namespace velmor::bregexp
