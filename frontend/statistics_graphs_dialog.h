#pragma once

// The dialog of the Statistics graphs tab's groups: per group its name, the display type in column
// 2 of the first row and the specifications in the second row from column 2 on.

#include "frontend/history_dialog.h"

class Tstatistics_graphs_dialog : public Thistory_dialog {
public:
    explicit Tstatistics_graphs_dialog(QWidget* owner = nullptr);

    // The non-empty cells of the group's "Parameters:" row from column 2, up to the first empty one.
    int32_t no_channels(int32_t group) const override;
};
