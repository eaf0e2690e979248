/*
 * Measures how far a spectrum's colour moves when the model's fluctuating quantities leave their
 * design values, and gives the mean colour distance as the result. compute backs up the
 * quantities, reads the design colour, runs the fast or the detailed computation and then restores
 * the model. Both computations set quantities through the main window and let record_variation
 * update the model and store one row. The stored rows stay in the member lists, from which
 * variation_groups builds the rows for the CSV file and the workbook.
 */
#include "integral_quantities/color_fluctuation.h"

#include "foundation/byte_stream.h"
#include "foundation/message_board.h"
#include "foundation/number_text.h"
#include "foundation/object_generation.h"
#include "foundation/string_list_file.h"
#include "foundation/user_dialogs.h"
#include "integral_quantities/main_window_service.h"
#include "objects/report_window_service.h"

#include <QStringList>

#include <cmath>

namespace {
namespace color_fluctuation_unit {

// Streams hold a computation mode only above this generation, and modes 2 and 3 only from
// detailed_modes_from on. A generation in between, such as 4.5, can therefore store just modes 0
// and 1.
constexpr long double mode_above = 4.01L;
constexpr long double detailed_modes_from = 4.75L;
// 3^19 combinations is beyond any computation; more would also overflow the arrays' sizes.
constexpr int32_t most_detailed_quantities = 19;

const QString line_break = QStringLiteral("\n\r");
const QString sheet_name = QStringLiteral("Color fluctuation results");
// The position in this list is the mode number shown in the prompt and stored in the stream.
const QStringList mode_texts{QStringLiteral("use L*,a*,b* (fast computation)"),
                             QStringLiteral("use a*,b* only (fast computation)"),
                             QStringLiteral("use L*,a*,b* (detailed computation)"),
                             QStringLiteral("use a*,b* only (detailed computation)")};
// The columns follow the order of variation_row: the name, then its four values.
const QStringList header{QStringLiteral("Variation"), QStringLiteral("L*"), QStringLiteral("a*"),
                         QStringLiteral("b*"), QStringLiteral("Delta E")};
// The settings of a quantity in a combination, by base-3 digit.
const QString digit_names[3] = {QStringLiteral("upper"), QStringLiteral("unvaried"), QStringLiteral("lower")};

QString number_text(float value)
{
    return single_to_string(value, 8, 3);
}

}  // namespace color_fluctuation_unit
}  // namespace

color_fluctuation::color_fluctuation()
{
    type_spec.assign(QStringLiteral("Color fluctuation"));
}

// The computation changes and updates the model through the main window, so it needs both a
// spectrum and a list that belongs to this window.
bool color_fluctuation::computed_in_main_window() const
{
    return the_spectrum_object && owned_by_main_window(spec_list);
}

QString color_fluctuation::full_name() const
{
    QString text = QStringLiteral("Color fluctuation of ");
    if (!the_spectrum_object)
        return text;
    text += the_spectrum_object->name();
    if (spectrum_internal == spectrum_simulation)
        text += QStringLiteral(", Simulation");
    else if (spectrum_internal == spectrum_experiment)
        text += QStringLiteral(", Experiment");
    return text;
}

// ---- Computation ----

color_fluctuation::lab color_fluctuation::evaluated_colour(const lab& previous) const
{
    // Starting from the previous colour means that a term whose evaluation fails keeps its last
    // value after the message.
    lab colour = previous;
    const QString caption = the_spectrum_object->name();
    // The terms always ask for D65 and the 2 degree observer. For a spectrum named "R" the first
    // one reads "R(L* D65 2°)".
    const std::pair<QString, float*> terms[] = {{QStringLiteral("(L* D65 2°)"), &colour.l},
                                                {QStringLiteral("(a* D65 2°)"), &colour.a},
                                                {QStringLiteral("(b* D65 2°)"), &colour.b}};
    for (const auto& [argument, target] : terms) {
        float value = 0;
        if (the_main_window->function_evaluation(caption + argument, value))
            *target = value;
        else
            show_message(QStringLiteral("Error in function evaluation!"));
    }
    return colour;
}

color_fluctuation::lab color_fluctuation::colour_of_model_state(const lab& previous) const
{
    // The quantities have just been set, so the spectra must be recomputed before the colour is
    // read. Integral quantities are left out: this object is one of them, and a full update could
    // start compute again from within itself.
    the_main_window->update_data_without_integral_quantities_and_special_computations();
    return evaluated_colour(previous);
}

