// History files that Velmor did not write as they stand (damaged, edited by hand, or made by
// another program): nothing they hold may rename an entry they do not name, and no walk through
// them may go on for ever.
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "execute/HistoryFile.h"
#include "execute/RenameFixture.h"
#include "execute/RenameTexts.h"
#include "execute/Undo.h"
#include "platform/DataFiles.h"

namespace velmor::execute {
namespace {

using Texts = std::vector<std::string>;
using namespace std::string_literals;

/// A history file in the append-only layout: records (each "+HEADER\r\n" and its lines), the
/// oldest first, each linked to the one before it, then the commit line commit; an empty
/// commit stands for the right one.
std::string AppendOnlyFile(const Texts& records, const std::string& commit = "") {
    std::string text(kHistoryFirstLine);
    std::size_t below = 0;
    for (std::size_t i = 0; i < records.size(); ++i) {
        const std::size_t at = text.size();
        text += records[i] + "!" + (i == 0 ? "" : std::to_string(below)) + "\r\n";
        below = at;
    }
    return text + (commit.empty()
                       ? "=" + std::to_string(records.size()) + " " + std::to_string(below) + "\r\n"
                       : commit);
}

class DamagedHistoryTest : public RenameFixture {
  protected:
    std::string TodayPath() const { return home_.Path() + "/" + HistoryFileName(clock_.now); }

    void WriteToday(const std::string& text) const {
        ASSERT_EQ(platform::ReplaceFile(TodayPath(), text), 0);
    }
    std::string TodayText() const {
        std::string text;
        EXPECT_EQ(platform::ReadWholeFile(TodayPath(), text), 0);
        return text;
    }

    /// One start that undoes the newest record and saves; what it shows goes to ui.
    UndoResult UndoSession(Recorder& ui) {
        ChangeHistory history;
        HistoryStore store(home_.Path(), true);
        EXPECT_EQ(store.Load(history, clock_.now), 0);
        UndoContext context{&history, &store.SessionJournal(), &ui, &ui, &ui, &ui};
        const UndoResult result = UndoLastChange(context);
        EXPECT_EQ(store.Save(history, clock_.now), 0);
        return result;
    }
};

// Runs in cwd and comes back to the folder it was in.
class InFolder {
  public:
    explicit InFolder(const std::string& cwd) : before_(std::filesystem::current_path()) {
        std::filesystem::current_path(cwd);
    }
    ~InFolder() { std::filesystem::current_path(before_); }

