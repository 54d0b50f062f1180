/*
 * Finds the MIME type of a file name and a readable description of a type from the mime subfolder
 * of each data folder. The first name lookup loads every globs2 file into two maps, one matched
 * case-sensitively and one in lower case, and later lookups use only these maps. Descriptions are
 * not kept: each request reads the type's XML file again and scans its comment elements as plain
 * text. In both paths the order of the data folders is their precedence, the earlier one winning.
 */
#include "platform/MimeDatabase.h"

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <utility>

namespace velmor::platform {

namespace {

// Changes only A to Z, so the bytes of multibyte UTF-8 characters stay intact. Glob keys and
// looked-up suffixes must both go through here, or the case-insensitive map would miss.
std::string LowerAscii(std::string_view s) {
    std::string lower(s);
    for (char& c : lower) {
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        }
    }
    return lower;
}

// Empty parts are dropped: "/a::/b" gives "/a" and "/b".
std::vector<std::string> SplitPath(const char* value) {
    std::vector<std::string> parts;
    std::string_view rest = value;
    while (!rest.empty()) {
        const std::size_t colon = rest.find(':');
        const std::string_view part = rest.substr(0, colon);
        if (!part.empty()) {
            parts.emplace_back(part);
        }
        if (colon == std::string_view::npos) {
            break;
        }
        rest.remove_prefix(colon + 1);
    }
    return parts;
}

std::string_view Trim(std::string_view s) {
    const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; };
    while (!s.empty() && blank(s.front())) {
        s.remove_prefix(1);
    }
    while (!s.empty() && blank(s.back())) {
        s.remove_suffix(1);
    }
    return s;
}

// Writes code point c as one to four bytes: 0xE9 gives 0xC3 0xA9. A value from 0x110000 on appends
// nothing.
void AppendUtf8(std::string& out, unsigned long c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x110000) {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

// The character data of an XML element: the five named entities and numeric references.
std::string DecodeXmlText(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '&') {
            out += text[i];
            continue;
        }
        const std::size_t semicolon = text.find(';', i);
        if (semicolon == std::string_view::npos) {
            // An "&" with no ";" after it starts no entity, so the rest is kept as written.
            out += text.substr(i);
            break;
        }
        const std::string_view entity = text.substr(i + 1, semicolon - i - 1);
        if (entity == "amp") {
            out += '&';
        } else if (entity == "lt") {
            out += '<';
        } else if (entity == "gt") {
            out += '>';
        } else if (entity == "quot") {
            out += '"';
        } else if (entity == "apos") {
            out += '\'';
        } else if (entity.size() > 1 && entity[0] == '#') {
            const bool hex = entity[1] == 'x' || entity[1] == 'X';
            // strtoul needs a terminated string, which a view into the text is not; hence the
            // copy.
            const std::string digits(entity.substr(hex ? 2 : 1));
            AppendUtf8(out, std::strtoul(digits.c_str(), nullptr, hex ? 16 : 10));
        } else {
            // An unknown entity is kept whole, with its "&" and ";".
            out += text.substr(i, semicolon - i + 1);
        }
        // Going on after the semicolon decodes each entity once: "&amp;lt;" becomes "&lt;", not
        // "<".
        i = semicolon;
    }
    return out;
}

// The xml:lang of a start tag's attribute text; "" when it has none.
std::string_view LangAttribute(std::string_view attributes) {
    const std::size_t at = attributes.find("xml:lang=");
    // "xml:lang=" is 9 characters long, so the quote stands at at + 9 and the value starts at at +
    // 10. The size check makes sure that the quote exists before it is read.
    if (at == std::string_view::npos || at + 10 > attributes.size()) {
        return {};
    }
    const char quote = attributes[at + 9];
    const std::size_t end = attributes.find(quote, at + 10);
    if (end == std::string_view::npos) {
        return {};
    }
    return attributes.substr(at + 10, end - at - 10);
}

// False only when the file cannot be opened; an empty file gives true and empty content.
bool ReadFile(const std::string& path, std::string& content) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        return false;
    }
    content.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return true;
}

// Accepts "*.gz" and "*.tar.gz", but not "*.", a literal name, or a pattern with a further
// wildcard. Only such globs can be found by looking up a suffix in a map.
bool IsSuffixGlob(std::string_view glob) {
    return glob.size() > 2 && glob[0] == '*' && glob[1] == '.' &&
           glob.find_first_of("*?[", 2) == std::string_view::npos;
}

}  // namespace

MimeDatabase::MimeDatabase(std::vector<std::string> dataFolders, std::string language)
    : dataFolders_(std::move(dataFolders)), language_(std::move(language)) {}

// The user's own folder comes first so that its entries override the system's. A variable set to
// an empty text counts as unset.
std::vector<std::string> MimeDatabase::DefaultDataFolders() {
    std::vector<std::string> folders;
    if (const char* dataHome = std::getenv("XDG_DATA_HOME"); dataHome != nullptr && *dataHome) {
        folders.emplace_back(dataHome);
    } else if (const char* home = std::getenv("HOME"); home != nullptr && *home) {
        folders.push_back(std::string(home) + "/.local/share");
    }
    const char* dataDirs = std::getenv("XDG_DATA_DIRS");
    for (std::string& folder :
         SplitPath(dataDirs != nullptr && *dataDirs ? dataDirs : "/usr/local/share:/usr/share")) {
        folders.push_back(std::move(folder));
    }
    return folders;
}

