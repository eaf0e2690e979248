/*
 * Moves a material's spectra between the dielectric function object and files or the workbook
 * window. The imports other than the SOPRA one go through read_with, which takes a snapshot, runs
 * one of the material's own readers and rolls back when that reader reports no success. Data read
 * as n and k then pass once through convert_nk_to_eps, because the material keeps eps in real_data
 * and imag_data. The dialog functions sit on top: material_import_dialog calls
 * run_material_import, which picks the reader through import_by_filter. The exports go the other
 * way and ask the material for n, k and the derived quantities point by point.
 */
#include "materials/material_exchange.h"

#include "foundation/number_text.h"
#include "foundation/string_list_file.h"
#include "foundation/user_dialogs.h"
#include "foundation/wait_cursor.h"
#include "objects/formats/spectrum_text.h"
#include "objects/report_window_service.h"

#include <cmath>
#include <vector>

namespace {
namespace material_exchange_unit {

const QString cauchy_message =
    QStringLiteral("Sorry: This file contains a Cauchy model not supported by KELDO at this time ...");

// Runs one of the complex field's readers; when it took nothing the material is put back as it
// was and the answer is false.
template <class CF, class Read>
bool read_with(material_twin<CF>& m, Read&& read)
{
    const material_state before = material_state_of(m);
    // Success is judged by this flag alone, so it is cleared first: a true left by an earlier read
    // would otherwise make a failed one look good.
    m.last_read_ok = false;
    read();
    if (!m.last_read_ok) {
        restore_material_state(m, before);
        return false;
    }
    return true;
}

// A reader of n and k: the conversion and a redraw follow a successful read.
template <class CF, class Read>
bool read_nk_with(material_twin<CF>& m, Read&& read)
{
    // On failure read_with has already restored the material, so it must not be converted: the old
    // data are eps, not n and k.
    if (!read_with(m, std::forward<Read>(read)))
        return false;
    convert_nk_to_eps(m);
    m.redraw();
    return true;
}

// The spectral unit a SOPRA file's unit number stands for; none for other numbers.
spec_unit_type sopra_unit(int32_t number)
{
    // The answer none doubles as the error mark: import_sopra refuses a file whose unit number
    // ends up there.
    switch (number) {
    case 1:
        return spec_unit_type::electronvolt;
    case 2:
        return spec_unit_type::micron;
    case 3:
        return spec_unit_type::wavenumber;
    case 4:
        return spec_unit_type::nanometer;
    default:
        return spec_unit_type::none;
    }
}

// Writes the number with the decimals unless it is not a number.
void write_number(report_window_service& book, const QString& sheet, int32_t row, int32_t column, float value,
                  int32_t decimals)
{
    // For NaN the cell is not touched at all, so whatever it held before stays.
    if (!std::isnan(value))
        book.write_cell_number_and_format(sheet, row, column, value, decimals);
}

}  // namespace material_exchange_unit
}  // namespace

// Works in place and must run exactly once per read, since a second pass would take eps for n and
// k. A point with n = 2 and k = 1 becomes eps' = 4 - 1 = 3 and eps'' = 2 * 2 * 1 = 4.
template <class CF>
void convert_nk_to_eps(material_twin<CF>& material)
{
    // The shorter array sets the range, so neither is read past its end if their lengths differ.
    const size_t n = std::min(material.real_data.size(), material.imag_data.size());
    for (size_t i = 0; i < n; ++i) {
        // Both values are copied out before anything is stored, because writing eps' overwrites
        // the n that eps'' still needs.
        const long double ri = material.real_data[i];
        const long double ki = material.imag_data[i];
        material.real_data[i] = static_cast<float>(ri * ri - ki * ki);
        material.imag_data[i] = static_cast<float>(2 * ri * ki);
    }
    material.data_changed = true;
}

template <class CF>
bool import_nk_standard(material_twin<CF>& material, const QString& file)
{
    return material_exchange_unit::read_nk_with(material, [&] { material.import_standard(file); });
}

template <class CF>
bool import_nk_standard_q(material_twin<CF>& material, const QString& file)
{
    return material_exchange_unit::read_nk_with(material, [&] { material.import_standard_q(file); });
}

template <class CF>
bool import_nk_table(material_twin<CF>& material, const QString& file, int32_t points)
{
    return material_exchange_unit::read_nk_with(material, [&] { material.import_table(file, points, 0); });
}

