#pragma once

#include <string>
#include <string_view>

#include "engine/Text.h"

namespace velmor::cli {

/// One JSON object, written on one line. Every text is valid JSON whatever its bytes: it is
/// decoded from the names' scheme into UTF-8 (U+FFFD for a byte that decodes to nothing), with
/// ", \ and the control characters escaped. Where that UTF-8 is not the text's own bytes (they
/// are not valid UTF-8, or they are Shift-JIS), a second field KEY_bytes holds the bytes in
/// base64 (RFC 4648), so that every name can be had back exactly.
class JsonObject {
  public:
    explicit JsonObject(engine::Scheme scheme) : scheme_(scheme) {}

    JsonObject& Text(std::string_view key, std::string_view bytes);
    /// A text, or null when bytes is empty.
    JsonObject& TextOrNull(std::string_view key, std::string_view bytes);
    JsonObject& Number(std::string_view key, long long value);

    /// Appends the object and a line feed to out.
    void AppendLine(std::string& out) const;

  private:
    void Key(std::string_view key);

    engine::Scheme scheme_;
    std::string fields_;
};

}  // namespace velmor::cli
