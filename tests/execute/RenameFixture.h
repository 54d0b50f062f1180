#pragma once

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/Environment.h"
#include "execute/ChangeRecord.h"
#include "execute/HistoryFile.h"
#include "execute/MessageSink.h"
#include "execute/RenameRun.h"
#include "execute/RenameUi.h"
#include "execute/Undo.h"
#include "model/FileEntry.h"
#include "model/RenameSettings.h"
#include "platform/Paths.h"
#include "support/TempFolder.h"
#include "support/Unprivileged.h"

namespace velmor::execute {

/// Stands in for the window: records what the run shows and answers its questions.
class Recorder : public MessageSink,
                 public StatusSink,
                 public CollisionDialog,
                 public UndoConfirmation,
                 public WindowHooks,
                 public EntryReportSink {
  public:
    void ShowMessage(MessageKind, std::string_view text) override { messages.emplace_back(text); }
    void ShowStatus(std::string_view text, StatusColour colour) override {
        statuses.emplace_back(text);
        lastColour = colour;
    }
    void ProcessEvents() override {
        if (onEvents) {
            onEvents();
        }
    }
    std::optional<CollisionOption> Choose(const CollisionReport& report) override {
        ++dialogs;
        lastReport = report;
        return answer;
    }
    bool Confirm(const UndoPreview& shown) override {
        preview = shown;
        return confirm;
    }
    void RenameFolderNode(std::string_view oldName, std::string_view newName,
                          std::string_view parent) override {
        nodes.push_back(std::string(oldName) + ">" + std::string(newName) + "@" +
                        std::string(parent));
    }
    void SetUndoCaption(std::string_view text) override { caption = text; }
    void RefreshList() override { ++refreshes; }
    void EntryDone(const EntryReport& report) override {
        static constexpr const char* kStatus[] = {"renamed", "restored",    "stamped",  "changed",
                                                  "failed",  "rolled back", "stranded", "skipped"};
        entries.push_back(std::string(kStatus[static_cast<int>(report.status)]) + " " +
                          std::string(report.relativePath) + "/" + std::string(report.oldName) +
                          ">" + std::string(report.newName) + " " + std::to_string(report.error) +
                          (report.message.empty() ? "" : " with its message"));
    }

    std::vector<std::string> messages;
    std::vector<std::string> statuses;
    StatusColour lastColour = StatusColour::WindowText;
    std::function<void()> onEvents;
    std::optional<CollisionOption> answer = CollisionOption::Skip;
    int dialogs = 0;
    CollisionReport lastReport;
    bool confirm = true;
    UndoPreview preview;
    std::vector<std::string> nodes;
    std::string caption;
    int refreshes = 0;
    /// Each EntryDone: "status relative path/old name>new name errno", and whether a message came.
    std::vector<std::string> entries;
};

class FixedClock : public Clock {
  public:
    LocalDateTime Now() const override { return now; }
    LocalDateTime now{2009, 5, 19, 9, 5, 0, 2};
};

/// A folder of real files (each holding its own first name, so that a test sees which file went
/// where), a data folder for the history, and the rows the window would show.
class RenameFixture : public ::testing::Test {
  protected:
    RenameFixture() : store_(home_.Path(), true) {
        environment_.scheme = engine::Scheme::Utf8;
        EXPECT_EQ(store_.Load(history_, clock_.now), 0);
    }

    std::string Path(const std::string& relative) const { return folder_.Path() + "/" + relative; }

    /// A file named relative (content: its name) and its selected row with newName.
    FileEntry& File(const std::string& relative, const std::string& newName) {
        folder_.MakeFile(relative, 0, relative);
        return AddRow(relative, newName, false);
    }
    FileEntry& Folder(const std::string& relative, const std::string& newName) {
        folder_.MakeFolder(relative);
        return AddRow(relative, newName, true);
    }
    FileEntry& AddRow(const std::string& relative, const std::string& newName, bool isFolder) {
        FileEntry row;
        const std::string folder = platform::ParentFolder(relative);
        row.name = platform::LastComponent(relative);
        row.relativePath = folder.empty() ? "" : "/" + folder;
        row.newName = newName;
        row.attributes = isFolder ? "D----" : "-----";
        row.selected = true;
        rows_.push_back(row);
        return rows_.back();
    }

