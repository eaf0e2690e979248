/*
 * Recomputes a simulated spectrum at evenly spaced angles of incidence, reads three colour values
 * at each and condenses their weighted squared deviations from angle-dependent target formulas
 * into one number. compute() runs the sequence: size the arrays, evaluate the formulas, sweep the
 * angles, then put the spectrum back to its own angle. The simulated, target and weight arrays
 * share one index per angle, and the exports walk the same arrays. Stream and dialog code set the
 * angle range, formulas and colour set on which the sweep depends.
 */
#include "integral_quantities/color_variation.h"

#include "foundation/byte_stream.h"
#include "foundation/modal_dialog.h"
#include "foundation/number_text.h"
#include "foundation/numerics/equation.h"
#include "foundation/object_generation.h"
#include "foundation/plot/plotparameter_dialog.h"
#include "foundation/stream_string.h"
#include "foundation/string_list_file.h"
#include "foundation/user_dialogs.h"
#include "objects/fields/range_dialog.h"
#include "integral_quantities/color_angle_variation_dialog.h"
#include "objects/fields/color_factors.h"
#include "objects/fields/spectrum_colour.h"
#include "objects/report_window_service.h"
#include "spectra/spectrum_simulation.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QStringList>

#include <algorithm>
#include <array>

namespace {
namespace color_variation_unit {

// Stream generations above which further blocks follow the basic settings. store_config tests them
// against the program's version and load_config against the file's, so both must use the same
// limits in the same order.
constexpr long double reverse_plot_above = 3.0L;
constexpr long double colour_settings_above = 3.49L;
constexpr long double colour_set_above = 3.78L;

const QString sheet_name = QStringLiteral("Color variation with angle");

// The coordinates of the colour sets 1 to 5.
constexpr std::array<std::array<colour_coordinate_number, 3>, 5> set_coordinates{{
    {colour_coordinate_number::l_star, colour_coordinate_number::a_star, colour_coordinate_number::b_star},
    {colour_coordinate_number::x_tristimulus, colour_coordinate_number::y_tristimulus,
     colour_coordinate_number::z_tristimulus},
    {colour_coordinate_number::x_chromaticity, colour_coordinate_number::y_chromaticity,
     colour_coordinate_number::z_chromaticity},
    {colour_coordinate_number::hunter_l, colour_coordinate_number::hunter_a, colour_coordinate_number::hunter_b},
    {colour_coordinate_number::l_star, colour_coordinate_number::c_star, colour_coordinate_number::hue},
}};

// The names of the three values of the colour sets 1 to 5 in the exports.
const std::array<std::array<QString, 3>, 5> set_names{{
    {QStringLiteral("L*"), QStringLiteral("a*"), QStringLiteral("b*")},
    {QStringLiteral("X"), QStringLiteral("Y"), QStringLiteral("Z")},
    {QStringLiteral("x"), QStringLiteral("y"), QStringLiteral("z")},
    {QStringLiteral("L"), QStringLiteral("a"), QStringLiteral("b")},
    {QStringLiteral("L*"), QStringLiteral("C*"), QStringLiteral("h")},
}};

// Colour sets count from 1 while the tables count from 0, so this check has to pass before set - 1
// is used as an index.
bool valid_set(int32_t set)
{
    return set >= 1 && set <= static_cast<int32_t>(set_coordinates.size());
}

// "Angle", the three values simulated and as target; empty for a set outside 1 ... 5.
QStringList header(int32_t set)
{
    // An invalid set gives an empty list, which the exports take as a sign to write no heading.
    // For set 2 the list is Angle, X simulated, Y simulated, Z simulated, X target, Y target, Z
    // target.
    if (!valid_set(set))
        return {};
    const auto& names = set_names[static_cast<size_t>(set - 1)];
    QStringList parts{QStringLiteral("Angle")};
    for (const QString& name : names)
        parts << name + QStringLiteral(" simulated");
    for (const QString& name : names)
        parts << name + QStringLiteral(" target");
    return parts;
}

// The name serves as the axis label too; decimals, factor and letter height are the same for all
// axes set here.
void set_axis(axis_object& axis, const QString& name, const QString& unit, float minimum, float maximum,
              float tick, float offset, float length)
{
    axis.name = name;
    axis.text = name;
    axis.unit_str = unit;
    axis.data_min = minimum;
    axis.data_max = maximum;
    axis.tick_length = tick;
    axis.offset = offset;
    axis.len = length;
    axis.decimals = 0;
    axis.factor = 1;
    axis.letter_height = 7;
}

void set_plot_defaults(xy_plotparameter_object& p)
{
    p.title = QStringLiteral("Color: angle variation");
    p.title_height = 7;
    p.frame_mode = 1;
    p.line_mode = 1;
    p.grid_line_mode = 3;
    p.pen_data = 4;
    p.pen_frame = 1;
    p.pen_grid = 2;
}

}  // namespace color_variation_unit
}  // namespace

