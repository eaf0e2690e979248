/*
 * Names the rows of a group in the dialog's grid and counts its specifications.
 */
#include "frontend/statistics_graphs_dialog.h"

Tstatistics_graphs_dialog::Tstatistics_graphs_dialog(QWidget* owner) : Thistory_dialog(owner)
{
    setWindowTitle(QStringLiteral("Statistics graphs parameters"));
    item_names[1] = QStringLiteral("Display type:");
    item_names[2] = QStringLiteral("Parameters:");
}

int32_t Tstatistics_graphs_dialog::no_channels(int32_t group) const
{
    // Groups count from 1: with three rows per group, group 2 has its parameters in row 5.
    const int row = (group - 1) * group_rows + 2;
    int32_t count = 0;
    for (int column = 2; column < text_columns && !text_at(row, column).isEmpty(); ++column)
        ++count;
    return count;
}