    /// The services of the fixture's own session: its history, journal, recorder and clock.
    RenameServices Services() {
        return {.environment = &environment_,
                .history = &history_,
                .messages = &ui_,
                .status = &ui_,
                .collisions = &ui_,
                .window = &ui_,
                .clock = &clock_,
                .entries = &ui_};
    }
    /// A run of the fixture's rows and settings in its folder.
    RenameRequest Request() {
        RenameRequest request;
        request.rows = &rows_;
        request.settings = &settings_;
        request.listedFolder = folder_.Path();
        request.journal = &store_.SessionJournal();
        return request;
    }
    RunResult Apply() {
        RenameRequest request = Request();
        return ApplyNewNames(Services(), request);
    }
    UndoResult Undo() {
        UndoContext context{&history_, &store_.SessionJournal(), &ui_, &ui_, &ui_, &ui_};
        context.entries = &ui_;
        return UndoLastChange(context);
    }

    /// The entries of a folder as "name=content" ("name/" for folders), sorted.
    std::vector<std::string> Entries(const std::string& relative = "") const {
        std::vector<std::string> entries;
        for (const auto& entry : std::filesystem::directory_iterator(Path(relative))) {
            const std::string name = entry.path().filename().string();
            if (entry.is_directory()) {
                entries.push_back(name + "/");
            } else {
                std::ifstream in(entry.path(), std::ios::binary);
                entries.push_back(name + "=" +
                                  std::string(std::istreambuf_iterator<char>(in),
                                              std::istreambuf_iterator<char>()));
            }
        }
        std::sort(entries.begin(), entries.end());
        return entries;
    }

    /// A program of its own, as velmor-cli is: loads the history, undoes its newest record or
    /// renames the rows, and saves the history; what it shows goes to ui. Ends the process with
    /// status 3 when the history cannot be loaded and 4 when it cannot be saved, so it runs in a
    /// child.
    void ProgramSession(bool undo, Recorder& ui) {
        ChangeHistory history;
        HistoryStore store(home_.Path(), true);
        if (store.Load(history, clock_.now) != 0) {
            _exit(3);
        }
        if (undo) {
            UndoContext context{&history, &store.SessionJournal(), &ui, &ui, &ui, &ui};
            UndoLastChange(context);
        } else {
            RenameServices services = Services();
            services.history = &history;
            services.messages = &ui;
            services.status = &ui;
            services.collisions = &ui;
            services.window = &ui;
            RenameRequest request = Request();
            request.journal = &store.SessionJournal();
            ApplyNewNames(services, request);
        }
        if (store.Save(history, clock_.now) != 0) {
            _exit(4);
        }
    }

    /// Undoes in a fresh session, as a restarted program would, until the history is empty;
    /// each undo must restore every entry of its record.
    void UndoEverything() {
        for (int attempt = 0; attempt < 4; ++attempt) {
            ChangeHistory history;
            HistoryStore store(home_.Path(), true);
            ASSERT_EQ(store.Load(history, clock_.now), 0);
            if (history.Empty()) {
                return;
            }
            Recorder ui;
            UndoContext context{&history, &store.SessionJournal(), &ui, &ui, &ui, &ui};
            const UndoResult result = UndoLastChange(context);
            EXPECT_EQ(result.outcome, UndoOutcome::Restored);
            EXPECT_EQ(result.restored, result.lines);
            EXPECT_EQ(ui.messages.size(), 1u) << ::testing::PrintToString(ui.messages);
            ASSERT_EQ(store.Save(history, clock_.now), 0);
        }
        ADD_FAILURE() << "the history does not empty";
    }

    /// The records of today's history file, newest first, as a new start reads them.
    std::vector<CList> StoredRecords() const {
        ChangeHistory history;
        HistoryStore store(home_.Path(), true);
        EXPECT_EQ(store.Load(history, clock_.now), 0);
        std::vector<CList> records;
        EXPECT_EQ(history.Visit([&](const CList& record) { records.push_back(record); }), 0);
        return records;
    }

    /// Expects count files in the folder, each under the name it was made with (its content).
    void ExpectEachFileHome(std::size_t count) {
        std::size_t found = 0;
        std::size_t wrong = 0;
        for (const auto& entry : std::filesystem::directory_iterator(folder_.Path())) {
            ++found;
            std::ifstream in(entry.path());
            const std::string content(std::istreambuf_iterator<char>(in), {});
            wrong += content != entry.path().filename().string();
        }
        EXPECT_EQ(found, count);
        EXPECT_EQ(wrong, 0u);
    }

    testing::TempFolder folder_;
    testing::TempFolder home_;
    FixedClock clock_;
    engine::Environment environment_;
    RenameSettings settings_;
    std::vector<FileEntry> rows_;
    ChangeHistory history_;
    HistoryStore store_;
    Recorder ui_;
};

using testing::RunUnprivileged;

/// Runs body in another process and waits for it: another program acting on the same files.
inline void InAnotherProcess(const std::function<void()>& body) {
    const pid_t pid = fork();
    if (pid == 0) {
        body();
        _exit(0);
    }
    int status = 0;
    waitpid(pid, &status, 0);
}

}  // namespace velmor::execute
