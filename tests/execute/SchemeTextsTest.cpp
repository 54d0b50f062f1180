/*
 * Runs renames and undos on CP932 names and checks that the messages, status texts, preview and
 * caption they show are CP932 as well. The cases share the fixture's rows_, history_ and ui_; the
 * loop resets these, lets the case act, then decodes what ui_ recorded back to UTF-8 and compares.
 * A second test takes a list of fixed texts through CP932 and back without any run, so a text that
 * cannot be written is found by itself.
 */
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/Codec.h"
#include "engine/Macro.h"
#include "execute/RenameFixture.h"
#include "execute/RenameTexts.h"

namespace velmor::execute {
namespace {

using Texts = std::vector<std::string>;
using engine::Scheme;

// Names and texts are written here in UTF-8 and handed to the run in CP932; everything the run
// shows is read back from CP932, so a fixed part left in UTF-8 fails to decode or reads wrong.
class SchemeTextsTest : public RenameFixture {
  protected:
    // Sets the scheme for the renames; an undo carries its scheme in its own context, so UndoCp932
    // has to set it again there.
    SchemeTextsTest() { environment_.scheme = Scheme::Cp932; }

    static std::string Cp932(const std::string& utf8) {
        return engine::FromUtf8(utf8, Scheme::Cp932);
    }

    FileEntry& FileCp932(const std::string& relative, const std::string& newName) {
        return File(Cp932(relative), Cp932(newName));
    }
    FileEntry& FolderCp932(const std::string& relative, const std::string& newName) {
        return Folder(Cp932(relative), Cp932(newName));
    }
    // The one recorder ui_ fills all four interface slots of the context, so whatever an undo
    // shows ends up in the same place as the texts of a run.
    UndoResult UndoCp932() {
        UndoContext context{&history_, &store_.SessionJournal(), &ui_, &ui_, &ui_, &ui_};
        context.scheme = Scheme::Cp932;
        return UndoLastChange(context);
    }

