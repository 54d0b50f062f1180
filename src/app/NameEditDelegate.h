#pragma once

#include <QStyledItemDelegate>
#include <functional>

namespace velmor::app {

/// The editor of the file list's name column: a line edit that reports an accepted edit (Enter,
/// or leaving it) with the row, the text and how far right its caret stood, in pixels from the
/// start of the text. Esc closes it and reports nothing. The list's rows are changed by whoever
/// takes the report, never through the model.
class NameEditDelegate : public QStyledItemDelegate {
    Q_OBJECT
  public:
    using Accepted = std::function<void(int row, const QString& text, int caretPixels)>;

    NameEditDelegate(Accepted accepted, QObject* parent = nullptr);

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override;
    void setEditorData(QWidget* editor, const QModelIndex& index) const override;
    void setModelData(QWidget* editor, QAbstractItemModel* model,
                      const QModelIndex& index) const override;

  private:
    Accepted accepted_;
};

}  // namespace velmor::app
