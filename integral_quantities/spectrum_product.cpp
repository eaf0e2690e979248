/*
 * Integrates a spectrum times a user-supplied curve by the trapezoid rule. The owned input field
 * gives the grid, its limits and the factors, and the spectrum is interpolated at each grid point.
 */
#include "integral_quantities/spectrum_product.h"

#include "objects/y_field.h"

spectrum_product::spectrum_product() : the_window(std::make_unique<nv_y_field>(QStringLiteral("Input spectrum")))
{
    type_spec.assign(QStringLiteral("Spectrum product"));
    the_window->hide();
    the_window->plotpara.title = QStringLiteral("Input spectrum");
    the_window->plotpara.y_axis.text = QStringLiteral("Value");
}

spectrum_product::~spectrum_product()
{
    the_window->hide();
}

void spectrum_product::compute()
{
    const Tgeneric_y_field* data = begin_computation();
    nv_y_field& input = *the_window;
    const int32_t n = input_points();
    if (!data || n < 2)
        return;
    float sum = 0.0f;
    for (int32_t i = 0; i < n; ++i) {
        const float product = data->interpol(input.wavenumber_from_point(i)) * input.y_data[static_cast<size_t>(i)];
        // The two end points count half: products 2, 4 and 6 add up to 1 + 4 + 3 = 8, and over a
        // range of 10 the step 5 makes the integral 40.
        sum += i == 0 || i == n - 1 ? 0.5f * product : product;
    }
    thevalue = (input.max - input.min) / static_cast<float>(n - 1) * sum;
    valid_result = true;
}

int32_t spectrum_product::input_points() const
{
    // The smaller count keeps the loop inside y_data.
    return std::min<int32_t>(the_window->no_points, static_cast<int32_t>(the_window->y_data.size()));
}

void spectrum_product::edit()
{
    integral_quantity::edit();
    if (edit_cancelled)
        return;
    the_window->showmodal();
}

void spectrum_product::store_config(QIODevice& stream)
{
    integral_quantity::store_config(stream);
    the_window->store_config(stream);
}

void spectrum_product::load_config(QIODevice& stream)
{
    integral_quantity::load_config(stream);
    // Must follow the base part, in the order store_config writes.
    the_window->load_config(stream);
}
