#pragma once

#include <QString>
#include <QUrl>
#include <optional>
#include <string>
#include <string_view>

#include "engine/Text.h"

// The one bridge between the byte strings of the core (names in the active multibyte scheme)
// and the QStrings of the window. Nothing else in the window converts names.

namespace velmor::app {

/// The scheme of every name the window shows; set once at start-up (UTF-8 until then).
void SetTextScheme(engine::Scheme scheme);
engine::Scheme TextScheme();

/// bytes (a name or text in the active scheme) for display: a byte that decodes to nothing
/// shows as U+FFFD.
QString ToQString(std::string_view bytes);

/// text in the active scheme; a character the scheme cannot hold becomes "?".
std::string ToBytes(const QString& text);

/// The bytes of a text box that was given the bytes given: given itself while the box still
/// shows them, so that bytes the scheme cannot decode come back unchanged; otherwise the text as
/// typed.
std::string BytesOf(const QString& shown, const std::string& given);

/// The file: URL of path, its bytes percent-encoded as they are (not as text).
QUrl FileUrl(const std::string& path);

/// The path of a file: URL as the bytes its percent-encoding holds, so that a name that is not
/// valid text survives ("//host/path" for a URL naming another host, as QUrl::toLocalFile
/// gives); nothing for any other URL.
std::optional<std::string> LocalPathOf(const QUrl& url);

/// A fixed UTF-8 text of the program (the Japanese captions and messages) as a QString.
inline QString FixedText(std::string_view utf8) {
    return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}

}  // namespace velmor::app
