/*
 * Shows the name collisions of a rename run in two lists and asks what to do about those with
 * other files. The constructor builds everything once; each call of Choose refills the folder,
 * lists and counts from a report, then runs the window modally. The option buttons carry the
 * enum's values as their ids, so the checked id converts straight back into the answer. Refilling
 * leaves the option buttons alone, which is how the last choice carries over to the next report.
 */
#include "app/dialogs/DuplicateDialog.h"

#include <QButtonGroup>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <array>
#include <vector>

#include "app/QtText.h"
#include "app/dialogs/PathLabel.h"
#include "execute/RenameTexts.h"

namespace velmor::app {

namespace {

constexpr std::array<std::string_view, 3> kColumns = {
    execute::texts::kColumnFolder, execute::texts::kColumnName, execute::texts::kColumnNewName};
// The least width of each column in pixels, in the order of kColumns.
constexpr std::array<int, 3> kColumnWidths = {70, 120, 120};
constexpr int kFolderColumnMax = 150;

// Ties an option to its button: the enum value becomes the button's id, the object name identifies
// the widget, and the text is its caption.
struct OptionText {
    execute::CollisionOption option;
    const char* objectName;
    std::string_view text;
};
// The order here decides each button's place in the grid. The captions are picked by index, so a
// change in the order of kOptionTexts must be followed here.
constexpr std::array<OptionText, 4> kOptions = {{
    {execute::CollisionOption::Individual, "RButton_Individual", execute::texts::kOptionTexts[0]},
    {execute::CollisionOption::PrefixUnderscore, "RButton_PrefixUnderscore",
     execute::texts::kOptionTexts[1]},
    {execute::CollisionOption::SelectCollisions, "RButton_SelectCollisions",
     execute::texts::kOptionTexts[2]},
    {execute::CollisionOption::Skip, "RButton_Skip", execute::texts::kOptionTexts[3]},
}};

// Makes one of the two lists, empty and without a parent; the layout it is added to gives it one.
// Both share the same columns and behaviour and differ only in object name.
QTreeWidget* MakeList(const char* objectName) {
    auto* list = new QTreeWidget;
    list->setObjectName(QString::fromLatin1(objectName));
    list->setColumnCount(static_cast<int>(kColumns.size()));
    QStringList headers;
    for (const std::string_view column : kColumns) {
        headers << FixedText(column);
    }
    list->setHeaderLabels(headers);
    // The rows have no children, so the space for expanding arrows is dropped.
    list->setRootIsDecorated(false);
    list->setUniformRowHeights(true);
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    list->setMinimumSize(360, 180);
    list->header()->setStretchLastSection(true);
    list->setTextElideMode(Qt::ElideMiddle);
    return list;
}

// The rows come grouped by folder from the run.
void FillList(QTreeWidget* list, const std::vector<execute::CollisionRow>& rows) {
    // Deletes the rows of the previous report, since the dialog is reused.
    list->clear();
    // The rows are gathered first and added in one call, which spares the list an update for each
    // row. From then on the list owns them.
    QList<QTreeWidgetItem*> items;
    items.reserve(static_cast<qsizetype>(rows.size()));
    for (const auto& row : rows) {
        auto* item = new QTreeWidgetItem(
            QStringList{ToQString(row.folder), ToQString(row.name), ToQString(row.newName)});
        item->setToolTip(0, item->text(0));
        items.push_back(item);
    }
    list->addTopLevelItems(items);
    // Names get the room they need (the list scrolls sideways); a deep folder is shortened in
    // the middle and shown whole in its tooltip.
    for (int column = 0; column < list->columnCount(); ++column) {
        list->resizeColumnToContents(column);
        // The wider of the content and the column's least width wins, and the folder column is
        // then capped. A folder needing 200 pixels gets 150, a name needing 200 keeps 200, and a
        // name needing 40 gets 120.
        const int width =
            std::max(list->columnWidth(column), kColumnWidths[static_cast<std::size_t>(column)]);
        list->setColumnWidth(column, column == 0 ? std::min(width, kFolderColumnMax) : width);
    }
}

QString CountText(std::size_t n) {
    return QString::number(n) + FixedText(execute::texts::kFilesSuffix);
}

}  // namespace

DuplicateDialog::DuplicateDialog(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("TErrForm"));
    setWindowTitle(FixedText(execute::texts::kCollisionCaption));
    setModal(true);

    pathLabel_ = NewPathLabel();
    auto* collides = new QLabel(FixedText(execute::texts::kCollisionIntro));
    collides->setObjectName(QStringLiteral("Label_Collides"));
    auto* choose = new QLabel(FixedText(execute::texts::kCollisionChoose));
    choose->setObjectName(QStringLiteral("Label_Choose"));

