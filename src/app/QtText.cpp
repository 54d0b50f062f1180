/*
 * Converts between byte strings in one process-wide scheme and QStrings, and between byte paths
 * and file URLs. The text functions read the shared activeScheme at each call, so changing it
 * later does not touch strings already converted. UTF-8 goes straight through Qt; other schemes
 * take a detour through the engine's codec.
 */
#include "app/QtText.h"

#include "engine/Codec.h"

namespace velmor::app {

namespace {
engine::Scheme activeScheme = engine::Scheme::Utf8;
}

void SetTextScheme(engine::Scheme scheme) {
    activeScheme = scheme;
}

engine::Scheme TextScheme() {
    return activeScheme;
}

QString ToQString(std::string_view bytes) {
    if (activeScheme == engine::Scheme::Utf8) {
        return QString::fromUtf8(bytes.data(), static_cast<qsizetype>(bytes.size()));
    }
    const std::string utf8 = engine::ToDisplayUtf8(bytes, activeScheme);
    return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}

std::string ToBytes(const QString& text) {
    if (activeScheme == engine::Scheme::Utf8) {
        return text.toStdString();
    }
    std::u16string utf16(reinterpret_cast<const char16_t*>(text.utf16()),
                         static_cast<std::size_t>(text.size()));
    if (auto encoded = engine::FromUtf16(utf16, activeScheme)) {
        return *encoded;
    }
    // Character by character, so that only what the scheme lacks is lost.
    std::string out;
    for (const QChar c : text) {
        const char16_t unit = c.unicode();
        auto one = engine::FromUtf16(std::u16string_view(&unit, 1), activeScheme);
        out += one ? *one : std::string("?");
    }
    return out;
}

std::string BytesOf(const QString& shown, const std::string& given) {
    // Decoding given again shows whether the text was edited. If the two texts match, the original
    // bytes win over a new encoding, which could not restore bytes shown as U+FFFD.
    return ToQString(given) == shown ? given : ToBytes(shown);
}

QUrl FileUrl(const std::string& path) {
    const QByteArray bytes(path.data(), static_cast<qsizetype>(path.size()));
    // What a path may hold unencoded stays so, as in Qt's own file URLs.
    return QUrl::fromEncoded("file://" + bytes.toPercentEncoding("/!$&'()*+,;=:@"));
}

std::optional<std::string> LocalPathOf(const QUrl& url) {
    if (!url.isLocalFile()) {
        return std::nullopt;
    }
    std::string path =
        QByteArray::fromPercentEncoding(url.path(QUrl::FullyEncoded).toLatin1()).toStdString();
    if (!url.host().isEmpty()) {
        path = "//" + url.host().toStdString() + (path.starts_with('/') ? "" : "/") + path;
    }
    return path;
}

}  // namespace velmor::app
