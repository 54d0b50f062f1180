#include "execute/ChangeRecord.h"

namespace velmor::execute {

std::string RecordPath(std::string_view header, std::string_view folder, std::string_view name) {
    std::string path(header);
    std::string_view rest = folder;
    while (!path.empty() && path.back() == '/' && !rest.empty() && rest.front() == '/') {
        rest.remove_prefix(1);
    }
    path += rest;
    if (!path.empty() && path.back() == '/' && !name.empty() && name.front() == '/') {
        name.remove_prefix(1);
    }
    path += name;
    return path;
}

void AppendEscaped(std::string& out, std::string_view text) {
    for (const char c : text) {
        switch (c) {
            case '\\':
                out += "\\\\";
                break;
            case '\t':
                out += "\\t";
                break;
            case '\r':
                out += "\\r";
                break;
            case '\n':
                out += "\\n";
                break;
            default:
                out += c;
        }
    }
}

std::string EscapeField(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    AppendEscaped(out, text);
    return out;
}

std::string UnescapeField(std::string_view text) {
    if (text.find('\\') == std::string_view::npos) {
        return std::string(text);
    }
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\\' || i + 1 == text.size()) {
            out += text[i];
            continue;
        }
        switch (text[i + 1]) {
            case '\\':
                out += '\\';
                break;
            case 't':
                out += '\t';
                break;
            case 'r':
                out += '\r';
                break;
            case 'n':
                out += '\n';
                break;
            default:
                out += '\\';
                continue;
        }
        ++i;
    }
    return out;
}

void AppendChangeLine(std::string& out, const ChangeLine& line) {
    AppendEscaped(out, line.folder);
    out += '\t';
    AppendEscaped(out, line.oldName);
    out += '\t';
    AppendEscaped(out, line.tempName);
    out += '\t';
    AppendEscaped(out, line.newName);
}

std::string FormatChangeLine(const ChangeLine& line) {
    std::string text;
    AppendChangeLine(text, line);
    return text;
}

ChangeLine ParseChangeLine(std::string_view text) {
    std::string_view fields[4];
    for (int i = 0; i < 3; ++i) {
        const std::size_t tab = text.find('\t');
        if (tab == std::string_view::npos) {
            fields[i] = text;
            text = {};
            break;
        }
        fields[i] = text.substr(0, tab);
        text.remove_prefix(tab + 1);
    }
    fields[3] = text;
    return {UnescapeField(fields[0]), UnescapeField(fields[1]), UnescapeField(fields[2]),
            UnescapeField(fields[3])};
}

std::string UndoCaption(std::size_t depth) {
    return "戻す(" + std::to_string(depth) + ")";
}

std::string LastRecordText(const ChangeHistory& history) {
    if (history.Empty()) {
        return {};
    }
    const CList& record = history.Top();
    std::string text = EscapeField(record.header) + "\r\n";
    for (const ChangeLine& line : record.lines) {
        text += FormatChangeLine(line);
        text += "\r\n";
    }
    return text;
}

}  // namespace velmor::execute
