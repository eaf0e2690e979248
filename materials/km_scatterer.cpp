#include "materials/km_scatterer.h"

namespace {
namespace km_scatterer_unit {

void set_axis(axis_object& axis, const QString& name, const QString& text, const QString& unit, int16_t decimals,
              float data_min, float data_max, float tick_length, float offset, float len)
{
    axis.name = name;
    axis.text = text;
    axis.unit_str = unit;
    axis.decimals = decimals;
    axis.data_min = data_min;
    axis.data_max = data_max;
    axis.tick_length = tick_length;
    axis.offset = offset;
    axis.len = len;
    axis.factor = 1.0f;
    axis.letter_height = 7.0f;
}

}  // namespace km_scatterer_unit
}  // namespace

nv_KM_scatterer::nv_KM_scatterer(const QString& name) : nv_generic_complex_field(name)
{
    using km_scatterer_unit::set_axis;
    type_spec = type_name(QStringLiteral("KM scatterer"));
    required_object_generation = 3.71f;

    plotpara_real.title = QStringLiteral("Scattering properties K and S");
    plotpara_real.title_height = 7.0f;
    plotpara_real.frame_mode = 1;
    plotpara_real.line_mode = 1;
    plotpara_real.grid_line_mode = 1;
    plotpara_real.pen_data = 4;
    plotpara_real.pen_frame = 1;
    plotpara_real.pen_grid = 5;
    set_axis(plotpara_real.x_axis, QStringLiteral("Wavelength"), QStringLiteral("Wavelength"), QStringLiteral("nm"), 0,
             200.0f, 2500.0f, 500.0f, 50.0f, 200.0f);
    set_axis(plotpara_real.y_axis, QStringLiteral("K and S"), QStringLiteral("K, S"), QStringLiteral("1/cm"), 1, -2.0f,
             2.0f, 1.0f, 35.0f, 150.0f);
    plotpara_real_bu.copy_from_object(plotpara_real);

    plotpara_imag.copy_from_object(plotpara_real);
    plotpara_imag.frame_mode = 0;
    plotpara_imag.pen_data = 2;
    plotpara_imag_bu.copy_from_object(plotpara_imag);
}
