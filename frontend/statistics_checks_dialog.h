#pragma once

// The dialog of the statistical specifications: one column per specification (at most 50), its
// twelve texts in rows 1 to 12, and the position range of the analysed measurements above the grid.

#include "coating_line/pane_statistics.h"
#include "frontend/dialog_prototype.h"

#include <vector>

class QLineEdit;

class TStatistics_checks_dialog : public Tdialog_prototype {
public:
    static constexpr int most_specifications = 50;

    explicit TStatistics_checks_dialog(QWidget* owner = nullptr);

    QLineEdit* range_minimum;
    QLineEdit* range_maximum;

    void fill(const statistics_test& specifications, float minimum, float maximum);
    // The consecutive columns with a name, from the first.
    std::vector<specification_texts> specifications() const;
};
