#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Codec.h"
#include "engine/NewNamePass.h"

namespace velmor::testing {

/// Runs a command text over rows written as UTF-8, in the scheme under test, and reads the
/// cells back as UTF-8.
class CommandPathTest : public ::testing::TestWithParam<engine::Scheme> {
  protected:
    engine::Scheme scheme() const { return GetParam(); }
    std::string In(std::string_view utf8) const { return engine::FromUtf8(utf8, scheme()); }
    std::string Out(std::string_view bytes) const { return engine::ToDisplayUtf8(bytes, scheme()); }

    FileEntry& AddRow(std::string_view name, std::string_view relativePath = "",
                      bool folder = false) {
        FileEntry row;
        row.name = In(name);
        row.relativePath = In(relativePath);
        row.attributes = folder ? "D----" : "-----";
        row.selected = true;
        return rows_.emplace_back(std::move(row));
    }

    std::vector<std::string> Run(std::string_view commandText,
                                 std::string_view listed = "/data/base") {
        RenameSettings settings;
        settings.commandsEnabled = true;
        settings.commandText = In(commandText);
        engine::UpdateNewNames(rows_, settings, listed, engine::Environment{scheme(), {}, regex_});
        std::vector<std::string> cells;
        for (const auto& row : rows_) {
            cells.push_back(Out(row.newName));
        }
        return cells;
    }

    /// The one cell of a one-row list.
    std::string RunOne(std::string_view commandText, std::string_view name) {
        rows_.clear();
        AddRow(name);
        return Run(commandText).front();
    }

    std::vector<FileEntry> rows_;
    std::shared_ptr<const engine::RegexLibrary> regex_;  ///< none unless a test loads it
};

}  // namespace velmor::testing
