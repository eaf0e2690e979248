#pragma once

// The collector's two parameter dialogs: "3D plot parameters" (the 2-D plot parameters with the
// columns "Spectral range" and "Spectrum", plus the parameter axis in a third column, and "*.3d"
// files) and "Legend parameters".

#include "foundation/plot/bare_plot.h"
#include "foundation/plot/plotparameter_dialog.h"

#include <QDialog>
#include <QString>

#include <cstdint>

class QGroupBox;
class QLineEdit;
class axis_object;
class xy_plotparameter_object;

class Tplotpara_dialog_3d : public Tplotparameter_dialog {
    Q_OBJECT

public:
    explicit Tplotpara_dialog_3d(QWidget* owner = nullptr);

    QGroupBox* p_group;
    axis_controls p_controls;

    void copy_parameters_3d(const xy_plotparameter_object& plot_para, const axis_object& parameter_axis);
    // True when every number reads and each of the three axes has different limits.
    bool set_new_parameters_3d(xy_plotparameter_object& plot_para, axis_object& parameter_axis);
    // "*.3d": the plot parameters' stream followed by the parameter axis's stream.
    void load_buttonClick() override;
    void Save_buttonClick() override;
};

// The plot parameters and parameter axis written to and read from a "*.3d" file; reading returns
// false and changes nothing for a file that cannot be read whole.
bool save_3d_plot_parameters(const QString& file_name, const xy_plotparameter_object& plot_para,
                             const axis_object& parameter_axis);
bool load_3d_plot_parameters(const QString& file_name, xy_plotparameter_object& plot_para,
                             axis_object& parameter_axis);

// Runs the dialog until valid values are confirmed (true, values taken) or it is cancelled.
bool run_plotpara_dialog_3d(xy_plotparameter_object& plot_para, axis_object& parameter_axis,
                            QWidget* owner = nullptr);

// "Legend parameters": top, left, text height, mode, width and the text pen. OK with six integers
// takes them (true); other texts show "Error in dialog parameters" and change nothing.
bool run_legend_dialog(legend_plotparameter& legend, int32_t& legend_pen, QWidget* owner = nullptr);