color_variation::color_variation()
{
    using namespace color_variation_unit;
    type_spec.assign(QStringLiteral("Color angle variation"));
    set_plot_defaults(plotpara);
    set_axis(plotpara.x_axis, QStringLiteral("Angle"), QStringLiteral("deg"), 0, 90, 10, 50, 200);
    set_axis(plotpara.y_axis, QStringLiteral("L*, a*, b*"), QString(), -30, 30, 5, 35, 150);
    set_plot_defaults(plotpara_mode_3);
    set_axis(plotpara_mode_3.x_axis, QStringLiteral("a*"), QStringLiteral("deg"), -30, 30, 5, 50, 200);
    set_axis(plotpara_mode_3.y_axis, QStringLiteral("b*"), QString(), -30, 30, 5, 35, 150);
    // Gives the arrays their length from the default no_points, so that they match it before the
    // first computation.
    set_fields();
}

// Both ends of the range are points, so the step divides by no_points - 1. From 0 to 80 degrees
// with 9 points the step is 80 / 8 = 10, and point 3 lies at 30 degrees.
float color_variation::angle_of_point(int32_t i) const
{
    // Avoids a division by zero when there is only one point.
    if (no_points < 2)
        return angle_min;
    const float step = (angle_max - angle_min) / static_cast<float>(no_points - 1);
    return static_cast<float>(i) * step + angle_min;
}

void color_variation::set_fields()
{
    // A negative count, which a stream could deliver, becomes 0 before the conversion to an
    // unsigned size.
    const size_t n = static_cast<size_t>(std::max(no_points, 0));
    // All seven arrays get the same length; deviation_sum() and the exports rely on this when they
    // loop over weight.size() and index the others. Entries that remain keep their values and
    // added ones start at 0.
    for (std::vector<float>* values :
         {&l_star_field, &a_star_field, &b_star_field, &l_star_wanted, &a_star_wanted, &b_star_wanted, &weight})
        values->resize(n);
}

// ---- Computation ----

bool color_variation::parses(const QString& formula)
{
    // Applies the same upper-casing as fill_wanted(), so a formula accepted here is parsed from
    // identical text in the computation.
    return FunktionsAnalyse(formula.toUpper()) != nullptr;
}

// Evaluates one formula at each angle of the sweep. The angle is the first variable and the other
// four are 0. wanted must already hold no_points entries, so set_fields() has to run first.
bool color_variation::fill_wanted(const QString& formula, std::vector<float>& wanted) const
{
    const formula_tree tree = FunktionsAnalyse(formula.toUpper());
    for (int32_t i = 0; i < no_points; ++i) {
        long double value = 0;
        // Without a parsed tree the value stays 0 at each point and the function still succeeds;
        // only a failing evaluation returns false.
        if (tree) {
            value = FunktionsBerechnung(tree.get(), angle_of_point(i), 0, 0, 0, 0);
            // Compared while still long double, before the narrowing to float could change the
            // marker value.
            if (value == formula_failure_value)
                return false;
        }
        wanted[static_cast<size_t>(i)] = static_cast<float>(value);
    }
    return true;
}

