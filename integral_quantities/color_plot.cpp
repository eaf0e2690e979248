/*
 * Draws the spectral locus as the curve of a generic x-y field and lays two circle markers over
 * it. The constructor copies the locus into x_data and y_data and fixes the axes, do_plot draws
 * the curve before the markers, and page_position converts with the same plotpara, so its result
 * follows the axes as currently set.
 */
#include "integral_quantities/color_plot.h"

#include "foundation/plot/page_transform.h"
#include "integral_quantities/colour_selections.h"
#include "objects/fields/spectral_locus.h"

#include <QComboBox>

namespace {
namespace color_plot_unit {

void set_chart_axis(axis_object& axis, float offset, const QString& text)
{
    axis.data_min = 0;
    axis.data_max = 0.9f;
    axis.tick_length = 0.2f;
    axis.decimals = 1;
    axis.offset = offset;
    axis.len = 150;
    axis.text = text;
}

}  // namespace color_plot_unit
}  // namespace

Tcolor_plot::Tcolor_plot(QWidget* owner) : Tgeneric_xy_field(owner), illu_choice(new QComboBox(Panel2))
{
    using color_plot_unit::set_chart_axis;
    setWindowTitle(QStringLiteral("Color plot"));
    resize(400, height());
    illu_choice->setObjectName(QStringLiteral("illu_choice"));
    illu_choice->addItems(design_time_illuminants());
    illu_choice->setCurrentIndex(1);
    add_tool_bar_control(illu_choice);

    const auto& locus = spectral_locus();
    // Has to precede the loop, which writes one x and one y entry for each locus point.
    change_no_points(static_cast<int32_t>(locus.size()));
    for (size_t i = 0; i < locus.size(); ++i) {
        x_data[i] = static_cast<float>(locus[i].x);
        y_data[i] = static_cast<float>(locus[i].y);
    }
    plotpara.title.clear();
    plotpara.frame_mode = 3;
    set_chart_axis(plotpara.x_axis, 70, QStringLiteral("x"));
    set_chart_axis(plotpara.y_axis, 35, QStringLiteral("y"));
    backup_plotparas();
}

void Tcolor_plot::do_plot(drawing_target& canvas)
{
    Tgeneric_xy_field::do_plot(canvas);
    // The markers' plot() takes no canvas, so this scope makes canvas the current target and must
    // last until both are drawn.
    const current_dc_scope target(canvas);
    c_film.plot();
    c_white.plot();
}

QPointF Tcolor_plot::page_position(float x, float y) const
{
    float x_mm = 0;
    float y_mm = 0;
    world_to_mm(x, y, plotpara, x_mm, y_mm);
    return {x_mm, y_mm};
}
