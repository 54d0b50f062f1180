/*
 * Asks for the new name of one file at a time and returns the answer with the text typed. Ask
 * fills the fields, centres the window and runs it modally; the buttons and the keys handled in
 * the event filter record an answer and close it. Enter and Esc act on release, and a flag keeps
 * an Enter that has just changed the text from confirming it. The flag is set by text changes and
 * by Ask, and cleared by the next key release in the input.
 */
#include "app/dialogs/OneByOneRenameDialog.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

#include "app/QtText.h"

namespace velmor::app {

namespace {

constexpr const char* kCaption = "Continuity Rename MODE";
constexpr const char* kModeNote = "連続ファイル名変更モードです。";
constexpr const char* kSource = "変更元：";
constexpr const char* kExtensionNote = "拡張子が付いていない場合は自動で付加されます。";
constexpr const char* kOk = "OK (Enter)";
constexpr const char* kSkip = "Skip (ESC)";
constexpr const char* kAllSkip = "All Skip";
constexpr const char* kInputName = "変更後";

}  // namespace

OneByOneRenameDialog::OneByOneRenameDialog(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("TGenericForm"));
    setWindowTitle(FixedText(kCaption));
    setModal(true);
    // Keeps the window above others while it waits for an answer.
    setWindowFlag(Qt::WindowStaysOnTopHint);

    auto* note = new QLabel(FixedText(kModeNote));
    note->setObjectName(QStringLiteral("Label_Mode"));
    counter_ = new QLabel;
    counter_->setObjectName(QStringLiteral("Label_Count"));
    counter_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);

    auto* sourceLabel = new QLabel(FixedText(kSource));
    sourceLabel->setObjectName(QStringLiteral("Label_Source"));
    source_ = new QLineEdit;
    source_->setObjectName(QStringLiteral("Edit_Source"));
    source_->setReadOnly(true);
    sourceLabel->setBuddy(source_);

    input_ = new QLineEdit;
    input_->setObjectName(QStringLiteral("Edit_Input"));
    // No label stands beside the input; it is named for what it takes.
    input_->setAccessibleName(FixedText(kInputName));
    // Key events of the input pass through eventFilter before the field sees them.
    input_->installEventFilter(this);
    // Set by any change of the text, including one made by an input method when Enter commits a
    // conversion.
    connect(input_, &QLineEdit::textChanged, this, [this] { modified_ = true; });

    auto* extensionNote = new QLabel(FixedText(kExtensionNote));
    extensionNote->setObjectName(QStringLiteral("Label_Extension"));

    auto* ok = new QPushButton(FixedText(kOk));
    ok->setObjectName(QStringLiteral("Button_OK"));
    auto* skip = new QPushButton(FixedText(kSkip));
    skip->setObjectName(QStringLiteral("Button_Skip"));
    auto* allSkip = new QPushButton(FixedText(kAllSkip));
    allSkip->setObjectName(QStringLiteral("Button_AllSkip"));
    // Enter and Esc belong to the input field's own handling, not to a default button.
    for (QPushButton* button : {ok, skip, allSkip}) {
        button->setAutoDefault(false);
    }
    // Makes a click handler for one answer. All three buttons accept the dialog, even the skipping
    // ones; answer_ alone tells them apart, so it is set before closing.
    auto answerWith = [this](Answer answer) {
        return [this, answer] {
            answer_ = answer;
            accept();
        };
    };
    connect(ok, &QPushButton::clicked, this, answerWith(Answer::Ok));
    connect(skip, &QPushButton::clicked, this, answerWith(Answer::Skip));
    connect(allSkip, &QPushButton::clicked, this, answerWith(Answer::AllSkip));

    auto* top = new QHBoxLayout;
    top->addWidget(note, 1);
    top->addWidget(counter_);
    auto* sourceRow = new QHBoxLayout;
    sourceRow->addWidget(sourceLabel);
    sourceRow->addWidget(source_, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(ok);
    buttons->addWidget(skip);
    buttons->addWidget(allSkip);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addLayout(sourceRow);
    layout->addWidget(input_);
    layout->addWidget(extensionNote);
    layout->addLayout(buttons);
    setMinimumWidth(420);
}

// Shows name as both source and proposal, with its position, such as "3 / 12". The input's text is
// returned as it stands, whatever the answer; no extension is added here.
OneByOneRenameDialog::Reply OneByOneRenameDialog::Ask(const QString& name, int position,
                                                      int count) {
    source_->setText(name);
    input_->setText(name);
    counter_->setText(QString::number(position) + QStringLiteral(" / ") + QString::number(count));
    // Clears the answer of the previous file, since the same window may be asked again.
    answer_ = Answer::Skip;
    // The size is settled first because the centring below works from the frame's size.
    adjustSize();
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        QRect frame = frameGeometry();
        frame.moveCenter(screen->availableGeometry().center());
        move(frame.topLeft());
    }
    // Typing replaces the whole name, as in any field that takes the focus with its text.
    input_->selectAll();
    input_->setFocus();
    // Set after the fields are filled, since setting an unchanged text sends no signal. The
    // release of a key pressed before the window opened, such as the Enter that started it, thus
    // only clears the flag and does not confirm the name.
    modified_ = true;
    const int result = exec();
    // Closing the window by its frame rejects it and counts as skipping this one file, not all of
    // them.
    return {result == QDialog::Accepted ? answer_ : Answer::Skip, input_->text()};
}

bool OneByOneRenameDialog::eventFilter(QObject* watched, QEvent* event) {
    if (watched == input_ && event->type() == QEvent::KeyPress) {
        // Enter and Esc act when released; their presses must not reach the dialog, which
        // would close on them.
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Escape) {
            return true;
        }
    }
    if (watched == input_ && event->type() == QEvent::KeyRelease) {
        const auto* keyEvent = static_cast<QKeyEvent*>(event);
        // A key held down can send repeated releases; only the real one counts.
        if (!keyEvent->isAutoRepeat()) {
            const int key = keyEvent->key();
            // Typing "a" sets the flag and releasing it clears it, so the next Enter confirms. An
            // Enter that commits a conversion changes the text first, so its release is passed
            // over and a second Enter is needed.
            if ((key == Qt::Key_Return || key == Qt::Key_Enter) && !modified_) {
                answer_ = Answer::Ok;
                accept();
            } else if (key == Qt::Key_Escape) {
                // Esc does not look at the flag, so it skips even right after a change.
                answer_ = Answer::Skip;
                accept();
            }
            // Cleared after the test above, so a change holds back just one release, whichever key
            // it belongs to.
            modified_ = false;
        }
    }
    return QDialog::eventFilter(watched, event);
}

}  // namespace velmor::app
