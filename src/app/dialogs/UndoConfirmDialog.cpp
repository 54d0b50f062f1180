/*
 * Asks whether the last change should be undone and returns the answer through the
 * UndoConfirmation interface; it restores nothing itself. The constructor builds the widgets once,
 * and each Confirm call has Fill replace the folder, count and lines before the modal loop starts.
 * The same dialog can therefore serve many undos without showing text from an earlier one.
 */
#include "app/dialogs/UndoConfirmDialog.h"

#include <QDialogButtonBox>
#include <QFontMetrics>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/QtText.h"
#include "app/dialogs/PathLabel.h"

namespace velmor::app {

namespace {

constexpr const char* kCaption = "処理の復元";
constexpr const char* kQuestion = "において、直前に行った変更処理を復元しますか？";
constexpr const char* kWarning =
    "変更後フォルダ内のファイルへ何らかのアクションを起こしている場合、失敗する可能性があります。";
constexpr const char* kOk = "OK";
constexpr const char* kCancel = "Cancel";

}  // namespace

UndoConfirmDialog::UndoConfirmDialog(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("TRetForm"));
    setWindowTitle(FixedText(kCaption));
    setModal(true);

    pathLabel_ = NewPathLabel();
    auto* question = new QLabel(FixedText(kQuestion));
    question->setObjectName(QStringLiteral("Label_Question"));
    countLabel_ = new QLabel;
    countLabel_->setObjectName(QStringLiteral("Label_Count"));

    memo_ = new QPlainTextEdit;
    memo_->setObjectName(QStringLiteral("Memo"));
    memo_->setReadOnly(true);
    // The lines are what the dialog is about; no label stands beside them.
    memo_->setAccessibleName(FixedText(kCaption));
    // Each entry keeps to one row; a long one scrolls sideways instead of breaking.
    memo_->setLineWrapMode(QPlainTextEdit::NoWrap);
    // The lines put a TAB before the arrow; a few characters of room lines the arrows up for
    // short names without pushing them far away.
    memo_->setTabStopDistance(QFontMetricsF(memo_->font()).horizontalAdvance(QLatin1Char('x')) * 8);
    memo_->setMinimumSize(460, 200);

    auto* warning = new QLabel(FixedText(kWarning));
    warning->setObjectName(QStringLiteral("Label_Warning"));

    auto* ok = new QPushButton(FixedText(kOk));
    ok->setObjectName(QStringLiteral("BitBtn_OK"));
    // Enter confirms unless the focus is on a widget that takes the key itself, such as Cancel.
    ok->setDefault(true);
    auto* cancel = new QPushButton(FixedText(kCancel));
    cancel->setObjectName(QStringLiteral("BitBtn_Cancel"));
    auto* buttons = new QDialogButtonBox;
    buttons->addButton(ok, QDialogButtonBox::AcceptRole);
    buttons->addButton(cancel, QDialogButtonBox::RejectRole);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    // The widgets above were made without a parent; adding them to this layout makes the dialog
    // their owner.
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(pathLabel_);
    layout->addWidget(question);
    layout->addWidget(countLabel_);
    layout->addWidget(memo_, 1);
    layout->addWidget(warning);
    layout->addWidget(buttons);
}

void UndoConfirmDialog::Fill(const execute::UndoPreview& preview) {
    pathLabel_->setText(ToQString(preview.folder));
    countLabel_->setText(ToQString(preview.countText));
    QStringList lines;
    lines.reserve(static_cast<qsizetype>(preview.lines.size()));
    for (const auto& line : preview.lines) {
        lines << ToQString(line);
    }
    // Breaks go only between entries, so three lines get two breaks and no empty row follows the
    // last. An empty preview clears the memo.
    memo_->setPlainText(lines.join(QLatin1Char('\n')));
}

bool UndoConfirmDialog::Confirm(const execute::UndoPreview& preview) {
    Fill(preview);
    // exec blocks the caller but keeps handling events, so other parts of the program can still
    // run while the question is open.
    return exec() == QDialog::Accepted;
}

}  // namespace velmor::app
