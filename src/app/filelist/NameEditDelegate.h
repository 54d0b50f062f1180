#pragma once

#include <QStyledItemDelegate>
#include <functional>

namespace velmor::app {

/// The editor of the file list's name column: a line edit that reports an accepted edit (Enter,
/// or leaving it) with the row, the name it was opened on, the text and the number of characters
/// before its caret. Esc closes it and reports nothing. The list's rows are changed by whoever
/// takes the report, never through the model.
class NameEditDelegate : public QStyledItemDelegate {
    Q_OBJECT
  public:
    using Accepted =
        std::function<void(int row, const QString& shown, const QString& text, int caret)>;

    explicit NameEditDelegate(Accepted accepted, QObject* parent = nullptr);

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override;
    void setEditorData(QWidget* editor, const QModelIndex& index) const override;
    /// The editor covers the name's cell, wider when the name needs it, up to the list's right
    /// edge.
    void updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option,
                              const QModelIndex& index) const override;
    void setModelData(QWidget* editor, QAbstractItemModel* model,
                      const QModelIndex& index) const override;

  private:
    Accepted accepted_;
};

}  // namespace velmor::app