// Distance from the design colour in l_star, a_star and b_star, which compute must have set
// before. Modes 1 and 3 ignore lightness: differences of 2, 1 and 2 give 3 in mode 0, but the
// square root of 5, about 2.24, in mode 1. An unknown mode, as a stream might hold, gives 0.
float color_fluctuation::distance(const lab& colour) const
{
    const float dl = l_star - colour.l;
    const float da = a_star - colour.a;
    const float db = b_star - colour.b;
    switch (computation_mode) {
    case 0:
    case 2: return std::sqrt(dl * dl + da * da + db * db);
    case 1:
    case 3: return std::sqrt(da * da + db * db);
    default: return 0;
    }
}

// Evaluates the state the quantities are in now and files it at index k, in the max lists for
// upper and in the min lists otherwise. The lists must already have their size. colour goes in as
// the previous colour and comes out as the new one, ready as the fallback for the next call, and
// sum collects the distances for the mean.
void color_fluctuation::record_variation(bool upper, size_t k, const QString& name, lab& colour, float& sum)
{
    colour = colour_of_model_state(colour);
    (upper ? variation_ID_max : variation_ID_min)[k] = name;
    (upper ? l_star_max : l_star_min)[k] = colour.l;
    (upper ? a_star_max : a_star_min)[k] = colour.a;
    (upper ? b_star_max : b_star_min)[k] = colour.b;
    float& d = (upper ? de_max : de_min)[k];
    d = distance(colour);
    sum += d;
}

// Varies one quantity at a time, upper value first and then lower, while the others keep their
// design values. This takes 2n model updates.
void color_fluctuation::fast_computation(int32_t n, float& sum)
{
    const size_t size = static_cast<size_t>(n);
    // Both sets of lists are resized, which also drops the rows of an earlier detailed run.
    for (std::vector<float>* values :
         {&l_star_min, &l_star_max, &a_star_min, &a_star_max, &b_star_min, &b_star_max, &de_min, &de_max})
        values->assign(size, 0);
    variation_ID_min.assign(size, QString());
    variation_ID_max.assign(size, QString());
    lab colour{l_star, a_star, b_star};
    for (int32_t i = 1; i <= n; ++i) {
        const size_t k = static_cast<size_t>(i - 1);
        the_main_window->fl_hi_value(i);
        record_variation(true, k, the_main_window->fl_variation_ID(i), colour, sum);
        the_main_window->fl_lo_value(i);
        record_variation(false, k, the_main_window->fl_variation_ID(i), colour, sum);
        // Back to the design values before the next quantity; otherwise the variations would add
        // up from one quantity to the next.
        the_main_window->fl_restore_values();
    }
    // The mean over 2n distances: two quantities with a sum of 8 give 8 / 2 / 2 = 2. The test
    // avoids a division by zero.
    if (n > 0)
        thevalue = sum / static_cast<float>(n) / 2;
}

// Runs through all 3^n combinations of upper, unvaried and lower. The combination number c is read
// as a base-3 number with n digits, the first digit belonging to quantity 1.
void color_fluctuation::detailed_computation(int32_t n, float& sum)
{
    using color_fluctuation_unit::digit_names;
    // compute has limited n to 19, so the largest product is 1162261467.
    int64_t m = 1;
    for (int32_t i = 0; i < n; ++i)
        m *= 3;
    const size_t size = static_cast<size_t>(m);
    for (std::vector<float>* values : {&l_star_max, &a_star_max, &b_star_max, &de_max})
        values->assign(size, 0);
    // The rows of this mode go into the max lists alone; emptying the min lists keeps no rows of
    // an earlier fast run.
    for (std::vector<float>* values : {&l_star_min, &a_star_min, &b_star_min, &de_min})
        values->clear();
    variation_ID_min.clear();
    variation_ID_max.assign(size, QString());
    lab colour{l_star, a_star, b_star};
    for (int64_t c = 0; c < m; ++c) {
        QStringList settings;
        // The place value of quantity 1's digit. It reaches 0 only after the last quantity, when
        // the loop has ended, so it never divides by zero.
        int64_t place = m / 3;
        for (int32_t i = 1; i <= n; ++i, place /= 3) {
            // For n = 2 and c = 5, place is 3 and then 1: 5 / 3 % 3 = 1 leaves quantity 1
            // unvaried, and 5 / 1 % 3 = 2 sets quantity 2 to its lower value.
            const int64_t digit = (c / place) % 3;
            // Each combination sets every quantity, the unvaried ones too, so no restore is needed
            // between combinations.
            if (digit == 0)
                the_main_window->fl_hi_value(i);
            else if (digit == 1)
                the_main_window->fl_original_value(i);
            else
                the_main_window->fl_lo_value(i);
            settings << the_main_window->fl_variation_ID(i) + QStringLiteral(" ") + digit_names[digit];
        }
        record_variation(true, static_cast<size_t>(c), settings.join(QStringLiteral(", ")), colour, sum);
    }
    the_main_window->fl_restore_values();
    // The mean over all m combinations, including the one in the middle with every quantity
    // unvaried (c = 4 for n = 2).
    thevalue = sum / static_cast<float>(m);
}

