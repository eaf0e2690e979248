#pragma once

// The dialog of an operator page: six groups of 14 rows (labels, numbers, spectra, quality strings,
// history plots, profile plots), item N of a group in column N + 1, with the page's background
// picture beside the grid.

#include "frontend/dialog_prototype.h"
#include "views/emf_picture.h"

#include <QStringList>

class QLabel;
class QPushButton;

class TOperator_dialog : public Tdialog_prototype {
public:
    static constexpr int rows_per_group = 14;

    explicit TOperator_dialog(QWidget* owner = nullptr);

    // "Background image": the picture shown and written on OK; empty for none.
    emf_picture picture;
    QLabel* Image1;
    QPushButton* Button1;
    QPushButton* Button2;

    QString cell_name(int row, int column) const override;
    // The caption of the row in column 1.
    virtual QString item_name(int row) const;

    // The settings file of the grid: "Version", then per group its count and the key lines of its
    // items with the cells as they stand.
    QStringList settings_file_lines() const;

    // "Select background graphics from file".
    void Button1Click();
    // "Get background graphics from clipboard".
    void Button2Click();
    // "Select object color": the colour into the R, G and B rows of the current column of a label,
    // number or quality string.
    void color_buttonClick();
    // The picture box shows the picture.
    void show_picture();
};
