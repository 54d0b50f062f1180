/*
 * Builds a JSON object as text. Each field method appends a key and a value to fields_ and returns
 * the object for chaining, so fields appear in the order of the calls; AppendLine adds the braces
 * and the line feed. Names are not checked for duplicates.
 */
#include "cli/Json.h"

#include <cstdio>

#include "engine/Codec.h"

namespace velmor::cli {

namespace {

// The input must already be valid UTF-8, since bytes from 0x80 up are copied unchanged.
void AppendString(std::string& out, std::string_view utf8) {
    out += '"';
    for (const char c : utf8) {
        // Where char is signed, a byte from 0x80 up would be negative and pass the test for
        // control characters below.
        const auto byte = static_cast<unsigned char>(c);
        const char* named = c == '"'    ? "\\\""
                            : c == '\\' ? "\\\\"
                            : c == '\n' ? "\\n"
                            : c == '\t' ? "\\t"
                            : c == '\r' ? "\\r"
                                        : nullptr;
        if (named != nullptr) {
            out += named;
        } else if (byte < 0x20 || byte == 0x7F) {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\u%04x", byte);
            out += escaped;
        } else {
            out += c;
        }
    }
    out += '"';
}

// Reads three bytes as 24 bits and writes four digits of 6 bits. For "M" n is 1 and group is
// 0x4D0000: the digits 19 and 16 give "TQ", and padding makes it "TQ==".
std::string Base64(std::string_view bytes) {
    constexpr char kDigits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    for (std::size_t i = 0; i < bytes.size(); i += 3) {
        const std::size_t n = std::min<std::size_t>(3, bytes.size() - i);
        unsigned group = 0;
        for (std::size_t k = 0; k < 3; ++k) {
            group = group << 8 | (k < n ? static_cast<unsigned char>(bytes[i + k]) : 0U);
        }
        for (std::size_t k = 0; k < 4; ++k) {
            // n bytes need n + 1 digits; the remaining places are padding.
            out += k <= n ? kDigits[(group >> (18 - 6 * k)) & 0x3F] : '=';
        }
    }
    return out;
}

}  // namespace

void JsonObject::Key(std::string_view key) {
    fields_ += fields_.empty() ? "" : ",";
    AppendString(fields_, key);
    fields_ += ':';
}

JsonObject& JsonObject::Text(std::string_view key, std::string_view bytes) {
    const std::string utf8 = engine::ToDisplayUtf8(bytes, scheme_);
    Key(key);
    AppendString(fields_, utf8);
    if (utf8 != bytes) {
        Key(std::string(key) + "_bytes");
        AppendString(fields_, Base64(bytes));
    }
    return *this;
}

JsonObject& JsonObject::TextOrNull(std::string_view key, std::string_view bytes) {
    if (!bytes.empty()) {
        return Text(key, bytes);
    }
    Key(key);
    fields_ += "null";
    return *this;
}

JsonObject& JsonObject::Number(std::string_view key, long long value) {
    Key(key);
    fields_ += std::to_string(value);
    return *this;
}

void JsonObject::AppendLine(std::string& out) const {
    out += '{';
    out += fields_;
    out += "}\n";
}

}  // namespace velmor::cli
