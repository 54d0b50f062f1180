#include "app/settings/SettingsStore.h"

#include <QDir>
#include <QFile>
#include <QSettings>
#include <QTemporaryFile>
#include <QVariant>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <utility>

#include "app/MainWindowTexts.h"
#include "app/QtText.h"
#include "app/dialogs/UserDialogs.h"
#include "app/settings/CommaText.h"
#include "app/settings/FolderAssociation.h"
#include "platform/DataFiles.h"

namespace velmor::app {

namespace {

const char* const kVersion = "4.63";
// The limits of the sizes read (pixels).
constexpr int kMinFontHeight = 6;
constexpr int kMaxFontHeight = 72;
constexpr int kMinWidth = 16;
constexpr int kMinWindowSize = 100;
constexpr int kMaxSize = 10000;
// The limits of the counts read: history lengths, rows a drop-down list shows (no screen
// holds more), and the bytes of a name the caret may be put after.
constexpr int kMaxHistory = 1000;
constexpr int kMaxDropDownRows = 100;
constexpr int kMaxCaretCount = 255;
const char* const kAskDeleteAssociation = "フォルダに関連付けされている設定も削除しますか？";
const char* const kAskDeleteAssociationTitle = "確認:Velmor";
const char* const kNotSaved =
    "設定を保存できませんでした。次回の起動では前の設定が使われます。\n\n";

QString Key(const char* key) {
    return QString::fromLatin1(key);
}

// INI files give every number back as text; anything that is not a whole number is treated
// like a missing value.
int ReadInt(const QSettings& store, const char* key, int fallback) {
    const QVariant value = store.value(Key(key));
    bool ok = false;
    int number = 0;
    if (value.typeId() == QMetaType::QString) {
        number = value.toString().toInt(&ok);
    } else if (value.typeId() == QMetaType::Int) {
        number = value.toInt(&ok);
    }
    return ok ? number : fallback;
}

std::optional<std::string> ReadText(const QSettings& store, const char* key) {
    const QVariant value = store.value(Key(key));
    if (value.typeId() == QMetaType::QString) {
        return ToBytes(value.toString());
    }
    // A hand-edited value with unquoted commas comes back split into a list.
    if (value.typeId() == QMetaType::QStringList) {
        return ToBytes(value.toStringList().join(QLatin1Char(',')));
    }
    if (value.typeId() == QMetaType::QByteArray) {
        return value.toByteArray().toStdString();
    }
    return std::nullopt;
}

// Text as text, so that the file stays readable and editable; bytes that are not valid text in
// the scheme (a folder named in another encoding) as a byte array, the only form that keeps them.
QVariant StoredText(const std::string& bytes) {
    const QString text = ToQString(bytes);
    if (ToBytes(text) == bytes) {
        return text;
    }
    return QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size()));
}

class Reader {
  public:
    explicit Reader(const QSettings& store) : store_(store) {}

    void Int(const char* key, int& field) const { field = ReadInt(store_, key, field); }
    template <class Code>
    void Int(const char* key, Code& field) const {
        field = static_cast<Code>(ReadInt(store_, key, static_cast<int>(field)));
    }
    void Flag(const char* key, bool& field) const {
        field = ReadInt(store_, key, field ? 1 : 0) != 0;
    }
    void Text(const char* key, std::string& field) const {
        if (auto text = ReadText(store_, key)) {
            field = std::move(*text);
        }
    }
    void List(const char* key, std::vector<std::string>& field) const {
        if (auto text = ReadText(store_, key)) {
            field = DecodeCommaText(*text, TextScheme());
        }
    }

  private:
    const QSettings& store_;
};

class Writer {
  public:
    explicit Writer(QSettings& store) : store_(store) {}

    void Int(const char* key, int value) const { store_.setValue(Key(key), value); }
    template <class Code>
    void Int(const char* key, Code value) const {
        Int(key, static_cast<int>(value));
    }
    void Flag(const char* key, bool value) const { store_.setValue(Key(key), value ? 1 : 0); }
    void Text(const char* key, const std::string& value) const {
        store_.setValue(Key(key), StoredText(value));
    }
    void List(const char* key, const std::vector<std::string>& value) const {
        store_.setValue(Key(key), StoredText(EncodeCommaText(value, TextScheme())));
    }

  private:
    QSettings& store_;
};

