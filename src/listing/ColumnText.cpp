/*
 * Turns an entry's size, attribute bits, time and name into column texts. The size, attribute and
 * time formatters keep no state: they fill a small stack buffer in place and build a CompactText
 * from the part they used. SizeTextValue reads a size text back into a number. FileTypeNamer does
 * keep state: it asks the MIME database first, falls back to a text made from the extension, and
 * remembers both kinds of answer in maps whose elements it hands out by reference.
 */
#include "listing/ColumnText.h"

#include <algorithm>
#include <limits>
#include <optional>

#include "engine/Codec.h"
#include "platform/FileSystem.h"
#include "platform/FolderReader.h"
#include "platform/MimeDatabase.h"

namespace velmor::listing {

namespace {

// Writes n with its digits grouped in threes by "," at out, returning the end.
char* WriteGrouped(char* out, std::uint64_t n) {
    char digits[24];
    int count = 0;
    // The digits come out lowest first. Testing after the first pass makes 0 give "0" instead of
    // no digit.
    do {
        digits[count++] = static_cast<char>('0' + n % 10);
        n /= 10;
    } while (n != 0);
    for (int i = count - 1; i >= 0; --i) {
        *out++ = digits[i];
        // i digits are still to come, so a comma falls where that is a multiple of three: 1234567
        // gets one after the 1 (i = 6) and one after the 4 (i = 3).
        if (i > 0 && i % 3 == 0) {
            *out++ = ',';
        }
    }
    return out;
}

// Overwrites exactly two characters and adds no terminator, so the separators around them stay. n
// must not be negative; above 99 its last two digits remain.
void AppendTwo(char* out, int n) {
    out[0] = static_cast<char>('0' + n / 10 % 10);
    out[1] = static_cast<char>('0' + n % 10);
}

// ASCII letters upper-cased, leaving the bytes of multibyte characters alone (a CP932 trail
// byte may look like a letter).
std::string UpperSingleBytes(std::string_view s, engine::Scheme scheme) {
    std::string out(s);
    for (std::size_t i = 0; i < out.size();) {
        const int length = engine::CharLength(out, i, scheme);
        if (length == 1) {
            out[i] = engine::AsciiUpper(out[i]);
        }
        i += static_cast<std::size_t>(length);
    }
    return out;
}

}  // namespace

CompactText FormatSize(std::uint64_t bytes, bool inBytes) {
    // 26 digits and commas at most, and the unit.
    char text[32];
    // Rounding up by the remainder cannot overflow, as adding 1023 first could for sizes near the
    // 64-bit limit. 0 gives 0, 1024 gives 1 and 1025 gives 2.
    char* end = WriteGrouped(text, inBytes ? bytes : bytes / 1024 + (bytes % 1024 != 0 ? 1 : 0));
    const std::string_view unit = inBytes ? " B" : " KB";
    end = std::copy(unit.begin(), unit.end(), end);
    return CompactText(std::string_view(text, static_cast<std::size_t>(end - text)));
}

// The unit is dropped, not applied: "2 KB" gives 2 and "2,048 B" gives 2048, so values compare
// only between texts of the same unit.
std::uint64_t SizeTextValue(std::string_view sizeText) {
    const std::size_t blank = sizeText.rfind(' ');
    if (blank != std::string_view::npos) {
        sizeText = sizeText.substr(0, blank);
    }
    std::uint64_t value = 0;
    constexpr std::uint64_t kMax = std::numeric_limits<std::uint64_t>::max();
    for (char c : sizeText) {
        if (c == ',') {
            continue;
        }
        if (c < '0' || c > '9') {
            break;
        }
        const auto digit = static_cast<std::uint64_t>(c - '0');
        // Tested before multiplying, since the product itself would wrap. With 1844674407370955161
        // read so far, a 5 still fits and gives the maximum, while a 6 returns it as the cap.
        if (value > (kMax - digit) / 10) {
            return kMax;
        }
        value = value * 10 + digit;
    }
    return value;
}

CompactText FormatAttributes(std::uint32_t dosBits) {
    // Each letter has a fixed place, so a hidden folder gives "D-H--".
    char text[] = "-----";
    if (dosBits & platform::dos::kFolder) {
        text[0] = 'D';
    }
    if (dosBits & platform::dos::kReadOnly) {
        text[1] = 'R';
    }
    if (dosBits & platform::dos::kHidden) {
        text[2] = 'H';
    }
    if (dosBits & platform::dos::kArchive) {
        text[3] = 'A';
    }
    if (dosBits & platform::dos::kSystem) {
        text[4] = 'S';
    }
    return CompactText(std::string_view(text, 5));
}

CompactText FormatModified(const LocalDateTime& time, bool withSeconds) {
    // "yyyy/mm/dd hh:nn:ss", built without the cost of a formatting call per row.
    char text[20] = "0000/00/00 00:00:00";
    int year = time.year;
    // Filled from the right, which pads year 987 to "0987" and keeps the last four digits of a
    // longer one.
    for (int i = 3; i >= 0; --i) {
        text[i] = static_cast<char>('0' + year % 10);
        year /= 10;
    }
    AppendTwo(text + 5, time.month);
    AppendTwo(text + 8, time.day);
    AppendTwo(text + 11, time.hour);
    AppendTwo(text + 14, time.minute);
    AppendTwo(text + 17, time.second);
    return CompactText(std::string_view(text, withSeconds ? 19 : 16));
}

CompactText FormatModifiedSeconds(std::int64_t seconds, bool withSeconds) {
    const std::optional<LocalDateTime> time = platform::ToLocalDateTime(seconds);
    return time ? FormatModified(*time, withSeconds) : CompactText();
}

std::string_view NameExtension(std::string_view name) {
    // "." never occurs inside a multibyte character of either scheme.
    const std::size_t dot = name.rfind('.');
    // The dot stays in the result: "a.tar.gz" gives ".gz", and "name." gives ".".
    return dot == std::string_view::npos ? std::string_view() : name.substr(dot);
}

FileTypeNamer::FileTypeNamer(std::shared_ptr<const platform::MimeDatabase> database,
                             engine::Scheme scheme)
    : database_(std::move(database)),
      scheme_(scheme),
      fileWord_(engine::FromUtf8(" ファイル", scheme)) {}

FileTypeNamer::~FileTypeNamer() = default;

const CompactText& FileTypeNamer::FormatFileType(std::string_view name) {
    if (database_ != nullptr) {
        if (std::string type = database_->TypeOfName(name); !type.empty()) {
            auto it = descriptions_.find(type);
            if (it == descriptions_.end()) {
                CompactText text(Describe(type));
                // type is moved from here, so Describe has to run before. Inserting into an
                // unordered_map leaves references to its elements valid, so texts returned earlier
                // survive.
                it = descriptions_.emplace(std::move(type), std::move(text)).first;
            }
            // An empty description is remembered too, which spares repeating the conversion, but
            // the name then goes on to the fallback.
            if (!it->second.empty()) {
                return it->second;
            }
        }
    }
    const std::string_view extension = NameExtension(name);
    if (const auto it = fallbacks_.find(extension); it != fallbacks_.end()) {
        return it->second;
    }
    return fallbacks_.emplace(std::string(extension), Fallback(extension)).first->second;
}

// Needs a database. The UTF-8 description reaches another scheme by way of UTF-16, and a failure
// in either step gives "", which sends FormatFileType to the fallback.
std::string FileTypeNamer::Describe(const std::string& type) const {
    const std::string utf8 = database_->Description(type);
    if (utf8.empty() || scheme_ == engine::Scheme::Utf8) {
        return utf8;
    }
    if (const auto utf16 = engine::ToUtf16(utf8, engine::Scheme::Utf8)) {
        if (auto text = engine::FromUtf16(*utf16, scheme_)) {
            return *std::move(text);
        }
    }
    return {};
}

std::string FileTypeNamer::Fallback(std::string_view extension) const {
    // substr(1) throws on an empty view, hence the test. For "." it gives "", so that name ends up
    // with the same text as one without a dot.
    return UpperSingleBytes(extension.empty() ? extension : extension.substr(1), scheme_) +
           fileWord_;
}

}  // namespace velmor::listing
