/*
 * Changes timestamps and DOS attributes of real files in a temporary folder, then checks the disk,
 * the list rows and the messages. Two tests without a fixture cover the date arithmetic. In the
 * others, target_ links the folder, rows, collator and message recorder, and ChangeTimestamps and
 * ChangeAttributes do their work through it. Messages pile up in the recorder, so a test clears it
 * between two commands when it compares the whole list of errors.
 */
#include "execute/EntryChanges.h"

#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "engine/Codec.h"
#include "listing/NaturalOrder.h"
#include "support/TempFolder.h"
#include "support/XattrlessFolder.h"

namespace velmor::execute {
namespace {

using namespace std::string_literals;

// 2002/03/30 17:30:00 in Tokyo, where the tests run.
constexpr std::time_t kStamp = 1017477000;
// The time that test files start with. It differs from kStamp, so finding it afterwards shows that
// an entry was not stamped.
constexpr std::time_t kOld = 1000000000;

// Error texts are the entry's full path followed directly by one of these endings, so a test
// builds the expected message by joining the two.
const std::string kStampFailed =
    "\nの日付変更に失敗しました。\n\n読み取り属性になっている可能性があります。";
const std::string kAttributesFailed = "\nの属性変更に失敗しました。";

// The weekday counts from 0 for Sunday: Saturday 2002/03/30 has 6, and Sunday 2004/02/29 has 0.
LocalDateTime Time(int year, int month, int day, int hour, int minute, int second, int weekday) {
    return {year, month, day, hour, minute, second, weekday};
}

TEST(TimestampTimeTest, ReadsOnlyRealDatesAndTimesOfTheFixedForm) {
    struct Case {
        const char* name;
        const char* text;
        std::optional<LocalDateTime> expected;
    };
    const std::vector<Case> cases = {
        {"the example", "2002/03/30 17:30", Time(2002, 3, 30, 17, 30, 0, 6)},
        {"leap day", "2000/02/29 00:00", Time(2000, 2, 29, 0, 0, 0, 2)},
        {"a year before 1980 is a date", "1979/12/31 23:59", Time(1979, 12, 31, 23, 59, 0, 1)},
        {"year 1", "0001/01/01 00:00", Time(1, 1, 1, 0, 0, 0, 1)},
        {"year 0", "0000/01/01 00:00", std::nullopt},
        {"not a leap year", "1900/02/29 00:00", std::nullopt},
        {"31st of April", "2002/04/31 10:00", std::nullopt},
        {"month 13", "2002/13/01 10:00", std::nullopt},
        {"hour 24", "2002/03/30 24:00", std::nullopt},
        {"minute 60", "2002/03/30 17:60", std::nullopt},
        {"blank in a field", "2002/ 3/30 17:30", std::nullopt},
        {"seconds", "2002/03/30 17:30:00", std::nullopt},
        {"other separators", "2002-03-30 17:30", std::nullopt},
        {"empty", "", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ParseTimestampText(c.text), c.expected);
    }
}

TEST(TimestampTimeTest, StepsAsAWallClockAndHoldsTheDosRange) {
    struct Case {
        const char* name;
        LocalDateTime from;
        TimestampStep step;
        LocalDateTime expected;
    };
    // The step carries from seconds up to the year. 12:00:00 on 2004/02/28 plus 23:59:59 is
    // 35:59:59, which is 11:59:59 on the leap day. The step itself has no upper limit on the date,
    // so it may run into 2108.
    const std::vector<Case> cases = {
        {"nothing", Time(2002, 3, 30, 17, 30, 0, 6), {0, 0, 0}, Time(2002, 3, 30, 17, 30, 0, 6)},
        {"a minute", Time(2002, 3, 30, 17, 30, 0, 6), {0, 1, 0}, Time(2002, 3, 30, 17, 31, 0, 6)},
        {"into the next year",
         Time(2002, 12, 31, 23, 59, 59, 2),
         {0, 0, 1},
         Time(2003, 1, 1, 0, 0, 0, 3)},
        {"onto a leap day",
         Time(2004, 2, 28, 12, 0, 0, 6),
         {23, 59, 59},
         Time(2004, 2, 29, 11, 59, 59, 0)},
        {"past the DOS range",
         Time(2107, 12, 31, 23, 59, 0, 6),
         {1, 0, 0},
         Time(2108, 1, 1, 0, 59, 0, 0)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(AddTimestampStep(c.from, c.step), c.expected);
    }

    // DOS times run from the start of 1980 to the end of 2107 and hold even seconds only, so
    // 23:59:59 becomes 23:59:58. One step outside either end gives no value.
    EXPECT_EQ(ToDosTime(Time(1979, 12, 31, 23, 59, 58, 1)), std::nullopt);
    EXPECT_EQ(ToDosTime(Time(1980, 1, 1, 0, 0, 0, 2)), Time(1980, 1, 1, 0, 0, 0, 2));
    EXPECT_EQ(ToDosTime(Time(2107, 12, 31, 23, 59, 59, 6)), Time(2107, 12, 31, 23, 59, 58, 6));
    EXPECT_EQ(ToDosTime(Time(2108, 1, 1, 0, 0, 0, 0)), std::nullopt);
    // Hours go up to 23, minutes and seconds up to 59, and none may be negative.
    EXPECT_FALSE((TimestampStep{24, 0, 0}.IsValid()));
    EXPECT_FALSE((TimestampStep{0, -1, 0}.IsValid()));
    EXPECT_FALSE((TimestampStep{0, 0, 60}.IsValid()));
    EXPECT_TRUE((TimestampStep{23, 59, 59}.IsValid()));
}

// Collects messages in the order they are shown, so tests can compare both their texts and their
// sequence.
class Recorder final : public MessageSink {
  public:
    void ShowMessage(MessageKind kind, std::string_view text) override {
        // The text is copied because a string_view does not own its characters, and they may be
        // gone once the call returns.
        messages.emplace_back(kind, std::string(text));
    }
    std::vector<std::pair<MessageKind, std::string>> messages;
};

class EntryChangesTest : public ::testing::Test {
  protected:
    // target_ holds pointers to other members of this fixture, so a test may clear or refill rows_
    // and recorder_, and the target sees the change without being set up again.
    EntryChangesTest() : collator_(engine::Scheme::Utf8, "") {
        target_.folder = folder_.Path();
        target_.rows = &rows_;
        target_.collator = &collator_;
        target_.messages = &recorder_;
    }

    // The relative path must begin with a slash, since none is added between the two parts.
    std::string Path(const std::string& relative) const { return folder_.Path() + relative; }

    /// A selected row for the entry at relative path "/sub/name" or "/name".
    FileEntry& AddRow(const std::string& relativePath, const std::string& name, bool folder) {
        FileEntry row;
        row.name = name;
        row.relativePath = relativePath;
        row.attributes = folder ? "D----" : "-----";
        row.selected = true;
        // The reference points into the vector, and a later AddRow can move the rows. Use it at
        // once, as in AddFile("unselected").selected = false, and do not keep it.
        return rows_.emplace_back(row);
    }

    // Makes the file as well as its row. AddRow alone touches no disk, which is how tests list
    // entries that do not exist.
    FileEntry& AddFile(const std::string& name, std::time_t mtime = kOld) {
        folder_.MakeFile(name, mtime);
        return AddRow("", name, false);
    }

    // lstat describes a link itself and not what it points to. If it fails, the test is marked as
    // failed and the zeroed structure is returned.
    static struct stat Lstat(const std::string& path) {
        struct stat st {};
        EXPECT_EQ(lstat(path.c_str(), &st), 0) << path;
        return st;
    }

    static std::time_t Mtime(const std::string& path) { return Lstat(path).st_mtim.tv_sec; }

    // One "name time" text per row, in list order. A row that was not stamped has nothing after
    // the blank, as in "b ".
    std::vector<std::string> Modified() const {
        std::vector<std::string> texts;
        for (const FileEntry& row : rows_) {
            texts.push_back(row.name + " " + row.modified.Str());
        }
        return texts;
    }

    std::vector<std::string> Errors() const {
        std::vector<std::string> texts;
        for (const auto& [kind, text] : recorder_.messages) {
            if (kind == MessageKind::Error) {
                texts.push_back(text);
            }
        }
        return texts;
    }

    // Success summaries arrive as Information and failures as Error, so this and Errors split one
    // list of messages by kind.
    std::vector<std::string> Summaries() const {
        std::vector<std::string> texts;
        for (const auto& [kind, text] : recorder_.messages) {
            if (kind == MessageKind::Information) {
                texts.push_back(text);
            }
        }
        return texts;
    }

    // Whether user extended attributes work depends on the file system under the temporary folder,
    // so this tries one on a throwaway file. Tests that read the stored attributes need the answer
    // before they can expect anything.
    bool KeepsUserXattrs() const {
        const std::string probe = folder_.MakeFile("probe");
        const bool kept = lsetxattr(probe.c_str(), "user.probe", "1", 1, 0) == 0;
        unlink(probe.c_str());
        return kept;
    }

    static std::optional<std::string> RawDosAttrib(const std::string& path) {
        char buffer[256];
        const ssize_t length = lgetxattr(path.c_str(), "user.DOSATTRIB", buffer, sizeof buffer);
        if (length < 0) {
            return std::nullopt;
        }
        // The length comes from the call and not from a search for a zero byte, so a NUL at the
        // end of the stored value stays visible to the tests.
        return std::string(buffer, static_cast<std::size_t>(length));
    }

    testing::TempFolder folder_;
    listing::NameCollator collator_;
    std::vector<FileEntry> rows_;
    Recorder recorder_;
    // Declared after the members it points to, so it is destroyed before them.
    EntryChangeTarget target_;
};

TEST_F(EntryChangesTest, StepsTheTimeFromEntryToEntryAndNotPastAFailure) {
    AddFile("a");
    AddFile("b");
    AddFile("c");
    // Takes away every write permission, which is what marks the file as read-only.
    chmod(Path("/b").c_str(), 0444);
    AddFile("unselected").selected = false;

    // The first entry gets the start time itself and the step is added after a success. So a gets
    // 17:30, b fails, and c gets 17:31 and not 17:32.
    const EntryChangeOutcome outcome =
        ChangeTimestamps("2002/03/30 17:30", {0, 1, 0}, false, target_);

    EXPECT_EQ(outcome.changed, 2);
    EXPECT_EQ(outcome.failed, 1);
    EXPECT_FALSE(outcome.ended);
    EXPECT_EQ(Mtime(Path("/a")), kStamp);
    EXPECT_EQ(Mtime(Path("/b")), kOld) << "a read-only file is not stamped, even by root";
    EXPECT_EQ(Mtime(Path("/c")), kStamp + 60) << "the failure did not move the time on";
    EXPECT_EQ(Mtime(Path("/unselected")), kOld);
    // The failed row and the unselected row both keep an empty time in the list.
    EXPECT_EQ(Modified(), (std::vector<std::string>{"a 2002/03/30 17:30", "b ",
                                                    "c 2002/03/30 17:31", "unselected "}));
    EXPECT_EQ(Errors(), (std::vector<std::string>{Path("/b") + kStampFailed}));
    EXPECT_EQ(Summaries(), (std::vector<std::string>{"2 個のタイムスタンプ変更に成功しました！"}));
}

TEST_F(EntryChangesTest, OddSecondsShowInTheListAndGoEvenOnDisk) {
    AddFile("a");
    AddFile("b");
    AddFile("c");
    // The running time keeps its odd seconds and is rounded down only when written. The list shows
    // :00, :01 and :02, and the disk gets :00, :00 and :02. If the rounded time were carried on, c
    // would be stepped from :00 to :01 and end at :00.
    ChangeTimestamps("2002/03/30 17:30", {0, 0, 1}, true, target_);
    EXPECT_EQ(Mtime(Path("/a")), kStamp);
    EXPECT_EQ(Mtime(Path("/b")), kStamp) << "17:30:01 is kept as 17:30:00";
    EXPECT_EQ(Mtime(Path("/c")), kStamp + 2);
    EXPECT_EQ(Modified(),
              (std::vector<std::string>{"a 2002/03/30 17:30:00", "b 2002/03/30 17:30:01",
                                        "c 2002/03/30 17:30:02"}));
}

TEST_F(EntryChangesTest, StampsFoldersAndLinksThemselvesAndReportsWhatIsGone) {
    folder_.MakeFolder("folder");
    // The folder gets its old time explicitly, so a stamp on it can be told from the time it was
    // made.
    testing::TempFolder::SetTime(Path("/folder"), kOld);
    AddRow("", "folder", true);
    folder_.MakeFile("sub/target", kOld);
    ASSERT_EQ(symlink("target", Path("/sub/link").c_str()), 0);
    AddRow("/sub", "link", false);
    // These two rows have nothing on disk: the first lacks the entry, the second its subfolder as
    // well.
    AddRow("", "gone", false);
    AddRow("/gone", "file", false);
    AddFile("last");
    // Kept so that the test can show the link's target had neither its modified nor its access
    // time touched.
    const std::time_t accessed = Lstat(Path("/sub/target")).st_atim.tv_sec;

    // The successes are the folder at 17:30, the link at 17:31 and last at 17:32. The two missing
    // entries between them add a failure each but no minute.
    const EntryChangeOutcome outcome =
        ChangeTimestamps("2002/03/30 17:30", {0, 1, 0}, false, target_);

    EXPECT_EQ(outcome.changed, 3);
    EXPECT_EQ(outcome.failed, 2);
    EXPECT_EQ(Mtime(Path("/folder")), kStamp);
    EXPECT_EQ(Mtime(Path("/sub/link")), kStamp + 60);
    EXPECT_EQ(Mtime(Path("/sub/target")), kOld);
    EXPECT_EQ(Lstat(Path("/sub/target")).st_atim.tv_sec, accessed);
    EXPECT_EQ(Mtime(Path("/last")), kStamp + 120) << "what is gone does not move the time on";
    EXPECT_EQ(Errors(), (std::vector<std::string>{Path("/gone") + kStampFailed,
                                                  Path("/gone/file") + kStampFailed}));
}

TEST_F(EntryChangesTest, NeitherRuleActsThroughASubfolderSwappedForALink) {
    folder_.MakeFile("sub/file", kOld);
    AddRow("/sub", "file", false);
    AddFile("plain");
    // Between the listing and the change, another process puts a link in the subfolder's place.
    testing::TempFolder outside;
    // Has the same name as the listed file, so a change that followed the link at /sub would land
    // on it.
    const std::string victim = outside.MakeFile("file", kOld);
    ASSERT_EQ(chmod(victim.c_str(), 0644), 0);
    // The real subfolder is moved aside and a link to the outside folder takes its name. The row
    // still says "/sub", as it did when it was listed.
    ASSERT_EQ(rename(Path("/sub").c_str(), Path("/kept").c_str()), 0);
    ASSERT_EQ(symlink(outside.Path().c_str(), Path("/sub").c_str()), 0);

    // A zero step gives every entry the same time, so plain is stamped with the start time after
    // the failure before it.
    EntryChangeOutcome outcome = ChangeTimestamps("2002/03/30 17:30", {0, 0, 0}, false, target_);
    EXPECT_EQ(outcome.failed, 1);
    EXPECT_EQ(Mtime(victim), kOld);
    EXPECT_EQ(Mtime(Path("/plain")), kStamp);

    AttributeSwitches switches;
    switches.readOnly = AttributeSwitch::Set;
    recorder_.messages.clear();
    outcome = ChangeAttributes(switches, target_);
    EXPECT_EQ(outcome.failed, 1);
    EXPECT_EQ(outcome.changed, 1);
    // Setting read-only would have removed the write bits, so 0644 shows that the outside file was
    // not reached.
    EXPECT_EQ(Lstat(victim).st_mode & 07777, 0644u);
    EXPECT_EQ(Errors(), (std::vector<std::string>{Path("/sub/file") + kAttributesFailed}));

    // Gone since the listing: reported as well.
    ASSERT_EQ(unlink(Path("/plain").c_str()), 0);
    recorder_.messages.clear();
    outcome = ChangeAttributes(switches, target_);
    // The swapped subfolder still fails and plain is now missing, so both rows are reported, in
    // list order.
    EXPECT_EQ(outcome.failed, 2);
    EXPECT_EQ(Errors(), (std::vector<std::string>{Path("/sub/file") + kAttributesFailed,
                                                  Path("/plain") + kAttributesFailed}));
}

TEST_F(EntryChangesTest, TimesOutsideTheDosRangeFailForEveryEntry) {
    struct Case {
        const char* name;
        const char* text;
        TimestampStep step;
        std::vector<std::time_t> expected;  // the files' times afterwards
        int failed;
    };
    // 2107/12/31 23:59 in Tokyo, and 1980/01/01 00:00.
    constexpr std::time_t kLast = 4354786740;
    // The first moment that a DOS time can hold, so this case must succeed where a minute earlier
    // fails.
    constexpr std::time_t kFirst = 315500400;
    const std::vector<Case> cases = {
        {"before 1980", "1979/12/31 23:59", {0, 0, 0}, {kOld, kOld}, 2},
        {"after 2107", "2108/01/01 00:00", {0, 0, 0}, {kOld, kOld}, 2},
        {"the first day", "1980/01/01 00:00", {0, 0, 0}, {kFirst, kFirst}, 0},
        {"stepping out of the range", "2107/12/31 23:59", {0, 1, 0}, {kLast, kOld}, 1},
    };
    // In the last case a is stamped with 2107/12/31 23:59. The one-minute step then leads to 2108,
    // so b fails and keeps its old time.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        rows_.clear();
        recorder_.messages.clear();
        // Making the files again sets them back to kOld, so no case sees the stamps of the one
        // before.
        AddFile("a");
        AddFile("b");
        const EntryChangeOutcome outcome = ChangeTimestamps(c.text, c.step, false, target_);
        EXPECT_EQ(outcome.failed, c.failed);
        EXPECT_EQ((std::vector<std::time_t>{Mtime(Path("/a")), Mtime(Path("/b"))}), c.expected);
        EXPECT_EQ(Errors().size(), static_cast<std::size_t>(c.failed));
        EXPECT_EQ(Summaries().size(), c.failed == 2 ? 0u : 1u) << "no summary when none changed";
    }
}

TEST_F(EntryChangesTest, ABadDateTextOrStepEndsTheCommand) {
    AddFile("a");
    AddFile("b");
    // February has no 30th, so the text is refused before any file is touched. The message quotes
    // the text and names no path.
    EntryChangeOutcome outcome = ChangeTimestamps("2002/02/30 17:30", {0, 0, 0}, false, target_);
    EXPECT_TRUE(outcome.ended);
    EXPECT_EQ(Errors(),
              (std::vector<std::string>{"'2002/02/30 17:30' は正しい日付と時刻ではありません。"}));
    EXPECT_EQ(Mtime(Path("/a")), kOld);

    // The step is found wrong only once the first entry has been stamped.
    recorder_.messages.clear();
    // 60 minutes is not a valid step. The file a is already stamped when this is noticed; the
    // command then ends with one error, and no summary is shown although one entry was changed.
    outcome = ChangeTimestamps("2002/03/30 17:30", {0, 60, 0}, false, target_);
    EXPECT_TRUE(outcome.ended);
    EXPECT_EQ(outcome.changed, 1);
    EXPECT_EQ(Mtime(Path("/a")), kStamp);
    EXPECT_EQ(Mtime(Path("/b")), kOld);
    EXPECT_EQ(Errors().size(), 1u);
    EXPECT_TRUE(Summaries().empty());

    // A folder that cannot be entered ends it without a word.
    recorder_.messages.clear();
    // ended is what tells the caller that nothing was done here, since there is neither an error
    // nor a summary to go by.
    target_.folder = Path("/gone");
    outcome = ChangeTimestamps("2002/03/30 17:30", {0, 0, 0}, false, target_);
    EXPECT_TRUE(outcome.ended);
    EXPECT_TRUE(recorder_.messages.empty());
}

TEST_F(EntryChangesTest, TheListIsSortedAgainByItsKey) {
    AddFile("a");
    AddFile("b");
    AddFile("c");
    target_.sortKey = -6;  // modified, newest first
    // The times are given in the old order, so a gets 17:30, b 18:30 and c 19:30. Sorting comes
    // afterwards and turns the rows round, so a row's index may not be the same after the call.
    ChangeTimestamps("2002/03/30 17:30", {1, 0, 0}, false, target_);
    EXPECT_EQ(Modified(), (std::vector<std::string>{"c 2002/03/30 19:30", "b 2002/03/30 18:30",
                                                    "a 2002/03/30 17:30"}));
}

TEST_F(EntryChangesTest, MessagesAreInTheNamesScheme) {
    // The file is created with CP932 bytes in its name. The path goes into the message with those
    // same bytes, and the fixed text has to be converted to match, or one message would mix two
    // encodings.
    const std::string name = engine::FromUtf8("読み取り専用", engine::Scheme::Cp932);
    AddFile(name);
    chmod(Path("/" + name).c_str(), 0444);
    target_.scheme = engine::Scheme::Cp932;
    ChangeTimestamps("2002/03/30 17:30", {0, 0, 0}, false, target_);
    EXPECT_EQ(Errors(),
              (std::vector<std::string>{Path("/" + name) +
                                        engine::FromUtf8(kStampFailed, engine::Scheme::Cp932)}));
}

TEST_F(EntryChangesTest, AReadOnlyFileCanBeStampedOnceTheAttributeRuleClearedIt) {
    AddFile("file");
    chmod(Path("/file").c_str(), 0444);
    // Fails because the file is read-only, which proves that the later success comes from clearing
    // the attribute.
    ChangeTimestamps("2002/03/30 17:30", {0, 0, 0}, false, target_);
    EXPECT_EQ(Mtime(Path("/file")), kOld);

    AttributeSwitches switches;
    switches.readOnly = AttributeSwitch::Clear;
    const EntryChangeOutcome cleared = ChangeAttributes(switches, target_);
    EXPECT_EQ(cleared.changed, 1);
    // The row is updated along with the file, so the list shows the new state without being read
    // again.
    EXPECT_EQ(rows_[0].attributes, "-----");
    ASSERT_FALSE(Summaries().empty());
    // The recorder still holds the error from the first attempt. Summaries leaves it out, and the
    // last summary belongs to the attribute change.
    EXPECT_EQ(Summaries().back(), "1 個の属性変更に成功しました！");

    // The same call as the first one, now successful since only the attribute has changed in
    // between.
    ChangeTimestamps("2002/03/30 17:30", {0, 0, 0}, false, target_);
    EXPECT_EQ(Mtime(Path("/file")), kStamp);
}

TEST_F(EntryChangesTest, TheAttributeRuleSkipsFoldersAndSetsTheRest) {
    if (!KeepsUserXattrs()) {
        GTEST_SKIP() << "the temporary folder keeps no user extended attributes";
    }
    struct Case {
        const char* name;
        std::optional<std::string> stored;
        AttributeSwitches switches;
        std::string attributes;  // of the row afterwards
        std::optional<std::string> after;
    };
    using enum AttributeSwitch;
    // The switches stand in the order read-only, hidden, archive, system. In the stored number
    // hidden is 2, system 4 and archive 0x20, so hidden with system gives 0x6. Read-only shows in
    // the row but not in the number, which is 0x20 in the first case. Unknown bits are dropped
    // even if every switch is Keep: 0x2022 becomes 0x22. The literals need the s suffix, as the
    // stored value ends in a NUL that a plain C string would lose.
    const std::vector<Case> cases = {
        {"plain", std::nullopt, {Set, Keep, Set, Keep}, "-R-A-", "0x20\0"s},
        {"hidden and system", std::nullopt, {Keep, Set, Keep, Set}, "--H-S", "0x6\0"s},
        {"all undecided: none made", std::nullopt, {}, "-----", std::nullopt},
        {"all undecided: other bits dropped", "0x2022\0"s, {}, "--HA-", "0x22\0"s},
        {"cleared", "0x27\0"s, {Clear, Clear, Clear, Clear}, "-----", "0x0\0"s},
        {".dot: hidden by its name", std::nullopt, {Keep, Keep, Set, Keep}, "--HA-", "0x20\0"s},
        {".dot cleared: still hidden by its name",
         "0x2\0"s,
         {Keep, Clear, Keep, Keep},
         "--H--",
         "0x0\0"s},
    };
    // Made once and listed again in every case, so anything written to it by an earlier case would
    // still show in the checks below.
    folder_.MakeFolder("folder");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        rows_.clear();
        recorder_.messages.clear();
        // The case's name is also the file's name. That is why two of them begin with a dot: such
        // a file counts as hidden whatever number is stored.
        const std::string name = c.name;
        AddFile(name);
        const std::string path = Path("/" + name);
        if (c.stored) {
            ASSERT_EQ(
                lsetxattr(path.c_str(), "user.DOSATTRIB", c.stored->data(), c.stored->size(), 0),
                0);
        }
        AddRow("", "folder", true);
        const EntryChangeOutcome outcome = ChangeAttributes(c.switches, target_);
        EXPECT_EQ(outcome.changed, 1) << "the folder is skipped";
        EXPECT_EQ(outcome.failed, 0);
        // Found by name, so the check does not depend on whether the file or the folder comes
        // first in the list.
        const FileEntry& row = rows_[0].name == name ? rows_[0] : rows_[1];
        EXPECT_EQ(row.attributes, c.attributes);
        EXPECT_EQ(RawDosAttrib(path), c.after);
        // A skipped folder has no stored value and keeps its owner's write permission.
        EXPECT_EQ(RawDosAttrib(Path("/folder")), std::nullopt);
        EXPECT_EQ(Lstat(Path("/folder")).st_mode & 0200, 0200u);
    }
}

TEST_F(EntryChangesTest, AttributeChangesThatCannotBeMadeAreReportedOneByOne) {
    // The folder lies inside the temporary folder, so its file can be listed as an ordinary row
    // below /ramfs. An empty path means that the mount did not succeed.
    const testing::XattrlessFolder ramfs(folder_.MakeFolder("ramfs"));
    if (ramfs.Path().empty()) {
        GTEST_SKIP() << "cannot mount a file system without extended attributes here";
    }
    folder_.MakeFile("ramfs/file");
    // Noted before the change to compare with afterwards, as the mode is where a half-made change
    // would show.
    const mode_t mode = Lstat(Path("/ramfs/file")).st_mode;
    AddRow("/ramfs", "file", false);
    folder_.MakeFile("target");
    ASSERT_EQ(symlink("target", Path("/link").c_str()), 0);
    AddRow("", "link", false);
    AddFile("plain");

    AttributeSwitches switches;
    switches.readOnly = AttributeSwitch::Set;
    // Archive needs an extended attribute, which the mounted folder cannot keep. Read-only alone
    // would work there, so asking for both tests that a failed change leaves the mode as it was.
    switches.archive = AttributeSwitch::Set;
    const EntryChangeOutcome outcome = ChangeAttributes(switches, target_);

    EXPECT_EQ(outcome.failed, 2);
    EXPECT_EQ(Errors(), (std::vector<std::string>{Path("/ramfs/file") + kAttributesFailed,
                                                  Path("/link") + kAttributesFailed}));
    EXPECT_EQ(Lstat(Path("/ramfs/file")).st_mode, mode) << "nothing changed";
    // Read-only would have taken the write bit from the target if the change had gone through the
    // link.
    EXPECT_EQ(Lstat(Path("/target")).st_mode & 0200, 0200u) << "the link was not followed";
    if (KeepsUserXattrs()) {
        EXPECT_EQ(outcome.changed, 1);
        EXPECT_EQ(Summaries(), (std::vector<std::string>{"1 個の属性変更に成功しました！"}));
    }

    // What needs no extended attribute still works there.
    recorder_.messages.clear();
    rows_.clear();
    AddRow("/ramfs", "file", false);
    // read-only is still set to Set from above. With archive on Keep just the permission bits have
    // to change, so the same file now succeeds and loses its write bits.
    switches.archive = AttributeSwitch::Keep;
    EXPECT_EQ(ChangeAttributes(switches, target_).changed, 1);
    EXPECT_EQ(Lstat(Path("/ramfs/file")).st_mode & 0222, 0u);
}

}  // namespace
}  // namespace velmor::execute
