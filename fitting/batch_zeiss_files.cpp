// A batch from one cumulative Zeiss file that holds many spectra of the one spectrum of the
// configuration: the spectra go into the sheet "Input spectra", one sample column each.

#include "fitting/batch_control.h"

#include "fitting/batch_sheets.h"
#include "foundation/number_text.h"
#include "foundation/text_items.h"
#include "foundation/user_dialogs.h"
#include "foundation/wait_cursor.h"
#include "objects/formats/zeiss_format.h"
#include "objects/report_window_service.h"
#include "spectra/spectra_list.h"

#include <QFile>
#include <QStringList>

#include <cmath>
#include <limits>
#include <stdexcept>

using namespace batch_sheets;

namespace {
namespace batch_zeiss_files_unit {

// Column 1 of the sheet holds the x values from this row down, and sample c has its values beside
// them in column c + 1.
constexpr int32_t first_data_row = 3;
// The number of leading items of the "Timestamp" line that are tried when looking for the first
// wavelength.
constexpr int32_t longest_search = 100;

// A number goes in as a number, anything else as text.
void write_item(report_window_service& book, int32_t row, int32_t col, const QString& item)
{
    // NaN marks a failed conversion. Blanks are trimmed only for the conversion, so a text cell
    // keeps them.
    const long double value = float_from_text(item.trimmed(), std::numeric_limits<long double>::quiet_NaN());
    if (!std::isnan(value))
        book.write_cell_number(input_spectra_sheet, row, col, value);
    else
        book.write_cell_text(input_spectra_sheet, row, col, item);
}

void prepare_input_spectra_sheet(report_window_service& book)
{
    // The sheet must be active before clear_sheet, which takes no name and would otherwise empty
    // another sheet.
    select_or_create(book, input_spectra_sheet);
    book.clear_sheet();
}

}  // namespace batch_zeiss_files_unit
}  // namespace

using namespace batch_zeiss_files_unit;

namespace {

// The configuration holds exactly one spectrum and the operator picked a file.
QString zeiss_file_to_read(batch_engine* engine)
{
    // An empty result also stands for an unmet precondition, and both callers then leave without a
    // message.
    const Tspectra_list* spectra = engine ? engine->batch_spectra() : nullptr;
    if (!spectra || spectra->count() != 1)
        return QString();
    int filter_index = 1;
    return dialogs().open_file_name(QStringLiteral("Open"), QString(), all_files_filter, filter_index);
}

}  // namespace

void batch_control::prepare_batch_fit_for_cumulative_Zeiss_csv_file()
{
    const QString file_name = zeiss_file_to_read(engine);
    if (file_name.isEmpty())
        return;
    QFile file(file_name);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        show_message(QStringLiteral("Error: ") + file_name + QStringLiteral(" could not be opened!"));
        return;
    }
    // Text mode has already turned CR LF into LF, so the split leaves no stray CR at the line
    // ends.
    const QStringList lines = QString::fromLocal8Bit(file.readAll()).split(u'\n');
    prepare_new_batch();

    // The first line whose item 1 begins with "Timestamp" carries the wavelengths. Lines above it
    // are ignored, and each non-blank line below it becomes one sample.
    qsizetype timestamp = 0;
    while (timestamp < lines.size() &&
           !item_from_string_semicolon(lines.at(timestamp), 1).startsWith(QLatin1String("Timestamp")))
        ++timestamp;
    if (timestamp == lines.size())
        return;
    const QStringList wavelengths = lines.at(timestamp).trimmed().split(u';');
    // p ends as the 1-based position of the first item that reads as a number. For
    // "Timestamp;Name;380;390" it is 3.
    int32_t p = 1;
    float number = 0.0f;
    while (p <= longest_search && p <= wavelengths.size() &&
           !number_from_string(wavelengths.at(p - 1).trimmed(), number))
        ++p;
    if (p > longest_search || p > wavelengths.size())
        return;

    prepare_input_spectra_sheet(book);
    // The first wavelength lands in row 3: with p = 3, index 2 gives 3 + 2 - 2. The sample loop
    // uses the same formula, which keeps values and wavelengths on one row.
    for (qsizetype i = p - 1; i < wavelengths.size(); ++i)
        write_item(book, first_data_row + int32_t(i) - (p - 1), 1, wavelengths.at(i));
    int32_t j = 0;
    for (qsizetype line = timestamp + 1; line < lines.size(); ++line) {
        if (lines.at(line).trimmed().isEmpty())
            continue;
        const QStringList items = lines.at(line).trimmed().split(u';');
        // Counted only for non-blank lines, so a blank line leaves no gap between the sample
        // columns. Loops over "Results" end at the first column whose row 2 is empty.
        ++j;
        for (qsizetype i = p - 1; i < items.size(); ++i)
            write_item(book, first_data_row + int32_t(i) - (p - 1), j + 1, items.at(i));
        book.write_cell_number(results_sheet, 1, j + 1, j);
        // value() yields an empty string when a line has too few items, where at() would fail.
        book.write_cell_text(results_sheet, 2, j + 1, items.value(1));
        book.write_cell_text(results_sheet, 3, j + 1, items.value(4));
        book.write_cell_text(results_sheet, 4, j + 1, items.value(5));
    }
    book.write_cell_text(input_options_sheet, 2, 2, QString());
    book.select_sheet(results_sheet);
    book.grid_update();
}

void batch_control::prepare_batch_fit_for_cumulative_Zeiss_dat_file()
{
    const QString file_name = zeiss_file_to_read(engine);
    if (file_name.isEmpty())
        return;
    // The file is read completely before prepare_new_batch, so a failed read leaves the current
    // batch as it was.
    zeiss_spectra read;
    QString reason;
    bool complete = false;
    try {
        complete = read_zeiss_spectra(file_name, read, reason);
    } catch (const std::exception& error) {
        // complete is still false after an exception, so a throwing reader and one that returns
        // false share the message below.
        reason = QString::fromLocal8Bit(error.what());
    }
    if (!complete) {
        show_message(QStringLiteral("Error: ") + file_name +
                     QStringLiteral(" cannot be used as a cumulative Zeiss file: ") + reason + u'!');
        return;
    }
    prepare_new_batch();
    const int32_t count = int32_t(read.spectra.size());
    show_message(QStringLiteral("Number of input spectra: ") + QString::number(count) +
                 QStringLiteral("\n\r\n\rIf this number is large then expect some time to generate the batch input "
                                "data ..."));
    // Named so that it lives to the end of the method, and created only after the message above
    // has been shown.
    const wait_cursor hourglass;
    prepare_input_spectra_sheet(book);
    for (size_t i = 0; i < read.x.size(); ++i)
        book.write_cell_number(input_spectra_sheet, first_data_row + int32_t(i), 1, read.x[i]);
    for (int32_t c = 1; c <= count; ++c) {
        // The values go in by index, so value i belongs to x[i]. Each spectrum's own length bounds
        // its rows.
        const std::vector<float>& values = read.spectra[size_t(c - 1)];
        for (size_t i = 0; i < values.size(); ++i)
            book.write_cell_number(input_spectra_sheet, first_data_row + int32_t(i), c + 1, values[i]);
        book.write_cell_number(results_sheet, 1, c + 1, c);
        // The running number serves as the sample's name too, which makes row 2 non-empty and so
        // marks the column as used.
        book.write_cell_text(results_sheet, 2, c + 1, QString::number(c));
        book.write_cell_text(results_sheet, 3, c + 1, QString());
    }
    book.write_cell_text(input_options_sheet, 2, 2, QString());
    book.select_sheet(results_sheet);
    book.grid_update();
}