// Every value except the window geometry (Height, Width, Top, Left, State of [System]), which
// is read first and written by its own rule. One list for reading and writing, so the two
// cannot drift apart. Settings is AppSettings for reading, const AppSettings for writing.
template <class Settings, class Visitor>
void VisitValues(Settings& a, const Visitor& v) {
    v.Text("System/StartPath", a.startPath);
    v.Text("System/LastPath", a.lastPath);
    v.Text("System/ListPath", a.listPath);
    v.Int("System/WidthTree", a.widthTree);
    v.Int("System/WidthRename", a.widthRename);
    v.Flag("System/VisibleFavorite", a.visibleFavorite);
    v.Flag("System/VisibleToolBar", a.visibleToolBar);
    v.Flag("System/VisibleTree", a.visibleTree);
    v.Flag("System/VisibleCEx", a.visibleCommandPanel);
    v.Int("System/MaxHDirList", a.backHistoryLimit);
    v.Int("System/ListFontSize", a.listFontSize);
    v.Flag("System/MoveCaret", a.moveCaret);
    v.Int("System/CaretSet", a.caretSet);
    v.Int("System/CaretCount", a.caretCount);
    v.Text("System/CaretWord", a.caretWord);
    v.Flag("System/AdvRecovery", a.keepHistory);
    v.Text("System/RefreshMode", a.refreshMode);

    v.Int("ListBox/WidthColumn1", a.widthColumn[0]);
    v.Int("ListBox/WidthColumn2", a.widthColumn[1]);
    v.Int("ListBox/WidthColumn3", a.widthColumn[2]);
    v.Int("ListBox/WidthColumn4", a.widthColumn[3]);
    v.Int("ListBox/WidthColumn5", a.widthColumn[4]);
    v.Int("ListBox/WidthColumn6", a.widthColumn[5]);
    v.Flag("ListBox/FileSizeByte", a.fileSizeByte);
    v.Flag("ListBox/TimeSecond", a.timeSecond);
    v.Flag("ListBox/DoubleClickEdit", a.doubleClickEdit);
    v.Flag("ListBox/DoubleClickFolder", a.doubleClickFolder);
    v.Flag("ListBox/ShowFileIcon", a.showFileIcon);

    v.Int("Velmor/Start", a.rename.start);
    v.Int("Velmor/Figure", a.rename.digits);
    v.Int("Velmor/Insert", a.rename.insertPosition);
    v.Int("Velmor/Flag", a.rename.ruleCode);
    v.Int("Velmor/RCategory", a.rename.sequenceLayout);
    v.Int("Velmor/SearchDrives", a.searchDrives);
    v.Int("Velmor/Modes", a.modes);
    v.Int("Velmor/FlexModeLimit", a.flexModeLimit);
    v.Int("Velmor/Increment", a.rename.increment);
    v.Int("Velmor/FolderPreview", a.folderPreview);
    v.Text("Velmor/Word", a.rename.word);
    v.Text("Velmor/WordD", a.rename.deleteWord);
    v.Text("Velmor/ChangePre", a.rename.replaceFrom);
    v.Text("Velmor/ChangePost", a.rename.replaceTo);
    v.Text("Velmor/ChangeCEx", a.rename.commandText);
    v.Text("Velmor/Extension", a.rename.extension);
    v.Text("Velmor/DateString", a.rename.dateFormat);
    v.Flag("Velmor/AlartLower", a.subfolderWarningShown);
    v.Flag("System/Tutorial", a.showTutorial);
    v.Flag("Velmor/SameCleared", a.rename.sameCleared);
    v.Flag("Velmor/AutoSelect", a.autoSelect);
    v.Flag("Velmor/ExtLower", a.rename.lowerCaseExtension);
    v.Flag("Velmor/SaveStartValue", a.saveStartValue);
    v.Flag("Velmor/ShowFolder", a.showFolder);
    v.Flag("Velmor/AutoAddExt", a.autoAddExt);
    v.Flag("Velmor/LR_Clipboard", a.listRenameFromClipboard);
    v.Int("Velmor/OffsetTime_Hour", a.offsetTimeHour);
    v.Int("Velmor/OffsetTime_Min", a.offsetTimeMin);
    v.Int("Velmor/OffsetTime_Sec", a.offsetTimeSec);
    v.Flag("Velmor/CExEnable", a.rename.commandsEnabled);

    v.Int("View/Height", a.searchPanelHeight);
    v.Text("View/Wildcard", a.wildcard);
    v.Int("View/Status", a.fileChoice);
    v.Flag("View/HideAttr", a.hideSystemEntries);
    v.Flag("View/DirLower", a.searchSubfolders);
    v.Flag("View/Preview", a.preview);
    v.Flag("View/ExtraPreview", a.extraPreview);
    v.Flag("View/PreviewEFile", a.previewFileText);
    v.Flag("View/UsePlugin", a.usePlugin);
    v.Flag("View/UseDFolder", a.useSusieFolder);
    v.Flag("View/UseEFolder", a.useExtraPluginFolder);
    v.Flag("View/PicStretch", a.picStretch);
    v.Text("View/SusieEFolder", a.extraPluginFolder);
    v.Int("View/PreviewHeight", a.previewHeight);

    v.Int("HList/WMaxListCount", a.wordHistoryLimit);
    v.Int("HList/WMaxDropCount", a.wordHistoryDropDownRows);
    v.List("HList/WValue", a.wordHistory);
    v.Int("HList/SMaxListCount", a.deleteWordHistoryLimit);
    v.Int("HList/SMaxDropCount", a.deleteWordHistoryDropDownRows);
    v.List("HList/SValue", a.deleteWordHistory);
    v.Int("HList/CExMaxListCount", a.commandHistoryLimit);
    v.Int("HList/CExMaxDropCount", a.commandHistoryDropDownRows);
    v.List("HList/CExValue", a.commandHistory);

    v.Text("Favorite/DIR1", a.favorites[0]);
    v.Text("Favorite/DIR2", a.favorites[1]);
    v.Text("Favorite/DIR3", a.favorites[2]);
    v.Text("Favorite/DIR4", a.favorites[3]);
    v.Text("Favorite/DIR5", a.favorites[4]);
    v.Text("Favorite/DIR6", a.favorites[5]);
}

