#include "app/settings/ThunarActions.h"

#include <QXmlStreamReader>
#include <QXmlStreamWriter>
#include <utility>
#include <vector>

namespace velmor::app {

namespace {

/// The action as Thunar writes its own: one element a line, indented by a tab.
QString ActionElement(const ThunarAction& action) {
    QString out;
    QXmlStreamWriter writer(&out);
    writer.setAutoFormatting(true);
    writer.setAutoFormattingIndent(-1);
    writer.writeStartElement(QStringLiteral("action"));
    writer.writeTextElement(QStringLiteral("icon"), action.icon);
    writer.writeTextElement(QStringLiteral("name"), action.name);
    writer.writeTextElement(QStringLiteral("unique-id"), action.uniqueId);
    writer.writeTextElement(QStringLiteral("command"), action.command);
    writer.writeTextElement(QStringLiteral("description"), action.description);
    writer.writeTextElement(QStringLiteral("patterns"), QStringLiteral("*"));
    writer.writeEmptyElement(QStringLiteral("directories"));
    writer.writeEndElement();
    return out.trimmed();
}

/// Where the tag that ends at end begins. The reader's offsets run past a tag's "<" before it
/// reports the tag, and no "<" can stand inside a tag.
qsizetype TagStart(const QString& text, qsizetype end) {
    return text.lastIndexOf(QLatin1Char('<'), end - 1);
}

}  // namespace

QString EmptyThunarActions() {
    return QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<actions>\n</actions>\n");
}

std::optional<QString> WithThunarAction(const QString& text, const QString& uniqueId,
                                        const std::optional<ThunarAction>& action) {
    QXmlStreamReader reader(text);
    std::vector<std::pair<qsizetype, qsizetype>> ours;  // [begin, end) of each action of the id
    qsizetype rootEnd = -1;
    qsizetype rootEndTag = -1;
    qsizetype actionStart = -1;
    QString id;
    bool inId = false;
    int depth = 0;
    while (!reader.atEnd()) {
        reader.readNext();
        const auto offset = static_cast<qsizetype>(reader.characterOffset());
        if (reader.isStartDocument() && !reader.documentEncoding().isEmpty() &&
            reader.documentEncoding().compare(QLatin1String("UTF-8"), Qt::CaseInsensitive) != 0) {
            return std::nullopt;
        }
        if (reader.isStartElement()) {
            ++depth;
            if (depth == 1 && reader.name() != QLatin1String("actions")) {
                return std::nullopt;
            }
            if (depth == 2 && reader.name() == QLatin1String("action")) {
                actionStart = TagStart(text, offset);
                id.clear();
            }
            inId = depth == 3 && actionStart >= 0 && reader.name() == QLatin1String("unique-id");
        } else if (reader.isCharacters() && inId) {
            id += reader.text();
        } else if (reader.isEndElement()) {
            inId = false;
            if (depth == 2 && actionStart >= 0) {
                if (id.trimmed() == uniqueId) {
                    ours.emplace_back(actionStart, offset);
                }
                actionStart = -1;
            } else if (depth == 1) {
                rootEnd = offset;
                rootEndTag = TagStart(text, offset);
            }
            --depth;
        }
    }
    if (reader.hasError() || rootEnd < 0) {
        return std::nullopt;
    }
    QString result = text;
    // Backwards, so that the offsets before each cut stay true; with the line break that
    // followed the action, as adding wrote it.
    for (auto it = ours.rbegin(); it != ours.rend(); ++it) {
        const qsizetype end =
            it->second + (it->second < result.size() && result[it->second] == QLatin1Char('\n'));
        result.remove(it->first, end - it->first);
        rootEnd -= end - it->first;
        rootEndTag -= end - it->first;
    }
    if (!action) {
        return result;
    }
    const QString element = ActionElement(*action);
    if (result.mid(rootEndTag, rootEnd - rootEndTag).startsWith(QLatin1String("</"))) {
        return result.insert(rootEndTag, element + QLatin1Char('\n'));
    }
    // A root written <actions/> holds nothing yet: it opens and closes around the action.
    result.replace(rootEnd - 2, 2,
                   QStringLiteral(">\n") + element + QStringLiteral("\n</actions>"));
    return result;
}

}  // namespace velmor::app
