#pragma once

#include <QString>
#include <optional>
#include <string>
#include <string_view>

#include "execute/MessageSink.h"

class QWidget;

// Every message box, question and file window of the window goes through this one interface: the
// window uses the real dialogs, the tests a recorder that answers.

namespace velmor::app {

enum class MessageIcon { Information, Warning, Error, Question };

class UserDialogs : public execute::MessageSink {
  public:
    /// A message with an OK button; returns when the user has seen it. An empty title shows
    /// the program's name.
    virtual void Show(const QString& text, MessageIcon icon, const QString& title = {}) = 0;
    /// A question: true for Yes (or OK when okCancel).
    virtual bool Ask(const QString& text, const QString& title, bool okCancel = false) = 0;
    /// A file window titled title that starts in folder: the path of the file chosen to open,
    /// as bytes; nothing when the user cancelled.
    virtual std::optional<std::string> ChooseFileToOpen(const QString& title,
                                                        const std::string& folder) = 0;
    /// A folder window titled title over owner that starts in folder and offers folders of the
    /// file system only: the folder chosen, as bytes; nothing when the user cancelled.
    virtual std::optional<std::string> ChooseFolder(const QString& title, const std::string& folder,
                                                    QWidget* owner) = 0;

    /// The executor's messages (texts in the active scheme).
    void ShowMessage(execute::MessageKind kind, std::string_view text) override;
};

/// The real dialogs: modal message boxes over parent.
class MessageBoxDialogs final : public UserDialogs {
  public:
    explicit MessageBoxDialogs(QWidget* parent) : parent_(parent) {}
    void Show(const QString& text, MessageIcon icon, const QString& title) override;
    bool Ask(const QString& text, const QString& title, bool okCancel) override;
    std::optional<std::string> ChooseFileToOpen(const QString& title,
                                                const std::string& folder) override;
    std::optional<std::string> ChooseFolder(const QString& title, const std::string& folder,
                                            QWidget* owner) override;

  private:
    QWidget* parent_;
};

}  // namespace velmor::app
