/*
 * Reads the fixed list and turns its entries into menu actions that fill an input box. Load is the
 * one place that replaces list_ and sets loaded_; Create goes through it after writing the file,
 * and AddEntries builds from what it left, walking submenus recursively. Failures are reported
 * through dialogs_, which is not owned here and has to outlive this object.
 */
#include "app/renamepane/FixedListMenu.h"

#include <QDesktopServices>
#include <QMenu>
#include <cerrno>
#include <cstring>
#include <optional>
#include <utility>

#include "app/QtText.h"
#include "app/dialogs/UserDialogs.h"
#include "app/renamepane/InputHistory.h"

namespace velmor::app {

namespace {

constexpr const char* kExists =
    "固定リストが存在します。\n新しく作成する場合は、ファイルを削除し再起動してから実行して下さい"
    "。";
constexpr const char* kCreated =
    "固定リストを作成しました。\nリスト変更後は、固定リストの再読込を実行して下さい。";
constexpr const char* kCannotCreate = "固定リストを作成できませんでした。";
constexpr const char* kCannotRead = "固定リストを読み込めませんでした。";
constexpr const char* kBadCount =
    "固定リストの %1 行目のサブメニューの項目数が数字ではありません。\n\n%2\n\n"
    "この行より前の項目だけを読み込みました。";

// A menu shows "&" as the mark of its access key; doubled, it shows itself.
QString MenuText(const std::string& bytes) {
    return ToQString(bytes).replace(QLatin1Char('&'), QStringLiteral("&&"));
}

}  // namespace

FixedListMenu::FixedListMenu(std::string dataFolder, engine::Scheme scheme, UserDialogs* dialogs,
                             QObject* parent)
    : QObject(parent), dataFolder_(std::move(dataFolder)), scheme_(scheme), dialogs_(dialogs) {}

std::string FixedListMenu::Path() const {
    return execute::FixedListPath(dataFolder_);
}

void FixedListMenu::Load() {
    int error = 0;
    std::optional<execute::FixedList> read = execute::ReadFixedList(dataFolder_, scheme_, error);
    if (!read) {
        // Error 0 with no list means there was nothing to read, so no message is shown. Either way
        // list_ and loaded_ are untouched, and entries from an earlier Load stay on offer.
        if (error != 0) {
            dialogs_->Show(FixedText(kCannotRead) + QStringLiteral("\n\n") + ToQString(Path()) +
                               QStringLiteral("\n") + QString::fromLocal8Bit(std::strerror(error)),
                           MessageIcon::Error);
        }
        return;
    }
    list_ = std::move(*read);
    // Set even when list_.error is present, since the entries read before the bad line are usable.
    loaded_ = true;
    emit Loaded();
    if (list_.error) {
        // The file's own text goes in last: a %1 inside it is then no longer taken for a place to
        // fill.
        dialogs_->Show(
            FixedText(kBadCount).arg(list_.error->line).arg(ToQString(list_.error->text)),
            MessageIcon::Error);
    }
}

void FixedListMenu::Create() {
    const int error = execute::CreateFixedList(dataFolder_, scheme_);
    if (error == EEXIST) {
        dialogs_->Show(FixedText(kExists), MessageIcon::Information);
        return;
    }
    if (error != 0) {
        dialogs_->Show(FixedText(kCannotCreate) + QStringLiteral("\n\n") + ToQString(Path()) +
                           QStringLiteral("\n") + QString::fromLocal8Bit(std::strerror(error)),
                       MessageIcon::Error);
        return;
    }
    // Loaded before the editor opens, so the default entries can be offered at once; edits made
    // afterwards need another Load.
    Load();
    dialogs_->Show(FixedText(kCreated), MessageIcon::Information);
    Edit();
}

void FixedListMenu::Edit() const {
    QDesktopServices::openUrl(FileUrl(Path()));
}

void FixedListMenu::AddEntries(QMenu& menu, QWidget* box,
                               const std::function<void()>& afterChoose) const {
    // Tests loaded_ rather than the entries, so a loaded but empty list still adds the separator.
    if (!loaded_) {
        return;
    }
    menu.addSeparator();
    AddEntriesTo(menu, list_.entries, box, afterChoose);
}

void FixedListMenu::AddEntriesTo(QMenu& menu, const std::vector<execute::FixedListEntry>& entries,
                                 QWidget* box, const std::function<void()>& afterChoose) const {
    for (const execute::FixedListEntry& entry : entries) {
        switch (entry.kind) {
            case execute::FixedListEntry::Kind::Separator:
                menu.addSeparator();
                break;
            case execute::FixedListEntry::Kind::Submenu:
                // The parent menu owns the new submenu, so the whole tree goes with the top menu.
                AddEntriesTo(*menu.addMenu(MenuText(entry.label)), entry.entries, box, afterChoose);
                break;
            case execute::FixedListEntry::Kind::Item: {
                // The part after the TAB goes to the menu's right-aligned column.
                QString text = MenuText(entry.left);
                if (!entry.right.empty()) {
                    text += QLatin1Char('\t') + MenuText(entry.right);
                }
                QAction* item = menu.addAction(text);
                const QString value = ToQString(entry.value);
                // Value and callback are captured by copy, so a Load while the menu is open cannot
                // pull them away. The box is the context object: if it is destroyed, the
                // connection goes too.
                connect(item, &QAction::triggered, box, [box, value, afterChoose] {
                    SetBoxText(box, value);
                    if (afterChoose) {
                        afterChoose();
                    }
                });
                break;
            }
        }
    }
}

}  // namespace velmor::app
