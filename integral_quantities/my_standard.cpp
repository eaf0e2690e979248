#include "integral_quantities/my_standard.h"

#include "objects/fields/generic_xy_field.h"
#include "objects/fields/generic_y_field.h"

my_standard::my_standard()
    : the_window(std::make_unique<nv_generic_xy_field>(QStringLiteral("Input spectrum")))
{
    type_spec.assign(QStringLiteral("My standard"));
    required_object_generation = 3.02f;
    the_window->hide();
    the_window->plotpara.title = QStringLiteral("Input spectrum");
    the_window->plotpara.y_axis.text = QStringLiteral("Value");
}

my_standard::~my_standard()
{
    the_window->hide();
}

void my_standard::compute()
{
    const Tgeneric_y_field* data = begin_computation();
    if (!data)
        return;
    nv_generic_xy_field& curve = *the_window;
    const auto n = static_cast<int32_t>(std::min(curve.x_data.size(), curve.y_data.size()));
    float weighted = 0.0f;
    float weights = 0.0f;
    for (int32_t i = 0; i < n; ++i) {
        const float w = curve.y_data[static_cast<size_t>(i)];
        weighted += data->interpol(curve.wavenumber_from_point(i)) * w;
        weights += w;
    }
    if (weights == 0) {
        thevalue = 0.0f;
        return;
    }
    thevalue = weighted / weights;
    valid_result = true;
}

void my_standard::edit()
{
    integral_quantity::edit();
    if (edit_cancelled)
        return;
    the_window->showmodal();
}

void my_standard::store_config(QIODevice& stream)
{
    integral_quantity::store_config(stream);
    the_window->store_config(stream);
}

void my_standard::load_config(QIODevice& stream)
{
    integral_quantity::load_config(stream);
    the_window->load_config(stream);
}
