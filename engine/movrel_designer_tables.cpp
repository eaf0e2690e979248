// The coating-design window's result outputs that carry the integral quantities: the JSON
// measurement report, the logging of automation steps, and the colour tables of parameter
// variations and fluctuations. Each table output first runs the engine window's own.

#include "engine/movrel_designer.h"

#include "engine/report_json.h"
#include "fitting/final_number_list.h"
#include "foundation/automation_clock.h"
#include "foundation/folders.h"
#include "foundation/message_board.h"
#include "foundation/number_text.h"
#include "foundation/ordered_json.h"
#include "foundation/timing.h"
#include "foundation/user_dialogs.h"
#include "integral_quantities/color_variation.h"
#include "integral_quantities/int_quant_list.h"
#include "spectra/spectra_list.h"
#include "views/report_w.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <array>

namespace {
namespace movrel_designer_tables_unit {

// Writes measured and computed values to workbook sheets, a comma-separated log file and a JSON
// report. Each table comes in two halves that share no column map: a prepare or header method
// clears the sheets and names rows or columns, then a write method is called once per step or run
// and finds its cells by walking the same lists in the same order. The lists must therefore stay
// unchanged between the two calls. The variation and fluctuation tables take their rows from
// numerical_quantities, while the logging takes each quantity of the list. The JSON report stands
// apart: it reads the old file, adds the current entries and replaces the file.
const QString designer_logging_sheet = QStringLiteral("Logging");
const QString colors_sheet = QStringLiteral("Colors");
const QString fluctuation_sheet = QStringLiteral("Colors fluctuation");
// The position in this array is the axis number used by color_sheet and color_values, so a change
// of order here needs the same change in color_values.
const std::array<QString, 3> color_axes{QStringLiteral("L*"), QStringLiteral("a*"), QStringLiteral("b*")};

// The name of a quantity in the tables.
QString table_name(const integral_quantity& quantity)
{
    return quantity.nickname.isEmpty() ? quantity.full_name() : quantity.nickname;
}

// The quantities that give a numerical value, in list order.
std::vector<integral_quantity*> numerical_quantities(const Tint_quant_list* list)
{
    // A null list gives an empty result, so callers can pass int_quants.get() without a check. The
    // pointers belong to the list and hold only as long as its quantities exist. The position in
    // the result fixes the table row: index 0 goes to row 2, index 1 to row 3.
    std::vector<integral_quantity*> found;
    for (int32_t i = 0; list && i < list->count(); ++i)
        if (integral_quantity* each = list->quantity(i); each && each->gives_numerical_value())
            found.push_back(each);
    return found;
}

QString color_sheet(const color_variation& variation, size_t axis)
{
    // A variation with the nickname "Front" gets the sheets "Front L*", "Front a*" and "Front b*".
    // The nickname alone keeps the sheets of two variations apart, which is why callers skip a
    // variation without one.
    return variation.nickname + u' ' + color_axes[axis];
}

const std::vector<float>& color_values(const color_variation& variation, size_t axis)
{
    // Returns a reference into the variation, so a later compute() may change what it shows. Any
    // axis other than 0 and 1 gives the b* values.
    return axis == 0 ? variation.l_star_field : axis == 1 ? variation.a_star_field : variation.b_star_field;
}

QString missing_nickname_warning()
{
    return QStringList{
        QStringLiteral("Warning: You are doing a parameter variation while an object of \"color angle variation\""),
        QStringLiteral("exists in the list of integral quantities. This object must have a nickname for this mechanism"),
        QStringLiteral(
            "to work. Unfortunately, your object does not have a nickname yet - please correct this and execute"),
        QStringLiteral("the parameter variation again."),
        QStringLiteral("You can set a  nickname in the list of integral quantities by overwriting the text in column"),
        QStringLiteral("\"Type (or nickname)\"."),
        QString(),
        QStringLiteral(
            "Once you have done that it is sufficient to execute the menu command \"Actions/Repeat parameter variation\"."),
    }
        .join(QStringLiteral("\n\r"));
}

// Makes the sheet if needed and empties it, so that columns of a longer earlier run don't stay
// beside the new ones. The clearing takes no sheet name, so the selection has to come before it.
void start_sheet(Treport_window& book, const QString& sheet)
{
    book.make_sure_sheet_exists(sheet);
    book.select_sheet(sheet);
    book.clear_sheet();
}

// The member of that name when it holds an object.
const json_member* object_member(const std::vector<json_member>& members, const QString& name)
{
    // The first member with the name decides: if it holds a plain value, which shows as a
    // non-empty value_text, the result is null even if an object of the same name follows. The
    // pointer refers into the given vector, which must outlive it.
    for (const json_member& member : members)
        if (member.name == name)
            return member.value_text.isEmpty() ? &member : nullptr;
    return nullptr;
}

}  // namespace movrel_designer_tables_unit
}  // namespace