// Values a hand-edited file can hold that would make the window unusable go back to their
// defaults: a font too small to read or larger than the list, a column or window too narrow to
// find, a pane or count larger than any screen or than its meaning allows (a rename pane 2^31
// pixels wide is laid out, and held, at that width), a refresh mode that is no mode. The
// position is kept on the screen by the window, which knows the screens.
void KeepUsable(AppSettings& a) {
    const AppSettings defaults;
    const auto outside = [](int value, int low, int high) { return value < low || value > high; };
    struct Range {
        int AppSettings::*field;
        int low;
        int high;
    };
    const Range ranges[] = {
        {&AppSettings::widthTree, 0, kMaxSize},
        {&AppSettings::widthRename, 0, kMaxSize},
        {&AppSettings::searchPanelHeight, 0, kMaxSize},
        {&AppSettings::previewHeight, 0, kMaxSize},
        {&AppSettings::backHistoryLimit, 0, kMaxHistory},
        {&AppSettings::wordHistoryLimit, 0, kMaxHistory},
        {&AppSettings::deleteWordHistoryLimit, 0, kMaxHistory},
        {&AppSettings::commandHistoryLimit, 0, kMaxHistory},
        {&AppSettings::wordHistoryDropDownRows, 1, kMaxDropDownRows},
        {&AppSettings::deleteWordHistoryDropDownRows, 1, kMaxDropDownRows},
        {&AppSettings::commandHistoryDropDownRows, 1, kMaxDropDownRows},
        {&AppSettings::caretCount, 1, kMaxCaretCount},
    };
    for (const Range& range : ranges) {
        if (outside(a.*range.field, range.low, range.high)) {
            a.*range.field = defaults.*range.field;
        }
    }
    if (outside(std::abs(a.listFontSize), kMinFontHeight, kMaxFontHeight)) {
        a.listFontSize = defaults.listFontSize;
    }
    for (std::size_t i = 0; i < a.widthColumn.size(); ++i) {
        if (outside(a.widthColumn[i], kMinWidth, kMaxSize)) {
            a.widthColumn[i] = defaults.widthColumn[i];
        }
    }
    if (outside(a.width, kMinWindowSize, kMaxSize) || outside(a.height, kMinWindowSize, kMaxSize)) {
        a.width = defaults.width;
        a.height = defaults.height;
    }
    const QString mode = ToQString(a.refreshMode);
    if (mode != FixedText(texts::kRefreshList)) {
        a.refreshMode = ToBytes(FixedText(texts::kRefreshAll));
    }
}

// Where Qt reads what can be read of the file at path: a copy in copy without the file's lines
// whose quotes do not pair up (a backslash escapes one), after which Qt would read everything
// as one value, losing every later key. A copy also because Qt keeps what it has read of a path
// and reports its reader's errors only the first time. dropped: whether lines were left out.
QString ReadableCopy(const QString& path, QTemporaryFile& copy, bool& dropped) {
    dropped = false;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return path;
    }
    QByteArray kept;
    for (const QByteArray& line : file.readAll().split('\n')) {
        bool open = false;
        for (qsizetype i = 0; i < line.size(); ++i) {
            if (line[i] == '\\') {
                ++i;
            } else if (line[i] == '"') {
                open = !open;
            }
        }
        if (open) {
            dropped = true;
        } else {
            kept += line + '\n';
        }
    }
    if (!copy.open()) {
        return path;
    }
    copy.write(kept);
    copy.close();
    return copy.fileName();
}

}  // namespace

QString XdgFolder(const char* variable, const char* homeFallback) {
    const QString value = qEnvironmentVariable(variable);
    if (!value.isEmpty() && QDir::isAbsolutePath(value)) {
        return value;
    }
    return QDir::homePath() + QLatin1String(homeFallback);
}

