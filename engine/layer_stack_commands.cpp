// Small services of the main window that scripts and menus call: editing layer stacks by number,
// the "Add jump" menu item, the configuration overview in the workbook and the smoothing of the
// measured spectra with the batch control's settings.

#include "engine/keldo_98_main.h"

#include "foundation/number_text.h"
#include "foundation/rounding.h"
#include "layers/layer_controller.h"
#include "layers/layer_stack_list.h"
#include "layers/stack_text_file.h"
#include "spectra/ellipsometry.h"
#include "spectra/spectra_list.h"
#include "spectra/spectrum_simulation.h"
#include "views/batch_control_window.h"
#include "views/views_list.h"

#include <algorithm>

namespace {
namespace layer_stack_commands_unit {

// A layer is added as one tab-separated text line: add_layer_on_top builds it,
// add_layer_definition_on_top picks the row, and insert_layer_definition_on_top has the stack read
// it at the row kept in grid_row. Stack numbers count from 1, and a number without a stack leaves
// the stacks unchanged. The report is written line by line to a sheet that must be selected first.
// The smoothing walks the spectra list and the rows of the batch control's options in step, so the
// order of the spectra decides whose settings each one gets.
const QChar tab = u'\t';

// The number with the decimals; a negative number that rounds to zero is written without its sign.
QString unsigned_zero(float number, int32_t decimals)
{
    // The sign is judged on the rounded text, not on the number: -0.00000001 with 7 decimals reads
    // back as zero and loses its sign, while -0.0000001 keeps it.
    QString text = single_to_string(number, 0, decimals);
    if (text.startsWith(u'-') && text.toDouble() == 0.0)
        text.remove(0, 1);
    return text;
}

// The thickness in centimetres as the stack's line reader takes it: 10 decimals after a known
// unit (compared with its letter case), 7 for a number taken as centimetres already.
QString thickness_in_centimetres(float thickness, const QString& unit)
{
    // 1 cm is 10000000 nm, so 50 nm becomes 0.0000050000; ten decimals still resolve a thousandth
    // of a nanometre.
    if (unit == QLatin1String("nm"))
        return unsigned_zero(thickness / 10000000.0f, 10);
    if (unit == QLatin1String("micron"))
        return unsigned_zero(thickness / 10000.0f, 10);
    if (unit == QLatin1String("mm"))
        return unsigned_zero(thickness / 10.0f, 10);
    if (unit == QLatin1String("m"))
        return unsigned_zero(thickness * 100.0f, 10);
    // An empty unit or one in other letter case, such as "NM", also ends here and is not scaled.
    // The seventh decimal of a centimetre is 1 nm, so 0.00000004 is written as zero.
    return unsigned_zero(thickness, 7);
}

}  // namespace layer_stack_commands_unit
}  // namespace

Tlayer_controller* TKELDO_98_main::numbered_stack(int32_t stack_number) const
{
    // Stack 1 is index 0 of the list; callers test the result for null before they use it.
    return the_layer_controller(stack_number - 1);
}

void TKELDO_98_main::clear_layer_stack(int32_t stack_number)
{
    Tlayer_controller* stack = numbered_stack(stack_number);
    if (!stack)
        return;
    stack->clear();
    check_for_halfspaces(*stack);
    // The count is read after the halfspace check, so the row fits the stack as that check leaves
    // it.
    stack->grid_row = stack->count();
    stack->set_grid();
}

void TKELDO_98_main::select_layer(int32_t stack_number, int32_t row)
{
    // Only the stored row changes; unlike clear_layer_stack, this does not call set_grid.
    if (Tlayer_controller* stack = numbered_stack(stack_number))
        stack->grid_row = row;
}

void TKELDO_98_main::insert_layer_definition_on_top(int32_t stack_number, int32_t row, const QString& line,
                                                    float external_thermal_conductivity)
{
    Tlayer_controller* stack = numbered_stack(stack_number);
    if (!stack)
        return;
    // Set before the line is read, because read_infoline is given the stack but no row.
    stack->grid_row = row + 1;
    read_infoline(*stack, line, false, external_thermal_conductivity);
}

void TKELDO_98_main::add_layer_definition_on_top(int32_t stack_number, const QString& line,
                                                 float external_thermal_conductivity)
{
    insert_layer_definition_on_top(stack_number, 1, line, external_thermal_conductivity);
}

void TKELDO_98_main::add_layer_on_top(int32_t stack_number, const QString& layer_type, const QString& material,
                                      float thickness, const QString& unit)
{
    using namespace layer_stack_commands_unit;
    add_layer_definition_on_top(stack_number,
                                layer_type + tab + material + tab + thickness_in_centimetres(thickness, unit), 1.0f);
}

void TKELDO_98_main::Jump1Click()
{
    views->add_view_object(QStringLiteral("Jump to configuration"));
    update_plot();
}

void TKELDO_98_main::write_report(report_window_service* window, uint8_t level)
{
    // The sheet is selected before the level is looked at, so a level other than 1 still selects
    // it but writes no line.
    if (!select_object_info_sheet(window) || level != 1)
        return;
    Report_line(QStringLiteral("_____ KELDO configuration overview _____"));
    Report_line(QString());
    Report_line(QStringLiteral("Rating settings:"));
    Report_line(QStringLiteral("Level  Threshold    Description"));
    for (size_t k = 0; k < rating_table.size(); ++k)
        Report_line(QString::number(k + 1) + QStringLiteral("     ") + single_to_string(rating_table[k].threshold, 12, 7) +
                    QStringLiteral("  ") + rating_table[k].text);
    Report_line(show_rating_flag ? QStringLiteral("Rating information is displayed")
                                 : QStringLiteral("Rating information is not displayed"));
}

void TKELDO_98_main::apply_batch_smoothing(TSpectrum_simulation& spectrum, int32_t row)
{
    const QString options = QStringLiteral("Input options");
    Tbatch_control& book = *the_batch_control;
    // Settings stand in groups of three cells: columns 6, 7 and 8 hold minimum, maximum and
    // passes, the next group starts at 9. The first group whose minimum is empty ends the row.
    for (int32_t column = 6; !book.cell_is_empty(options, row, column); column += 3) {
        spectrum.smooth_wn_min = float(book.read_cell_number(options, row, column));
        spectrum.smooth_wn_max = float(book.read_cell_number(options, row, column + 1));
        const long double passes = book.read_cell_number(options, row, column + 2);
        // The clamp keeps the number within the 32-bit range before it is converted: a cell with
        // 5e12 gives 1000000000 passes.
        spectrum.smooth_times = round_to_int32(std::clamp<long double>(passes, -1e9L, 1e9L));
        spectrum.do_data_smoothing();
    }
}

void TKELDO_98_main::smooth_data_like_batch_control()
{
    int32_t row = 2;
    for (int32_t i = 0; i < the_spectra->count(); ++i) {
        TSpectrum_simulation* spectrum = the_spectra->spectrum(i);
        // A spectrum skipped here uses up no row, so the next one takes the row it would have had.
        if (!spectrum || !spectrum->import_measured_data)
            continue;
        // An ellipsometry object is not smoothed but takes two rows: standing at row 3, it sends
        // the next spectrum to row 5.
        if (dynamic_cast<TEllipsometry*>(spectrum)) {
            row += 2;
            continue;
        }
        apply_batch_smoothing(*spectrum, row);
        ++row;
    }
    update_plot();
}
