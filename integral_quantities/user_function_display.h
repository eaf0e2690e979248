#pragma once

// The window a user function is edited in: the formula spectrum window over the function's range,
// with the choice of the function's source, its active switch, the plot of the function with the
// lookup-table pairs over it, and the lookup table's exchange with the workbook window.

#include "objects/y_field.h"

class QAction;
class QCheckBox;
class QRadioButton;

namespace user_function_unit {
class user_function;
}

class Tuser_function_display : public Ty_field {
    Q_OBJECT

public:
    explicit Tuser_function_display(QWidget* owner = nullptr);

    // In front of the inherited items of the "Workbook" menu.
    QAction* Importlookuptablefromdatacolumns1;
    QAction* Importlookuptablefromdatarows1;
    QAction* N6;
    QAction* Exportlookuptabletodatacolumns1;
    QAction* Exportlookuptabletodatarows1;
    QAction* N7;
    QRadioButton* use_formula_button;
    QRadioButton* use_lut_button;
    QRadioButton* use_imported_data_button;
    QCheckBox* active_checkbox;
    // The function being edited; not owned. Without one the window computes nothing.
    user_function_unit::user_function* my_function = nullptr;

    // The source choice and the formula into the function (the formula parsed when it is the
    // source); with the formula or the lookup table as the source, every value becomes the
    // function's value at its grid position. Imported data keep the window's own values.
    void recalc() override;
    // The inherited graph, then the lookup-table pairs as triangles into its frame.
    void do_plot(drawing_target& canvas) override;
    // recalc and a full redraw.
    void Update1Click() override;
    // The inherited report, then two message boxes: the ladder and 100 random values.
    void report1Click() override;
    // The lookup table from or into the workbook window's active sheet at its selection, along
    // columns or along rows; an import is followed by recalc and a redraw.
    void import_lookup_table(bool along_row);
    void export_lookup_table(bool along_row);

protected:
    // recalc, then the inherited closing.
    void closeEvent(QCloseEvent* event) override;
};
