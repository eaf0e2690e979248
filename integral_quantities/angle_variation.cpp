/*
 * Replaces the steps of the colour variation's sweep so that one free formula is evaluated per
 * angle. prepare_sweep has to run before values_at_point, which evaluates the parsed tree it
 * leaves behind. The results go into the inherited l_star_field, and deviation_sum compares them
 * with l_star_wanted, weighted by weight, both filled by compute_wanted_fields.
 */
#include "integral_quantities/angle_variation.h"

#include "foundation/modal_dialog.h"
#include "foundation/plot/plotparameter_dialog.h"
#include "foundation/stream_string.h"
#include "foundation/user_dialogs.h"
#include "integral_quantities/angle_variation_dialog.h"
#include "integral_quantities/main_window_service.h"
#include "spectra/spectrum_simulation.h"

#include <QCheckBox>
#include <QLineEdit>

angle_variation::angle_variation()
{
    type_spec.assign(QStringLiteral("Angle variation"));
    required_object_generation = 3.96f;
}

void angle_variation::store_config(QIODevice& stream)
{
    color_variation::store_config(stream);
    save_string_to_stream(the_formula, stream);
}

void angle_variation::load_config(QIODevice& stream)
{
    color_variation::load_config(stream);
    load_string_from_stream(the_formula, stream);
}

bool angle_variation::prepare_sweep()
{
    // Only the parser gets the upper-case text; the_formula keeps the user's spelling for the
    // dialog and the stream.
    parsed_formula = FunktionsAnalyse(the_formula.toUpper());
    return true;
}

bool angle_variation::compute_wanted_fields()
{
    return fill_wanted(l_star_formula, l_star_wanted) && fill_wanted(weight_formula, weight);
}

bool angle_variation::values_at_point(TSpectrum_simulation& spectrum, int32_t i)
{
    long double value = 0;
    // Without a formula nothing reads the spectrum's dependent objects at the angle.
    if (parsed_formula) {
        // The formula may refer to objects that depend on this spectrum, so they are updated
        // before it is evaluated. Outside the main window's list they are used as they stand.
        if (owned_by_main_window(spec_list))
            the_main_window->update_objects_depending_on_spectrum(&spectrum, this);
        value = function_call(parsed_formula.get(), 0, 0, 0, 0, 0, 0, 0);
        // A failed evaluation is reported by a special return value; the point's entry in
        // l_star_field then stays as it was.
        if (value == formula_failure_value)
            return false;
    }
    l_star_field[static_cast<size_t>(i)] = static_cast<float>(value);
    return true;
}

float angle_variation::deviation_sum() const
{
    // Weighted sum of squares: a computed 5 against a wanted 3 with weight 0.5 adds 2 * 2 * 0.5 =
    // 2. The loop follows the length of weight, so the other two fields must be at least as long.
    float sum = 0;
    for (size_t i = 0; i < weight.size(); ++i) {
        const float difference = l_star_field[i] - l_star_wanted[i];
        sum += difference * difference * weight[i];
    }
    return sum;
}

void angle_variation::edit()
{
    edit_cancelled = false;
    if (!run_plotparameter_dialog(plotpara, nullptr, QStringLiteral("Parameters for angle plot"))) {
        edit_cancelled = true;
        return;
    }
    Tangle_variation_dialog dialog;
    preset_dialog(dialog);
    dialog.formula_editor->setText(the_formula);
    edit_cancelled = run_modal(dialog) != QDialog::Accepted;
    if (edit_cancelled)
        return;
    float minimum = 0;
    float maximum = 0;
    int32_t points = 0;
    // The input is checked before anything is taken over, so an error leaves range and formulas
    // unchanged, while edit_cancelled stays false.
    if (!read_range(dialog, minimum, maximum, points) || !parses(dialog.L_star_formula_editor->text()) ||
        !parses(dialog.weight_editor->text())) {
        show_message(QStringLiteral("Error in dialog parameters"));
        return;
    }
    the_formula = dialog.formula_editor->text();
    angle_min = minimum;
    angle_max = maximum;
    no_points = points;
    l_star_formula = dialog.L_star_formula_editor->text();
    weight_formula = dialog.weight_editor->text();
    plot_weight = dialog.plot_weight_editor->isChecked();
    reverse_plot = dialog.reverse_checkbox->isChecked();
    set_fields();
}