// ---- Measurement report ----

bool TMovrel_designer::update_measurement_report()
{
    using namespace movrel_designer_tables_unit;
    const QString file = measurement_report_file(measurement_report_extension());
    const QString path = local_path(file);
    const QString invalid_name = file + QStringLiteral("  is not a valide filename. Change your sample description.");
    // Creating the empty file tests whether the sample description gives a usable file name before
    // any data are collected. The new file is then read as empty below, which starts a fresh
    // report, and the same holds for an empty file left by an update that failed later.
    if (!QFileInfo::exists(path)) {
        QFile made(path);
        if (!made.open(QIODevice::WriteOnly)) {
            show_message(invalid_name);
            return false;
        }
    }
    QFile old_file(path);
    if (!old_file.open(QIODevice::ReadOnly)) {
        show_message(QStringLiteral("The measurement report ") + file + QStringLiteral(" cannot be read."));
        return false;
    }
    const QByteArray old_text = old_file.readAll();
    old_file.close();

    ordered_json_object spectra;
    ordered_json_object quantities;
    // An empty file skips the parsing and leaves both objects empty. Any other content must parse
    // and hold both members as objects; otherwise the method returns before writing, so a foreign
    // file keeps its content.
    if (!old_text.isEmpty()) {
        const auto members = read_json_object(QString::fromUtf8(old_text));
        const json_member* old_spectra = members ? object_member(*members, QStringLiteral("spectra")) : nullptr;
        const json_member* old_quantities =
            members ? object_member(*members, QStringLiteral("integral quantities")) : nullptr;
        if (!old_spectra || !old_quantities) {
            show_message(QStringLiteral("The measurement report ") + file +
                         QStringLiteral(" is not a JSON object with \"spectra\" and \"integral quantities\" - the "
                                        "report is not updated."));
            return false;
        }
        spectra = to_ordered_json(old_spectra->members);
        quantities = to_ordered_json(old_quantities->members);
    }
    the_spectra->add_current_spectra_to_json(spectra);
    // Without a quantity list the old "integral quantities" entries are carried over unchanged,
    // and the member is still written because the next update requires it.
    if (int_quants)
        int_quants->add_current_data_to_json(quantities);
    ordered_json_object report;
    report.add(QStringLiteral("sample"), sample_description_text);
    report.add(QStringLiteral("last update"), make_time_string(current_date_time()));
    report.add(QStringLiteral("spectra"), std::move(spectra));
    report.add(QStringLiteral("integral quantities"), std::move(quantities));

    // QSaveFile writes to a temporary file and replaces the report on commit. If opening, writing
    // or committing fails, the old report stays as it was.
    QSaveFile written(path);
    if (written.open(QIODevice::WriteOnly) && written.write(report.to_json()) >= 0 && written.commit())
        return true;
    show_message(QStringLiteral("The measurement report ") + file + QStringLiteral(" cannot be written."));
    return false;
}

// ---- Logging ----