// Checks what values_at_point() takes for granted: a colour set that can index the coordinate
// table, and colour factors that exist and hold the chosen illuminant and observation angle.
bool color_variation::prepare_sweep()
{
    return color_variation_unit::valid_set(color_set) && the_color_factors &&
           the_color_factors->holds(illu, observation_angle);
}

bool color_variation::compute_wanted_fields()
{
    // Stops at the first formula that fails, which leaves the later arrays with their former
    // contents; compute() then marks the result invalid.
    return fill_wanted(l_star_formula, l_star_wanted) && fill_wanted(a_star_formula, a_star_wanted) &&
           fill_wanted(b_star_formula, b_star_wanted) && fill_wanted(weight_formula, weight);
}

// Reads the colour of the spectrum as last recalculated, so compute_spectrum() has to run for
// point i first. The arrays named after L*, a* and b* hold the three values of the chosen set:
// with set 2 they receive X, Y and Z.
bool color_variation::values_at_point(TSpectrum_simulation& spectrum, int32_t i)
{
    const auto& coordinates = color_variation_unit::set_coordinates[static_cast<size_t>(color_set - 1)];
    const tristimulus_values sums = spectrum.color_tristimulus(*the_color_factors, illu, observation_angle);
    std::vector<float>* fields[3] = {&l_star_field, &a_star_field, &b_star_field};
    for (size_t m = 0; m < coordinates.size(); ++m) {
        const auto coordinate = static_cast<int32_t>(coordinates[m]);
        // A coordinate that is undefined for these sums ends the sweep instead of storing a
        // meaningless number.
        if (!colour_coordinate_defined(sums, coordinate))
            return false;
        (*fields[m])[static_cast<size_t>(i)] =
            colour_coordinate(*the_color_factors, sums, coordinate, illu, observation_angle);
    }
    return true;
}

// Adds weight times squared difference for each coordinate in use. A simulated 52 against a target
// of 50 with weight 0.5 adds 2 * 2 * 0.5 = 2. With no coordinate in use the sum is 0.
float color_variation::deviation_sum() const
{
    float sum = 0;
    const std::pair<bool, const std::vector<float>*> used[] = {
        {use_l_star, &l_star_field}, {use_a_star, &a_star_field}, {use_b_star, &b_star_field}};
    const std::vector<float>* wanted[] = {&l_star_wanted, &a_star_wanted, &b_star_wanted};
    for (size_t m = 0; m < 3; ++m) {
        if (!used[m].first)
            continue;
        for (size_t i = 0; i < weight.size(); ++i) {
            const float difference = (*used[m].second)[i] - (*wanted[m])[i];
            sum += difference * difference * weight[i];
        }
    }
    return sum;
}

void color_variation::compute_spectrum(TSpectrum_simulation& spectrum, float angle) const
{
    // reverse_plot changes the simulated angle itself: a point at 30 degrees is computed at 150,
    // while the targets, weights and exported angles still use 30.
    spectrum.incidence_angle = reverse_plot ? 180 - angle : angle;
    // The new angle goes to the spectrum's controls before the recalculation, in the same order as
    // when compute() restores the saved angle.
    spectrum.parameters_to_controls();
    spectrum.recalc();
}

