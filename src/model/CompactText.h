#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <new>
#include <ostream>
#include <string>
#include <string_view>

namespace velmor {

/// A byte string in 24 bytes, never changed in place, for the short texts a list holds once per
/// row. Up to kInline bytes are kept in place; a longer text lives in a heap block that copies
/// share, so a long text given to many rows (a type description) is stored once.
class CompactText {
  public:
    static constexpr std::size_t kInline = 23;

    CompactText() noexcept { Clear(); }
    // Implicit, as a std::string's are: rows take their texts from strings and literals.
    CompactText(std::string_view text) { Assign(text); }
    CompactText(const std::string& text) : CompactText(std::string_view(text)) {}
    CompactText(const char* text) : CompactText(std::string_view(text)) {}

    CompactText(const CompactText& other) noexcept : bytes_(other.bytes_) {
        if (const Block* block = HeapBlock()) {
            block->refs.fetch_add(1, std::memory_order_relaxed);
        }
    }
    CompactText(CompactText&& other) noexcept : bytes_(other.bytes_) { other.Clear(); }
    CompactText& operator=(const CompactText& other) noexcept {
        CompactText copy(other);
        Swap(copy);
        return *this;
    }
    CompactText& operator=(CompactText&& other) noexcept {
        CompactText moved(std::move(other));
        Swap(moved);
        return *this;
    }
    ~CompactText() { Release(); }

    std::string_view View() const noexcept {
        if (const Block* block = HeapBlock()) {
            return {block->Chars(), block->size};
        }
        return {bytes_.chars, InlineSize()};
    }
    operator std::string_view() const noexcept { return View(); }
    std::string Str() const { return std::string(View()); }
    void clear() noexcept { *this = CompactText(); }

    const char* data() const noexcept { return View().data(); }
    std::size_t size() const noexcept { return View().size(); }
    bool empty() const noexcept { return bytes_.tag == 0; }
    char operator[](std::size_t i) const noexcept { return View()[i]; }

    friend bool operator==(const CompactText& a, const CompactText& b) noexcept {
        return a.View() == b.View();
    }
    friend bool operator==(const CompactText& a, std::string_view b) noexcept {
        return a.View() == b;
    }
    friend bool operator==(const CompactText& a, const char* b) noexcept { return a.View() == b; }
    friend bool operator==(const CompactText& a, const std::string& b) noexcept {
        return a.View() == b;
    }
    friend std::ostream& operator<<(std::ostream& out, const CompactText& text) {
        return out << text.View();
    }

  private:
    // A shared text: its reference count, its size and then its bytes.
    struct Block {
        mutable std::atomic<std::uint32_t> refs;
        std::size_t size;
        const char* Chars() const { return reinterpret_cast<const char*>(this + 1); }
        char* Chars() { return reinterpret_cast<char*>(this + 1); }
    };
    static constexpr unsigned char kHeapTag = 0xFF;

    // The tag is the inline size (0 to kInline) or kHeapTag; a heap text keeps its block's
    // address in the first bytes.
    struct Bytes {
        char chars[kInline];
        unsigned char tag;
    };

    std::size_t InlineSize() const noexcept { return bytes_.tag; }

    const Block* HeapBlock() const noexcept {
        if (bytes_.tag != kHeapTag) {
            return nullptr;
        }
        const Block* block = nullptr;
        std::memcpy(&block, bytes_.chars, sizeof block);
        return block;
    }

    void Clear() noexcept {
        bytes_.chars[0] = '\0';
        bytes_.tag = 0;
    }

    void Assign(std::string_view text) {
        if (text.size() <= kInline) {
            std::memcpy(bytes_.chars, text.data(), text.size());
            bytes_.tag = static_cast<unsigned char>(text.size());
            return;
        }
        auto* block = new (::operator new(sizeof(Block) + text.size())) Block{{1}, text.size()};
        std::memcpy(block->Chars(), text.data(), text.size());
        std::memcpy(bytes_.chars, &block, sizeof block);
        bytes_.tag = kHeapTag;
    }

    void Release() noexcept {
        const Block* block = HeapBlock();
        if (block != nullptr && block->refs.fetch_sub(1, std::memory_order_acq_rel) == 1) {
            block->~Block();
            ::operator delete(const_cast<Block*>(block));
        }
    }

    void Swap(CompactText& other) noexcept { std::swap(bytes_, other.bytes_); }

    Bytes bytes_;
};

static_assert(sizeof(CompactText) == 24);

}  // namespace velmor