template <class CF>
bool import_nanocalc(material_twin<CF>& material, const QString& file, int32_t points)
{
    // The file is loaded as text only to look for the model name; the numbers are read again from
    // the file by import_table.
    QStringList lines;
    load_string_list(file, lines);
    // The length test must come first, as lines[3] does not exist in a shorter file. Such a file
    // is not taken for a Cauchy model and goes on to import_table.
    if (lines.size() >= 4 && trim_blanks_and_controls(lines[3]) == QLatin1String("Cauchy")) {
        show_message(material_exchange_unit::cauchy_message);
        return false;
    }
    // The 4 makes the table start behind the four leading lines, where import_nk_table passes 0.
    return material_exchange_unit::read_nk_with(material, [&] { material.import_table(file, points, 4); });
}

// Reads everything into locals and touches the material only after the last pair was read, so it
// needs no snapshot to leave the material unchanged on an error.
template <class CF>
bool import_sopra(material_twin<CF>& material, const QString& file)
{
    text_number_reader reader(file);
    int32_t unit_number = 0;
    float first = 0;
    float last = 0;
    int32_t count = 0;
    // The four header reads are not tested one by one; reader.failed() below answers for all of
    // them before any value is used.
    reader.read_integer(unit_number);
    reader.read_number(first);
    reader.read_number(last);
    reader.read_integer(count);
    const spec_unit_type unit = material_exchange_unit::sopra_unit(unit_number);
    // Every pair takes at least four characters: a count the file cannot hold is an error before
    // anything is sized for it.
    bool ok = !reader.failed() && unit != spec_unit_type::none && count >= 1 && count < reader.bytes_left() / 4;
    std::vector<float> n, k;
    // The count is one less than the number of pairs, hence the <=. With count 2 and 12 bytes left
    // the check above passes (2 < 12 / 4 = 3) and the loop reads the pairs 0, 1 and 2. It ends at
    // the first pair that cannot be read.
    for (int32_t i = 0; ok && i <= count; ++i) {
        float ni = 0, ki = 0;
        ok = reader.read_number(ni) && reader.read_number(ki);
        n.push_back(ni);
        k.push_back(ki);
    }
    if (!ok) {
        show_message(QStringLiteral("Input error"));
        return false;
    }
    material.spectral_unit = unit;
    material.min = first;
    material.max = last;
    // The grid is resized before the arrays are assigned, so the file's values are what remains;
    // both vectors hold exactly count + 1 entries here.
    material.change_no_points(count + 1);
    material.real_data = n;
    material.imag_data = k;
    convert_nk_to_eps(material);
    material.redraw();
    return true;
}

bool import_nk_table_plain(nv_dielectric_function& material, const QString& file)
{
    return import_nk_table(material, file, 0);
}

// Reads the file twice: once as lines for the name, once through import_table for the numbers. The
// name is set only after the table was read, so a failed import leaves the caller's text alone.
bool import_customer_format_3(nv_dielectric_function& material, const QString& file, int32_t points, QString& name)
{
    QStringList lines;
    if (!load_string_list(file, lines) || lines.isEmpty())
        return false;
    if (!material_exchange_unit::read_with(material, [&] { material.import_table(file, points, 1); }))
        return false;
    name = lines.first();
    // From here on the import has succeeded. The display is switched to n and k and scaled only
    // after the conversion, so the scaling works on the final data, and the redraw comes last to
    // show all of it.
    convert_nk_to_eps(material);
    material.display_quantity = display_refractive_index;
    material.update_display_quantity_checks();
    material.update_extra_fields();
    material.auto_scale_graphics(true, true);
    material.redraw();
    return true;
}

// The order of the entries is a contract with import_by_filter, whose case numbers are their
// positions counted from 1. The older list ends at 8, the newer one at 9, so an entry put in
// between would shift the later formats to other readers.
QString material_import_filters(bool old_model)
{
    return QStringLiteral("Standard format|*.std|Data table (x, real, imag)|*.txt|SOPRA format|*.nk|"
                          "n and k from standard file|*.std|n and k from data table (x, n, k)|*.txt|"
                          "Customer format 1|*.DATA|Customer format 2|*.nk|") +
           (old_model ? QStringLiteral("Nanocalc format|*.*")
                      : QStringLiteral("NanoCalc format|*.dat|Customer format 3|*.txt"));
}

