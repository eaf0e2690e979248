// The collector's "*.3d" files: the plot parameters and the parameter axis, loaded into the "3D
// plot parameters" dialog and taken from it as its Load and OK buttons do, then drawn over a
// collector of three spectra in the 2-D, 3-D or gray-map view the file chooses.
#include "fuzz/fuzz_environment.h"
#include "fuzz/fuzz_target.h"
#include "fuzz/page_drawing.h"
#include "spectra/collector_dialogs.h"
#include "spectra/collector_main.h"

namespace {

Tcollector_main& collector_of_three()
{
    static Tcollector_main* const collector = [] {
        auto* made = new Tcollector_main;
        made->set_range(400, 800, 5, spec_unit_type::nanometer);
        for (int32_t i = 0; i < 3; ++i) {
            made->Ty_field::set_range(400, 800, 5, spec_unit_type::nanometer);
            made->y_data = {0.1f * float(i), 0.4f, 0.3f, 0.2f, 0.5f};
            made->copy_to_new_object(QStringLiteral("s%1").arg(i))->parameter = float(10 * i);
        }
        return made;
    }();
    return *collector;
}

Tplotpara_dialog_3d& parameters_dialog()
{
    static Tplotpara_dialog_3d* const dialog = new Tplotpara_dialog_3d;
    return *dialog;
}

// The collector's view as made, given back to the collector and the dialog after every input:
// libFuzzer runs an input again and scans the whole heap for leaks when it leaves more allocated
// than it found, as parameters with longer texts than the last input's would.
struct collector_view {
    xy_plotparameter_object plot_para;
    axis_object parameter_axis;
};

const collector_view& view_as_made()
{
    static const collector_view* const view = [] {
        auto* made = new collector_view;
        made->plot_para.copy_from_object(collector_of_three().plotpara);
        made->parameter_axis = collector_of_three().p_axis;
        return made;
    }();
    return *view;
}

}  // namespace

FUZZ_PREPARE(collector_view_3d)
{
    view_as_made();
    parameters_dialog();
}

FUZZ_TARGET(collector_view_3d)
{
    const QString path = fuzz_input_file(data, size, QStringLiteral("view.3d"));
    xy_plotparameter_object plot_para;
    axis_object parameter_axis;
    if (!load_3d_plot_parameters(path, plot_para, parameter_axis))
        return;
    Tcollector_main& collector = collector_of_three();
    Tplotpara_dialog_3d& dialog = parameters_dialog();
    dialog.copy_parameters_3d(plot_para, parameter_axis);
    if (dialog.set_new_parameters_3d(collector.plotpara, collector.p_axis))
        draw_on_fuzz_page([&](drawing_target& page) { collector.do_plot(page); });

    const collector_view& made = view_as_made();
    collector.plotpara.copy_from_object(made.plot_para);
    collector.p_axis = made.parameter_axis;
    dialog.copy_parameters_3d(made.plot_para, made.parameter_axis);
}

FUZZ_SEEDS(collector_view_3d)
{
    Tcollector_main& collector = collector_of_three();
    collector.plotpara.x_axis.data_min = 400;
    collector.plotpara.x_axis.data_max = 800;
    collector.plotpara.y_axis.data_min = 0;
    collector.plotpara.y_axis.data_max = 1;
    collector.p_axis.text = QStringLiteral("Thickness");
    collector.p_axis.data_min = 0;
    collector.p_axis.data_max = 20;
    const QString path = fuzz_input_file(nullptr, 0, QStringLiteral("seed.3d"));
    for (const int16_t mode : {int16_t(3), crosshatch_frame_mode, gray_scale_frame_mode}) {
        collector.plotpara.frame_mode = mode;
        if (save_3d_plot_parameters(path, collector.plotpara, collector.p_axis))
            seeds.add(QStringLiteral("frame_mode_%1.3d").arg(mode), file_bytes(path));
    }
}