void MimeDatabase::LoadGlobs() const {
    // Set before reading, so folders without a readable globs2 are not tried again at each lookup.
    loaded_ = true;
    // A type marked __NOGLOBS__ in a folder drops its globs from the folders after it.
    std::unordered_set<std::string> dropped;
    for (const std::string& folder : dataFolders_) {
        std::ifstream in(folder + "/mime/globs2");
        // Kept apart from dropped until the folder is done, so that a __NOGLOBS__ line spares the
        // globs of its own folder wherever it stands in the file.
        std::unordered_set<std::string> droppedHere;
        std::unordered_map<std::string, Glob> exactHere;
        std::unordered_map<std::string, Glob> foldedHere;
        for (std::string line; std::getline(in, line);) {
            if (line.empty() || line[0] == '#') {
                continue;
            }
            // weight:type:glob[:flags]
            const std::size_t first = line.find(':');
            const std::size_t second =
                first == std::string::npos ? std::string::npos : line.find(':', first + 1);
            if (second == std::string::npos) {
                continue;
            }
            const std::size_t third = line.find(':', second + 1);
            const std::string type = line.substr(first + 1, second - first - 1);
            const std::string_view glob = std::string_view(line).substr(
                second + 1, third == std::string::npos ? std::string::npos : third - second - 1);
            const std::string_view flags = third == std::string::npos
                                               ? std::string_view()
                                               : std::string_view(line).substr(third + 1);
            if (glob == "__NOGLOBS__") {
                droppedHere.insert(type);
                continue;
            }
            if (dropped.contains(type) || !IsSuffixGlob(glob)) {
                continue;
            }
            const int weight = std::atoi(line.c_str());
            const bool caseSensitive = flags.find("cs") != std::string_view::npos;
            auto& map = caseSensitive ? exactHere : foldedHere;
            // Only the "*" is cut off: "*.tar.gz" is kept as ".tar.gz", the form in which
            // TypeOfName cuts its suffixes.
            const std::string key =
                caseSensitive ? std::string(glob.substr(1)) : LowerAscii(glob.substr(1));
            const auto it = map.find(key);
            // Within a folder the heavier glob wins, and of equal weights the first line read.
            if (it == map.end() || it->second.weight < weight) {
                map[key] = Glob{type, weight};
            }
        }
        // An earlier folder's glob of an extension stands over a later folder's.
        for (auto& [key, glob] : exactHere) {
            // try_emplace leaves a present key alone, so weights are not compared across folders:
            // an earlier folder's weight 10 stands over a later folder's 80.
            exactGlobs_.try_emplace(key, std::move(glob));
        }
        for (auto& [key, glob] : foldedHere) {
            foldedGlobs_.try_emplace(key, std::move(glob));
        }
        dropped.insert(droppedHere.begin(), droppedHere.end());
    }
}

// For "a.tar.gz" it tries ".tar.gz", then ".gz"; the shorter suffix wins only with a greater
// weight. Returns "" when no suffix is known.
std::string MimeDatabase::TypeOfName(std::string_view name) const {
    if (!loaded_) {
        LoadGlobs();
    }
    const Glob* best = nullptr;
    const auto consider = [&](const auto& globs, const std::string& suffix) {
        const auto it = globs.find(suffix);
        if (it != globs.end() && (best == nullptr || it->second.weight > best->weight)) {
            best = &it->second;
        }
    };
    // Every suffix from a "." on, the longest first, so that of equal weights it stays.
    for (std::size_t dot = name.find('.'); dot != std::string_view::npos && dot + 1 < name.size();
         dot = name.find('.', dot + 1)) {
        const std::string suffix(name.substr(dot));
        // Asked before the lower-case map, so a case-sensitive glob wins a tie of weights.
        consider(exactGlobs_, suffix);
        consider(foldedGlobs_, LowerAscii(suffix));
    }
    return best != nullptr ? best->type : std::string();
}

std::string MimeDatabase::Description(std::string_view mimeType) const {
    // The type becomes part of a file path, so one containing ".." is refused.
    if (mimeType.empty() || mimeType.find("..") != std::string_view::npos) {
        return {};
    }
    for (const std::string& folder : dataFolders_) {
        std::string xml;
        if (!ReadFile(folder + "/mime/" + std::string(mimeType) + ".xml", xml)) {
            continue;
        }
        std::string fallback;
        std::size_t at = 0;
        while ((at = xml.find("<comment", at)) != std::string::npos) {
            const std::size_t tagEnd = xml.find('>', at);
            if (tagEnd == std::string::npos) {
                break;
            }
            const std::size_t close = xml.find("</comment>", tagEnd);
            if (close == std::string::npos) {
                break;
            }
            // Skips the 8 characters of "<comment", leaving the attribute text up to ">".
            const std::string_view attributes =
                std::string_view(xml).substr(at + 8, tagEnd - at - 8);
            const std::string_view lang = LangAttribute(attributes);
            // Trimmed before decoding, so blanks written as numeric references are kept.
            const std::string text =
                DecodeXmlText(Trim(std::string_view(xml).substr(tagEnd + 1, close - tagEnd - 1)));
            // The language must match exactly: "ja" does not take a comment marked "ja_JP".
            if (!language_.empty() && lang == language_) {
                return text;
            }
            if (lang.empty() && fallback.empty()) {
                fallback = text;
            }
            at = close;
        }
        // The first folder with a readable file for the type decides, even when it has no usable
        // comment and the result is "".
        return fallback;
    }
    return {};
}

}  // namespace velmor::platform
