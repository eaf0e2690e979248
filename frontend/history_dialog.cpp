/*
 * Sets up the grid dialog through its base class: title, size, row captions and one extra check
 * box.
 */
#include "frontend/history_dialog.h"

#include <QCheckBox>
#include <QHBoxLayout>

Thistory_dialog::Thistory_dialog(QWidget* owner) : Tdialog_prototype(owner)
{
    setWindowTitle(QStringLiteral("History display parameters"));
    reverse_option = new QCheckBox(QStringLiteral("Show history reverse (i.e. time moves from right to left)"), Panel1);
    reverse_option->setObjectName(QStringLiteral("reverse_option"));
    // Only a horizontal box layout places the check box; index 1 puts it after the layout's first
    // item.
    if (auto* top = qobject_cast<QHBoxLayout*>(Panel1->layout()))
        top->insertWidget(1, reverse_option);
    group_rows = 3;
    set_grid_rows(30);
    item_names[1] = QStringLiteral("VN");
    item_names[2] = QStringLiteral("Parameter");
}