    insideList_ = MakeList("ListView_Inside");
    // A count of zero stands here until Fill puts in the report's numbers.
    insideCount_ = new QLabel(CountText(0));
    insideCount_->setObjectName(QStringLiteral("Label_InsideCount"));
    auto* heldBack = new QLabel(FixedText(execute::texts::kInsideNote));
    heldBack->setObjectName(QStringLiteral("Label_HeldBack"));
    auto* insideGroup = new QGroupBox(FixedText(execute::texts::kInsideGroup));
    insideGroup->setObjectName(QStringLiteral("GroupBox_Inside"));
    auto* insideLayout = new QVBoxLayout(insideGroup);
    insideLayout->addWidget(insideList_, 1);
    auto* insideFoot = new QHBoxLayout;
    insideFoot->addWidget(insideCount_);
    insideFoot->addStretch(1);
    insideFoot->addWidget(heldBack);
    insideLayout->addLayout(insideFoot);

    outsideList_ = MakeList("ListView_Outside");
    outsideCount_ = new QLabel(CountText(0));
    outsideCount_->setObjectName(QStringLiteral("Label_OutsideCount"));
    auto* optionGroup = new QGroupBox;
    optionGroup->setObjectName(QStringLiteral("RadioGroup_Process"));
    auto* optionLayout = new QGridLayout(optionGroup);
    // The group only manages the buttons and is no widget in a layout, so the dialog is named as
    // its parent to own it. It is exclusive by default: checking one button unchecks the others.
    options_ = new QButtonGroup(this);
    for (std::size_t i = 0; i < kOptions.size(); ++i) {
        auto* button = new QRadioButton(FixedText(kOptions[i].text));
        button->setObjectName(QString::fromLatin1(kOptions[i].objectName));
        options_->addButton(button, static_cast<int>(kOptions[i].option));
        // Two buttons to a row: index 0 and 1 go to row 0, index 2 to row 1, column 0, and index 3
        // beside it.
        optionLayout->addWidget(button, static_cast<int>(i / 2), static_cast<int>(i % 2));
    }
    // One button must be checked from the start. With none checked the group's id would be -1,
    // which is no option.
    options_->button(static_cast<int>(execute::CollisionOption::Individual))->setChecked(true);
    auto* outsideGroup = new QGroupBox(FixedText(execute::texts::kOutsideGroup));
    outsideGroup->setObjectName(QStringLiteral("GroupBox_Outside"));
    auto* outsideLayout = new QVBoxLayout(outsideGroup);
    outsideLayout->addWidget(outsideList_, 1);
    outsideLayout->addWidget(outsideCount_);
    outsideLayout->addWidget(optionGroup);

    auto* groups = new QHBoxLayout;
    // Equal stretch gives both groups the same share of the width when the window grows.
    groups->addWidget(insideGroup, 1);
    groups->addWidget(outsideGroup, 1);

    auto* run = new QPushButton(FixedText(execute::texts::kOk));
    run->setObjectName(QStringLiteral("BitBtn_OK"));
    run->setDefault(true);
    auto* abort = new QPushButton(FixedText(execute::texts::kCancel));
    abort->setObjectName(QStringLiteral("BitBtn_Cancel"));
    auto* buttons = new QDialogButtonBox;
    // The roles let the button box order the buttons as the platform does, and they decide which
    // of its two signals a click sends.
    buttons->addButton(run, QDialogButtonBox::AcceptRole);
    buttons->addButton(abort, QDialogButtonBox::RejectRole);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(pathLabel_);
    layout->addWidget(collides);
    layout->addWidget(choose);
    layout->addLayout(groups, 1);
    layout->addWidget(buttons);
}

// Both lists and both counts are replaced together, so nothing from an earlier report stays
// visible. An empty list shows a count of 0.
void DuplicateDialog::Fill(const execute::CollisionReport& report) {
    pathLabel_->setText(ToQString(report.folder));
    FillList(insideList_, report.insideOverlaps);
    FillList(outsideList_, report.outsideCollisions);
    insideCount_->setText(CountText(report.insideOverlaps.size()));
    outsideCount_->setText(CountText(report.outsideCollisions.size()));
}

std::optional<execute::CollisionOption> DuplicateDialog::Choose(
    const execute::CollisionReport& report) {
    Fill(report);
    // Every way of closing other than accepting gives no option. A button the user checked before
    // that stays checked for the next call.
    if (exec() != QDialog::Accepted) {
        return std::nullopt;
    }
    return Option();
}

execute::CollisionOption DuplicateDialog::Option() const {
    // The cast is valid because the ids were made from this same enum and the exclusive group
    // keeps one button checked.
    return static_cast<execute::CollisionOption>(options_->checkedId());
}

}  // namespace velmor::app
