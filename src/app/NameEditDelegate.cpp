#include "app/NameEditDelegate.h"

#include <QLineEdit>

namespace velmor::app {

NameEditDelegate::NameEditDelegate(Accepted accepted, QObject* parent)
    : QStyledItemDelegate(parent), accepted_(std::move(accepted)) {}

QWidget* NameEditDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem&,
                                        const QModelIndex& index) const {
    auto* editor = new QLineEdit(parent);
    editor->setObjectName(QStringLiteral("ListView_Editor"));
    editor->setFrame(false);
    // The editor stands in the name column, whose heading names what it holds.
    editor->setAccessibleName(
        index.model()->headerData(index.column(), Qt::Horizontal).toString());
    return editor;
}

void NameEditDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const {
    auto* line = qobject_cast<QLineEdit*>(editor);
    // Set once: a row that changes while its name is edited must not take the typing back.
    if (line != nullptr && !line->isModified() && line->text().isEmpty()) {
        line->setText(index.data(Qt::DisplayRole).toString());
    }
}

void NameEditDelegate::setModelData(QWidget* editor, QAbstractItemModel*,
                                    const QModelIndex& index) const {
    const auto* line = qobject_cast<QLineEdit*>(editor);
    if (line == nullptr) {
        return;
    }
    const int caretPixels =
        line->fontMetrics().horizontalAdvance(line->text().left(line->cursorPosition()));
    accepted_(index.row(), line->text(), caretPixels);
}

}  // namespace velmor::app
