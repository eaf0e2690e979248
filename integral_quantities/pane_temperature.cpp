/*
 * Finds the temperatures of the pane groups from a steady heat balance, one linear equation per
 * group. The computation runs in a fixed order: the U-value step supplies the gap conductances,
 * the solar step the absorbed fractions, and the solver then writes v. Temperatures stay in kelvin
 * throughout; the Celsius offset enters at the dialog's editors and in the reported value. The
 * dialog writes its entries into the object, and a further computation brings the result in line
 * with them.
 */
#include "integral_quantities/pane_temperature.h"

#include "foundation/byte_stream.h"
#include "foundation/message_board.h"
#include "foundation/number_text.h"
#include "foundation/numerics/mat_inv.h"
#include "foundation/user_dialogs.h"
#include "integral_quantities/u_parameter_dialog.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QStringList>

#include <memory>

namespace {
namespace pane_temperature_unit {

constexpr float celsius_offset = 273.15f;

// Reads the editor's number into value; otherwise the message "Error in value for <what>!" and
// the value stays. True when a number was read.
bool take_number(const QLineEdit& editor, const char* what, float& value)
{
    float typed = 0.0f;
    if (number_from_string(editor.text().trimmed(), typed)) {
        value = typed;
        return true;
    }
    show_message(QStringLiteral("Error in value for ") + QString::fromUtf8(what) + u'!' + message_line_break() +
                 QStringLiteral("Try again."));
    return false;
}

}  // namespace pane_temperature_unit
}  // namespace

QStringList pane_temperature_type_names()
{
    return {QStringLiteral("Temperature 1st pane"), QStringLiteral("Temperature 2nd pane"),
            QStringLiteral("Temperature 3rd pane"), QStringLiteral("Temperature 4th pane"),
            QStringLiteral("Temperature 5th pane"), QStringLiteral("Temperature 6th pane")};
}

first_pane_temperature::first_pane_temperature()
    : first_pane_temperature(QStringLiteral("Temperature 1st pane"), 1)
{
}

first_pane_temperature::first_pane_temperature(const QString& type_name, int32_t pane_group)
    : pane_group_(pane_group)
{
    type_spec.assign(type_name);
    required_object_generation = 2.99f;
    hi = 8.0f;
    he = 23.0f;
}

// Row j states that the heat leaving group j through its films and gaps equals the solar power it
// absorbs. With one gap of conductance 2, he 23 and hi 8 the matrix is 25, -2 / -2, 10; without
// sun, at ta 273.15 and ti 283.15, the groups come out at about 273.80 and 281.28 K.
bool first_pane_temperature::solve_heat_balance(int32_t gaps)
{
    // make_unique value-initialises the matrix, so just the three diagonals have to be written.
    const auto a = std::make_unique<solver_matrix>();
    solver_vector b{};
    const int32_t order = gaps + 1;
    for (int32_t j = 1; j <= order; ++j) {
        const auto row = size_t(j - 1);
        double diagonal = 0.0;
        if (j <= gaps) {
            diagonal += h_gas_u[size_t(j)];
            (*a)[row][row + 1] = -double(h_gas_u[size_t(j)]);
        }
        if (j >= 2) {
            diagonal += h_gas_u[size_t(j - 1)];
            (*a)[row][row - 1] = -double(h_gas_u[size_t(j - 1)]);
        }
        b[row] = double(ae_u[size_t(j)]) * input_power;
        // The first group also exchanges heat with the outside and the last with the room; the
        // known air temperatures go to the right-hand side.
        if (j == 1) {
            diagonal += he;
            b[row] += double(he) * ta;
        }
        if (j == order) {
            diagonal += hi;
            b[row] += double(hi) * ti;
        }
        (*a)[row][row] = diagonal;
    }
    int32_t singular = 0;
    // The solver replaces b by the solution. On a singular matrix the function leaves before v is
    // touched, so v keeps its earlier contents.
    loese_lin_gl(*a, b, order, singular);
    if (singular != 0)
        return false;
    for (int32_t j = 1; j <= order; ++j)
        v[size_t(j)] = b[size_t(j - 1)];
    return true;
}

