#pragma once

// A material's optical constants in and out: the imports that read n and k instead of eps
// (converted at once: eps' = n^2 - k^2, eps'' = 2nk), the SOPRA n,k file, NanoCalc files, the
// customer format that carries the material's name, the import dialog of the material window
// with its follow-up steps, and the exchange of x, n, k and of all derived quantities with the
// workbook window. Every import replaces the material's grid and data; one that fails leaves
// them as they were and answers false.

#include "materials/dielectric_function.h"

#include <QString>

#include <cstdint>
#include <vector>

class report_window_service;

// The material twins; each operation below exists for both unless its comment names one.
template <class ComplexField>
using material_twin = dielectric_function_impl<ComplexField>;

// What an import replaces: grid, unit, data and comment, to be put back.
struct material_state {
    float min;
    float max;
    int32_t no_points;
    spec_unit_type unit;
    std::vector<float> real;
    std::vector<float> imag;
    QString comment;
};

template <class CF>
material_state material_state_of(const material_twin<CF>& m)
{
    return {m.min, m.max, m.no_points, m.spectral_unit, m.real_data, m.imag_data, m.comment};
}

template <class CF>
void restore_material_state(material_twin<CF>& m, const material_state& s)
{
    m.change_no_points(s.no_points);
    m.min = s.min;
    m.max = s.max;
    m.spectral_unit = s.unit;
    m.real_data = s.real;
    m.imag_data = s.imag;
    m.comment = s.comment;
}

// eps' := n^2 - k^2, eps'' := 2nk at every grid point, with n and k as held in the real and the
// imaginary data; computed in extended precision, stored as singles.
template <class CF>
void convert_nk_to_eps(material_twin<CF>& material);

// The complex field's readers holding n and k, then the conversion and a redraw.
template <class CF>
bool import_nk_standard(material_twin<CF>& material, const QString& file);
template <class CF>
bool import_nk_standard_q(material_twin<CF>& material, const QString& file);
// A table x, n, k (import_table (file, points, 0)).
template <class CF>
bool import_nk_table(material_twin<CF>& material, const QString& file, int32_t points);
// A NanoCalc file (a table behind four lines). A file whose fourth line, trimmed, is "Cauchy"
// holds a model, not data: it is refused with a message.
template <class CF>
bool import_nanocalc(material_twin<CF>& material, const QString& file, int32_t points);
// A SOPRA n,k file: the unit number (1 eV, 2 micron, 3 1/cm, 4 nm), min, max and a count, then
// count + 1 lines of n and k. "Input error" when the file cannot be read so.
template <class CF>
bool import_sopra(material_twin<CF>& material, const QString& file);

// Newer twin: a table x, n, k from the first line on.
bool import_nk_table_plain(nv_dielectric_function& material, const QString& file);
// Newer twin: the first line is the material's name, read into name; then a table x, n, k. The
// material then shows n and k, scaled anew.
bool import_customer_format_3(nv_dielectric_function& material, const QString& file, int32_t points,
                              QString& name);

// The file imported in the format of the import dialog's filter index (1 to 9 as the newer twin's
// filters list them; 9, customer format 3, only into the newer twin, setting name to the name the
// file carries). False, the material as it was, when the import fails or the index names no format.
template <class CF>
bool import_by_filter(material_twin<CF>& material, const QString& file, int32_t filter, QString& name);
// The import dialog with the twin's filters, the chosen file imported by import_by_filter and the
// range dialog in mode 1: file is the file chosen, name the file or the name format 9 read. False
// when the dialog is cancelled or the import fails.
template <class CF>
bool run_material_import(material_twin<CF>& material, QString& file, QString& name);
// The import dialog of the material window, with the filters of either twin (older 8, newer 9),
// then the range dialog, the comment, the name asked for, the plot title and caption, and a
// redraw. Nothing happens when the dialog is cancelled or the import fails.
template <class CF>
void material_import_dialog(material_twin<CF>& material);

// ---- Workbook window ----
// x, n and k from the workbook's three columns at its selected cell, then the unit dialog and a
// redraw.
template <class CF>
bool import_xnk_from_workbook(material_twin<CF>& material);
// On the sheet, from (row, column): the unit text, "n", "k"; then per grid point x (2 decimals),
// n and k (older 4, newer 5 decimals).
template <class CF>
void export_xnk_to_workbook_sheet(material_twin<CF>& material, const QString& sheet, int32_t row, int32_t column);
// export_xnk_to_workbook_sheet on the active sheet below and right of the selected cell.
template <class CF>
void export_xnk_to_workbook(material_twin<CF>& material);
// On the sheet from (row, column): x, e1, e2, n, k, alpha and the energy loss with an empty
// column between groups; the older twin heads alpha "alpha", the newer "alpha [1/cm]".
template <class CF>
void export_all(material_twin<CF>& material, const QString& sheet, int32_t row, int32_t column);
// export_all on the active sheet below and right of the selected cell.
template <class CF>
void export_all_to_workbook(material_twin<CF>& material);

// The filter lists of the import dialog.
QString material_import_filters(bool old_model);