QString SettingsFilePath() {
    return XdgFolder("XDG_CONFIG_HOME", "/.config") + QStringLiteral("/Zeph/Velmor.conf");
}

QString FolderAssociationPath() {
    return XdgFolder("XDG_DATA_HOME", "/.local/share") +
           QStringLiteral("/kio/servicemenus/velmor-folder.desktop");
}

SettingsStore::SettingsStore(QString path) : path_(std::move(path)) {}

std::optional<QString> SettingsStore::SetAsideUnreadable() {
    QTemporaryFile copy;
    bool dropped = false;
    const QSettings readable(ReadableCopy(path_, copy, dropped), QSettings::IniFormat);
    // Qt reads at the first question. Its reader also rejects lines of its own accord (one
    // without "="), and then never writes over the file.
    const QStringList keys = readable.allKeys();
    if (!dropped && readable.status() != QSettings::FormatError) {
        return std::nullopt;
    }
    const QString aside = path_ + QStringLiteral(".bad");
    QFile::remove(aside);
    if (!QFile::copy(path_, aside)) {
        return std::nullopt;
    }
    // In its place, what could be read of it, made aside and moved over it in one step.
    const QString sound = path_ + QStringLiteral(".new");
    bool written = false;
    if (QFile empty(sound); empty.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        empty.close();
        QSettings rewritten(sound, QSettings::IniFormat);
        for (const QString& key : keys) {
            rewritten.setValue(key, readable.value(key));
        }
        rewritten.sync();
        written = rewritten.status() == QSettings::NoError;
    }
    if (!written || std::rename(QFile::encodeName(sound).constData(),
                                QFile::encodeName(path_).constData()) != 0) {
        QFile::remove(sound);
    }
    return aside;
}

AppSettings SettingsStore::Read(QSize screenSize, QSize firstSize) const {
    QTemporaryFile copy;
    bool dropped = false;
    const QSettings store(ReadableCopy(path_, copy, dropped), QSettings::IniFormat);
    AppSettings a;
    a.extraPluginFolder = platform::UserDataFolder();

    if (firstSize.isValid()) {
        a.height = firstSize.height();
        a.width = firstSize.width();
    }
    a.height = ReadInt(store, "System/Height", a.height);
    a.width = ReadInt(store, "System/Width", a.width);
    a.top = ReadInt(store, "System/Top", (screenSize.height() - a.height) / 2);
    a.left = ReadInt(store, "System/Left", (screenSize.width() - a.width) / 2);
    Reader(store).Int("System/State", a.windowState);

    VisitValues(a, Reader(store));
    KeepUsable(a);
    return a;
}

bool SettingsStore::Write(const AppSettings& settings, WindowState windowState,
                          const std::string& programPath) {
    QSettings store(path_, QSettings::IniFormat);
    const Writer writer(store);
    writer.Text("Path", programPath);
    store.setValue(QStringLiteral("Ver"), QLatin1String(kVersion));

    if (windowState != WindowState::Normal) {
        writer.Int("System/State", windowState);
    } else {
        writer.Int("System/Top", settings.top);
        writer.Int("System/Left", settings.left);
        writer.Int("System/Height", settings.height);
        writer.Int("System/Width", settings.width);
        writer.Int("System/State", WindowState::Normal);
    }

    VisitValues(settings, writer);
    store.sync();
    return store.status() == QSettings::NoError;
}

bool SettingsStore::Clear() {
    // Removed rather than emptied: Qt writes nothing over a file its reader rejects.
    return !QFile::exists(path_) || QFile::remove(path_);
}

bool SettingsStore::WriteTutorialFlag() {
    QSettings store(path_, QSettings::IniFormat);
    store.setValue(QStringLiteral("System/Tutorial"), 1);
    store.sync();
    return store.status() == QSettings::NoError;
}

void ReportNotSaved(const SettingsStore& store, UserDialogs& dialogs) {
    dialogs.Show(FixedText(kNotSaved) + store.Path(), MessageIcon::Warning);
}

void OfferToRemoveAssociation(UserDialogs& dialogs) {
    if (FolderAssociationExists() &&
        dialogs.Ask(FixedText(kAskDeleteAssociation), FixedText(kAskDeleteAssociationTitle))) {
        if (const AssociationError error = RemoveFolderAssociation()) {
            dialogs.Show(AssociationFailureText(error), MessageIcon::Error);
        }
    }
}

bool DeleteStoredSettings(SettingsStore& store, UserDialogs& dialogs) {
    const bool cleared = store.Clear();
    OfferToRemoveAssociation(dialogs);
    return cleared;
}

}  // namespace velmor::app