void color_variation::compute()
{
    // Without a spectrum both the value and its validity stay as they were.
    if (!the_spectrum_object)
        return;
    // Only a simulated spectrum can be recomputed at other angles, so other kinds give 0 and an
    // invalid result.
    if (spectrum_internal != spectrum_simulation) {
        thevalue = 0;
        valid_result = false;
        return;
    }
    auto* spectrum = dynamic_cast<TSpectrum_simulation*>(the_spectrum_object.get());
    // The cast gives null if the object is not of the simulation class. In these cases the former
    // value stays but is marked invalid.
    if (!spectrum || no_points < 2 || !prepare_sweep()) {
        valid_result = false;
        return;
    }
    // Must precede the formulas and the sweep, which write by index up to no_points - 1.
    set_fields();
    const float saved_angle = spectrum->incidence_angle;
    // The formulas come first because a failure there skips the whole sweep, with its costly
    // recalculation for each angle.
    bool done = compute_wanted_fields();
    float sum = 0;
    try {
        for (int32_t i = 0; done && i < no_points; ++i) {
            compute_spectrum(*spectrum, angle_of_point(i));
            done = values_at_point(*spectrum, i);
        }
        // Also runs after an incomplete sweep, but the sum is then discarded because done is
        // false.
        sum = deviation_sum();
    } catch (...) {
        done = false;
    }
    // Restoring has its own try block so that it is attempted even when the sweep threw. The
    // recalculation brings the spectrum data back in line with the saved angle; if it throws, the
    // result counts as invalid.
    try {
        spectrum->incidence_angle = saved_angle;
        spectrum->parameters_to_controls();
        spectrum->recalc();
    } catch (...) {
        done = false;
    }
    // Divides by the number of points, not by the sum of the weights: a sum of 18 over 9 points
    // gives 2. Doubling all weights therefore doubles the value.
    if (done)
        thevalue = sum / static_cast<float>(no_points);
    valid_result = done;
}

// ---- Stream ----

void color_variation::store_config(QIODevice& stream)
{
    using namespace color_variation_unit;
    // The order of writes is the stream format. Any change here needs the same change in
    // load_config(), since the fields carry no tags.
    integral_quantity::store_config(stream);
    write_single(stream, angle_min);
    write_single(stream, angle_max);
    write_int32(stream, no_points);
    plotpara.store_config(stream);
    for (const QString* text : {&l_star_formula, &a_star_formula, &b_star_formula, &weight_formula})
        save_string_to_stream(*text, stream);
    for (bool flag : {use_l_star, use_a_star, use_b_star, plot_l_star, plot_a_star, plot_b_star, plot_weight})
        write_bool(stream, flag);
    if (generation_above(program_object_version, reverse_plot_above)) {
        write_bool(stream, reverse_plot);
        plotpara_mode_3.store_config(stream);
    }
    if (generation_above(program_object_version, colour_settings_above))
        for (int32_t value : {illu, observation_angle, pen_lstar, pen_astar, pen_bstar})
            write_int32(stream, value);
    if (generation_above(program_object_version, colour_set_above))
        write_int32(stream, color_set);
}

void color_variation::load_config(QIODevice& stream)
{
    using namespace color_variation_unit;
    integral_quantity::load_config(stream);
    angle_min = read_single(stream);
    angle_max = read_single(stream);
    no_points = read_int32(stream);
    plotpara.load_config(stream);
    for (QString* text : {&l_star_formula, &a_star_formula, &b_star_formula, &weight_formula})
        load_string_from_stream(*text, stream);
    for (bool* flag : {&use_l_star, &use_a_star, &use_b_star, &plot_l_star, &plot_a_star, &plot_b_star, &plot_weight})
        *flag = read_bool(stream);
    // Older streams lack the later blocks, so each gets defaults. A file of generation 3.2
    // supplies the reverse flag and the second plot's parameters, but not the illuminant,
    // observation angle and pens, nor the colour set.
    reverse_plot = false;
    if (generation_above(file_object_version, reverse_plot_above)) {
        reverse_plot = read_bool(stream);
        plotpara_mode_3.load_config(stream);
    } else {
        // Streams without parameters for the second plot let it start with those of the first.
        plotpara_mode_3.copy_from_object(plotpara);
    }
    illu = 1;
    observation_angle = 0;
    pen_lstar = 1;
    pen_astar = 2;
    pen_bstar = 4;
    if (generation_above(file_object_version, colour_settings_above))
        for (int32_t* value : {&illu, &observation_angle, &pen_lstar, &pen_astar, &pen_bstar})
            *value = read_int32(stream);
    color_set = generation_above(file_object_version, colour_set_above) ? read_int32(stream) : 1;
    // The arrays are not read here, only fitted to the loaded no_points; compute() fills them.
    set_fields();
}

