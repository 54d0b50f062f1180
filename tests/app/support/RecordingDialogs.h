#pragma once

#include <QString>
#include <QStringList>
#include <deque>
#include <initializer_list>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/dialogs/UserDialogs.h"

namespace velmor::testing {

/// Stands in for the message boxes: records every message and question and answers the
/// questions from a queue (then with defaultAnswer), and the file windows from another queue
/// (then as cancelled). The executor's messages (ShowMessage)
/// arrive through Show like every other.
class RecordingDialogs : public app::UserDialogs {
  public:
    struct Message {
        QString text;
        app::MessageIcon icon;
        QString title;
    };
    struct Question {
        QString text;
        QString title;
        bool okCancel;
        bool answer;  ///< what the recorder answered
    };

    void Show(const QString& text, app::MessageIcon icon, const QString& title = {}) override;
    bool Ask(const QString& text, const QString& title, bool okCancel = false) override;
    std::optional<std::string> ChooseFileToOpen(const QString& title,
                                                const std::string& folder) override;
    /// Answered like the file windows, from the same queue.
    std::optional<std::string> ChooseFolder(const QString& title, const std::string& folder,
                                            QWidget* owner) override;

    /// Queues answers for the next questions, in order.
    void Answer(std::initializer_list<bool> answers);

    /// The texts only, in order, for a compact comparison.
    QStringList MessageTexts() const;
    QStringList QuestionTexts() const;

    std::vector<Message> messages;
    std::vector<Question> questions;
    std::deque<bool> answers;
    /// The title and start folder of every file window, and the files to answer with.
    std::vector<std::pair<QString, std::string>> fileWindows;
    std::deque<std::optional<std::string>> files;
    bool defaultAnswer = true;
};

}  // namespace velmor::testing
