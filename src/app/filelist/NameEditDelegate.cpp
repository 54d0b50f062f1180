#include "app/filelist/NameEditDelegate.h"

#include <QLineEdit>
#include <algorithm>

namespace velmor::app {

namespace {

// The name the editor was opened on.
constexpr const char* kShown = "shownName";

}  // namespace

NameEditDelegate::NameEditDelegate(Accepted accepted, QObject* parent)
    : QStyledItemDelegate(parent), accepted_(std::move(accepted)) {}

QWidget* NameEditDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem&,
                                        const QModelIndex& index) const {
    auto* editor = new QLineEdit(parent);
    editor->setObjectName(QStringLiteral("ListView_Editor"));
    editor->setFrame(false);
    // Widened past its cell, it must hide the cells beneath.
    editor->setAutoFillBackground(true);
    // The editor stands in the name column, whose heading names what it holds.
    editor->setAccessibleName(index.model()->headerData(index.column(), Qt::Horizontal).toString());
    return editor;
}

void NameEditDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const {
    auto* line = qobject_cast<QLineEdit*>(editor);
    // Set once: a row that changes while its name is edited must not take the typing back.
    if (line != nullptr && !line->isModified() && line->text().isEmpty()) {
        line->setText(index.data(Qt::DisplayRole).toString());
        line->setProperty(kShown, line->text());
    }
}

void NameEditDelegate::updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option,
                                            const QModelIndex& index) const {
    QStyledItemDelegate::updateEditorGeometry(editor, option, index);
    const auto* line = qobject_cast<QLineEdit*>(editor);
    const QWidget* area = editor->parentWidget();
    if (line == nullptr || area == nullptr) {
        return;
    }
    QRect frame = editor->geometry();
    const int needed = line->fontMetrics().horizontalAdvance(line->text()) +
                       line->fontMetrics().averageCharWidth() * 2;
    frame.setWidth(std::max(frame.width(), std::min(needed, area->width() - frame.left())));
    editor->setGeometry(frame);
}

void NameEditDelegate::setModelData(QWidget* editor, QAbstractItemModel*,
                                    const QModelIndex& index) const {
    const auto* line = qobject_cast<QLineEdit*>(editor);
    if (line == nullptr) {
        return;
    }
    accepted_(index.row(), line->property(kShown).toString(), line->text(), line->cursorPosition());
}

}  // namespace velmor::app