// The order matters: checks that may refuse come before the backup, the design colour before the
// variations, and the restore with a final update at the end.
void color_fluctuation::compute()
{
    using namespace color_fluctuation_unit;
    if (!computed_in_main_window()) {
        thevalue = 0;
        valid_result = false;
        return;
    }
    const int32_t n = the_main_window->no_fluctuating_quantities();
    if (detailed() && n > 0) {
        // Tested before the power is formed, so that a large n can't overflow the count. Both
        // refusals return before the backup, so there is nothing to restore.
        if (n > most_detailed_quantities) {
            show_message(QStringLiteral("Too many fluctuating quantities for the detailed computation: ") +
                         QString::number(n));
            valid_result = false;
            return;
        }
        // pow works in floating point; rounding gives the exact count, such as 243 for five
        // quantities.
        const int64_t m = static_cast<int64_t>(std::llround(std::pow(3.0, n)));
        if (m > combinations_without_question &&
            !ask_yes_no(QString::number(m) +
                        QStringLiteral(" combinations of the fluctuating quantities will be computed. Continue?"))) {
            valid_result = false;
            return;
        }
    }
    read_debug_info_message(QStringLiteral("color fluctuation int quant list doing backup now ..."));
    // Must come before the first change of a quantity, since fl_restore_values relies on it.
    the_main_window->fl_backup_values();
    // The design colour is read from the model as it stands, without an update. It has to be in
    // the members before the variations start, because distance compares with them.
    const lab design = evaluated_colour({l_star, a_star, b_star});
    l_star = design.l;
    a_star = design.a;
    b_star = design.b;
    float sum = 0;
    if (detailed()) {
        if (n > 0)
            detailed_computation(n, sum);
    } else {
        fast_computation(n, sum);
    }
    // Remembers which lists the rows are in. computation_mode can change later, by a loaded stream
    // for instance, and variation_groups must still read the rows as they were stored.
    last_detailed = detailed();
    read_debug_info_message(QStringLiteral("color fluctuation int quant list doing restore now ..."));
    the_main_window->fl_restore_values();
    // Restoring the quantities doesn't recompute the spectra, which would otherwise still show the
    // last variation.
    the_main_window->update_data_without_integral_quantities_and_special_computations();
    valid_result = true;
}

// ---- Stream ----

void color_fluctuation::store_config(QIODevice& stream)
{
    using namespace color_fluctuation_unit;
    integral_quantity::store_config(stream);
    // Without this value in the stream, load_config falls back to mode 0.
    if (!generation_above(program_object_version, mode_above))
        return;
    // A copy, so that storing mode 0 in its place leaves the object's own mode as it is.
    int32_t stored = computation_mode;
    if (detailed() && !generation_at_least(program_object_version, detailed_modes_from)) {
        show_message(QStringLiteral("Inconsistent data storage for color fluctuation object: ") + line_break +
                     QStringLiteral("You cannot save a computation mode > 1 with this object generation!") +
                     line_break + QStringLiteral("Mode 0 saved instead."));
        stored = 0;
    }
    write_int32(stream, stored);
}

void color_fluctuation::load_config(QIODevice& stream)
{
    integral_quantity::load_config(stream);
    // The file's generation decides here, not the program's, because it tells whether the value
    // was written at all. Reading it from an older stream would take the bytes of whatever
    // follows.
    computation_mode =
        generation_above(file_object_version, color_fluctuation_unit::mode_above) ? read_int32(stream) : 0;
}

// ---- Edit ----