template <class CF>
bool import_by_filter(material_twin<CF>& material, const QString& file, int32_t filter, QString& name)
{
    using material_exchange_unit::read_with;
    // Formats read as eps use read_with directly and get no conversion; those read as n and k go
    // through the functions that convert.
    switch (filter) {
    case 1:
        return read_with(material, [&] { material.import_standard(file); });
    case 2:
    case 3:
        return read_with(material, [&] { material.import_table(file, 0, 0); });
    case 4:
        return import_nk_standard(material, file);
    case 5:
        return import_nk_table(material, file, 0);
    case 6:
        return read_with(material, [&] { material.import_customer_format_1(file, 0); });
    case 7:
        return import_nk_standard_q(material, file);
    case 8:
        return import_nanocalc(material, file, 0);
    case 9:
        // The cast succeeds only for the newer twin. For the older one it gives null and the
        // answer is false with the material untouched.
        if (auto* newer = dynamic_cast<nv_dielectric_function*>(&material))
            return import_customer_format_3(*newer, file, 0, name);
        return false;
    default:
        return false;
    }
}

template <class CF>
bool run_material_import(material_twin<CF>& material, QString& file, QString& name)
{
    // Goes in as the filter offered first and comes back as the one chosen, which selects the
    // reader.
    int filter = 1;
    file = dialogs().open_file_name(QStringLiteral("Import"), QStringLiteral("*.std"),
                                    material_import_filters(material_twin<CF>::old_model), filter);
    if (file.isEmpty())
        return false;
    // The path serves as the name unless format 9 replaces it, so the material window later offers
    // the path as its default name.
    name = file;
    if (!import_by_filter(material, file, filter, name))
        return false;
    material.do_range_dialog(1);
    return true;
}

template <class CF>
void material_import_dialog(material_twin<CF>& material)
{
    QString file;
    QString name;
    if (!run_material_import(material, file, name))
        return;
    // Set after the import because the comment belongs to the state an import may replace.
    material.comment = QStringLiteral("Data imported from ") + file;
    // Cancelling this question does not undo the import: the data and the comment stay, and only
    // the title and the name are left as they were.
    if (dialogs().input_box(QStringLiteral("New material"), QStringLiteral("Type in the name of this material: "),
                            name)) {
        material.plotpara_real.title = name;
        material.change_name(name);
    }
    material.redraw();
}

template <class CF>
bool import_xnk_from_workbook(material_twin<CF>& material)
{
    // The choice is made at compile time, since the two twins' import_workbook take different
    // arguments and the branch not chosen would not compile.
    const bool read = material_exchange_unit::read_with(material, [&] {
        if constexpr (material_twin<CF>::old_model)
            material.import_workbook(report_window);
        else
            material.import_workbook();
    });
    if (!read)
        return false;
    // The workbook columns hold n and k, so they are converted before the range dialog and the
    // redraw.
    convert_nk_to_eps(material);
    material.do_range_dialog(1);
    material.redraw();
    return true;
}

// The headings go into the given row and point i into row + 1 + i, so with row 5 the first point
// lands in row 6. Without a workbook window nothing happens.
template <class CF>
void export_xnk_to_workbook_sheet(material_twin<CF>& material, const QString& sheet, int32_t row, int32_t column)
{
    if (!report_window)
        return;
    const wait_cursor busy;
    const int32_t decimals = material_twin<CF>::old_model ? 4 : 5;
    report_window->write_cell_text(sheet, row, column, unitstring_from_unit(material.spectral_unit));
    report_window->write_cell_text(sheet, row, column + 1, QStringLiteral("n"));
    report_window->write_cell_text(sheet, row, column + 2, QStringLiteral("k"));
    for (int32_t i = 0; i < material.no_points; ++i) {
        float n = 0, k = 0;
        // n and k are asked for by wavenumber, whatever the material's unit, while the first
        // column shows x in that unit.
        material.get_n_kappa(material.wavenumber_from_point(i), n, k);
        material_exchange_unit::write_number(*report_window, sheet, row + 1 + i, column, material.xval(i), 2);
        material_exchange_unit::write_number(*report_window, sheet, row + 1 + i, column + 1, n, decimals);
        material_exchange_unit::write_number(*report_window, sheet, row + 1 + i, column + 2, k, decimals);
    }
    // A hidden window is filled without being repainted.
    if (report_window->is_visible())
        report_window->repaint_window();
}

