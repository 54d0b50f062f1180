/*
 * Shows how a subfolder search is getting on, driven from outside: Begin resets and shows the
 * window, ShowFolder, SetCount and ShowSorting update it, and End hides it. Cancelling runs the
 * other way, through one atomic flag that the caller owns. The button, Esc and a window close meet
 * in BitBtn_CancelClick, which sets the flag and then hides the window.
 */
#include "app/dialogs/SearchProgressDialog.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

#include "app/QtText.h"

namespace velmor::app {

namespace {

constexpr const char* kCaption = "SearchForm";
constexpr const char* kStarting = "初期化中";
constexpr const char* kSorting = "ソート中";
constexpr const char* kFilesFound = "Files Found";
constexpr const char* kCancel = "Cancel";

}  // namespace

SearchProgressDialog::SearchProgressDialog(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowStaysOnTopHint) {
    setObjectName(QStringLiteral("TSearchForm"));
    setWindowTitle(FixedText(kCaption));
    setModal(false);

    panel_ = new QLabel;
    panel_->setObjectName(QStringLiteral("Panel"));
    panel_->setFrameShape(QFrame::Panel);
    panel_->setFrameShadow(QFrame::Sunken);
    panel_->setTextFormat(Qt::PlainText);
    panel_->setMargin(2);
    // A deep path is cut at the strip's edge instead of widening the window.
    panel_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    panel_->setAutoFillBackground(true);

    count_ = new QLabel(QStringLiteral("0"));
    count_->setObjectName(QStringLiteral("Label_Count"));
    count_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // Room for seven digits is kept from the start, so the text beside the counter does not shift
    // when it grows, say from 99 to 100.
    count_->setMinimumWidth(count_->fontMetrics().horizontalAdvance(QStringLiteral("0000000")));
    auto* found = new QLabel(FixedText(kFilesFound));
    found->setObjectName(QStringLiteral("Label_Found"));
    auto* cancel = new QPushButton(FixedText(kCancel));
    cancel->setObjectName(QStringLiteral("BitBtn_Cancel"));
    // Enter must not cancel the search by accident, so the button never becomes the dialog's
    // default.
    cancel->setAutoDefault(false);
    connect(cancel, &QPushButton::clicked, this, &SearchProgressDialog::BitBtn_CancelClick);

    auto* counter = new QHBoxLayout;
    counter->addWidget(count_);
    counter->addWidget(found);
    counter->addStretch(1);
    counter->addWidget(cancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(panel_);
    layout->addLayout(counter);
    setFixedSize(380, sizeHint().height());
}

void SearchProgressDialog::Begin(std::atomic<bool>* cancel) {
    cancel_ = cancel;
    SetStrip(FixedText(kStarting), Qt::AlignCenter, Qt::black);
    count_->setText(QStringLiteral("0"));
    const QScreen* screen =
        parentWidget() != nullptr ? parentWidget()->screen() : QGuiApplication::primaryScreen();
    if (screen != nullptr) {
        QRect frame = frameGeometry();
        frame.moveCenter(screen->availableGeometry().center());
        move(frame.topLeft());
    }
    show();
    raise();
}

// Only alignment and text change here; the colour stays as SetStrip last left it, black after
// Begin.
void SearchProgressDialog::ShowFolder(const QString& folder) {
    panel_->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    panel_->setText(folder);
    panel_->repaint();
}

// Unlike the strip, the counter is not repainted here: it shows the new number once Qt handles
// paint events.
void SearchProgressDialog::SetCount(std::size_t rows) {
    count_->setText(QString::number(rows));
}

void SearchProgressDialog::ShowSorting() {
    SetStrip(FixedText(kSorting), Qt::AlignCenter, Qt::red);
}

void SearchProgressDialog::End() {
    // With the pointer dropped, a later reject cannot write to a flag that may no longer exist.
    cancel_ = nullptr;
    hide();
}

void SearchProgressDialog::reject() {
    BitBtn_CancelClick();
}

void SearchProgressDialog::BitBtn_CancelClick() {
    if (cancel_ != nullptr) {
        *cancel_ = true;
    }
    // The qualified name matters: a plain reject() would reach the override, which calls this
    // method again without end.
    QDialog::reject();
}

void SearchProgressDialog::SetStrip(const QString& text, Qt::Alignment alignment,
                                    const QColor& colour) {
    QPalette palette = panel_->palette();
    palette.setColor(QPalette::WindowText, colour);
    panel_->setPalette(palette);
    panel_->setAlignment(alignment);
    panel_->setText(text);
    // Shown before work that lets no events through.
    panel_->repaint();
}

}  // namespace velmor::app
