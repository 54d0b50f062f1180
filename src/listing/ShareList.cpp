/*
 * Turns share list text into Share records. ReadShareList hands the file's text to ParseShareList,
 * which takes it line by line, cuts each share line into path and options, and lets ReadOptions
 * fill the same record. No state outlives a call, and a file without share lines gives an empty
 * list.
 */
#include "listing/ShareList.h"

#include <algorithm>
#include <cctype>

#include "engine/Text.h"
#include "platform/DataFiles.h"

namespace velmor::listing {

namespace {

std::string Trimmed(std::string text) {
    const auto notSpace = [](unsigned char c) { return !std::isspace(c); };
    // base() points just behind the last character that is not a space, so a text of spaces alone
    // is erased whole.
    text.erase(std::find_if(text.rbegin(), text.rend(), notSpace).base(), text.end());
    text.erase(text.begin(), std::find_if(text.begin(), text.end(), notSpace));
    return text;
}

// An option without a value, as in "/U" at the end, stores an empty text; a repeated option
// overwrites the earlier one, and other letters are passed over.
void ReadOptions(std::string_view options, Share& share) {
    for (std::size_t slash = options.find('/'); slash != std::string_view::npos;
         slash = options.find('/', slash + 1)) {
        if (slash + 1 >= options.size()) {
            break;
        }
        const char letter =
            static_cast<char>(std::toupper(static_cast<unsigned char>(options[slash + 1])));
        // In " /Ubob /Px" the first slash is at 1 and the next space at 6, so the value has 6 - 1
        // - 2 = 3 characters: "bob".
        const std::size_t end = options.find(' ', slash + 2);
        const std::string value(options.substr(
            slash + 2, end == std::string_view::npos ? std::string_view::npos : end - slash - 2));
        if (letter == 'U') {
            share.user = value;
        } else if (letter == 'P') {
            share.password = value;
        }
    }
}

}  // namespace

std::vector<Share> ParseShareList(std::string_view text) {
    std::vector<Share> shares;
    std::string_view line;
    while (engine::TakeLine(text, line)) {
        const bool backslashes = line.starts_with("\\\\");
        if (!backslashes && !line.starts_with("//")) {
            continue;
        }
        const std::size_t optionsAt = backslashes ? line.find('/') : line.find(" /");
        Share share;
        std::string path = Trimmed(std::string(line.substr(0, optionsAt)));
        std::replace(path.begin(), path.end(), '\\', '/');
        // Stops at two characters so that the leading "//" survives.
        while (path.size() > 2 && path.back() == '/') {
            path.pop_back();
        }
        share.path = path;
        if (optionsAt != std::string_view::npos) {
            ReadOptions(line.substr(optionsAt), share);
        }
        shares.push_back(std::move(share));
    }
    return shares;
}

std::vector<Share> ReadShareList(const std::string& file) {
    std::string text;
    if (platform::ReadWholeFile(file, text) != 0) {
        return {};
    }
    return ParseShareList(text);
}

}  // namespace velmor::listing