void TMovrel_designer::write_logging_header()
{
    using namespace movrel_designer_tables_unit;
    Treport_window& book = *engine_report_window();
    start_sheet(book, designer_logging_sheet);
    // The order of these names is the column order of the sheet and of the log file: four fixed
    // columns, fit parameters, integral quantities, optical functions, final numbers.
    // write_logging_line repeats this order by itself, so a new column must be added in both
    // methods.
    QStringList names{QStringLiteral("Time"), QStringLiteral("Time since start"), QStringLiteral("Step"),
                      QStringLiteral("Deviation")};
    for (int32_t i = 1; i <= no_fit_parameters(); ++i)
        names << fitparameter_name(i);
    // The quantity list counts from 0, while fit parameters, optical functions and final numbers
    // count from 1.
    for (int32_t i = 0; int_quants && i < int_quants->count(); ++i)
        names << table_name(*int_quants->quantity(i));
    for (int32_t i = 1; i <= no_optical_functions(); ++i)
        names << optical_function_name(i);
    for (int32_t i = 1; i <= final_numbers->no_final_numbers(); ++i)
        names << final_numbers->final_number_name(i);
    for (qsizetype c = 0; c < names.size(); ++c)
        book.write_cell_text(designer_logging_sheet, 1, int(c + 1), names[c]);
    book.write_cell_text(designer_logging_sheet, 1, int(names.size() + 1), QStringLiteral("Memory usage"));

    // An existing log file is kept unless clearing is set, and its first header line then stays in
    // force for the lines appended later. The sheet, in contrast, has been cleared above in either
    // case.
    if (!write_to_log_file_is_wanted() ||
        (!automation_clear_log_file && QFileInfo::exists(local_path(automation_log_file))))
        return;
    QFile file(local_path(automation_log_file));
    const QByteArray line = (names.join(QLatin1Char(',')) + QStringLiteral(", Memory used\n")).toUtf8();
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(line) < 0)
        log_file_cannot_be_written(true);
}

// Writes one step to the sheet and to the log file. The result speaks for the log file alone: it
// is true when no log file is wanted, even if the sheet was not written.
bool TMovrel_designer::write_logging_line()
{
    using namespace movrel_designer_tables_unit;
    const QString time_text = make_time_string();
    // Time, deviation and memory are taken once, before any output, so that the sheet and the log
    // file show the same values for a step.
    const float deviation = fit_deviation();
    const QString memory = memory_use_text();
    const int32_t nf = no_fit_parameters(), nq = int_quants ? int_quants->count() : 0, no = no_optical_functions(),
                  nn = final_numbers->no_final_numbers();
    Treport_window& book = *engine_report_window();
    // Step 0 would overwrite the header row.
    if (automation_step >= 1 && book.select_sheet(designer_logging_sheet)) {
        // Step 1 goes to row 2, directly below the header.
        const int32_t row = automation_step + 1;
        // The first four columns are fixed, and col then runs on through the lists. With 2 fit
        // parameters, 3 quantities, 1 optical function and no final numbers, the parameters take
        // columns 5 and 6, the quantities 7 to 9, the function 10 and the memory text 11, the
        // column where the header put "Memory usage".
        int32_t col = 5;
        book.write_cell_text(designer_logging_sheet, row, 1, time_text);
        // The sheet shows the time divided by 1000 with one decimal, while the log file gets the
        // undivided number: 2500 appears as 2.5 here and as 2500 there.
        book.write_cell_number_and_format(designer_logging_sheet, row, 2, automation_time / 1000.0L, 1);
        book.write_cell_number_and_format(designer_logging_sheet, row, 3, automation_step, 0);
        book.write_cell_number_and_format(designer_logging_sheet, row, 4, deviation, 7);
        for (int32_t i = 1; i <= nf; ++i)
            book.write_cell_number_and_format(designer_logging_sheet, row, col++, fitparameter(i), fitparameter_decimals(i));
        // The sheet takes the quantity's own display text, the log file below the number from
        // value_of_int_quant.
        for (int32_t i = 0; i < nq; ++i)
            book.write_cell_text(designer_logging_sheet, row, col++, int_quants->quantity(i)->value_string_no_unit());
        for (int32_t i = 1; i <= no; ++i)
            book.write_cell_number_and_format(designer_logging_sheet, row, col++, optical_function(i),
                                              optical_function_decimals(i));
        for (int32_t i = 1; i <= nn; ++i)
            book.write_cell_number_and_format(designer_logging_sheet, row, col++, final_numbers->final_number_value(i),
                                              final_numbers->final_number_decimals(i));
        book.write_cell_text(designer_logging_sheet, row, col, memory);
    }

    // The log file part does not depend on the step number, so step 0 gets a line here although it
    // has no row in the sheet.
    if (!write_to_log_file_is_wanted())
        return true;
    // Numbers of the log file: '.' as decimal separator, general format, 15 significant digits.
    const auto number = [](long double value) { return QStringLiteral(",") + float_to_text_general(value, 15); };
    QString line = time_text + u',' + QString::number(automation_time) + u',' + QString::number(automation_step) +
                   number(deviation);
    for (int32_t i = 1; i <= nf; ++i)
        line += number(fitparameter(i));
    for (int32_t i = 0; i < nq; ++i)
        line += number(int_quants->value_of_int_quant(i));
    for (int32_t i = 1; i <= no; ++i)
        line += number(optical_function(i));
    for (int32_t i = 1; i <= nn; ++i)
        line += number(final_numbers->final_number_value(i));
    line += QStringLiteral(", ") + memory + u'\n';
    QFile file(local_path(automation_log_file));
    if (file.open(QIODevice::Append) && file.write(line.toUtf8()) >= 0)
        return true;
    log_file_cannot_be_written(false);
    return false;
}

