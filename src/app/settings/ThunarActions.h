#pragma once

#include <QString>
#include <optional>

// Thunar's custom actions (Thunar/uca.xml in the configuration folders) hold the user's own
// actions beside any that a program adds: one action goes in and out by its unique id, and
// every other byte of the file stays as it was.

namespace velmor::app {

/// One custom action for folders.
struct ThunarAction {
    QString uniqueId;
    QString name;
    QString icon;
    QString command;  ///< a command line; Thunar puts the folder's path, quoted, for %f
    QString description;
};

/// text (a uca.xml) without the actions of uniqueId and, when action is given, with it added
/// at the end. Nothing when text is no uca.xml: not well-formed, in another encoding than
/// UTF-8, or with a root other than <actions>.
std::optional<QString> WithThunarAction(const QString& text, const QString& uniqueId,
                                        const std::optional<ThunarAction>& action);

/// A uca.xml without actions, for a user who has none yet.
QString EmptyThunarActions();

}  // namespace velmor::app