template <class CF>
void export_xnk_to_workbook(material_twin<CF>& material)
{
    // The selected cell is shifted by 2 in both directions: with row() 3 and col() 1 the headings
    // are written at row 5, column 3.
    if (report_window)
        export_xnk_to_workbook_sheet(material, report_window->active_sheet_name(), report_window->row() + 2,
                                     report_window->col() + 2);
}

template <class CF>
void export_all(material_twin<CF>& material, const QString& sheet, int32_t row, int32_t column)
{
    if (!report_window)
        return;
    const wait_cursor busy;
    report_window_service& book = *report_window;
    // The index of a heading is its column offset, and the empty entries 3, 6 and 8 are the gaps
    // between groups. The offsets in the loop below repeat this layout by hand, so both must
    // change together. With column 2, n goes to column 6 and the energy loss to column 11.
    const QString headings[] = {unitstring_from_unit(material.spectral_unit),
                                QStringLiteral("e1"),
                                QStringLiteral("e2"),
                                QString(),
                                QStringLiteral("n"),
                                QStringLiteral("k"),
                                QString(),
                                material_twin<CF>::old_model ? QStringLiteral("alpha") : QStringLiteral("alpha [1/cm]"),
                                QString(),
                                QStringLiteral("energy loss")};
    for (int32_t c = 0; c < 10; ++c)
        if (!headings[c].isEmpty())
            book.write_cell_text(sheet, row, column + c, headings[c]);
    using material_exchange_unit::write_number;
    for (int32_t i = 0; i < material.no_points; ++i) {
        const int32_t r = row + 1 + i;
        const float nu = material.wavenumber_from_point(i);
        float n = 0, k = 0;
        material.get_n_kappa(nu, n, k);
        write_number(book, sheet, r, column, material.xval(i), 2);
        // eps is taken straight from the stored arrays, which must therefore hold at least
        // no_points entries; the other quantities are computed by the material from nu.
        write_number(book, sheet, r, column + 1, material.real_data[size_t(i)], 4);
        write_number(book, sheet, r, column + 2, material.imag_data[size_t(i)], 4);
        write_number(book, sheet, r, column + 4, n, 4);
        write_number(book, sheet, r, column + 5, k, 4);
        write_number(book, sheet, r, column + 7, material.intensity_absorption(nu), 2);
        write_number(book, sheet, r, column + 9, material.energy_loss(nu), 2);
    }
    if (book.is_visible())
        book.repaint_window();
}

template <class CF>
void export_all_to_workbook(material_twin<CF>& material)
{
    if (report_window)
        export_all(material, report_window->active_sheet_name(), report_window->row() + 2, report_window->col() + 2);
}

// The template bodies are visible only in this file, so each one used elsewhere has to be
// instantiated here for both twins. A template added above but not listed would fail at link time
// for its callers.
#define MATERIAL_EXCHANGE_FOR(CF)                                                                           \
    template void convert_nk_to_eps(material_twin<CF>&);                                                   \
    template bool import_nk_standard(material_twin<CF>&, const QString&);                                  \
    template bool import_nk_standard_q(material_twin<CF>&, const QString&);                                \
    template bool import_nk_table(material_twin<CF>&, const QString&, int32_t);                            \
    template bool import_nanocalc(material_twin<CF>&, const QString&, int32_t);                            \
    template bool import_sopra(material_twin<CF>&, const QString&);                                        \
    template bool import_by_filter(material_twin<CF>&, const QString&, int32_t, QString&);                 \
    template bool run_material_import(material_twin<CF>&, QString&, QString&);                             \
    template void material_import_dialog(material_twin<CF>&);                                              \
    template bool import_xnk_from_workbook(material_twin<CF>&);                                            \
    template void export_xnk_to_workbook_sheet(material_twin<CF>&, const QString&, int32_t, int32_t);      \
    template void export_xnk_to_workbook(material_twin<CF>&);                                              \
    template void export_all(material_twin<CF>&, const QString&, int32_t, int32_t);                        \
    template void export_all_to_workbook(material_twin<CF>&);

MATERIAL_EXCHANGE_FOR(Tgeneric_complex_field)
MATERIAL_EXCHANGE_FOR(nv_generic_complex_field)
