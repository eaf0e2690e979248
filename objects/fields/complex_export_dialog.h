#pragma once

// The two export dialogs of the complex fields: "Export parameters" before the standard format
// (sizes and decimals of the two parts, and the comment) and "Table export" before the tables and
// the DDSCAT file (sizes and decimals of x and the two parts; the comment edit is hidden).

#include "foundation/ok_bottom_dlg.h"
#include "objects/fields/complex_field_files.h"

#include <QString>

class QLabel;
class QLineEdit;

enum class complex_export_kind { standard, table };

class Tcomplex_export_dialog : public TOKBottomDlg {
    Q_OBJECT

public:
    explicit Tcomplex_export_dialog(complex_export_kind kind, QWidget* owner = nullptr);

    QLabel* description_label;
    QLabel* size_label;
    QLabel* decimals_label;
    QLabel* x_label;
    QLabel* real_label;
    QLabel* imag_label;
    QLineEdit* x_size_edit;
    QLineEdit* x_decimals_edit;
    QLineEdit* real_size_edit;
    QLineEdit* real_decimals_edit;
    QLineEdit* imag_size_edit;
    QLineEdit* imag_decimals_edit;
    QLabel* comment_label;
    QLineEdit* comment_edit;
};

// The column formats of the three columns of the text exports.
struct complex_export_formats {
    complex_column_format x;
    complex_column_format real;
    complex_column_format imag;
};

// Shows the dialog of the kind filled with the formats (and, in "Export parameters", the comment).
// On OK every entry that reads as an integer goes into its format (one that does not keeps the
// value it had) and the comment edit of "Export parameters" into comment; "Table export" never
// changes the comment. True when OK was pressed and every entry read; otherwise "Warning: no
// output to file!" is shown and the result is false.
bool run_complex_export_dialog(complex_export_kind kind, complex_export_formats& formats, QString& comment);