    /// texts read as CP932, in UTF-8; a text that is no valid CP932 reads "<not CP932>".
    static Texts Decoded(const Texts& texts) {
        Texts decoded;
        for (const std::string& text : texts) {
            // Either conversion may fail; the marker then takes the text's place, so the list
            // keeps its length and a failed comparison shows which text was bad.
            const auto utf16 = engine::ToUtf16(text, Scheme::Cp932);
            const auto utf8 = utf16 ? engine::FromUtf16(*utf16, Scheme::Utf8) : std::nullopt;
            decoded.push_back(utf8 ? *utf8 : "<not CP932>");
        }
        return decoded;
    }
};

TEST_F(SchemeTextsTest, RunAndUndoShowTheirTextsInTheNamesScheme) {
    const std::string renameFailed(texts::kRenameFailed);
    struct Case {
        const char* name;
        // Called after the loop's reset, so the rows and the history it works on are those it
        // makes itself.
        std::function<void()> act;
        Texts messages;  // UTF-8
        Texts statuses;
        Texts preview;        // count text, then the lines
        std::string caption;  // the undo caption, which a rename run leaves to its caller
    };
    const std::vector<Case> cases = {
        {"direct run, an entry gone since it was listed",
         [&] {
             FolderCp932("写真", "画像");
             FileCp932("猫.jpg", "ねこ.jpg");
             // The file goes after its row was made, so the run finds it missing: the folder still
             // succeeds and the status counts 1 of 2.
             std::filesystem::remove(Path(Cp932("猫.jpg")));
             Apply();
         },
         {"猫.jpg" + renameFailed},
         {"1 / 2 Finished."},
         {},
         ""},
        {"two phases, the first phase fails and everything goes back",
         [&] {
             // 甲 and 乙 swap names, which needs temporary names, as neither new name is free at the
             // start. The missing 丙.txt then fails in the first phase.
             FileCp932("甲.txt", "乙.txt");
             FileCp932("乙.txt", "甲.txt");
             FolderCp932("資料", "新資料");
             FileCp932("資料/丙.txt", "丁.txt");
             std::filesystem::remove(Path(Cp932("資料/丙.txt")));
             Apply();
         },
         {"/資料/丙.txt" + renameFailed, "丙.txt" + std::string(texts::kTemporaryRenameFailed)},
         {std::string(texts::kTemporaryReady), std::string(texts::kTemporaryError),
          std::string(texts::kTemporaryError)},
         {},
         ""},
        {"the replacement format help",
         [&] {
             // The new name is the engine's format error text itself; the command answers it with
             // the help and shows no status.
             FileCp932("書式.txt", std::string(engine::kReplacementFormatError));
             RenameRequest request = Request();
             ExecuteCommand(Services(), request);
         },
         {std::string(texts::kReplacementFormatHelp)},
         {},
         {},
         ""},
        {"the duplicate dialog's option that is not done yet",
         [&] {
             FileCp932("衝突.txt", "既存.txt");
             // 既存.txt is on disk but not among the rows, so the new name collides with a file that
             // the run does not move.
             folder_.MakeFile(Cp932("既存.txt"));
             ui_.answer = CollisionOption::Individual;
             Apply();
         },
         {std::string(texts::kIndividualNotReady)},
         {},
         {},
         ""},
        {"undo restores one entry and reports the other",
         [&] {
             FileCp932("一.txt", "壱.txt");
             FileCp932("二.txt", "弐.txt");
             Apply();
             // With 弐.txt gone the undo can bring back 一.txt alone, hence 1/2. The record leaves
             // the history all the same, hence the 0 in the caption.
             std::filesystem::remove(Path(Cp932("弐.txt")));
             // Drops what the rename run showed, so that the expected lists hold the undo's texts
             // alone.
             ui_ = Recorder();
             UndoCp932();
         },
         {folder_.Path() + "/弐.txt" + std::string(texts::kRestoreFailed),
          "1/2" + std::string(texts::kRestored)},
         {"2", "1"},
         {"計： 2 Files", "/一.txt \t← /壱.txt", "/二.txt \t← /弐.txt"},
         "戻す(0)"},
        {"undo with nothing to undo",
         [&] { UndoCp932(); },
         {std::string(texts::kNothingToUndo)},
         {},
         {},
         ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Files stay in folder_ from one case to the next, so the cases use names that do not
        // meet.
        rows_.clear();
        history_.Clear();
        ui_ = Recorder();
        c.act();
        EXPECT_EQ(Decoded(ui_.messages), c.messages);
        EXPECT_EQ(Decoded(ui_.statuses), c.statuses);
        Texts preview;
        // Without an undo preview the count text is empty, and the list must stay empty to match
        // such a case.
        if (!ui_.preview.countText.empty()) {
            preview.push_back(ui_.preview.countText);
            preview.insert(preview.end(), ui_.preview.lines.begin(), ui_.preview.lines.end());
        }
        EXPECT_EQ(Decoded(preview), c.preview);
        EXPECT_EQ(Decoded({ui_.caption}), Texts{c.caption});
    }
}

// A fixed text that CP932 cannot hold would throw in the middle of a run.
TEST(SchemeTextsListTest, EveryFixedTextHasACp932Form) {
    // Kept in a variable because the list below holds views, which need the built string to
    // outlive them.
    const std::string caption = UndoCaption(12);
    // A fixed text is checked only if it stands in this list, so a new one has to be added by
    // hand.
    const std::vector<std::string_view> all = {
        texts::kReplacementFormatHelp,
        texts::kRenameFailed,
        texts::kTemporaryRenameFailed,
        texts::kIndividualNotReady,
        texts::kPrefixNotReady,
        texts::kJournalFailed,
        texts::kJournalBroke,
        texts::kLeftUnderTemporaryNames,
        texts::kNewNameRefused,
        texts::kNoSafeRename,
        texts::kFinished,
        texts::kTemporaryReady,
        texts::kTemporaryError,
        texts::kCollisionCaption,
        texts::kCollisionIntro,
        texts::kCollisionChoose,
        texts::kInsideGroup,
        texts::kInsideNote,
        texts::kOutsideGroup,
        texts::kFilesSuffix,
        texts::kColumnFolder,
        texts::kColumnName,
        texts::kColumnNewName,
        texts::kOptionTexts[0],
        texts::kOptionTexts[1],
        texts::kOptionTexts[2],
        texts::kOptionTexts[3],
        texts::kOk,
        texts::kCancel,
        texts::kNothingToUndo,
        texts::kRestoreFailed,
        texts::kRestored,
        texts::kUndoCountPrefix,
        texts::kUndoArrow,
        texts::kUndoCaption,
        texts::kUndoQuestion,
        texts::kUndoWarning,
        caption,
    };
    for (const std::string_view text : all) {
        SCOPED_TRACE(std::string(text));
        std::string cp932;
        ASSERT_NO_THROW(cp932 = engine::FromUtf8(text, Scheme::Cp932));
        const auto back = engine::ToUtf16(cp932, Scheme::Cp932);
        ASSERT_TRUE(back.has_value());
        // Comparing the round trip also catches a text that converts without a throw but comes
        // back changed.
        EXPECT_EQ(engine::FromUtf16(*back, Scheme::Utf8), std::string(text));
    }
}

}  // namespace
}  // namespace velmor::execute
