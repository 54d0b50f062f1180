// Every example of the help pages, run through the engine as the window runs it, so that the
// manual says what the program does. An example row is a <tr class="example"> (files, rule or
// commands, new names) or a <tr class="date-example"> (a date pattern and its text); the cells
// that the reader sees are what is checked.
#include <gtest/gtest.h>

#include <ctime>
#include <fstream>
#include <iomanip>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "engine/DateFormat.h"
#include "engine/Environment.h"
#include "engine/NewNamePass.h"
#include "engine/RegexLibrary.h"
#include "support/TempFolder.h"

namespace velmor::engine {
namespace {

using Attributes = std::map<std::string, std::string>;

/// One example row: the data attributes of its <tr> and the text of each classed cell, one
/// entry per line (a <br> starts a line).
struct Example {
    std::string kind;
    Attributes attributes;
    std::map<std::string, std::vector<std::string>> cells;
    std::string rowText;  ///< every cell's text, for the reader's description of the settings
    std::string html;     ///< the whole row
};

std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

std::string DecodeEntities(std::string text) {
    static const std::pair<const char*, const char*> kEntities[] = {
        {"&lt;", "<"}, {"&gt;", ">"}, {"&quot;", "\""}, {"&#39;", "'"}, {"&amp;", "&"}};
    for (const auto& [entity, plain] : kEntities) {
        for (auto at = text.find(entity); at != std::string::npos; at = text.find(entity, at + 1)) {
            text.replace(at, std::string_view(entity).size(), plain);
        }
    }
    return text;
}

std::string Trim(const std::string& s) {
    const auto first = s.find_first_not_of(" \t\r\n");
    const auto last = s.find_last_not_of(" \t\r\n");
    return first == std::string::npos ? "" : s.substr(first, last - first + 1);
}

/// The lines of a cell's HTML as the reader sees them.
std::vector<std::string> CellLines(const std::string& html) {
    const std::string text = std::regex_replace(std::regex_replace(html, std::regex("<br>"), "\n"),
                                                std::regex("<[^>]*>"), "");
    std::vector<std::string> lines;
    std::istringstream in(DecodeEntities(text));
    for (std::string line; std::getline(in, line);) {
        lines.push_back(Trim(line));
    }
    return lines;
}

std::vector<Example> ParseExamples(const std::string& html) {
    static const std::regex kRow(
        R"re(<tr class="(example|date-example)"([^>]*)>([\s\S]*?)</tr>)re");
    static const std::regex kAttribute(R"re(data-([\w-]+)="([^"]*)")re");
    static const std::regex kCell(R"re(<td( class="(\w+)")?>([\s\S]*?)</td>)re");
    std::vector<Example> examples;
    for (std::sregex_iterator row(html.begin(), html.end(), kRow), end; row != end; ++row) {
        Example example;
        example.kind = (*row)[1];
        example.html = (*row)[0];
        const std::string tag = (*row)[2];
        for (std::sregex_iterator a(tag.begin(), tag.end(), kAttribute); a != end; ++a) {
            example.attributes[(*a)[1]] = DecodeEntities((*a)[2]);
        }
        const std::string body = (*row)[3];
        for (std::sregex_iterator cell(body.begin(), body.end(), kCell); cell != end; ++cell) {
            const auto lines = CellLines((*cell)[3]);
            for (const auto& line : lines) {
                example.rowText += line + "\n";
            }
            if ((*cell)[2].matched) {
                example.cells[(*cell)[2]] = lines;
            }
        }
        examples.push_back(std::move(example));
    }
    return examples;
}

/// "2009-05-19 14:07:42" as a local time.
std::tm ParseTime(const std::string& text) {
    std::tm tm{};
    std::istringstream in(text);
    in >> std::get_time(&tm, "%Y-%m-%d %H:%M:%S");
    EXPECT_FALSE(in.fail()) << text;
    tm.tm_isdst = -1;
    std::tm normalised = tm;
    std::mktime(&normalised);  // fills in the day of the week
    return normalised;
}

// What the Japanese locale prints for the patterns' "/" and ":".
const platform::DateSeparators kJapaneseSeparators{"/", ":"};

class HelpExamplesTest : public ::testing::TestWithParam<const char*> {
  protected:
    static void SetUpTestSuite() {
        regex_ = RegexLibrary::Load({VELMOR_BREGEXP_DIR});
        ASSERT_TRUE(regex_->IsLoaded());
    }

    static Environment Engine() { return Environment{Scheme::Utf8, kJapaneseSeparators, regex_}; }

    /// The settings of the row's data attributes; the reader's description must show each text.
    static RenameSettings SettingsOf(const Example& example) {
        RenameSettings settings;
        const auto& a = example.attributes;
        const auto text = [&](const char* key, std::string& field) {
            if (const auto found = a.find(key); found != a.end()) {
                field = found->second;
                EXPECT_NE(example.rowText.find(field), std::string::npos)
                    << "the page does not show " << key << " " << field;
            }
        };
        const auto number = [&](const char* key, auto& field) {
            if (const auto found = a.find(key); found != a.end()) {
                field = std::stoi(found->second);
            }
        };
        int rule = ToInt(settings.ruleCode);
        number("rule", rule);
        settings.ruleCode = static_cast<RuleCode>(rule);
        number("layout", settings.sequenceLayout);
        number("start", settings.start);
        number("digits", settings.digits);
        number("increment", settings.increment);
        number("insert", settings.insertPosition);
        text("word", settings.word);
        text("delete-word", settings.deleteWord);
        text("from", settings.replaceFrom);
        text("to", settings.replaceTo);
        text("ext", settings.extension);
        text("date-format", settings.dateFormat);
        settings.dateAtEnd = a.contains("date-end");
        settings.lowerCaseExtension = !a.contains("keep-ext-case");
        return settings;
    }

    /// The new names the window shows for the example's files, written as its cells are.
    /// command, when not empty, runs instead of the rule.
    static std::vector<std::string> RunRename(const Example& example, const std::string& command) {
        testing::TempFolder temp;
        const auto& a = example.attributes;
        const std::string folderName = a.contains("folder") ? a.at("folder") : "photos";
        const std::string listed = temp.MakeFolder(folderName);
        std::tm when = ParseTime(a.contains("mtime") ? a.at("mtime") : "2009-05-19 14:07:42");
        const std::time_t mtime = std::mktime(&when);

        RenameSettings settings = SettingsOf(example);
        settings.commandsEnabled = !command.empty();
        settings.commandText = command;
        std::vector<FileEntry> rows;
        for (std::string line : example.cells.at("in")) {
            FileEntry row;
            const bool folder = line.ends_with('/');
            if (folder) {
                line.pop_back();
            }
            const auto slash = line.rfind('/');
            row.name = slash == std::string::npos ? line : line.substr(slash + 1);
            row.relativePath = slash == std::string::npos ? "" : "/" + line.substr(0, slash);
            row.attributes = folder ? "D----" : "-----";
            row.selected = true;
            const std::string relative = folderName + row.relativePath + "/" + row.name;
            if (folder) {
                testing::TempFolder::SetTime(temp.MakeFolder(relative), mtime);
            } else {
                temp.MakeFile(relative, mtime);
            }
            rows.push_back(std::move(row));
        }
        UpdateNewNames(rows, settings, listed, Engine());

        std::vector<std::string> shown;
        for (const auto& row : rows) {
            const std::string folder =
                row.relativePath.empty() ? "" : row.relativePath.substr(1) + "/";
            shown.push_back(folder + (row.newName.empty() ? row.name : row.newName.Str()) +
                            (row.IsFolder() ? "/" : ""));
        }
        return shown;
    }

    static std::shared_ptr<const RegexLibrary> regex_;
};

std::shared_ptr<const RegexLibrary> HelpExamplesTest::regex_;

/// The command of a row's cmd cell: the text of its <code> element, blanks included (a note
/// may follow the element).
std::string CommandOf(const std::string& rowHtml) {
    static const std::regex kCode(R"re(<td class="cmd"><code>([\s\S]*?)</code>)re");
    std::smatch match;
    EXPECT_TRUE(std::regex_search(rowHtml, match, kCode)) << "a command cell without <code>";
    return DecodeEntities(match[1]);
}

TEST_P(HelpExamplesTest, EveryExampleIsWhatTheEngineGives) {
    const std::string page = std::string(VELMOR_DATA_DIR) + "/" + GetParam();
    const std::string html = ReadFile(page);
    ASSERT_FALSE(html.empty()) << page;

    const auto examples = ParseExamples(html);
    ASSERT_FALSE(examples.empty()) << "no examples found on " << page;
    // A row marked as an example that the parser did not take would go unchecked.
    std::size_t marked = 0;
    for (const char* mark : {"<tr class=\"example", "<tr class=\"date-example"}) {
        for (auto at = html.find(mark); at != std::string::npos; at = html.find(mark, at + 1)) {
            ++marked;
        }
    }
    ASSERT_EQ(examples.size(), marked);

    for (const Example& example : examples) {
        SCOPED_TRACE(example.html);
        if (example.kind == "date-example") {
            ASSERT_TRUE(example.cells.contains("pattern") && example.cells.contains("out"));
            std::tm tm = ParseTime(example.attributes.at("time"));
            const LocalDateTime time{tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour,
                                     tm.tm_min,         tm.tm_sec,     tm.tm_wday};
            EXPECT_EQ(FormatDateTime(example.cells.at("pattern").front(), time, kJapaneseSeparators,
                                     Scheme::Utf8),
                      example.cells.at("out").front());
            continue;
        }
        ASSERT_TRUE(example.cells.contains("in") && example.cells.contains("out"));
        const std::string command =
            example.cells.contains("cmd") ? CommandOf(example.html) : std::string();
        EXPECT_EQ(RunRename(example, command), example.cells.at("out"));
    }
}

INSTANTIATE_TEST_SUITE_P(Pages, HelpExamplesTest,
                         ::testing::Values("Help/index.html", "help/66 macro.htm",
                                           "help/61 dateformat.htm"));

}  // namespace
}  // namespace velmor::engine
