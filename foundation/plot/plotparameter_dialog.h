#pragma once

#include <QDialog>

#include <vector>

class QCheckBox;
class QGroupBox;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class axis_object;
class xy_plotparameter_object;

// The "2D graphics parameters" dialog: edits the title, modes, pens and both axes of one set of
// plot parameters, and loads and saves them as ".2d" files. Minimum, maximum and tick spacing are
// shown divided by the axis' unit factor.
class Tplotparameter_dialog : public QDialog {
    Q_OBJECT

public:
    explicit Tplotparameter_dialog(QWidget* owner = nullptr);

    // Fills every edit from the parameters, sets the two check boxes and calls check_status.
    virtual void copy_parameters(const xy_plotparameter_object& the_parameters);
    // Writes every edit back into the parameters (a number that cannot be read still stores what
    // the conversion gave); true when all 23 numbers were read and both axes have different limits.
    virtual bool set_new_parameters(xy_plotparameter_object& the_parameters);
    // A ".2d" file into the edits; a file that cannot be read is reported.
    virtual void load_buttonClick();
    // The edits into a ".2d" file, written only when they are all valid.
    virtual void Save_buttonClick();
    // The decimals of each axis follow its "logarithmic scale" box (d <-> -(d + 1)); decimals,
    // unit factor and tick spacing are hidden on a logarithmic axis. Both boxes call it when clicked.
    virtual void check_status();

    QLineEdit* title;
    QLineEdit* title_height;
    QLineEdit* Frame_mode;
    QLineEdit* Line_mode;
    QLineEdit* grid_line_mode;
    QLineEdit* pen_data;
    QLineEdit* pen_frame;
    QLineEdit* pen_grid;

    QGroupBox* x_group;
    QLineEdit* x_text;
    QLineEdit* x_unit;
    QLineEdit* x_factor;
    QLineEdit* x_height;
    QLineEdit* x_decimals;
    QLineEdit* x_minimum;
    QLineEdit* x_maximum;
    QLineEdit* x_ticks;
    QLineEdit* x_offset;
    QLineEdit* x_length;
    QCheckBox* x_log;

    QGroupBox* y_group;
    QLineEdit* y_text;
    QLineEdit* y_unit;
    QLineEdit* y_factor;
    QLineEdit* y_height;
    QLineEdit* y_decimals;
    QLineEdit* y_minimum;
    QLineEdit* y_maximum;
    QLineEdit* y_ticks;
    QLineEdit* y_offset;
    QLineEdit* y_length;
    QCheckBox* y_log;

    QPushButton* OK_button;
    QPushButton* Cancel_button;
    QPushButton* load_button;
    QPushButton* Save_button;

protected:
    // The controls of one axis.
    struct axis_controls {
        QLineEdit* text = nullptr;
        QLineEdit* unit = nullptr;
        QLineEdit* factor = nullptr;
        QLineEdit* height = nullptr;
        QLineEdit* decimals = nullptr;
        QLineEdit* minimum = nullptr;
        QLineEdit* maximum = nullptr;
        QLineEdit* ticks = nullptr;
        QLineEdit* offset = nullptr;
        QLineEdit* length = nullptr;
        QCheckBox* log = nullptr;
        QLabel* factor_label = nullptr;
        QLabel* decimals_label = nullptr;
        QLabel* ticks_label = nullptr;
    };

    axis_controls x_controls_;
    axis_controls y_controls_;
    // The axis columns check_status keeps in step with their "logarithmic scale" boxes.
    std::vector<axis_controls*> axis_columns_;
    // The row of axis columns.
    QHBoxLayout* axes = nullptr;

    axis_controls make_axis_group(QGroupBox* group);
    // One axis into its column, and back (minimum, maximum and tick spacing multiplied by the unit
    // factor); true when every number was read and the limits differ.
    static void copy_axis(axis_controls& c, const axis_object& axis);
    static bool set_axis(const axis_controls& c, axis_object& axis);
};

// Runs the dialog on a copy of the plot parameters: after OK the edits go into the copy; while
// they are not valid "Error in graphics parameters - please correct!" is shown and the dialog comes
// again. True when the user confirmed valid values, which are then in plot_para; after Cancel
// plot_para is as it was. A caption given replaces the dialog's own.
bool run_plotparameter_dialog(xy_plotparameter_object& plot_para, QWidget* owner = nullptr,
                              const QString& caption = QString());
