/*
 * Gives each distinct key a stable index, counted from 0 in order of first Add. Key text lies end
 * to end in keys_, entries_ locates it, and slots_ is an open-addressed hash table of entry
 * indexes. The bits in seen_ let Find reject most absent keys without probing.
 */
#include "execute/KeyTable.h"

#include <bit>
#include <functional>

namespace velmor::execute {

// slots must be a power of two, since the mask replaces a modulo. Stored hashes are reused and no
// keys are compared, because entries are already distinct.
void KeyTable::Rebuild(std::size_t slots) {
    slots_.assign(slots, kFree);
    // Four bits for each slot: at most one in eight set, so that seven lookups of eight that find
    // nothing end at their bit.
    seen_.assign(slots / 16, 0);
    const std::size_t mask = slots - 1;
    for (std::uint32_t n = 0; n < entries_.size(); ++n) {
        const std::size_t bit = FilterBit(entries_[n].hash);
        seen_[bit / 64] |= std::uint64_t{1} << (bit % 64);
        std::size_t i = static_cast<std::size_t>(entries_[n].hash) & mask;
        while (slots_[i] != kFree) {
            i = (i + 1) & mask;
        }
        slots_[i] = n;
    }
}

void KeyTable::Reserve(std::size_t count) {
    const std::size_t total = entries_.size() + count;
    entries_.reserve(total);
    // At most half full, so that probes stay short.
    const std::size_t slots = std::bit_ceil(2 * total + 16);
    if (slots > slots_.size()) {
        Rebuild(slots);
    }
}

// Returns the slot holding key, or the free one where it belongs. The table must not be empty; its
// free slots end the loop.
std::size_t KeyTable::Slot(std::string_view key, std::uint64_t hash) const {
    const std::size_t mask = slots_.size() - 1;
    std::size_t i = static_cast<std::size_t>(hash) & mask;
    for (; slots_[i] != kFree; i = (i + 1) & mask) {
        const Entry& entry = entries_[slots_[i]];
        if (entry.hash == hash &&
            std::string_view(keys_.data() + entry.offset, entry.length) == key) {
            break;
        }
    }
    return i;
}

std::size_t KeyTable::Add(std::string_view key) {
    if (2 * (entries_.size() + 1) > slots_.size()) {
        // Asks for room beyond the present entries, so growth is geometric: with 16 entries in 32
        // slots, total is 33 and 82 rounds up to 128 slots. It precedes Slot because rebuilding
        // moves slots.
        Reserve(entries_.size() + 1);
    }
    const std::uint64_t hash = std::hash<std::string_view>()(key);
    const std::size_t i = Slot(key, hash);
    if (slots_[i] != kFree) {
        return slots_[i];
    }
    Entry& entry = entries_.emplace_back();
    entry.hash = hash;
    entry.offset = static_cast<std::uint32_t>(keys_.size());
    entry.length = static_cast<std::uint32_t>(key.size());
    keys_ += key;
    slots_[i] = static_cast<std::uint32_t>(entries_.size() - 1);
    const std::size_t bit = FilterBit(hash);
    seen_[bit / 64] |= std::uint64_t{1} << (bit % 64);
    return slots_[i];
}

std::size_t KeyTable::Find(std::string_view key) const {
    if (slots_.empty()) {
        return npos;
    }
    const std::uint64_t hash = std::hash<std::string_view>()(key);
    const std::size_t bit = FilterBit(hash);
    // A clear bit proves absence; a set one may come from another key, so Slot decides.
    if ((seen_[bit / 64] & (std::uint64_t{1} << (bit % 64))) == 0) {
        return npos;
    }
    const std::size_t i = Slot(key, hash);
    return slots_[i] == kFree ? npos : slots_[i];
}

}  // namespace velmor::execute