void first_pane_temperature::compute()
{
    u::compute();
    // final_computation clears ae_u before summing, so this call does not add to fractions from an
    // earlier run.
    if (valid_result)
        final_computation();
    const int32_t n = gas_count;
    double temperature = 0.0;
    // Without a gap both films act on the same pane and the balance has a closed form. With 10 %
    // of 1200 W/m^2 absorbed, he 23, hi 8, ta 273.15 and ti 293.15, the pane lies (120 + 160) / 31
    // = 9.03 K above ta.
    if (n == 0) {
        temperature = (double(ae_u[1]) * input_power + double(he) * ta + double(hi) * ti) / (double(he) + hi);
        v[1] = temperature;
    } else if (solve_heat_balance(n)) {
        temperature = v[1];
    } else {
        valid_result = false;
    }
    // Group k exists when there are at least k - 1 gaps. A missing group, or a failed computation,
    // gives 0 K and an invalid result.
    if (pane_group_ > 1) {
        const bool exists = n >= pane_group_ - 1 && valid_result;
        temperature = exists ? v[size_t(pane_group_)] : 0.0;
        valid_result = exists;
    }
    thevalue = float(temperature);
    if (!flag_kelvin)
        thevalue -= pane_temperature_unit::celsius_offset;
}

void first_pane_temperature::edit()
{
    if (!edit_in_base_dialog(false))
        return;
    edit_cancelled = false;
    edit_extended();
}

void first_pane_temperature::edit_extended()
{
    using pane_temperature_unit::celsius_offset;
    using pane_temperature_unit::take_number;
    compute();
    Tu_parameter_dialog_2 dialog;
    dialog.setWindowTitle(QStringLiteral("Modify ") + full_name());
    dialog.my_u = this;
    dialog.copy_original_values();
    const float shown_offset = flag_kelvin ? 0.0f : celsius_offset;
    dialog.power_editor->setText(float_to_text_general(input_power, 7));
    dialog.kelvin_button->setChecked(flag_kelvin);
    dialog.celsius_button->setChecked(!flag_kelvin);
    dialog.te_edit->setText(single_to_string(ta - shown_offset, 5, 1));
    dialog.ti_Edit->setText(single_to_string(ti - shown_offset, 5, 1));
    dialog.tilt_angle_editor->setText(single_to_string(tilt_angle, 10, 1));
    dialog.tilt_angle_formula_editor->setText(tilt_angle_formula);
    dialog.he_Edit->setText(single_to_string(he, 5, 2));
    dialog.hi_Edit->setText(single_to_string(hi, 5, 2));
    dialog.take_emissivity_values->setChecked(take_emissivity_settings_from_spectrum);
    dialog.take_inner_emissivity_serious->setChecked(use_inside_emissivity);
    dialog.ignore_2011_changes->setChecked(!hi_he_2011);
    dialog.do_plot();
    if (dialog.show_modally()) {
        // The unit is taken first because it decides how the typed temperatures are read.
        flag_kelvin = dialog.kelvin_button->isChecked();
        const bool outside_taken = take_number(*dialog.te_edit, "external temperature", ta);
        const bool inside_taken = take_number(*dialog.ti_Edit, "internal temperature", ti);
        // The offset is added just to a number that was really read. A rejected entry leaves the
        // old value, which is already in kelvin and would otherwise be shifted by another 273.15.
        if (!flag_kelvin) {
            if (outside_taken)
                ta += celsius_offset;
            if (inside_taken)
                ti += celsius_offset;
        }
        take_number(*dialog.he_Edit, "external heat transfer", he);
        take_number(*dialog.hi_Edit, "internal heat transfer", hi);
        float power = 0.0f;
        // Zero and negative powers are refused like text that is not a number, and the previous
        // power stays.
        if (number_from_string(dialog.power_editor->text().trimmed(), power) && power > 0.0f)
            input_power = power;
        else
            show_message(dialog.power_editor->text() + QStringLiteral(" is not a valid number for the Input power!"));
        dialog.take_into(*this);
    }
    compute();
}

void first_pane_temperature::store_config(QIODevice& stream)
{
    u::store_config(stream);
    write_single(stream, input_power);
}

void first_pane_temperature::load_config(QIODevice& stream)
{
    u::load_config(stream);
    input_power = read_single(stream);
}