// ---- Edit ----

void color_variation::preset_dialog(Tcolor_angle_variation_dialog& dialog) const
{
    // Shows the angles with two more decimals than the angle axis uses, for example 2 when the
    // axis has 0.
    const int decimals = plotpara.x_axis.decimals + 2;
    // The selector counts from 0 and color_set from 1; the illuminant and observation angle are
    // used as positions unchanged.
    dialog.color_set_selector->setCurrentIndex(color_set - 1);
    dialog.select_spectrum->setCurrentIndex(illu);
    dialog.select_observation_angle->setCurrentIndex(observation_angle);
    dialog.pen_lstar_editor->setText(QString::number(pen_lstar));
    dialog.pen_astar_editor->setText(QString::number(pen_astar));
    dialog.pen_bstar_editor->setText(QString::number(pen_bstar));
    dialog.angle_min_editor->setText(single_to_string(angle_min, 10, decimals));
    dialog.angle_max_editor->setText(single_to_string(angle_max, 10, decimals));
    dialog.np_editor->setText(QString::number(no_points));
    dialog.L_star_formula_editor->setText(l_star_formula);
    dialog.a_star_formula_editor->setText(a_star_formula);
    dialog.b_star_formula_editor->setText(b_star_formula);
    dialog.weight_editor->setText(weight_formula);
    dialog.fit_l_star->setChecked(use_l_star);
    dialog.fit_a_star->setChecked(use_a_star);
    dialog.fit_b_star->setChecked(use_b_star);
    dialog.plot_l_star->setChecked(plot_l_star);
    dialog.plot_a_star->setChecked(plot_a_star);
    dialog.plot_b_star->setChecked(plot_b_star);
    dialog.plot_weight_editor->setChecked(plot_weight);
    dialog.reverse_checkbox->setChecked(reverse_plot);
    dialog.update_labels();
}

// Needs at least two points, because both ends belong to the range, and a minimum strictly below
// the maximum. The outputs may be partly written when it returns false, so edit() passes locals.
bool color_variation::read_range(const Tcolor_angle_variation_dialog& dialog, float& minimum, float& maximum,
                                 int32_t& points) const
{
    return number_from_string(dialog.angle_min_editor->text(), minimum) &&
           number_from_string(dialog.angle_max_editor->text(), maximum) &&
           integer_from_string(dialog.np_editor->text(), points) && points >= 2 &&
           points <= most_range_points && minimum < maximum;
}

