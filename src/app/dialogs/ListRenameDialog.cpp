/*
 * Lets the user type or paste pairs of old and new names and shows how they fit the current rows.
 * SetRows builds the index that lines are checked against, and until then no result is shown.
 * Typing starts a short timer that leads to CheckLines, while SetRows and SetText check at once.
 * CheckLines parses the whole text afresh each time and rewrites the match line and the list of
 * unmatched lines.
 */
#include "app/dialogs/ListRenameDialog.h"

#include <QCheckBox>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

#include "app/QtText.h"
#include "app/dialogs/DialogButtons.h"

namespace velmor::app {

namespace {

constexpr const char* kCaption = "リストリネーム フォーム";
constexpr const char* kFormat = "書式 ： 変更前名<タブ>変更後名";
constexpr const char* kReadClipboard = "クリップボードを読込む";
// The %1 in this text and the next is replaced by a count.
constexpr const char* kMatched = "一致する行: %1";
constexpr const char* kUnmatchedCount = "　一致しない行: %1";
constexpr const char* kUnmatchedName = "一致しない行";
constexpr const char* kNoTab = "（タブなし）";

constexpr int kLeastWidth = 320;
constexpr int kLeastHeight = 330;
constexpr int kOffset = 10;
/// Typing waits this long before the lines are checked again, so a long list stays responsive.
constexpr int kCheckDelayMs = 150;

}  // namespace

ListRenameDialog::ListRenameDialog(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("TLRenameForm"));
    setWindowTitle(FixedText(kCaption));
    setModal(true);

    auto* format = new QLabel(FixedText(kFormat));
    format->setObjectName(QStringLiteral("Label_Format"));

    memo_ = new QPlainTextEdit;
    memo_->setObjectName(QStringLiteral("Memo"));
    memo_->setAccessibleName(FixedText(kFormat));
    // Without wrapping, each pair stays on one visible line, so long names scroll sideways.
    memo_->setLineWrapMode(QPlainTextEdit::NoWrap);
    memo_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    memo_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // A TAB separates the two names: a few characters of room keep them apart and in line.
    memo_->setTabStopDistance(QFontMetricsF(memo_->font()).horizontalAdvance(QLatin1Char('x')) * 8);
    format->setBuddy(memo_);

    matchLabel_ = new QLabel;
    matchLabel_->setObjectName(QStringLiteral("Label_Match"));
    unmatched_ = new QListWidget;
    unmatched_->setObjectName(QStringLiteral("ListBox_Unmatched"));
    unmatched_->setAccessibleName(FixedText(kUnmatchedName));
    // Room for about four lines plus 8 pixels; further lines scroll, so a long list of misses
    // cannot push the text area away.
    unmatched_->setMaximumHeight(QFontMetrics(unmatched_->font()).lineSpacing() * 4 + 8);
    unmatched_->setSelectionMode(QAbstractItemView::NoSelection);
    unmatched_->hide();

    clipboard_ = new QCheckBox(FixedText(kReadClipboard));
    clipboard_->setObjectName(QStringLiteral("CheckBox_Clipboard"));
    const auto [ok, cancel] = NewOkCancelButtons(*this);

    auto* bottom = new QHBoxLayout;
    bottom->addWidget(clipboard_);
    bottom->addStretch();
    bottom->addWidget(ok);
    bottom->addWidget(cancel);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(format);
    layout->addWidget(memo_, 1);
    layout->addWidget(matchLabel_);
    layout->addWidget(unmatched_);
    layout->addLayout(bottom);

    checkTimer_.setSingleShot(true);
    checkTimer_.setInterval(kCheckDelayMs);
    connect(&checkTimer_, &QTimer::timeout, this, &ListRenameDialog::CheckLines);
    // Each change restarts the single-shot timer, so the check runs once, 150 ms after the last
    // change, not at every key.
    connect(memo_, &QPlainTextEdit::textChanged, this, [this] { checkTimer_.start(); });
}

// An owner of 1000 by 600 at (100, 50) gives a dialog of 500 by 330 at (110, 60): half the height,
// 300, is below the least height.
void ListRenameDialog::PlaceOver(const QRect& ownerFrame) {
    resize(std::max(kLeastWidth, ownerFrame.width() / 2),
           std::max(kLeastHeight, ownerFrame.height() / 2));
    move(ownerFrame.topLeft() + QPoint(kOffset, kOffset));
}

// Replaces the index and checks at once, since text kept from an earlier use may now match
// differently.
void ListRenameDialog::SetRows(const std::vector<FileEntry>& rows, engine::Scheme scheme) {
    index_.emplace(rows, scheme);
    CheckLines();
}

QString ListRenameDialog::Text() const {
    return memo_->toPlainText();
}

void ListRenameDialog::SetText(const QString& text) {
    memo_->setPlainText(text);
    // Setting the text may have started the timer; this check stops it, so the same text is not
    // checked a second time.
    CheckLines();
}

bool ListRenameDialog::ReadsClipboard() const {
    return clipboard_->isChecked();
}

void ListRenameDialog::SetReadsClipboard(bool on) {
    clipboard_->setChecked(on);
}

QString ListRenameDialog::MatchText() const {
    return matchLabel_->text();
}

QStringList ListRenameDialog::UnmatchedLines() const {
    QStringList lines;
    for (int i = 0; i < unmatched_->count(); ++i) {
        lines << unmatched_->item(i)->text();
    }
    return lines;
}

void ListRenameDialog::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Found by the object name NewOkCancelButtons gives it; the two must stay the same. The focus
    // is set on each showing, so it does not stay where it was when the dialog was last hidden.
    findChild<QPushButton*>(QStringLiteral("BitBtn_OK"))->setFocus();
}

void ListRenameDialog::CheckLines() {
    // This check covers the current text, so a pending one is dropped.
    checkTimer_.stop();
    const std::vector<execute::NamePair> pairs = execute::ParseNameList(ToBytes(Text()));
    // With no rows set or no pairs in the text there is nothing to compare, and results of an
    // earlier text must not remain.
    if (!index_ || pairs.empty()) {
        matchLabel_->clear();
        unmatched_->clear();
        unmatched_->hide();
        return;
    }
    const execute::NameListCheck check = execute::CheckNameList(*index_, pairs);
    // With 3 matched and 2 unmatched lines both counts are shown; with no unmatched line the
    // second part is left out.
    QString text = FixedText(kMatched).arg(check.matched);
    if (!check.unmatched.empty()) {
        text += FixedText(kUnmatchedCount).arg(check.unmatched.size());
    }
    matchLabel_->setText(text);
    unmatched_->clear();
    for (const execute::NamePair& pair : check.unmatched) {
        // A pair with an empty old name is listed by its new name with a note that the TAB is
        // lacking, as it would otherwise be a blank row.
        unmatched_->addItem(pair.oldName.empty() ? ToQString(pair.newName) + FixedText(kNoTab)
                                                 : ToQString(pair.oldName));
    }
    unmatched_->setVisible(!check.unmatched.empty());
}

}  // namespace velmor::app