// ---- Parameter variation ----

void TMovrel_designer::prepare_writing_variation_results(const QString& parameter_name)
{
    using namespace movrel_designer_tables_unit;
    TKELDO_98_main::prepare_writing_variation_results(parameter_name);
    Treport_window& book = *engine_report_window();
    start_sheet(book, colors_sheet);
    book.write_cell_text(colors_sheet, 1, 1, parameter_name);
    int32_t row = 2;
    // The row advances before the tests for a colour variation, so a variation without nickname
    // keeps its row in "Colors" and lacks just the three axis sheets. write_variation_results
    // counts its rows in the same way.
    for (integral_quantity* quantity : numerical_quantities(int_quants.get())) {
        book.write_cell_text(colors_sheet, row++, 1, table_name(*quantity));
        const auto* variation = dynamic_cast<const color_variation*>(quantity);
        if (!variation)
            continue;
        if (variation->nickname.isEmpty()) {
            show_message(missing_nickname_warning());
            continue;
        }
        for (size_t axis = 0; axis < color_axes.size(); ++axis)
            start_sheet(book, color_sheet(*variation, axis));
    }
}

// Column 1 holds the names, so step 0 goes to column 2 and step 3 to column 5. Steps are expected
// to count from 0, because step 0 also writes the angle column of the axis sheets.
void TMovrel_designer::write_variation_results(int32_t step, float value)
{
    using namespace movrel_designer_tables_unit;
    TKELDO_98_main::write_variation_results(step, value);
    Treport_window& book = *engine_report_window();
    book.select_sheet(colors_sheet);
    book.write_cell_number(colors_sheet, 1, step + 2, value);
    int32_t row = 2;
    for (integral_quantity* quantity : numerical_quantities(int_quants.get())) {
        book.write_cell_number_and_format(colors_sheet, row++, step + 2, quantity->thevalue * quantity->factor,
                                          quantity->decimals);
        auto* variation = dynamic_cast<color_variation*>(quantity);
        // Without a nickname the variation has no sheets (its preparation said so).
        if (!variation || variation->nickname.isEmpty())
            continue;
        // Brings the axis fields up to date for the present parameter value before they are read
        // below.
        variation->compute();
        for (size_t axis = 0; axis < color_axes.size(); ++axis) {
            const QString sheet = color_sheet(*variation, axis);
            book.select_sheet(sheet);
            book.write_cell_text(sheet, 1, 1, color_axes[axis]);
            const std::vector<float>& values = color_values(*variation, axis);
            // The loop is limited by the number of points and by the length of the field, so a
            // field shorter than no_points leaves cells empty instead of being read past its end.
            // Point 0 goes to row 2, below the parameter value in row 1.
            for (int32_t p = 0; p < variation->no_points && size_t(p) < values.size(); ++p) {
                // The angles are written once, in the first step, and serve as the row labels for
                // the columns of later steps. The number of points should therefore not change
                // during a variation.
                if (step == 0)
                    book.write_cell_number_and_format(sheet, p + 2, 1, variation->angle_of_point(p), 1);
                book.write_cell_number_and_format(sheet, p + 2, step + 2, values[size_t(p)], 3);
            }
            book.write_cell_number(sheet, 1, step + 2, value);
        }
    }
}