  private:
    std::filesystem::path before_;
};

TEST_F(DamagedHistoryTest, ARecordNamingNoSingleEntryIsSetAsideWithoutARename) {
    // A record a wrong undo would act on: in the current folder (a header that is not absolute)
    // or on a name the record does not hold (cut at a NUL byte, or a path in another folder).
    const std::string top = folder_.Path();
    const struct {
        const char* name;
        std::string header;
        std::string line;
    } cases[] = {
        {"header not absolute", "victim", "/\tv.txt\t\tv2.txt"},
        {"header empty", "", "/\tb.txt\t\tv2.txt"},
        {"NUL in the old name", top, "/\ta\0.txt\t\ta.doc"s},
        {"NUL in the new name", top, "/\ta.txt\t\ta.doc\0.txt"s},
        {"NUL in the header", top + "\0x"s, "/\ta.txt\t\ta.doc"},
        {"old name a path", top, "/\tsub/a.txt\t\ta.doc"},
        {"new name a path", top, "/\ta.txt\t\tsub/../a.doc"},
        {"old name ..", top, "/\t..\t\ta.doc"},
        {"temporary name a path", top, "/\ta.txt\t../a.doc.wn0905\ta.doc"},
        {"folder field ..", top, "/../\ta.txt\t\ta.doc"},
        {"folder field not from the header", top, "sub/\ta.txt\t\ta.doc"},
        {"folder field with an empty folder", top, "//\ta.txt\t\ta.doc"},
    };
    testing::TempFolder current;
    current.MakeFile("victim/v2.txt", 0, "v2");
    const InFolder inCurrent(current.Path());
    const Texts entries{"a.doc=a.doc", "c.new=c.new", "sub/"};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove_all(folder_.Path());
        folder_.MakeFile("a.doc", 0, "a.doc");
        folder_.MakeFile("c.new", 0, "c.new");
        folder_.MakeFolder("sub");
        // Under the damaged record, one that Velmor wrote.
        WriteToday(AppendOnlyFile(
            {"+" + top + "\r\n/\tc.txt\t\tc.new\r\n", "+" + c.header + "\r\n" + c.line + "\r\n"}));

        Recorder ui;
        EXPECT_EQ(UndoSession(ui).outcome, UndoOutcome::SetAside);
        EXPECT_EQ(ui.messages, Texts{c.header + std::string(texts::kRecordSetAside)});
        EXPECT_EQ(ui.preview.folder, "");  // nothing was put up for confirmation
        EXPECT_EQ(ui.caption, "戻す(1)");
        EXPECT_EQ(Entries(), entries);
        EXPECT_EQ(std::filesystem::directory_iterator(current.Path() + "/victim")->path(),
                  current.Path() + "/victim/v2.txt");

        // The record under it is undone next, also by a new start.
        Recorder next;
        EXPECT_EQ(UndoSession(next).outcome, UndoOutcome::Restored);
        EXPECT_EQ(Entries(), (Texts{"a.doc=a.doc", "c.txt=c.new", "sub/"}));
    }
}

TEST_F(DamagedHistoryTest, ACountNoFileCanHoldIsDamage) {
    const std::string record = "+" + folder_.Path() + "\r\n/\ta.txt\t\ta.doc\r\n";
    const struct {
        const char* name;
        std::string commit;
    } cases[] = {
        {"a billion records in one", "=1000000000 19\r\n"},
        {"the largest count", "=9223372036854775807 19\r\n"},
        {"two records in room for one", "=2 19\r\n"},
        {"newest record past the end", "=1 4000\r\n"},
        {"newest record in the first line", "=1 3\r\n"},
        {"newest record at the commit",
         "=1 " + std::to_string(kHistoryFirstLine.size() + record.size() + 3) + "\r\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string text = AppendOnlyFile({record}, c.commit);
        WriteToday(text);
        ChangeHistory history;
        HistoryStore store(home_.Path(), true);
        EXPECT_EQ(store.Load(history, clock_.now), kHistoryDamaged);
        EXPECT_TRUE(history.Empty());
        EXPECT_EQ(TodayText(), text);
    }
}

class DamagedLinkTest : public DamagedHistoryTest {
  protected:
    void SetUp() override {
        folder_.MakeFile("a.doc", 0, "a.doc");
        folder_.MakeFile("b.doc", 0, "b.doc");
    }
    const std::string older_ = "+" + folder_.Path() + "\r\n/\ta.txt\t\ta.doc\r\n";
    const std::string newer_ = "+" + folder_.Path() + "\r\n/\tb.txt\t\tb.doc\r\n";
    const std::size_t newerAt_ = kHistoryFirstLine.size() + older_.size() + 3;  // "!\r\n"
    /// The two records with the newer one's "!" line as given, and a commit of both.
    std::string Text(const std::string& newerEnd) const {
        return std::string(kHistoryFirstLine) + older_ + "!\r\n" + newer_ + newerEnd + "\r\n=2 " +
               std::to_string(newerAt_) + "\r\n";
    }
    /// Reads the history of today's file as velmor-cli history does: the records it visits
    /// before the walk ends, and how it ends.
    int Walk(std::size_t& visited) const {
        ChangeHistory history;
        HistoryStore store(home_.Path(), true);
        EXPECT_EQ(store.Load(history, clock_.now), 0);
        EXPECT_EQ(history.Depth(), 2u);
        visited = 0;
        return history.Visit([&](const CList&) { ++visited; });
    }
};

TEST_F(DamagedLinkTest, ALinkThatDoesNotPointBackEndsTheWalkAndTheUndo) {
    const struct {
        const char* name;
        std::string newerEnd;
    } cases[] = {
        {"to itself", "!" + std::to_string(newerAt_)},
        {"forward", "!" + std::to_string(newerAt_ + 40)},
        {"into the first line", "!5"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        WriteToday(Text(c.newerEnd));
        std::size_t visited = 0;
        EXPECT_EQ(Walk(visited), kHistoryDamaged);
        EXPECT_EQ(visited, 0u);

        for (int attempt = 0; attempt < 2; ++attempt) {
            Recorder ui;
            EXPECT_EQ(UndoSession(ui).outcome, UndoOutcome::Unreadable);
            EXPECT_EQ(ui.messages,
                      Texts{std::string(texts::kRecordUnreadable) + std::to_string(newerAt_) +
                            std::string(texts::kRecordPlace)});
        }
        EXPECT_EQ(Entries(), (Texts{"a.doc=a.doc", "b.doc=b.doc"}));
        EXPECT_EQ(TodayText(), Text(c.newerEnd));
    }
}

TEST_F(DamagedLinkTest, ACountBeyondTheLinkedRecordsEndsWithTheLastOfThem) {
    WriteToday(Text("!"));
    std::size_t visited = 0;
    EXPECT_EQ(Walk(visited), kHistoryDamaged);
    EXPECT_EQ(visited, 1u);

    Recorder ui;
    EXPECT_EQ(UndoSession(ui).outcome, UndoOutcome::Restored);
    EXPECT_EQ(ui.caption, "戻す(0)");
    Recorder next;
    EXPECT_EQ(UndoSession(next).outcome, UndoOutcome::Empty);
    EXPECT_EQ(Entries(), (Texts{"a.doc=a.doc", "b.txt=b.doc"}));
}

}  // namespace
}  // namespace velmor::execute
