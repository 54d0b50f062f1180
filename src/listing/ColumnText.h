#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>

#include "engine/Text.h"
#include "model/CompactText.h"
#include "model/LocalDateTime.h"

namespace velmor::platform {
class MimeDatabase;
}

// The texts of the list's columns, from what the file system tells of an entry.

namespace velmor::listing {

/// The size column: kilobytes rounded up and " KB" (1025 bytes give "2 KB"), or with inBytes
/// the bytes and " B"; digits grouped in threes by ",". The whole 64-bit size is shown.
CompactText FormatSize(std::uint64_t bytes, bool inBytes);

/// The size a size text stands for: the digits before its last blank, commas left out; 0 when
/// there are none, the largest value when they overflow.
std::uint64_t SizeTextValue(std::string_view sizeText);

/// The attributes column: "DRHAS", each letter "-" when its platform::dos bit is absent.
CompactText FormatAttributes(std::uint32_t dosBits);

/// The modified column: "yyyy/mm/dd hh:nn", or "yyyy/mm/dd hh:nn:ss" with withSeconds.
CompactText FormatModified(const LocalDateTime& time, bool withSeconds);

/// FormatModified of seconds since the epoch in local time, held at two seconds; "" when the
/// time cannot be converted.
CompactText FormatModifiedSeconds(std::int64_t seconds, bool withSeconds);

/// The name's text from its last "." on ("" when it has none).
std::string_view NameExtension(std::string_view name);

/// The type column of a file name. The description of the type the shared MIME database gives
/// the name, when it has one that the scheme can write; otherwise the extension without its
/// first character, its ASCII letters upper-cased, and " ファイル" (".xyz" gives
/// "XYZ ファイル", "" gives " ファイル"). Both are remembered, by type and by extension.
class FileTypeNamer {
  public:
    /// database may be null: then every type is the fallback text.
    FileTypeNamer(std::shared_ptr<const platform::MimeDatabase> database, engine::Scheme scheme);
    ~FileTypeNamer();

    /// The text is kept here: rows given it share its bytes.
    const CompactText& FormatFileType(std::string_view name);

  private:
    struct Hash {
        using is_transparent = void;
        std::size_t operator()(std::string_view s) const {
            return std::hash<std::string_view>{}(s);
        }
    };
    using TextMap = std::unordered_map<std::string, CompactText, Hash, std::equal_to<>>;
    std::string Describe(const std::string& type) const;
    std::string Fallback(std::string_view extension) const;

    std::shared_ptr<const platform::MimeDatabase> database_;
    engine::Scheme scheme_;
    std::string fileWord_;  // " ファイル" in the scheme
    TextMap descriptions_;  // by type; "" where the scheme cannot write it or there is none
    TextMap fallbacks_;     // by extension
};

}  // namespace velmor::listing
