/*
 * Turns the quantity's spectrum into a colour and shows it in the window the quantity owns.
 * Illuminant, observer and lightness are kept in the window alone: compute reads them there,
 * writes labels and screen colours back and has the window redraw. A change of selector or scroll
 * bar leads back to compute through my_owner. Storing and loading must handle the three settings
 * in the same order.
 */
#include "integral_quantities/color_view.h"

#include "foundation/byte_stream.h"
#include "foundation/modal_dialog.h"
#include "foundation/number_text.h"
#include "foundation/object_generation.h"
#include "foundation/user_dialogs.h"
#include "integral_quantities/color_window.h"
#include "objects/fields/colour_conversions.h"
#include "objects/fields/generic_y_field.h"
#include "objects/fields/spectrum_colour.h"

#include <QLabel>
#include <QScrollBar>
#include <QSignalBlocker>

namespace {
namespace color_view_unit {

// Writing tests this limit against program_object_version, reading against file_object_version. A
// file that is not above it leaves the window's present settings as they are.
constexpr long double window_settings_above = 3.47L;

QString value_text(float value)
{
    return single_to_string(value, 6, 2);
}

}  // namespace color_view_unit
}  // namespace

color_view::color_view() : the_window(std::make_unique<Tcolor_window>())
{
    type_spec.assign(QStringLiteral("Color view"));
    // Through this pointer the window's controls start compute. It is still null while the window
    // is being built, so nothing is computed then.
    the_window->my_owner = this;
}

// Defined here because the header only declares Tcolor_window, and the unique_ptr needs the
// complete type to delete it.
color_view::~color_view() = default;

void color_view::compute()
{
    using color_view_unit::value_text;
    // Cleared first, so that each early return below leaves the quantity invalid with its former
    // numbers still in place.
    valid_result = false;
    const Tgeneric_y_field* data = spectrum_data();
    const int32_t illu = the_window->illu;
    const int32_t angle = the_window->angle;
    if (!data || !the_color_factors || !the_color_factors->holds(illu, angle))
        return;
    const color_factors& tables = *the_color_factors;
    const tristimulus_values sums = data->color_tristimulus(tables, illu, angle);
    const float sum = sums.x + sums.y + sums.z;
    // The chromaticities divide by this sum.
    if (sum == 0)
        return;
    X = sums.x;
    Y = sums.y;
    Z = sums.z;
    small_x = X / sum;
    small_y = Y / sum;
    // Common denominator of u and v, which follow from x and y alone. For x = y = 1/3 it is -0.667
    // + 4 + 3 = 6.333, giving u = 1.333 / 6.333 = 0.2105 and v = 3 / 6.333 = 0.4737.
    const float d = -2 * small_x + 12 * small_y + 3;
    u = 4 * small_x / d;
    v = 9 * small_y / d;
    the_window->x_value->setText(value_text(X));
    the_window->y_value->setText(value_text(Y));
    the_window->z_value->setText(value_text(Z));
    l_star = colour_coordinate(tables, sums, static_cast<int32_t>(colour_coordinate_number::l_star), illu, angle);
    a_star = colour_coordinate(tables, sums, static_cast<int32_t>(colour_coordinate_number::a_star), illu, angle);
    b_star = colour_coordinate(tables, sums, static_cast<int32_t>(colour_coordinate_number::b_star), illu, angle);
    the_window->l_star_label->setText(value_text(l_star));
    the_window->a_star_label->setText(value_text(a_star));
    the_window->b_star_label->setText(value_text(b_star));
    l2_star = static_cast<float>(the_window->new_lstar->value());
    the_window->r_normal = sR_from_XYZ(X, Y, Z, angle);
    the_window->g_normal = sG_from_XYZ(X, Y, Z, angle);
    the_window->b_normal = sB_from_XYZ(X, Y, Z, angle);
    float x2 = 0;
    float y2 = 0;
    float z2 = 0;
    // Goes back from L*, a*, b* to X, Y, Z with only the lightness exchanged, because the screen
    // colours are computed from X, Y, Z.
    xyz_from_lab_by_cubes(l2_star, a_star, b_star, illu, angle, x2, y2, z2);
    the_window->r_bright = sR_from_XYZ(x2, y2, z2, angle);
    the_window->g_bright = sG_from_XYZ(x2, y2, z2, angle);
    the_window->b_bright = sB_from_XYZ(x2, y2, z2, angle);
    the_window->spec = nickname.isEmpty() ? the_spectrum_object->name() : nickname;
    // Update paints from the fields set above, so it has to come after them.
    the_window->Update();
    valid_result = true;
}

void color_view::store_config(QIODevice& stream)
{
    integral_quantity::store_config(stream);
    if (!generation_above(program_object_version, color_view_unit::window_settings_above))
        return;
    write_int32(stream, the_window->illu);
    write_int32(stream, the_window->angle);
    write_int32(stream, the_window->new_lstar->value());
}

void color_view::load_config(QIODevice& stream)
{
    integral_quantity::load_config(stream);
    if (!generation_above(file_object_version, color_view_unit::window_settings_above))
        return;
    the_window->illu = read_int32(stream);
    the_window->angle = read_int32(stream);
    const int32_t lightness = read_int32(stream);
    {
        // setValue emits valueChanged, which would start a computation in the middle of loading.
        // The selectors need no such block, as they react to the user's choices only.
        const QSignalBlocker quiet(the_window->new_lstar);
        the_window->new_lstar->setValue(lightness);
    }
    the_window->update_controls();
}

QString color_view::full_name() const
{
    if (!the_spectrum_object)
        return QString();
    switch (spectrum_internal) {
    case spectrum_simulation:
        return the_spectrum_object->name() + QStringLiteral(", Simulation");
    case spectrum_experiment:
        return the_spectrum_object->name() + QStringLiteral(", Experiment");
    default:
        return the_spectrum_object->name();
    }
}

void color_view::edit()
{
    QString answer = nickname;
    if (dialogs().input_box(full_name(), QStringLiteral("Enter nickname:"), answer))
        nickname = answer;
    // The list has to show the tables' illuminants before the user picks one, since the position
    // picked becomes the illuminant index.
    the_window->update_illuminants();
    compute();
    run_modal(*the_window);
    compute();
}
