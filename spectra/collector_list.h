#pragma once

// The spectrum objects of one collector in their order, shown as the grid window "List of
// spectra": one row per spectrum with its parameter, pen, line type, active flag, name, file name
// and spectral unit. The list resamples a spectrum onto any grid (fetching the data of a data-less
// spectrum from the engine by its name) and interpolates between its spectra by parameter.

#include "objects/generic_list.h"
#include "spectra/spectrum_object.h"

#include <QAction>
#include <QIODevice>
#include <QString>

#include <cstdint>
#include <memory>
#include <vector>

class xy_plotparameter_object;

class Tcollector_list : public Tgeneric_list {
    Q_OBJECT

public:
    explicit Tcollector_list(QWidget* owner = nullptr);

    // The spectra in display order (row r shows spectra[r - 1]); the base item list stays empty.
    std::vector<std::unique_ptr<Tspectrum_object>> spectra;
    // The engine object that fills data-less spectra by name (fill_field); not owned, null outside a
    // multiple spectra view.
    generic_keldo_object* the_boss = nullptr;

    // "Import" and "New and import": the collector connects them to its imports.
    window_part<QAction> Import1{parts_builder()};
    window_part<QAction> New_and_import1{parts_builder()};
    window_part<QAction> Autocolor1{parts_builder()};
    window_part<QAction> Sort1{parts_builder()};
    window_part<QAction> Set_to_0_1{parts_builder()};
    window_part<QAction> Set_to_1_1{parts_builder()};
    window_part<QAction> Multiply1{parts_builder()};
    window_part<QAction> Add_offset1{parts_builder()};
    window_part<QAction> Set_filenames1{parts_builder()};
    window_part<QAction> Activate_all1{parts_builder()};
    window_part<QAction> Deactivate_all1{parts_builder()};
    // "Set all spectral units": 1/cm, eV, nm, micron, THz.
    std::vector<QAction*> unit_items;

    // Set when the user selects a row of the grid (a mouse button on it); new objects go in front
    // of the selected row. Clearing or loading the list drops the selection.
    bool row_selected = false;

    int32_t no_spectra() const { return int32_t(spectra.size()); }
    // The spectrum at a 0-based index; null outside the list.
    Tspectrum_object* spectrum(int32_t index) const;

    // ---- Items ----
    // "Spectrum" appends a new spectrum object; any other type text is refused with the generic
    // list's warning.
    void new_item(const QString& type_text) override;
    // As new_item, but the new object goes in front of the selected data row (else last). Null for
    // an unknown type text.
    Tspectrum_object* new_item_and_pointer(const QString& type_text);
    // Does nothing: the cells are edited in the grid.
    void edit_item() override {}
    // Removes the spectrum of the selected data row; the grid keeps at least 2 rows.
    void delete_item() override;
    void delete_item_no_question() override { delete_item(); }
    void delete_last_item_no_question() override;
    void clear() override;
    void clear_list() { clear(); }

    void set_last_name_to(const QString& text);
    void set_first_name_to(const QString& text);
    void set_last_pen_to(int16_t pen);
    void set_first_pen_to(int16_t pen);
    void set_last_line_type_to(int16_t line_type);
    void set_first_line_type_to(int16_t line_type);

    bool active(int32_t index) const;
    // The spectrum's line type becomes the line mode, its pen the data pen.
    void set_plotpara(int32_t index, xy_plotparameter_object& plot_para) const;
    // True when every spectrum holds at least one point (an empty list too).
    bool data_valid_for_3D() const;
    // The spectrum resampled onto points positions from minimum to maximum in unit. A data-less
    // spectrum is filled by the_boss from the engine object of its name (an empty field when none
    // answers); without the_boss "Warning collector list: no valid data!" and the field stays.
    void give_selected_field(int32_t index, int32_t points, float minimum, float maximum, spec_unit_type unit,
                             std::vector<float>& field) const;
    // Linear in the parameter between the spectra around it, in list order: 0 without spectra; the
    // first (last) spectrum's value at or beyond the first (last) parameter; no extrapolation.
    float get_interpolated_value(float wavenumber, float parameter) const;
    // Orders by ascending parameter; equal parameters keep their order.
    virtual void sort();

    // ---- Grid ----
    QString column_name(int32_t column) override;
    QString cell_name(int32_t row, int32_t column) override;
    bool cell_editable(int32_t row, int32_t column) const override;
    // "Parameter" a number, "Color" and "Line Type" integers, "Name" text; text that does not
    // convert changes nothing.
    void gridSetEditText(int32_t column, int32_t row, const QString& text) override;
    // Selects the row under the mouse; the right button on a data row changes its cell (cycle_cell).
    void gridMouseDown(int32_t row, int32_t column, Qt::MouseButton button) override;
    // The right button's change of a cell: "Parameter" + 1; "Color" + 1, after 8 back to 0;
    // "Line Type" 1 to 8, then 11 to 16, then 1; "Active" toggled; unit 0 to 4, then 0.
    void cycle_cell(int32_t row, int32_t column);
    // F4 and F5 toggle the active flag in the "Active" column.
    void vk_f4_action() override;
    void vk_f5_action() override;

    // ---- Menu actions ----
    // Pens 1, 2, 3, 4, 6, 7 in turn; line type 1 for the first six, then 3, 5, ... (one step after
    // each spectrum that got pen 7).
    void autocolor();
    void set_parameters_to_index(float first);
    void multiply_parameters();
    void add_offset_to_parameters();
    // Every spectrum's unit; the ranges keep their numbers.
    void set_all_spectral_units(spec_unit_type unit);
    void set_filenames_as_spectrum_names();
    void set_all_active(bool value);

    // ---- Stream (behind the collector's spectrum section) ----
    void store_config(QIODevice& stream) override;
    // Takes caption and geometry (kept on the screen), ignores the stored visibility and replaces
    // the spectra. A failing stream leaves the list as it was and raises.
    void load_config(QIODevice& stream) override;

private:
    void build_list_menus();
    bool valid_row(int32_t row) const { return row >= 1 && row <= no_spectra(); }
    std::unique_ptr<Tspectrum_object> make_spectrum(const QString& type_text) const;
    void spectra_changed();
    void toggle_active_of_current_cell();
    // Every parameter changed by the number typed into the input box.
    void change_parameters(const QString& caption, const QString& prompt, const QString& default_text,
                           bool multiply);
};
