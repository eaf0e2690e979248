/*
 * Lets the user choose which toolbar buttons are shown and whether the toolbar is visible, with
 * one check box for each bool field of the dialog. The table from boxes pairs each box with its
 * field, and both copy directions walk through it: fields to boxes when the dialog is filled,
 * boxes to fields on user interaction.
 */
#include "engine/toolbar_dialog.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QFrame>
#include <QPushButton>

TToolbar_dialog::TToolbar_dialog(QWidget* owner) : TBasic_dialog(owner)
{
    my_caption = QStringLiteral("Toolbar dialog");
    QWidget& frame = *Bevel1;
    auto* grid = new QGridLayout(&frame);
    // The frame is the parent of each box and deletes it, so the members are plain pointers that
    // own nothing.
    const auto box = [&frame, grid](const QString& caption, int row, int column) {
        auto* made = new QCheckBox(caption, &frame);
        grid->addWidget(made, row, column);
        return made;
    };
    method_check = box(QStringLiteral("Method  button"), 0, 0);
    acquire_check = box(QStringLiteral("Acquire button"), 1, 0);
    import_check = box(QStringLiteral("Inport button"), 2, 0);
    start_check = box(QStringLiteral("Start button"), 3, 0);
    export_check = box(QStringLiteral("Export button"), 4, 0);
    workbook_check = box(QStringLiteral("Workbook button"), 0, 1);
    view_check = box(QStringLiteral("View button"), 1, 1);
    autoscale_check = box(QStringLiteral("Autoscale button"), 2, 1);
    menu_check = box(QStringLiteral("Menu button"), 3, 1);
    toolbarvisible_check = box(QStringLiteral("Toolbar visible"), 5, 0);
    allon_button = new QPushButton(QStringLiteral("All on"), &frame);
    grid->addWidget(allon_button, 0, 2);
    alloff_button = new QPushButton(QStringLiteral("All off"), &frame);
    grid->addWidget(alloff_button, 1, 2);
    connect(allon_button, &QPushButton::clicked, this, [this] { set_button_boxes(true); });
    connect(alloff_button, &QPushButton::clicked, this, [this] { set_button_boxes(false); });
    // Comes last, so that all boxes and buttons are in the layout when the size is worked out.
    fit_client_to_bevel();
}

// The array is built anew on each call from the current pointers. A new check box needs a row here
// and a larger array size, or neither copy direction will see it.
std::array<std::pair<QCheckBox*, bool*>, 10> TToolbar_dialog::boxes()
{
    return {{{method_check, &method},
             {acquire_check, &acquire},
             {import_check, &import_},
             {start_check, &start_},
             {export_check, &export_},
             {workbook_check, &workbook},
             {view_check, &view},
             {autoscale_check, &autoscale},
             {menu_check, &menu},
             {toolbarvisible_check, &toolbarvisible}}};
}

void TToolbar_dialog::set_button_boxes(bool checked)
{
    // Sets the boxes only; the fields follow when user_interaction reads them. Toolbar visibility
    // is no button, so it keeps its state.
    for (const auto& [check, field] : boxes())
        if (check != toolbarvisible_check)
            check->setChecked(checked);
}

void TToolbar_dialog::copy_original_values_to_dialog()
{
    TBasic_dialog::copy_original_values_to_dialog();
    for (const auto& [check, field] : boxes())
        check->setChecked(*field);
}

void TToolbar_dialog::user_interaction()
{
    // Overwrites every field from its box, so the boxes must have been filled first; new ones
    // start unchecked and would turn everything off.
    TBasic_dialog::user_interaction();
    for (const auto& [check, field] : boxes())
        *field = check->isChecked();
}
