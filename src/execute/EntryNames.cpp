/*
 * Checks whether a name can be given to an entry, and builds temporary names that stay within the
 * byte limit by cutting whole characters.
 */
#include "execute/EntryNames.h"

namespace velmor::execute {

bool IsAcceptableNewName(std::string_view name) {
    // The explicit length 2 keeps the NUL in the searched set.
    return !name.empty() && name != "." && name != ".." && name.size() <= kMaxNameBytes &&
           name.find_first_of(std::string_view("/\0", 2)) == std::string_view::npos;
}

std::string TemporaryName(std::string_view newName, std::string_view suffix, std::size_t index,
                          engine::Scheme scheme) {
    std::string name(newName);
    if (name.size() + suffix.size() <= kMaxNameBytes) {
        return name.append(suffix);
    }
    const std::string mark = "~" + std::to_string(index);
    // With a 10-byte suffix and index 12, 255 - 10 - 3 leaves 242 bytes for the start of newName.
    const std::size_t room = kMaxNameBytes - suffix.size() - mark.size();
    std::size_t cut = 0;
    while (cut < newName.size()) {
        const std::size_t next =
            cut + static_cast<std::size_t>(engine::CharLength(newName, cut, scheme));
        if (next > room) {
            break;
        }
        cut = next;
    }
    name.resize(cut);
    return name.append(mark).append(suffix);
}

}  // namespace velmor::execute
