/*
 * Splits names into base and extension, builds row folder paths, recases words and joins pieces.
 * Byte positions count from 1 and 0 means not found, so one is subtracted before indexing. A split
 * returns views into the caller's text, which must outlive them, while the other functions return
 * strings of their own.
 */
#include "engine/NameParts.h"

#include <vector>

namespace velmor::engine {

NameSplit SplitExtension(std::string_view name, bool isFolder, Scheme scheme) {
    // A leading dot counts as well: ".profile" splits into an empty base and ".profile".
    const Pos dot = isFolder ? 0 : LastOf(name, ".", scheme);
    if (dot == 0) {
        return {name, {}};
    }
    const auto at = static_cast<std::size_t>(dot - 1);
    return {name.substr(0, at), name.substr(at)};
}

std::string RowFolderPath(std::string_view listedFolder, std::string_view relativePath) {
    std::string folder(listedFolder);
    if (folder.empty() || folder.back() != '/') {
        folder += '/';
    }
    // Leading slashes are dropped so that the join has just one.
    while (!relativePath.empty() && relativePath.front() == '/') {
        relativePath.remove_prefix(1);
    }
    if (!relativePath.empty()) {
        folder.append(relativePath).append("/");
    }
    return folder;
}

std::string CapitaliseWords(std::string_view base, Scheme scheme, LastWord lastWord) {
    std::string s(base);
    thread_local std::vector<ByteKind> kinds;
    ByteKinds(s, scheme, kinds);
    const auto length = static_cast<Pos>(s.size());
    auto kindAt = [&](Pos i) {
        return i >= 1 && i <= length ? kinds[static_cast<std::size_t>(i - 1)] : ByteKind::Single;
    };
    auto isSeparator = [&](Pos i) {
        if (i < 1 || i > length || kindAt(i) != ByteKind::Single) {
            return false;
        }
        const char c = s[static_cast<std::size_t>(i - 1)];
        return c == ' ' || c == '-' || c == '_';
    };
    // p is the first byte of the word; its end q is searched from the byte after the
    // previous separator, so a doubled separator opens the next word.
    Pos p = 1;
    Pos q = 0;
    for (;;) {
        bool mixed = false;
        do {
            // q starts on the previous separator, or on 0, which kindAt reports as Single, so
            // neither marks the word as mixed.
            mixed = mixed || kindAt(q) == ByteKind::Lead;
            ++q;
        } while (!isSeparator(q) && q <= length);
        if (!mixed && q > p) {
            const auto first = static_cast<std::size_t>(p - 1);
            s[first] = AsciiUpper(s[first]);
            for (auto i = first + 1; i < static_cast<std::size_t>(q - 1); ++i) {
                s[i] = AsciiLower(s[i]);
            }
        }
        p = q + 1;
        q = q + 1;
        // For "part a" q is now 6, equal to the length: Capitalise goes on to "Part A", the other
        // variant stops at "Part a". A lone first word is handled before this test.
        const bool more = lastWord == LastWord::Capitalise ? q <= length : q < length;
        if (!more) {
            return s;
        }
    }
}

std::string Concat(std::initializer_list<std::string_view> parts) {
    std::size_t size = 0;
    for (auto part : parts) {
        size += part.size();
    }
    std::string out;
    out.reserve(size);
    for (auto part : parts) {
        out.append(part);
    }
    return out;
}

}  // namespace velmor::engine
