// The settings file: defaults of a first start, a full round trip, the geometry rules, values of
// the wrong type, the value names, deleting, and the comma text of the histories.
#include "app/settings/SettingsStore.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QSettings>
#include <QStringList>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "app/QtText.h"
#include "app/settings/CommaText.h"
#include "app/support/DamagedSettings.h"
#include "app/support/RecordingDialogs.h"
#include "engine/Codec.h"
#include "platform/DataFiles.h"
#include "support/Schemes.h"
#include "support/TempFolder.h"

namespace velmor::app {
namespace {

using engine::FromUtf8;
using engine::Scheme;
using velmor::testing::TempFolder;

// Only builds the path; neither the Zeph folder nor the file exists until WriteRawFile or a
// store's Write creates them. A test that reads straight away therefore sees a first start without
// any file.
QString ConfIn(const TempFolder& folder) {
    return QString::fromStdString(folder.Path() + "/Zeph/Velmor.conf");
}

// Creates the parent folders first, because an output stream does not make missing directories.
// Binary mode keeps the bytes as given, which matters where a test later compares the file byte
// for byte. Opening truncates, so a second call on the same path replaces the whole content.
void WriteRawFile(const QString& path, const std::string& text) {
    const std::filesystem::path file = path.toStdString();
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << text;
}

// Field by field, independent of the store's own list of values, so that a value the store
// forgets to read or write shows up here.
void ExpectSame(const AppSettings& a, const AppSettings& b) {
// EXPECT rather than ASSERT, so one run reports every field that differs, and #f puts the field's
// name (for example rename.word) into the message. A field added to AppSettings needs a line below
// and a changed value in ChangedSettings, or the round trip does not cover it.
#define VELMOR_FIELD(f) EXPECT_EQ(a.f, b.f) << #f
    VELMOR_FIELD(height);
    VELMOR_FIELD(width);
    VELMOR_FIELD(top);
    VELMOR_FIELD(left);
    VELMOR_FIELD(startPath);
    VELMOR_FIELD(lastPath);
    VELMOR_FIELD(listPath);
    VELMOR_FIELD(windowState);
    VELMOR_FIELD(widthTree);
    VELMOR_FIELD(widthRename);
    VELMOR_FIELD(visibleFavorite);
    VELMOR_FIELD(visibleToolBar);
    VELMOR_FIELD(visibleTree);
    VELMOR_FIELD(visibleCommandPanel);
    VELMOR_FIELD(backHistoryLimit);
    VELMOR_FIELD(listFontSize);
    VELMOR_FIELD(moveCaret);
    VELMOR_FIELD(caretSet);
    VELMOR_FIELD(caretCount);
    VELMOR_FIELD(caretWord);
    VELMOR_FIELD(keepHistory);
    VELMOR_FIELD(refreshMode);
    VELMOR_FIELD(widthColumn);
    VELMOR_FIELD(fileSizeByte);
    VELMOR_FIELD(timeSecond);
    VELMOR_FIELD(doubleClickEdit);
    VELMOR_FIELD(doubleClickFolder);
    VELMOR_FIELD(showFileIcon);
    VELMOR_FIELD(rename.ruleCode);
    VELMOR_FIELD(rename.sequenceLayout);
    VELMOR_FIELD(rename.word);
    VELMOR_FIELD(rename.start);
    VELMOR_FIELD(rename.digits);
    VELMOR_FIELD(rename.insertPosition);
    VELMOR_FIELD(rename.increment);
    VELMOR_FIELD(rename.deleteWord);
    VELMOR_FIELD(rename.replaceFrom);
    VELMOR_FIELD(rename.replaceTo);
    VELMOR_FIELD(rename.extension);
    VELMOR_FIELD(rename.dateFormat);
    VELMOR_FIELD(rename.lowerCaseExtension);
    VELMOR_FIELD(rename.commandsEnabled);
    VELMOR_FIELD(rename.commandText);
    VELMOR_FIELD(rename.sameCleared);
    VELMOR_FIELD(searchDrives);
    VELMOR_FIELD(modes);
    VELMOR_FIELD(flexModeLimit);
    VELMOR_FIELD(folderPreview);
    VELMOR_FIELD(subfolderWarningShown);
    // ChangedSettings leaves this one alone, so the round trip expects the default to come back
    // after Write. The stored Tutorial value has its own call, WriteTutorialFlag.
    VELMOR_FIELD(showTutorial);
    VELMOR_FIELD(autoSelect);
    VELMOR_FIELD(saveStartValue);
    VELMOR_FIELD(showFolder);
    VELMOR_FIELD(autoAddExt);
    VELMOR_FIELD(listRenameFromClipboard);
    VELMOR_FIELD(offsetTimeHour);
    VELMOR_FIELD(offsetTimeMin);
    VELMOR_FIELD(offsetTimeSec);
    VELMOR_FIELD(searchPanelHeight);
    VELMOR_FIELD(wildcard);
    VELMOR_FIELD(fileChoice);
    VELMOR_FIELD(hideSystemEntries);
    VELMOR_FIELD(searchSubfolders);
    VELMOR_FIELD(preview);
    VELMOR_FIELD(extraPreview);
    VELMOR_FIELD(previewFileText);
    VELMOR_FIELD(usePlugin);
    VELMOR_FIELD(useSusieFolder);
    VELMOR_FIELD(useExtraPluginFolder);
    VELMOR_FIELD(picStretch);
    VELMOR_FIELD(extraPluginFolder);
    VELMOR_FIELD(previewHeight);
    VELMOR_FIELD(wordHistoryLimit);
    VELMOR_FIELD(wordHistoryDropDownRows);
    VELMOR_FIELD(wordHistory);
    VELMOR_FIELD(deleteWordHistoryLimit);
    VELMOR_FIELD(deleteWordHistoryDropDownRows);
    VELMOR_FIELD(deleteWordHistory);
    VELMOR_FIELD(commandHistoryLimit);
    VELMOR_FIELD(commandHistoryDropDownRows);
    VELMOR_FIELD(commandHistory);
    VELMOR_FIELD(favorites);
#undef VELMOR_FIELD
}

// Every stored field away from its default; texts hold what INI files and comma text must
// escape (separators, quotes, edge spaces, INI syntax, an empty text whose default is not).
AppSettings ChangedSettings(Scheme scheme) {
    // The literals here are UTF-8; this turns them into the bytes of the scheme under test. Plain
    // ASCII literals such as "/1" are assigned directly.
    const auto in = [scheme](const char* utf8) { return FromUtf8(utf8, scheme); };
    // Each number must stay inside the range Read accepts. A value outside it would come back as
    // the default and fail the round trip although nothing was lost in the file.
    AppSettings a;
    a.height = 501;
    a.width = 702;
    // A negative position is legal: a window may stand partly above the screen, and the sign must
    // survive storing.
    a.top = -13;
    a.left = 44;
    a.startPath = in("/home/u/写真 2008");
    a.lastPath = in("/tmp/a,b;c");
    a.listPath = in("/lists/\"quoted\"");
    // Must equal the state the round trip passes to Write. The state read back is that argument
    // and not this field, as the test for minimised and maximised windows shows.
    a.windowState = WindowState::Normal;
    a.widthTree = 151;
    a.widthRename = 176;
    a.visibleFavorite = false;
    a.visibleToolBar = false;
    a.visibleTree = false;
    a.visibleCommandPanel = false;
    a.backHistoryLimit = 11;
    a.listFontSize = -16;
    a.moveCaret = true;
    a.caretSet = 4;
    a.caretCount = 2;
    // Spaces at the edges of an INI value are lost on reading unless the writer quotes the text.
    a.caretWord = in(" lead and trail ");
    a.keepHistory = false;
    a.refreshMode = in("リスト更新");
    a.widthColumn = {21, 22, 23, 24, 25, 26};
    a.fileSizeByte = true;
    a.timeSecond = true;
    a.doubleClickEdit = false;
    a.doubleClickFolder = false;
    a.showFileIcon = false;
    a.rename.ruleCode = RuleCode::DigitsToAscii;
    a.rename.sequenceLayout = 5;
    // A leading "@" introduces QSettings' own typed values, such as @ByteArray(...), so a text
    // that starts with it has to be escaped in the file.
    a.rename.word = in("@at=sign#hash");
    a.rename.start = -7;
    a.rename.digits = 6;
    a.rename.insertPosition = 9;
    a.rename.increment = 10;
    a.rename.deleteWord = in("back\\slash");
    // In CP932 the second byte of each of these characters is 0x5C, the backslash. Code that
    // escapes byte by byte without regard to the scheme would tear them apart.
    a.rename.replaceFrom = in("表ソ能");
    a.rename.replaceTo = in("[brackets]");
    a.rename.extension = in(".jpg");
    // Stored empty and not stored at all are different things: this must come back empty and not
    // as the default format.
    a.rename.dateFormat = "";
    a.rename.lowerCaseExtension = false;
    a.rename.commandsEnabled = true;
    a.rename.commandText = in("a→b,c→d");
    a.rename.sameCleared = false;
    a.searchDrives = 0;
    a.modes = 0;
    a.flexModeLimit = 201;
    a.folderPreview = 2;
    a.subfolderWarningShown = true;
    a.autoSelect = true;
    a.saveStartValue = true;
    a.showFolder = false;
    a.autoAddExt = false;
    a.listRenameFromClipboard = false;
    a.offsetTimeHour = -3;
    a.offsetTimeMin = 4;
    a.offsetTimeSec = 5;
    a.searchPanelHeight = 121;
    a.wildcard = in("*.jpg;*.png");
    a.fileChoice = FileChoice::Pattern;
    a.hideSystemEntries = false;
    a.searchSubfolders = true;
    a.preview = true;
    a.extraPreview = false;
    a.previewFileText = false;
    a.usePlugin = false;
    a.useSusieFolder = false;
    a.useExtraPluginFolder = true;
    a.picStretch = false;
    a.extraPluginFolder = in("/opt/susie");
    a.previewHeight = 79;
    a.wordHistoryLimit = 21;
    a.wordHistoryDropDownRows = 9;
    // As comma text this is "a b","x,y","""q""",,日本語 : the space and the comma force quotes, inner
    // quotes are doubled, and the empty entry is just two commas in a row.
    a.wordHistory = {in("a b"), in("x,y"), in("\"q\""), "", in("日本語")};
    a.deleteWordHistoryLimit = 22;
    a.deleteWordHistoryDropDownRows = 6;
    // One empty entry is not an empty list. The first is written as two quotes, the second as an
    // empty text, and reading must keep them apart.
    a.deleteWordHistory = {""};
    a.commandHistoryLimit = 16;
    a.commandHistoryDropDownRows = 8;
    // Combines a trail byte equal to the backslash with a comma inside an entry, so the INI
    // escaping and the comma text quoting both have to work on the same value.
    a.commandHistory = {in("ソ"), in("表,能")};
    a.favorites = {"/1", "/2", in("/三"), "/4", "/5", "/6"};
    return a;
}

// The text scheme is global state, so a test that changes it must put it back even when an ASSERT
// leaves the test early; the destructor does that. It sets UTF-8 and not the scheme found before,
// so scopes must not be nested. The object needs a name, since a temporary would end at once.
struct SchemeScope {
    explicit SchemeScope(Scheme scheme) { SetTextScheme(scheme); }
    ~SchemeScope() { SetTextScheme(Scheme::Utf8); }
};

// Position is half of what the screen leaves over, computed with the window size in effect. With
// the default 630 by 580 on 1920 by 1080, top is (1080 - 580) / 2 = 250 and left is (1920 - 630) /
// 2 = 645.
TEST(SettingsStoreTest, FirstStartGivesEveryDefaultAndCentresTheWindow) {
    struct Case {
        const char* name;
        const char* storedSize;  // INI text of [System] stored before the start
        // Width comes first, height second, while the expected values below are top and then left.
        QSize screen;
        int top;
        int left;
    };
    // Integer division drops the fraction toward zero. For 1365 by 767, (767 - 580) / 2 = 93.5
    // gives 93 and (1365 - 630) / 2 = 367.5 gives 367. For 601 by 401 the halves are negative:
    // -89.5 gives -89 and -14.5 gives -14. With the stored 800 by 600 the result is (1080 - 600) /
    // 2 = 240 and (1920 - 800) / 2 = 560.
    const Case cases[] = {
        {"no file", nullptr, {1920, 1080}, 250, 645},
        {"odd remainders round down", nullptr, {1365, 767}, 93, 367},
        {"screen smaller than window rounds toward zero", nullptr, {601, 401}, -89, -14},
        {"centred on the stored size", "[System]\nHeight=600\nWidth=800\n", {1920, 1080}, 240, 560},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const TempFolder folder;
        // With a null text nothing is written, so the store meets a folder without a settings
        // file.
        if (c.storedSize != nullptr) {
            WriteRawFile(ConfIn(folder), c.storedSize);
        }
        const AppSettings read = SettingsStore(ConfIn(folder)).Read(c.screen);
        // Starts from the defaults of the struct and replaces only what depends on the screen, the
        // stored size or the user's folders. Any other difference in what Read returns is a
        // failure.
        AppSettings expected;
        if (c.storedSize != nullptr) {
            expected.height = 600;
            expected.width = 800;
        }
        expected.top = c.top;
        expected.left = c.left;
        // This default depends on the user's environment, so it is asked for at run time; a
        // default-constructed AppSettings does not carry it.
        expected.extraPluginFolder = platform::UserDataFolder();
        ExpectSame(read, expected);
    }
    // A file whose folder does not exist either is no error for Read: it still gives defaults,
    // with the root as the last path.
    EXPECT_EQ(SettingsStore(QStringLiteral("/nonexistent/x.conf")).Read({800, 600}).lastPath, "/");
}

// The leading colons are needed: inside velmor, a plain testing names the project's own namespace
// and not the one of GoogleTest.
class SettingsRoundTripTest : public ::testing::TestWithParam<Scheme> {};

TEST_P(SettingsRoundTripTest, EveryChangedValueComesBack) {
    // Declared first and so destroyed last: the scheme stays in force for the whole life of the
    // folder and the store.
    const SchemeScope scope(GetParam());
    const TempFolder folder;
    SettingsStore store(ConfIn(folder));
    const AppSettings changed = ChangedSettings(GetParam());
    // Stops here on failure, since reading after a failed write would only add a long list of
    // misleading field mismatches.
    ASSERT_TRUE(store.Write(changed, WindowState::Normal, "/usr/bin/velmor"));
    // The stored position must win over centring. Centred on this screen, the window of height 501
    // would get top 289 instead of the stored -13.
    ExpectSame(store.Read({1920, 1080}), changed);
}

INSTANTIATE_TEST_SUITE_P(Schemes, SettingsRoundTripTest, velmor::testing::kBothSchemes,
                         velmor::testing::SchemeName);

// Compares the complete list of keys, so a missing, an extra and a renamed value all fail. The
// names are a contract with files already on disk: after a rename, Read would no longer find what
// users have stored.
TEST(SettingsStoreTest, WritesTheValueNamesOfEveryGroup) {
    const TempFolder folder;
    SettingsStore store(ConfIn(folder));
    ASSERT_TRUE(store.Write(AppSettings{}, WindowState::Normal, "/usr/bin/velmor"));
    store.WriteTutorialFlag();

    // Opened as a plain QSettings, so that the names are checked without the store's own reading
    // code.
    const QSettings file(store.Path(), QSettings::IniFormat);
    QStringList keys = file.allKeys();
    // Both lists are sorted before the comparison, because the groups below are listed for the
    // reader and not in the order allKeys returns.
    keys.sort();
    QStringList expected;
    // The name carries its own slash, so "View/" and "Height" give View/Height, while an empty
    // name gives the root values.
    const auto group = [&expected](const char* name, std::initializer_list<const char*> values) {
        for (const char* value : values) {
            expected << QString::fromLatin1(name) + QString::fromLatin1(value);
        }
    };
    group("", {"Path", "Ver"});
    // Stored names often differ from the field names. MaxHDirList, for example, is read into
    // backHistoryLimit, so a name cannot be derived from the struct.
    group("System/",
          {"Height",          "Width",          "Top",         "Left",       "StartPath",
           "LastPath",        "ListPath",       "State",       "WidthTree",  "WidthRename",
           "VisibleFavorite", "VisibleToolBar", "VisibleTree", "VisibleCEx", "MaxHDirList",
           "ListFontSize",    "MoveCaret",      "CaretSet",    "CaretCount", "CaretWord",
           "AdvRecovery",     "RefreshMode",    "Tutorial"});
    group("ListBox/", {"WidthColumn1", "WidthColumn2", "WidthColumn3", "WidthColumn4",
                       "WidthColumn5", "WidthColumn6", "FileSizeByte", "TimeSecond",
                       "DoubleClickEdit", "DoubleClickFolder", "ShowFileIcon"});
    // Word is read into rename.word and DateString into rename.dateFormat; the fields of the
    // nested rename struct have no group of their own in the file.
    group("Velmor/", {"Start",        "Figure",          "Insert",         "Flag",
                      "RCategory",    "SearchDrives",    "Modes",          "FlexModeLimit",
                      "Increment",    "FolderPreview",   "Word",           "WordD",
                      "ChangePre",    "ChangePost",      "ChangeCEx",      "Extension",
                      "DateString",   "AlartLower",      "SameCleared",    "AutoSelect",
                      "ExtLower",     "SaveStartValue",  "ShowFolder",     "AutoAddExt",
                      "LR_Clipboard", "OffsetTime_Hour", "OffsetTime_Min", "OffsetTime_Sec",
                      "CExEnable"});
    // Height here is the height of the search panel. Only the group keeps it apart from the
    // window's System/Height. Status holds the file choice as a number.
    group("View/", {"Height", "Wildcard", "Status", "HideAttr", "DirLower", "Preview",
                    "ExtraPreview", "PreviewEFile", "UsePlugin", "UseDFolder", "UseEFolder",
                    "PicStretch", "SusieEFolder", "PreviewHeight"});
    // The prefix tells the three histories apart: W for wordHistory, S for deleteWordHistory and
    // CEx for commandHistory. Each has a limit, a number of drop-down rows and the entries as one
    // comma text.
    group("HList/", {"WMaxListCount", "WMaxDropCount", "WValue", "SMaxListCount", "SMaxDropCount",
                     "SValue", "CExMaxListCount", "CExMaxDropCount", "CExValue"});
    group("Favorite/", {"DIR1", "DIR2", "DIR3", "DIR4", "DIR5", "DIR6"});
    expected.sort();
    EXPECT_EQ(keys, expected);

    // The root values land in [General]; numbers and flags are written as numbers.
    std::string text;
    // Looks at the raw text, because the form of a value in the file, such as 1 or true for a
    // flag, is what is being checked here.
    ASSERT_EQ(platform::ReadWholeFile(store.Path().toStdString(), text), 0);
    for (const char* line :
         {"[General]\nPath=/usr/bin/velmor\nVer=4.63\n", "\nHeight=580\n", "\nListFontSize=-12\n",
          "\nVisibleTree=1\n", "\nMoveCaret=0\n", "\nTutorial=1\n"}) {
        // The newline on both sides ties the match to a whole line: without the leading one,
        // Height=580 could also match the end of a longer name. The [General] entry has no leading
        // newline, as that section may open the file.
        EXPECT_NE(text.find(line), std::string::npos) << line;
    }
}

class SettingsBytesTest : public ::testing::TestWithParam<Scheme> {};

// The byte 0xE9 starts a multibyte character in both schemes, but here it is followed by "/", by a
// comma or by nothing, none of which can continue it. Such names are possible on disk, and a
// conversion to text and back that replaced the byte would point to another file.
TEST_P(SettingsBytesTest, TextThatIsNotValidInTheSchemeComesBackAsItsBytes) {
    const SchemeScope scope(GetParam());
    const TempFolder folder;
    SettingsStore store(ConfIn(folder));
    AppSettings a;
    a.lastPath = "/tmp/caf\xE9";
    a.startPath = "/home/caf\xE9/start";
    a.favorites[0] = "/caf\xE9";
    // The history goes through comma text as well, so the lone byte must neither be replaced nor
    // swallow the comma before the next entry.
    a.wordHistory = {"caf\xE9", "plain"};
    a.listPath = "/tmp/plain";
    ASSERT_TRUE(store.Write(a, WindowState::Normal, "/opt/caf\xE9/velmor"));

    const AppSettings read = store.Read({1920, 1080});
    EXPECT_EQ(read.lastPath, a.lastPath);
    EXPECT_EQ(read.startPath, a.startPath);
    EXPECT_EQ(read.favorites[0], a.favorites[0]);
    EXPECT_EQ(read.wordHistory, a.wordHistory);
    EXPECT_EQ(read.listPath, a.listPath);
    // Path comes from the third argument of Write and has no field to read back, so it is fetched
    // directly and compared as bytes.
    EXPECT_EQ(QSettings(store.Path(), QSettings::IniFormat).value(QStringLiteral("Path")),
              QByteArray("/opt/caf\xE9/velmor"));
    // Valid text keeps the plain form a person can read and edit.
    std::string text;
    ASSERT_EQ(platform::ReadWholeFile(store.Path().toStdString(), text), 0);
    EXPECT_NE(text.find("\nListPath=/tmp/plain\n"), std::string::npos);
}

// Runs each path through all the path fields. The suffixes vary what follows the doubtful last
// byte: nothing in startPath, a slash in three other fields and a digit in the favorites.
TEST_P(SettingsBytesTest, EveryPathComesBackAsItsBytes) {
    const SchemeScope scope(GetParam());
    const TempFolder folder;
    SettingsStore store(ConfIn(folder));
    // Bytes that are no text in one scheme or the other, and texts with what the file format
    // quotes or escapes.
    const std::vector<std::string> paths = {
        "/tmp/caf\xE9",         "/tmp/\x83\x5c\x95\x5c", "/tmp/a\\b\"c;d,e=f#g",
        "/tmp/ edge ",          "@ByteArray(x)",         "@Variant(y)",
        "/tmp/tab\there\nline", "/tmp/\xFF\xFE)",        "/tmp/\xC3",
    };
    for (const std::string& path : paths) {
        SCOPED_TRACE(path);
        // Fresh settings for each path, written over the same file, so every Write must fully
        // replace the paths of the round before.
        AppSettings a;
        a.startPath = path;
        a.lastPath = path + "/last";
        a.listPath = path + "/list";
        a.extraPluginFolder = path + "/plugins";
        for (std::size_t i = 0; i < a.favorites.size(); ++i) {
            a.favorites[i] = path + std::to_string(i);
        }
        ASSERT_TRUE(store.Write(a, WindowState::Normal, "/opt/velmor"));
        const AppSettings read = store.Read({1920, 1080});
        EXPECT_EQ(read.startPath, a.startPath);
        EXPECT_EQ(read.lastPath, a.lastPath);
        EXPECT_EQ(read.listPath, a.listPath);
        EXPECT_EQ(read.extraPluginFolder, a.extraPluginFolder);
        EXPECT_EQ(read.favorites, a.favorites);
    }
}

TEST(SettingsStoreTest, AStrayQuoteLosesOnlyItsOwnLineAndTheFileIsSetAside) {
    const TempFolder folder;
    // The quote before abc is never closed. The lines after it must still be read: MaxHDirList in
    // the same group, then the two groups that follow. Word shows that properly escaped quotes are
    // not mistaken for a stray one.
    const std::string file =
        "[System]\nWidthTree=201\nCaretWord=\"abc\nMaxHDirList=7\n"
        "[Velmor]\nWord=\"say \\\"hi\\\"\"\n"
        "[ListBox]\nWidthColumn1=99\n";
    WriteRawFile(ConfIn(folder), file);
    SettingsStore store(ConfIn(folder));
    const AppSettings read = store.Read({1920, 1080});
    EXPECT_EQ(read.widthTree, 201);
    // The broken value itself falls back to its default; no part of abc is kept.
    EXPECT_EQ(read.caretWord, AppSettings().caretWord);
    EXPECT_EQ(read.backHistoryLimit, 7);
    EXPECT_EQ(read.rename.word, "say \"hi\"");
    EXPECT_EQ(read.widthColumn[0], 99);
}

TEST(SettingsStoreTest, ADamagedFileIsSetAsideAndReplacedByWhatCouldBeRead) {
    for (const testing::DamagedSettings& c : testing::DamagedSettingsFiles()) {
        SCOPED_TRACE(c.name);
        const TempFolder folder;
        WriteRawFile(ConfIn(folder), c.file);
        SettingsStore store(ConfIn(folder));

        // Returns the path of the copy set aside, or nothing when the file could be read. It has
        // to run before Read and Write here, because it also puts a readable file in the place of
        // the damaged one.
        const std::optional<QString> aside = store.SetAsideUnreadable();
        ASSERT_TRUE(aside.has_value());
        EXPECT_EQ(*aside, ConfIn(folder) + QStringLiteral(".bad"));
        std::string kept;
        ASSERT_EQ(platform::ReadWholeFile(aside->toStdString(), kept), 0);
        // The copy must hold the original bytes, so that whatever could not be read is still there
        // for the user.
        EXPECT_EQ(kept, c.file);
        // The next start finds a sound file with the same values, and a write goes through.
        EXPECT_FALSE(store.SetAsideUnreadable().has_value());
        AppSettings read = store.Read({1920, 1080});
        // The value expected for the first column differs from case to case and comes with the
        // damaged file; the word is empty in all of them.
        EXPECT_EQ(read.widthColumn[0], c.widthColumn1);
        EXPECT_TRUE(read.rename.word.empty());
        // Changes one value on top of what was recovered, to show that the replaced file takes a
        // normal write and gives it back.
        read.widthTree = 203;
        ASSERT_TRUE(store.Write(read, WindowState::Normal, "/opt/velmor"));
        EXPECT_EQ(store.Read({1920, 1080}).widthTree, 203);
        // And the settings can be started afresh from there.
        WriteRawFile(ConfIn(folder), c.file);
        // The file is damaged again and this time not set aside first: Clear must succeed on such
        // a file as well and lead back to the defaults.
        EXPECT_TRUE(store.Clear());
        EXPECT_EQ(store.Read({1920, 1080}).widthColumn[0], AppSettings().widthColumn[0]);
    }
}

INSTANTIATE_TEST_SUITE_P(Schemes, SettingsBytesTest, velmor::testing::kBothSchemes,
                         velmor::testing::SchemeName);

// A minimised or maximised window reports a geometry the user did not choose. Write must then
// store the new state but leave top, left, height and width as an earlier normal write stored
// them.
TEST(SettingsStoreTest, MinimisedOrMaximisedKeepsTheNormalGeometryStoredEarlier) {
    struct Case {
        const char* name;
        WindowState windowState;
    };
    for (const Case c :
         {Case{"minimised", WindowState::Minimised}, Case{"maximised", WindowState::Maximised}}) {
        SCOPED_TRACE(c.name);
        const TempFolder folder;
        SettingsStore store(ConfIn(folder));
        AppSettings normal;
        normal.top = 10;
        normal.left = 20;
        normal.height = 500;
        normal.width = 700;
        // This first write is what the second one has to preserve; without it there would be no
        // normal geometry in the file.
        ASSERT_TRUE(store.Write(normal, WindowState::Normal, "/p"));
        // Stands for a window that fills the screen. If Write stored these values, Read would give
        // 0, 0, 1080 and 1920 instead of 10, 20, 500 and 700.
        AppSettings large = normal;
        large.top = 0;
        large.left = 0;
        large.height = 1080;
        large.width = 1920;
        ASSERT_TRUE(store.Write(large, c.windowState, "/p"));

        const AppSettings read = store.Read({1920, 1080});
        EXPECT_EQ(read.windowState, c.windowState);
        EXPECT_EQ(read.top, 10);
        EXPECT_EQ(read.left, 20);
        EXPECT_EQ(read.height, 500);
        EXPECT_EQ(read.width, 700);
    }
}

// Each case writes one value by hand, reads the file and looks at one field. Wrong types and
// values out of range must never stop a start; they count as not stored.
TEST(SettingsStoreTest, ReadsStoredTextsAsNumbersFlagsAndLists) {
    struct Case {
        const char* name;
        const char* file;
        // Every lambda has its own type, so std::function lets them share one table. Flags, enums
        // and sizes are all turned into int to fit the single expected column.
        std::function<int(const AppSettings&)> field;
        int expected;
    };
    const auto height = [](const AppSettings& a) { return a.height; };
    // Any number other than 0 counts as true, so 2 gives 1. A text such as "no" is no number and
    // gives the default, which is true.
    const auto visibleTree = [](const AppSettings& a) { return a.visibleTree ? 1 : 0; };
    const auto fontSize = [](const AppSettings& a) { return a.listFontSize; };
    const auto thirdColumn = [](const AppSettings& a) { return a.widthColumn[2]; };
    // Compares as a QString because the field holds bytes in the current text scheme. 1 means the
    // mode is the default text, which the unknown and the empty mode both have to give.
    const auto refreshAll = [](const AppSettings& a) {
        return ToQString(a.refreshMode) == QStringLiteral("全て更新") ? 1 : 0;
    };
    // 4294967284 is 2^32 - 12: cut to 32 bits it would become -12, so the range must be checked
    // before narrowing. QSettings reads unquoted commas as a list, which is no number for Height
    // but must become three entries for a history. An empty value means the default for a number,
    // yet stays empty for a text such as DateString.
    const Case cases[] = {
        {"Status 3 stays 3", "[View]\nStatus=3\n",
         [](const AppSettings& a) { return static_cast<int>(a.fileChoice); }, 3},
        {"negative number", "[System]\nListFontSize=-16\n",
         [](const AppSettings& a) { return a.listFontSize; }, -16},
        {"text for a number: default", "[System]\nHeight=abc\n", height, 580},
        {"fraction for a number: default", "[System]\nHeight=12.5\n", height, 580},
        {"empty for a number: default", "[System]\nHeight=\n", height, 580},
        {"list for a number: default", "[System]\nHeight=1,2\n", height, 580},
        {"beyond 32 bits: default", "[System]\nHeight=4294967284\n", height, 580},
        {"flag 2 reads true", "[System]\nVisibleTree=2\n", visibleTree, 1},
        {"flag 0 reads false", "[System]\nVisibleTree=0\n", visibleTree, 0},
        {"flag text: default", "[System]\nVisibleTree=no\n", visibleTree, 1},
        {"a value of another group is not read", "[View]\nVisibleTree=0\n", visibleTree, 1},
        {"unquoted commas in a hand-edited history", "[HList]\nWValue=a,b,c\n",
         [](const AppSettings& a) { return static_cast<int>(a.wordHistory.size()); }, 3},
        {"stored empty text replaces a default", "[Velmor]\nDateString=\n",
         [](const AppSettings& a) { return static_cast<int>(a.rename.dateFormat.size()); }, 0},
        // What the window could not show goes back to its default; the edges stay.
        {"font too large: default", "[System]\nListFontSize=-200\n", fontSize, -12},
        {"font too small: default", "[System]\nListFontSize=2\n", fontSize, -12},
        {"smallest font stays", "[System]\nListFontSize=-6\n", fontSize, -6},
        {"column of width 0: default", "[ListBox]\nWidthColumn3=0\n", thirdColumn, 80},
        {"narrowest column stays", "[ListBox]\nWidthColumn3=16\n", thirdColumn, 16},
        {"window of width 20: default", "[System]\nWidth=20\n",
         [](const AppSettings& a) { return a.width; }, 630},
        {"rename pane wider than any screen: default", "[System]\nWidthRename=2147483647\n",
         [](const AppSettings& a) { return a.widthRename; }, 175},
        {"folded tree pane stays", "[System]\nWidthTree=0\n",
         [](const AppSettings& a) { return a.widthTree; }, 0},
        {"negative preview height: default", "[View]\nPreviewHeight=-5\n",
         [](const AppSettings& a) { return a.previewHeight; }, 78},
        {"filter panel taller than any screen: default", "[View]\nHeight=99999\n",
         [](const AppSettings& a) { return a.searchPanelHeight; }, 120},
        {"endless folder history: default", "[System]\nMaxHDirList=2147483647\n",
         [](const AppSettings& a) { return a.backHistoryLimit; }, 10},
        {"longest history stays", "[HList]\nCExMaxListCount=1000\n",
         [](const AppSettings& a) { return a.commandHistoryLimit; }, 1000},
        {"drop-down of a million rows: default", "[HList]\nWMaxDropCount=1000000\n",
         [](const AppSettings& a) { return a.wordHistoryDropDownRows; }, 8},
        {"drop-down of no rows: default", "[HList]\nSMaxDropCount=0\n",
         [](const AppSettings& a) { return a.deleteWordHistoryDropDownRows; }, 5},
        {"caret past any name: default", "[System]\nCaretCount=300\n",
         [](const AppSettings& a) { return a.caretCount; }, 1},
        {"unknown refresh mode: default", "[System]\nRefreshMode=garbage\n", refreshAll, 1},
        {"empty refresh mode: default", "[System]\nRefreshMode=\n", refreshAll, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const TempFolder folder;
        WriteRawFile(ConfIn(folder), c.file);
        // A value out of range gives the default and is not moved to the nearest limit: a caret
        // count of 300 becomes 1 and a panel height of 99999 becomes 120. The limits themselves
        // are allowed, as font size -6, column width 16 and history length 1000 show.
        EXPECT_EQ(c.field(SettingsStore(ConfIn(folder)).Read({1920, 1080})), c.expected);
    }
}

TEST(SettingsStoreTest, WriteReportsAFileThatCannotBeWritten) {
    const TempFolder folder;
    // A plain file stands where the path needs a folder, so the folders below it cannot be
    // created. Unlike removed permissions, this also fails for a privileged user.
    folder.MakeFile("plain");
    SettingsStore store(QString::fromStdString(folder.Path() + "/plain/Zeph/Velmor.conf"));
    EXPECT_FALSE(store.Write(AppSettings{}, WindowState::Normal, "/p"));
}

TEST(SettingsStoreTest, PlacesFollowTheXdgFolders) {
    // The first two checks build on the values found here, so both variables must already hold
    // absolute paths when the test starts.
    const QByteArray config = qgetenv("XDG_CONFIG_HOME");
    const QByteArray data = qgetenv("XDG_DATA_HOME");
    EXPECT_EQ(SettingsFilePath(), QString::fromUtf8(config) + QStringLiteral("/Zeph/Velmor.conf"));
    EXPECT_EQ(FolderAssociationPath(),
              QString::fromUtf8(data) + QStringLiteral("/kio/servicemenus/velmor-folder.desktop"));

    // Unset or relative (which the XDG rules call invalid): below the home folder.
    qunsetenv("XDG_CONFIG_HOME");
    // One variable is unset and the other relative, so a single pass covers both reasons for
    // falling back to the home folder.
    qputenv("XDG_DATA_HOME", "relative/data");
    const QString home = qEnvironmentVariable("HOME");
    EXPECT_EQ(SettingsFilePath(), home + QStringLiteral("/.config/Zeph/Velmor.conf"));
    EXPECT_EQ(FolderAssociationPath(),
              home + QStringLiteral("/.local/share/kio/servicemenus/velmor-folder.desktop"));
    // Later tests in the same process use these paths too. Left unrestored, the test for deleting
    // would create and remove its association file below the home folder.
    qputenv("XDG_CONFIG_HOME", config);
    qputenv("XDG_DATA_HOME", data);
}

// The settings are deleted whatever the answer; the question decides only about the association
// file.
TEST(SettingsStoreTest, DeleteStoredSettingsAsksOnlyWhenTheAssociationExists) {
    struct Case {
        const char* name;
        bool association;
        bool answer;
        bool associationKept;
    };
    const Case cases[] = {
        {"no association: no question", false, true, false},
        {"Yes removes the association", true, true, false},
        {"No keeps the association", true, false, true},
    };
    // This path lies below XDG_DATA_HOME and not in the temporary folder, so it is shared by all
    // cases.
    const QString association = FolderAssociationPath();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const TempFolder folder;
        SettingsStore store(ConfIn(folder));
        AppSettings stored;
        // Any value other than the default 580 will do: reading 580 after the call proves that the
        // stored one is gone.
        stored.height = 400;
        ASSERT_TRUE(store.Write(stored, WindowState::Normal, "/p"));
        if (c.association) {
            WriteRawFile(association, "[Desktop Entry]\n");
        }
        testing::RecordingDialogs dialogs;
        // An answer is prepared even for the case without an association, where the test expects
        // that no question is asked.
        dialogs.Answer({c.answer});

        DeleteStoredSettings(store, dialogs);

        EXPECT_EQ(store.Read({1920, 1080}).height, 580);
        EXPECT_TRUE(dialogs.messages.empty());
        if (c.association) {
            // ASSERT, because the next lines access the first question and must not run on an
            // empty list.
            ASSERT_EQ(dialogs.questions.size(), 1U);
            EXPECT_EQ(dialogs.questions[0].text,
                      FixedText("フォルダに関連付けされている設定も削除しますか？"));
            EXPECT_EQ(dialogs.questions[0].title, FixedText("確認:Velmor"));
            // The dialog has to offer Yes and No and not OK and Cancel: No is a real answer here,
            // which keeps the association while the settings still go.
            EXPECT_FALSE(dialogs.questions[0].okCancel);
        } else {
            EXPECT_TRUE(dialogs.questions.empty());
        }
        EXPECT_EQ(QFile::exists(association), c.associationKept);
        // After the answer No the file is still there. It must be removed by hand, or it would
        // remain for whatever runs next.
        QFile::remove(association);
    }
}

// The order matters: Clear removes every key, including Path and Ver, so the flag has to be
// written after it. Starting from settings with nearly all fields changed makes any key left
// behind visible.
TEST(SettingsStoreTest, ResetLeavesOnlyTheTutorialFlag) {
    const TempFolder folder;
    SettingsStore store(ConfIn(folder));
    ASSERT_TRUE(store.Write(ChangedSettings(Scheme::Utf8), WindowState::Normal, "/p"));
    store.Clear();
    store.WriteTutorialFlag();
    const QSettings file(store.Path(), QSettings::IniFormat);
    EXPECT_EQ(file.allKeys(), QStringList{QStringLiteral("System/Tutorial")});
    EXPECT_EQ(file.value(QStringLiteral("System/Tutorial")).toString(), QStringLiteral("1"));
}

// ---- comma text

class CommaTextTest : public ::testing::TestWithParam<Scheme> {
  protected:
    // Turns a UTF-8 literal into the scheme of the running test, so one table of cases serves both
    // schemes.
    std::string In(const char* utf8) const { return FromUtf8(utf8, GetParam()); }
    std::vector<std::string> In(const std::vector<const char*>& utf8) const {
        std::vector<std::string> out;
        for (const char* entry : utf8) {
            out.push_back(In(entry));
        }
        return out;
    }
};

// Checks both directions against a fixed text, since a round trip alone would also pass if encoder
// and decoder shared the same mistake.
TEST_P(CommaTextTest, EncodesAndDecodesBackTheSameEntries) {
    struct Case {
        const char* name;
        std::vector<const char*> entries;
        const char* text;
    };
    // An entry is quoted when it holds a blank, a comma or a quote, or when it is the only entry
    // and empty. With more than one entry an empty one needs no quotes, as the comma already marks
    // it: {"a", ""} gives "a,". The ideographic space contains no byte equal to a plain space in
    // either scheme and does not lead to quotes.
    const Case cases[] = {
        {"empty list", {}, ""},
        {"plain entries", {"abc", "def"}, "abc,def"},
        {"space is quoted", {"a b", "c"}, "\"a b\",c"},
        {"comma survives", {"x,y"}, "\"x,y\""},
        {"quotes are doubled", {"say \"hi\""}, "\"say \"\"hi\"\"\""},
        {"tab is quoted", {"a\tb"}, "\"a\tb\""},
        {"one empty entry", {""}, "\"\""},
        {"empty entry last", {"a", ""}, "a,"},
        {"empty entry first", {"", "a"}, ",a"},
        {"two empty entries", {"", ""}, ","},
        {"empty entry between", {"a", "", "b"}, "a,,b"},
        {"multibyte, trail byte 0x5C in CP932", {"ソ表", "能 力"}, "ソ表,\"能 力\""},
        {"ideographic space is no separator", {"日　本"}, "日　本"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<std::string> entries = In(c.entries);
        EXPECT_EQ(EncodeCommaText(entries, GetParam()), In(c.text));
        EXPECT_EQ(DecodeCommaText(In(c.text), GetParam()), entries);
    }
}

// Decoding only, because the encoder would not write these forms: "a b" decodes to two entries,
// which would be encoded again as "a,b".
TEST_P(CommaTextTest, DecodesHandWrittenText) {
    struct Case {
        const char* name;
        const char* text;
        std::vector<const char*> entries;
    };
    // Blanks end an unquoted entry and are skipped around it. A comma at the very end announces
    // one more, empty entry, but a blank after that comma cancels it: "a," gives two entries and
    // "a, " gives one. A closing quote ends its entry even without a comma, so "ab"cd gives ab and
    // cd.
    const Case cases[] = {
        {"blanks around entries are skipped", "  a ,\tb  ", {"a", "b"}},
        {"an unquoted space separates", "a b", {"a", "b"}},
        {"blank after the last comma adds nothing", "a, ", {"a"}},
        {"comma at the very end adds an empty entry", "a,", {"a", ""}},
        {"text after a closing quote is its own entry", "\"ab\"cd", {"ab", "cd"}},
        {"unclosed quote runs to the end", "\"a,b", {"a,b"}},
        {"quoted empty entry among others", "a,\"\",b", {"a", "", "b"}},
        {"only blanks", " \t ", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(DecodeCommaText(In(c.text), GetParam()), In(c.entries));
    }
}

INSTANTIATE_TEST_SUITE_P(Schemes, CommaTextTest, velmor::testing::kBothSchemes,
                         velmor::testing::SchemeName);

TEST(CommaTextBytesTest, ALeadByteWithoutItsTrailDoesNotSwallowADelimiter) {
    // A lead byte followed by "," or "\"" starts no character: both stay delimiters.
    struct Case {
        const char* name;
        // Part of the case and not a test parameter, because each byte sequence is an unfinished
        // character of one particular scheme.
        Scheme scheme;
        // Held as raw bytes and not converted from UTF-8 like the cases above, since these entries
        // are not valid text.
        std::vector<std::string> entries;
        std::string text;
    };
    // In CP932 a trail byte starts at 0x40, so neither the comma (0x2C) nor the quote (0x22) can
    // follow 0x81 as one. Taking two bytes blindly would merge "\x81,b" into one entry and would
    // leave the quote in the third case undoubled. In UTF-8, 0xE3 announces three bytes, and the
    // last case breaks off after two.
    const Case cases[] = {
        {"CP932 lead before comma", Scheme::Cp932, {"\x81", "b"}, "\x81,b"},
        {"CP932 lead before comma inside an entry", Scheme::Cp932, {"a\x81,b"}, "\"a\x81,b\""},
        {"CP932 lead before quote", Scheme::Cp932, {"\x81\""}, "\"\x81\"\"\""},
        {"UTF-8 lead before comma", Scheme::Utf8, {"\xE3", "b"}, "\xE3,b"},
        {"UTF-8 lead before comma inside an entry", Scheme::Utf8, {"\xE3\x81,"}, "\"\xE3\x81,\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(EncodeCommaText(c.entries, c.scheme), c.text);
        EXPECT_EQ(DecodeCommaText(c.text, c.scheme), c.entries);
    }
}

}  // namespace
}  // namespace velmor::app
