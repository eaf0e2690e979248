/*
 * Sets up the grid and the reverse switch of the profile groups' dialog and reads a group's pane
 * count back from the grid.
 */
#include "frontend/profiles_dialog.h"

#include "foundation/number_text.h"

#include <QCheckBox>
#include <QHBoxLayout>

Tprofiles_dialog::Tprofiles_dialog(QWidget* owner) : Tdialog_prototype(owner)
{
    setWindowTitle(QStringLiteral("Profiles display parameters"));
    reverse_option = new QCheckBox(QStringLiteral("Show profiles reverse (i.e. from max to min)"), Panel1);
    reverse_option->setObjectName(QStringLiteral("reverse_option"));
    if (auto* top = qobject_cast<QHBoxLayout*>(Panel1->layout()))
        top->insertWidget(1, reverse_option);
    group_rows = rows_per_group;
    set_grid_rows(grid_row_count);
    const char* const names[] = {"VN", "Parameter", "Samples displayed", "Range minimum", "Range maximum", "Direction"};
    // Entry 0 is left out, as the header row holds the group's name.
    for (int k = 0; k < 6; ++k)
        item_names[size_t(k + 1)] = QString::fromLatin1(names[k]);
}

int32_t Tprofiles_dialog::no_samples(int32_t g) const
{
    // Group 2 reads row 7 + 3 = 10, in the first channel's column.
    return integer_from_string_null_as_default(text_at((g - 1) * rows_per_group + 3, 2));
}
