// The logging header and lines of the automation: the sheet "Logging" of the engine's workbook and
// the comma-separated log file.

#include "engine/keldo_98_main.h"

#include "fitting/final_number_list.h"
#include "foundation/message_board.h"
#include "foundation/number_text.h"
#include "foundation/process_info.h"
#include "views/report_w.h"

#include <QFile>

#include <system_error>

namespace {

// Records automation steps in two places, as rows of a workbook sheet and, when a log file is
// wanted, as comma-separated lines. The header comes first in a run, because it empties the sheet
// and makes the file that the lines are appended to. Header and lines each work out their columns
// from the numbers of fit parameters, optical functions and final numbers, so a change to the
// layout must be made in both. A log file that fails does not end the run; log_file_failure_said_
// keeps the lines from repeating the message.
const QString logging_sheet = QStringLiteral("Logging");

// Numbers of the log file: '.' as decimal separator, general format, 15 significant digits.
QString log_number(long double value)
{
    return float_to_text_general(value, 15);
}

}  // namespace

// Rows of the former run are lost here. After the four fixed columns come the fit parameters,
// optical functions, final numbers and memory use: with nf = 2, no = 1 and nn = 3 they take
// columns 5 to 6, 7, 8 to 10 and 11.
void TKELDO_98_main::write_logging_header()
{
    Treport_window& book = *engine_report_window();
    book.make_sure_sheet_exists(logging_sheet);
    book.select_sheet(logging_sheet);
    book.clear_sheet();
    const int32_t nf = no_fit_parameters(), no = no_optical_functions(), nn = final_numbers->no_final_numbers();
    const QStringList fixed{QStringLiteral("Time"), QStringLiteral("Time since start"), QStringLiteral("Step"),
                            QStringLiteral("Deviation")};
    for (int32_t i = 0; i < fixed.size(); ++i)
        book.write_cell_text(logging_sheet, 1, i + 1, fixed[i]);
    QString file_header = fixed.join(QLatin1Char(','));
    for (int32_t i = 1; i <= nf; ++i) {
        book.write_cell_text(logging_sheet, 1, i + 4, fitparameter_name(i));
        file_header += QLatin1Char(',') + fitparameter_name(i);
    }
    for (int32_t i = 1; i <= no; ++i) {
        book.write_cell_text(logging_sheet, 1, nf + i + 4, optical_function_name(i));
        file_header += QLatin1Char(',') + optical_function_name(i);
    }
    // Final numbers and memory use stay out of file_header, and the lines of the log file leave
    // them out as well.
    for (int32_t i = 1; i <= nn; ++i)
        book.write_cell_text(logging_sheet, 1, nf + no + i + 4, final_numbers->final_number_name(i));
    book.write_cell_text(logging_sheet, 1, nf + no + nn + 5, QStringLiteral("Memory used"));

    if (!write_to_log_file_is_wanted())
        return;
    // Without clearing, the file keeps what it holds; it is made when missing, so that lines can be
    // appended to it.
    QFile file(automation_log_file);
    const bool opened = automation_clear_log_file ? file.open(QIODevice::WriteOnly | QIODevice::Truncate)
                                                  : file.open(QIODevice::Append);
    // The header text goes only into a file that was just emptied; in append mode it would land
    // between old lines, so opening is enough.
    if (!opened || (automation_clear_log_file && file.write((file_header + QLatin1Char('\n')).toUtf8()) < 0))
        log_file_cannot_be_written(true);
}

QString TKELDO_98_main::memory_use_text()
{
    // A failed memory query costs the row one cell, not the whole step.
    try {
        return memory_info();
    } catch (const std::system_error&) {
        return QStringLiteral("---");
    }
}

// A failure in the header is told every time, one in a line only if nothing was said since
// start_automation_timer cleared the flag. Otherwise a lost file would bring a message at every
// step.
void TKELDO_98_main::log_file_cannot_be_written(bool said_by_header)
{
    if (said_by_header || !log_file_failure_said_)
        message_board_message(QStringLiteral("The log file ") + automation_log_file +
                              QStringLiteral(" cannot be written."));
    log_file_failure_said_ = true;
}

// False means that the log file was wanted and the line could not be added; the row in the sheet
// has no part in the result.
bool TKELDO_98_main::write_logging_line()
{
    const QString time_text = make_time_string();
    const float deviation = fit_deviation();
    const int32_t nf = no_fit_parameters(), no = no_optical_functions(), nn = final_numbers->no_final_numbers();
    Treport_window& book = *engine_report_window();
    // Step 0 would overwrite the header row.
    if (automation_step >= 1 && book.select_sheet(logging_sheet)) {
        const int32_t row = automation_step + 1;
        book.write_cell_text(logging_sheet, row, 1, time_text);
        // The sheet shows seconds, the log file the unscaled milliseconds: 2500 appears as 2.5
        // here and as 2500 there.
        book.write_cell_number_and_format(logging_sheet, row, 2, automation_time / 1000.0L, 1);
        book.write_cell_number_and_format(logging_sheet, row, 3, automation_step, 0);
        book.write_cell_number_and_format(logging_sheet, row, 4, deviation, 7);
        for (int32_t i = 1; i <= nf; ++i)
            book.write_cell_number_and_format(logging_sheet, row, i + 4, fitparameter(i), fitparameter_decimals(i));
        for (int32_t i = 1; i <= no; ++i)
            book.write_cell_number_and_format(logging_sheet, row, nf + i + 4, optical_function(i),
                                              optical_function_decimals(i));
        for (int32_t i = 1; i <= nn; ++i)
            book.write_cell_number_and_format(logging_sheet, row, nf + no + i + 4, final_numbers->final_number_value(i),
                                              final_numbers->final_number_decimals(i));
        book.write_cell_text(logging_sheet, row, nf + no + nn + 5, memory_use_text());
    }

    if (!write_to_log_file_is_wanted())
        return true;
    QString line = time_text + QLatin1Char(',') + QString::number(automation_time) + QLatin1Char(',') +
                   QString::number(automation_step) + QLatin1Char(',') + log_number(deviation);
    for (int32_t i = 1; i <= nf; ++i)
        line += QLatin1Char(',') + log_number(fitparameter(i));
    for (int32_t i = 1; i <= no; ++i)
        line += QLatin1Char(',') + log_number(optical_function(i));
    QFile file(automation_log_file);
    // Appending needs the file the header made.
    if (file.exists() && file.open(QIODevice::Append) && file.write((line + QLatin1Char('\n')).toUtf8()) >= 0)
        return true;
    log_file_cannot_be_written(false);
    return false;
}