void color_fluctuation::edit()
{
    using namespace color_fluctuation_unit;
    integral_quantity::edit();
    if (edit_cancelled)
        return;
    QStringList lines{QStringLiteral("Enter computation mode")};
    for (int i = 0; i < mode_texts.size(); ++i)
        lines << QString::number(i) + QStringLiteral(" : ") + mode_texts[i];
    const QString prompt = lines.join(line_break) + QStringLiteral("  :");
    // Only a whole number from 0 to 3 ends the loop; an answer such as 5 or a word is reported and
    // asked for again.
    for (;;) {
        // Each round starts from the present mode, so an unchanged answer keeps it.
        QString answer = QString::number(computation_mode);
        dialogs().input_box(full_name(), prompt, answer);
        int32_t mode = -1;
        if (integer_from_string(answer, mode) && mode >= 0 && mode <= 3) {
            computation_mode = mode;
            break;
        }
        show_message(QStringLiteral("Invalid user input: ") + answer + line_break +
                     QStringLiteral("Computation mode must be in the range [0,3]"));
    }
    // The new mode changes the result and the stored rows, so they are computed at once.
    compute();
}

// ---- Exports ----

std::vector<std::vector<color_fluctuation::variation_row>> color_fluctuation::variation_groups() const
{
    // The groups are the blocks of an export. A detailed run gives a single group with a row per
    // combination, a fast run gives one group per quantity with its lower row before its upper
    // one.
    std::vector<std::vector<variation_row>> groups;
    if (!computed_in_main_window())
        return groups;
    const auto row = [](const QString& name, float l, float a, float b, float d) {
        return variation_row{name, {l, a, b, d}};
    };
    if (last_detailed) {
        std::vector<variation_row> rows;
        for (size_t c = 0; c < de_max.size(); ++c)
            rows.push_back(row(variation_ID_max[c], l_star_max[c], a_star_max[c], b_star_max[c], de_max[c]));
        // The exports put an empty line before each group, so an empty group would leave a gap.
        if (!rows.empty())
            groups.push_back(std::move(rows));
        return groups;
    }
    // A fast run gives the min and max lists the same length, so the size of de_min serves for
    // both.
    for (size_t i = 0; i < de_min.size(); ++i)
        groups.push_back({row(variation_ID_min[i], l_star_min[i], a_star_min[i], b_star_min[i], de_min[i]),
                          row(variation_ID_max[i], l_star_max[i], a_star_max[i], b_star_max[i], de_max[i])});
    return groups;
}

void color_fluctuation::export_data_to_csv_file()
{
    using namespace color_fluctuation_unit;
    // The file is chosen first, so that cancelling costs no computation.
    const QString file = chosen_export_file(last_export_filename);
    if (file.isEmpty())
        return;
    // Computed afresh, so that the rows belong to the present model.
    compute();
    // The design row ends in 0 because it is the reference for the distances.
    QStringList lines{header.join(u';'), QStringLiteral("Design;") + number_text(l_star) + u';' +
                                             number_text(a_star) + u';' + number_text(b_star) + QStringLiteral(";0")};
    for (const auto& group : variation_groups()) {
        lines << QString();
        for (const variation_row& r : group)
            lines << QStringList{r.name, number_text(r.values[0]), number_text(r.values[1]), number_text(r.values[2]),
                                 number_text(r.values[3])}
                         .join(u';');
    }
    lines << QString() << QStringLiteral("Computation mode: ") + QString::number(computation_mode);
    if (!save_string_list(lines, file))
        show_message(QStringLiteral("Error writing file ") + file);
}

void color_fluctuation::export_data_to_workbook()
{
    using namespace color_fluctuation_unit;
    compute();
    // Without a sheet to write to there is nothing more to do; the fresh result stays in the
    // object.
    report_window_service* book = cleared_sheet(sheet_name);
    if (!book)
        return;
    for (int c = 0; c < header.size(); ++c)
        book->write_cell_text(sheet_name, 1, c + 1, header[c]);
    book->write_cell_text(sheet_name, 2, 1, QStringLiteral("Design"));
    book->write_cell_number(sheet_name, 2, 2, l_star);
    book->write_cell_number(sheet_name, 2, 3, a_star);
    book->write_cell_number(sheet_name, 2, 4, b_star);
    // The last row written so far: 1 holds the header and 2 the design. A fast run with two
    // quantities then fills rows 4 and 5 and rows 7 and 8, and the computation mode goes to row
    // 10.
    int row = 2;
    for (const auto& group : variation_groups()) {
        ++row;
        for (const variation_row& r : group) {
            ++row;
            book->write_cell_text(sheet_name, row, 1, r.name);
            // The four values follow the name in column 1, so they take columns 2 to 5.
            for (int c = 0; c < 4; ++c)
                book->write_cell_number(sheet_name, row, c + 2, r.values[c]);
        }
    }
    if (computed_in_main_window()) {
        row += 2;
        book->write_cell_text(sheet_name, row, 1, QStringLiteral("Computation mode:"));
        book->write_cell_number(sheet_name, row, 2, computation_mode);
    }
}
