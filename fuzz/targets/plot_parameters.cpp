// ".2d" plot parameter files, read and then drawn over a small graph as a window paints them.
#include "foundation/plot/bare_plot.h"
#include "foundation/plot/xy_plotparameter_object.h"
#include "fuzz/fuzz_environment.h"
#include "fuzz/fuzz_target.h"
#include "fuzz/page_drawing.h"

#include <vector>

namespace {

// Draws four fixed points with the given parameters, so that whatever varies between runs comes
// from the parameter file. The target calls it only after the file was read successfully. The
// seeds come from the program's own writer, starting with a default object that is then changed
// step by step. Both vectors must keep the same length, because a single count, taken from x, is
// passed for the two.
void plot_on_page(xy_plotparameter_object& plot_para)
{
    const std::vector<float> x{400, 500, 600, 700};
    const std::vector<float> y{0.1f, 0.4f, 0.3f, 0.2f};
    draw_on_fuzz_page([&](drawing_target&) {
        bare_plot(x, y, false, x.front(), x.back(), int32_t(x.size()), plot_para);
    });
}

}  // namespace

FUZZ_TARGET(plot_parameters)
{
    const QString path = fuzz_input_file(data, size, QStringLiteral("plot.2d"));
    xy_plotparameter_object plot_para;
    if (read_plotpara_object_from_file(path, plot_para))
        plot_on_page(plot_para);
}

FUZZ_SEEDS(plot_parameters)
{
    const QString path = fuzz_input_file(nullptr, 0, QStringLiteral("seed.2d"));
    // Every seed is saved to the same path, so its bytes are taken before the next save replaces
    // them.
    const auto add = [&](const QString& name, const xy_plotparameter_object& plot_para) {
        save_plotpara_object_to_file(path, plot_para);
        seeds.add(name, file_bytes(path));
    };
    xy_plotparameter_object plot_para;
    add(QStringLiteral("new.2d"), plot_para);
    // The same object is altered from here on, so each later seed inherits all earlier settings;
    // their order matters.
    plot_para.frame_mode = 1;
    plot_para.x_axis.data_min = 400;
    plot_para.x_axis.data_max = 800;
    plot_para.x_axis.tick_length = 50;
    plot_para.x_axis.len = 200;
    plot_para.x_axis.offset = 30;
    plot_para.x_axis.letter_height = 4;
    plot_para.x_axis.text = QStringLiteral("Wavelength");
    plot_para.x_axis.unit_str = QStringLiteral("nm");
    plot_para.y_axis.data_min = 0;
    plot_para.y_axis.data_max = 1;
    plot_para.y_axis.tick_length = 0.2f;
    plot_para.y_axis.decimals = 1;
    plot_para.y_axis.len = 150;
    plot_para.y_axis.offset = 30;
    plot_para.y_axis.letter_height = 4;
    add(QStringLiteral("linear.2d"), plot_para);
    // Only two values differ from the linear seed. The lower bound moves from 0 to 0.01 because
    // zero has no logarithm.
    plot_para.y_axis.decimals = -1;
    plot_para.y_axis.data_min = 0.01f;
    add(QStringLiteral("logarithmic.2d"), plot_para);
}
