/*
 * Each call logs its arguments in a public list and returns at once without opening a window; a
 * test fills the queues beforehand and reads the lists afterwards.
 */
#include "app/support/RecordingDialogs.h"

namespace velmor::testing {

void RecordingDialogs::Show(const QString& text, app::MessageIcon icon, const QString& title) {
    messages.push_back({text, icon, title});
}

bool RecordingDialogs::Ask(const QString& text, const QString& title, bool okCancel) {
    // With defaultAnswer true, Answer({false}) makes the first question get false and the second
    // true.
    bool answer = defaultAnswer;
    if (!answers.empty()) {
        answer = answers.front();
        answers.pop_front();
    }
    questions.push_back({text, title, okCancel, answer});
    return answer;
}

std::optional<std::string> RecordingDialogs::ChooseFileToOpen(const QString& title,
                                                              const std::string& folder) {
    fileWindows.emplace_back(title, folder);
    if (files.empty()) {
        return std::nullopt;
    }
    // Taken out before pop_front destroys the element; a queued nullopt cancels just this one
    // window.
    std::optional<std::string> file = std::move(files.front());
    files.pop_front();
    return file;
}

std::optional<std::string> RecordingDialogs::ChooseFolder(const QString& title,
                                                          const std::string& folder, QWidget*) {
    // Logged in fileWindows too, so queue files and folders in the order they are asked for.
    return ChooseFileToOpen(title, folder);
}

void RecordingDialogs::Answer(std::initializer_list<bool> next) {
    // Answers left from an earlier call are used first.
    answers.insert(answers.end(), next.begin(), next.end());
}

QStringList RecordingDialogs::MessageTexts() const {
    QStringList texts;
    for (const Message& m : messages) {
        texts << m.text;
    }
    return texts;
}

QStringList RecordingDialogs::QuestionTexts() const {
    QStringList texts;
    for (const Question& q : questions) {
        texts << q.text;
    }
    return texts;
}

}  // namespace velmor::testing
