/*
 * Turns a caret rule into a byte position and then into a cut between whole characters. CaretBytes
 * works on the stem and may give -1 or a position past its end; CaretCut takes such a value with
 * the full name and brings it into range.
 */
#include "engine/CaretPlace.h"

#include <algorithm>

namespace velmor::engine {

namespace {

// Just before the (1-based) position pos, or the start when there is none.
int Before(Pos pos) {
    return pos > 0 ? static_cast<int>(pos) - 1 : 0;
}

// Finds how many bytes fit within the remembered pixels by measuring one byte more than p each
// round. At 10 pixels a byte, 15 pixels stop at p = 1, because two bytes need 20. Negative pixels
// skip the loop and give -1.
int RememberedBytes(std::string_view stem, int pixels, const PrefixWidth& width) {
    const int length = static_cast<int>(stem.size());
    int p = -1;
    int w = 0;
    while (pixels >= w && p <= length) {
        ++p;
        w = width(stem.substr(0, static_cast<std::size_t>(std::min(p + 1, length))));
    }
    return p;
}

}  // namespace

std::string_view CaretStem(std::string_view name, Scheme scheme) {
    const Pos dot = LastOf(name, ".", scheme);
    return dot > 0 ? name.substr(0, static_cast<std::size_t>(dot) - 1) : std::string_view();
}

int CaretBytes(std::string_view name, const CaretRule& rule, Scheme scheme,
               const PrefixWidth& width) {
    const std::string_view stem = CaretStem(name, scheme);
    switch (rule.mode) {
        case CaretMode::Remembered:
            return RememberedBytes(stem, rule.rememberedPixels, width);
        case CaretMode::Start:
            return 0;
        case CaretMode::StemEnd:
            return static_cast<int>(stem.size());
        case CaretMode::BeforeWord:
            return Before(FindText(stem, rule.word, scheme));
        case CaretMode::ByteCount:
            return rule.count;
        case CaretMode::FirstSpace:
            return Before(FindText(stem, " ", scheme));
        case CaretMode::LastSpace:
            return Before(LastOf(stem, " ", scheme));
    }
    return 0;
}

std::size_t CaretCut(std::string_view name, int bytes, Scheme scheme) {
    std::size_t cut = 0;
    while (bytes > 0 && cut < name.size()) {
        const int length = CharLength(name, cut, scheme);
        cut += static_cast<std::size_t>(length);
        bytes -= length;
    }
    return cut;
}

}  // namespace velmor::engine