void color_variation::edit()
{
    integral_quantity::edit();
    if (edit_cancelled)
        return;
    // Cancelling the first plot dialog skips the second, and cancelling either one ends the edit
    // before the angle dialog opens.
    if (!run_plotparameter_dialog(plotpara, nullptr, QStringLiteral("Parameters for color vs. angle plot")) ||
        !run_plotparameter_dialog(plotpara_mode_3, nullptr, QStringLiteral("Parameters for b* vs. a* plot"))) {
        edit_cancelled = true;
        return;
    }
    Tcolor_angle_variation_dialog dialog;
    preset_dialog(dialog);
    edit_cancelled = run_modal(dialog) != QDialog::Accepted;
    if (edit_cancelled)
        return;
    color_set = dialog.color_set_selector->currentIndex() + 1;
    float minimum = 0;
    float maximum = 0;
    int32_t points = 0;
    int32_t pens[3] = {};
    // Numbers are parsed into locals and the formulas are test-parsed, so the assignments from
    // illu onwards happen only when all of these entries are usable.
    const bool ok = read_range(dialog, minimum, maximum, points) &&
                    integer_from_string(dialog.pen_lstar_editor->text(), pens[0]) &&
                    integer_from_string(dialog.pen_astar_editor->text(), pens[1]) &&
                    integer_from_string(dialog.pen_bstar_editor->text(), pens[2]) &&
                    parses(dialog.L_star_formula_editor->text()) && parses(dialog.a_star_formula_editor->text()) &&
                    parses(dialog.b_star_formula_editor->text()) && parses(dialog.weight_editor->text());
    if (!ok) {
        show_message(QStringLiteral("Error in dialog parameters"));
        return;
    }
    illu = dialog.select_spectrum->currentIndex();
    observation_angle = dialog.select_observation_angle->currentIndex();
    pen_lstar = pens[0];
    pen_astar = pens[1];
    pen_bstar = pens[2];
    angle_min = minimum;
    angle_max = maximum;
    no_points = points;
    l_star_formula = dialog.L_star_formula_editor->text();
    a_star_formula = dialog.a_star_formula_editor->text();
    b_star_formula = dialog.b_star_formula_editor->text();
    weight_formula = dialog.weight_editor->text();
    use_l_star = dialog.fit_l_star->isChecked();
    use_a_star = dialog.fit_a_star->isChecked();
    use_b_star = dialog.fit_b_star->isChecked();
    plot_l_star = dialog.plot_l_star->isChecked();
    plot_a_star = dialog.plot_a_star->isChecked();
    plot_b_star = dialog.plot_b_star->isChecked();
    plot_weight = dialog.plot_weight_editor->isChecked();
    reverse_plot = dialog.reverse_checkbox->isChecked();
    // no_points may have changed, so the arrays are fitted to it at once rather than at the next
    // computation.
    set_fields();
}

// ---- Exports ----

void color_variation::export_data_to_csv_file()
{
    const QString file = chosen_export_file(last_export_filename);
    if (file.isEmpty())
        return;
    // Runs only after a file has been chosen, so cancelling costs no sweep.
    compute();
    QStringList lines;
    const QStringList head = color_variation_unit::header(color_set);
    // Without a heading the first line of the file is already data.
    if (!head.isEmpty())
        lines << head.join(u';');
    const auto text = [](float value) { return single_to_string(value, 8, 2); };
    // One line per angle in the column order of header(): angle, three simulated values, three
    // targets. The weight is used for the loop length but is not exported.
    for (size_t i = 0; i < weight.size(); ++i)
        lines << QStringList{text(angle_of_point(static_cast<int32_t>(i))), text(l_star_field[i]),
                             text(a_star_field[i]),  text(b_star_field[i]), text(l_star_wanted[i]),
                             text(a_star_wanted[i]), text(b_star_wanted[i])}
                     .join(u';');
    if (!save_string_list(lines, file))
        show_message(QStringLiteral("Error writing file ") + file);
}

void color_variation::export_data_to_workbook()
{
    using color_variation_unit::sheet_name;
    // A null result means there is no sheet to write to, and the export ends without output.
    report_window_service* book = cleared_sheet(sheet_name);
    if (!book)
        return;
    const QStringList head = color_variation_unit::header(color_set);
    for (int c = 0; c < head.size(); ++c)
        book->write_cell_text(sheet_name, 1, c + 1, head[c]);
    // Rows and columns count from 1 and row 1 belongs to the heading, so point 0 goes to row 2,
    // even when the heading is empty.
    for (size_t i = 0; i < weight.size(); ++i) {
        const float row[] = {angle_of_point(static_cast<int32_t>(i)), l_star_field[i], a_star_field[i],
                             b_star_field[i], l_star_wanted[i], a_star_wanted[i], b_star_wanted[i]};
        // The 7 columns are the angle plus two groups of three, matching header(); a column added
        // to one has to be added to the other and to the text export.
        for (int c = 0; c < 7; ++c)
            book->write_cell_number(sheet_name, static_cast<int>(i) + 2, c + 1, row[c]);
    }
}