// ---- Parameter fluctuation ----

void TMovrel_designer::prepare_writing_fluctuation_results()
{
    using namespace movrel_designer_tables_unit;
    TKELDO_98_main::prepare_writing_fluctuation_results();
    Treport_window& book = *engine_report_window();
    start_sheet(book, fluctuation_sheet);
    const QStringList header{QStringLiteral("Parameter fluctuation"), QStringLiteral("Minimum"),
                             QStringLiteral("Maximum"), QStringLiteral("Difference")};
    for (qsizetype c = 0; c < header.size(); ++c)
        book.write_cell_text(fluctuation_sheet, 1, int(c + 1), header[c]);
    // Rows are given out in list order from 2, the same count that write_fluctuation_results uses
    // to find them again.
    int32_t row = 2;
    for (const integral_quantity* quantity : numerical_quantities(int_quants.get()))
        book.write_cell_text(fluctuation_sheet, row++, 1, table_name(*quantity));
}

// Minimum, maximum and difference are kept in the sheet itself, in columns 2 to 4, and read back
// in each run. Nothing else stores them, so these cells must not be changed while the runs go on.
void TMovrel_designer::write_fluctuation_results(int32_t run)
{
    using namespace movrel_designer_tables_unit;
    TKELDO_98_main::write_fluctuation_results(run);
    Treport_window& book = *engine_report_window();
    const QString& sheet = fluctuation_sheet;
    book.select_sheet(sheet);
    // Runs count from 1, so run 1 goes to column 6 and column 5 stays empty between the statistics
    // and the single results.
    book.write_cell_number(sheet, 1, run + 5, run);
    int32_t row = 2;
    for (const integral_quantity* quantity : numerical_quantities(int_quants.get())) {
        const long double value = quantity->thevalue * quantity->factor;
        book.write_cell_number_and_format(sheet, row, run + 5, value, quantity->decimals);
        // Run 1 sets both limits without reading the cells, which are still empty after the
        // preparation. With the values 5.0, 4.2 and 6.1 the minimum goes 5.0, 4.2, 4.2, the
        // maximum 5.0, 5.0, 6.1, and the difference ends at 1.9.
        if (run == 1 || value < book.read_cell_number(sheet, row, 2))
            book.write_cell_number_and_format(sheet, row, 2, value, quantity->decimals);
        if (run == 1 || value > book.read_cell_number(sheet, row, 3))
            book.write_cell_number_and_format(sheet, row, 3, value, quantity->decimals);
        // The difference comes after both limits because it is calculated from the cells just
        // updated.
        book.write_cell_number_and_format(sheet, row, 4,
                                          book.read_cell_number(sheet, row, 3) - book.read_cell_number(sheet, row, 2),
                                          quantity->decimals);
        ++row;
    }
}
