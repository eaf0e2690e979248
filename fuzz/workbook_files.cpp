/*
 * Moves workbook bytes through one shared workbook window in both directions: loading writes them
 * to a file and opens it, sampling fills the window's book, saves it and returns the file's bytes.
 * Because the window is shared, sampling clears the book first.
 */
#include "fuzz/workbook_files.h"

#include "fuzz/fuzz_environment.h"
#include "views/report_w.h"

namespace {

Treport_window& window()
{
    static Treport_window the_window;
    return the_window;
}

QString file_name_for(const QString& version)
{
    return version == QStringLiteral("97") ? QStringLiteral("book.xls") : QStringLiteral("book.xlsx");
}

}  // namespace

void load_into_workbook_window(const uint8_t* data, size_t size, const QString& version)
{
    window().loadfromfile(fuzz_input_file(data, size, file_name_for(version)), version);
}

QByteArray saved_sample_workbook(const QString& version, int32_t sample)
{
    workbook& book = window().express_book;
    book.clear();
    book.kind = version == QStringLiteral("97") ? workbook_kind::xls : workbook_kind::xlsx;
    // Used only until the second sheet is added, since a growing list may move its sheets.
    workbook_sheet& first = book.sheets.front();
    first.set_text(0, 0, QStringLiteral("Wavelength"));
    first.set_text(0, 1, QStringLiteral("R \u00e4"));
    for (int32_t row = 1; row <= 3 + sample; ++row) {
        first.set_number(row, 0, 400 + 100 * row);
        first.set_number(row, 1, 0.25 * row);
    }
    // Cells count from zero here but from one in the formula: B2:B4 are rows 1 to 3 of column 1,
    // so the sum is 0.25 + 0.5 + 0.75 = 1.5.
    first.set_formula(5, 1, QStringLiteral("SUM(B2:B4)"));
    first.column_widths[1] = 3000;
    first.set_format(cell_area{1, 1, 1, 3}, number_format_id(QStringLiteral("0.00")));
    if (sample > 0) {
        book.sheets.emplace_back(QStringLiteral("Second"));
        book.sheets.back().set_text(sample * 1000, 3, QStringLiteral("far down"));
    }
    const QString path = fuzz_input_file(nullptr, 0, file_name_for(version));
    window().savetofile(path, version);
    return file_bytes(path);
}
