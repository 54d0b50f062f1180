#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace velmor::execute {

/// A set of keys, each with a few flags and a count, for checking 100,000 names in a few tens
/// of milliseconds: the keys lie one after another in one buffer, the entries in one array in
/// the order they were added, and a flat index of entry numbers is probed linearly, so a lookup
/// touches little memory and allocates nothing. A bit array beside the index, small enough to
/// stay in the cache, answers most lookups of a missing key without probing the index.
class KeyTable {
  public:
    struct Entry {
        std::uint64_t hash = 0;
        std::uint32_t offset = 0;
        std::uint32_t length = 0;
        std::uint32_t count = 0;
        std::uint32_t flags = 0;
    };

    /// Makes room for count more keys, so that adding them moves nothing.
    void Reserve(std::size_t count);
    /// The number of the entry of key, added (flags and count 0) when missing.
    std::size_t Add(std::string_view key);
    /// The number of the entry of key, or npos.
    std::size_t Find(std::string_view key) const;
    Entry& At(std::size_t number) { return entries_[number]; }

    static constexpr std::size_t npos = static_cast<std::size_t>(-1);

  private:
    static constexpr std::uint32_t kFree = UINT32_MAX;
    /// The slot of key: the one holding its entry, or the free one where it would go.
    std::size_t Slot(std::string_view key, std::uint64_t hash) const;
    void Rebuild(std::size_t slots);
    /// The bit of seen_ that a key with hash sets: chosen by the hash's high half, which the
    /// index does not use.
    std::size_t FilterBit(std::uint64_t hash) const {
        return static_cast<std::size_t>(hash >> 32) & (seen_.size() * 64 - 1);
    }

    std::string keys_;
    std::vector<Entry> entries_;
    std::vector<std::uint32_t> slots_;  // entry numbers; kFree where none
    std::vector<std::uint64_t> seen_;   // a bit set for each key's hash (FilterBit)
};

}  // namespace velmor::execute
