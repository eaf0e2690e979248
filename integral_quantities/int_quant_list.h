#pragma once

// The list window that owns the integral quantities of a configuration ("Integral quantities"):
// a grid of value, type or nickname, spectrum, simulation or experiment, optimisation flag,
// target and weight, edited in place and by F4 and F5; the factory that makes quantities by type
// name; the list stream with the three word tables of the sound insulation quantities; and the
// fit interface (fit_target, fit_deviation) of the coating-design window.

#include "foundation/sprachen.h"
#include "integral_quantities/integral_quantity.h"
#include "objects/generic_list.h"

#include <QPoint>
#include <QString>

#include <cstdint>

class QAction;
class ordered_json_object;
class report_window_service;

// The drag format of a quantity dragged from the grid: its index in the list as decimal text.
inline constexpr const char* integral_quantity_drag_format = "application/x-tovra-integral-quantity";

// A view page's grid as a dropped quantity sees it, beside its view_page_drop_target.
class integral_quantity_page_target {
public:
    virtual ~integral_quantity_page_target() = default;
    // The last element shows the quantity when it is an integral-quantity view; false otherwise.
    virtual bool set_integral_quantity_of_last(generic_keldo_object& quantity) = 0;
};

class Tint_quant_list : public Tgeneric_list {
    Q_OBJECT

public:
    explicit Tint_quant_list(QWidget* owner = nullptr);

    QAction* Tables1;
    QAction* D65spectrum1;
    QAction* SV1;
    QAction* Colormatchingfunctions1;
    QAction* Colormatchingfunctions101;
    QAction* Aspectrum1;
    QAction* Cspectrum1;
    QAction* S1;
    QAction* Est1;
    QAction* Soundinsulation1;
    QAction* Editfoillist1;
    QAction* Editstacklist1;
    QAction* Editgaslist1;
    QAction* Penaltyshape1;
    QAction* Exportdata1;
    QAction* Importadditionalilluminantsforcolorcomputations1;
    QAction* toworkbook1;
    QAction* tocsvfile1;
    QAction* Climate1;
    QAction* Windowtiltangle1;
    QAction* Climatesettings1;

    // Where new quantities find their spectrum; not owned. Set by the owning main window.
    generic_list* the_spectra = nullptr;
    sprachen sound_insulation_foils;
    sprachen sound_insulation_gases;
    sprachen sound_insulation_stacks;
    // The quantity made by the last successful creation; not owned.
    integral_quantity* last_created_object = nullptr;
    // Names and parameter texts of the climates last chosen; not stored.
    QString climate_string;
    QString iso52022_climate_string;
    QString climate_parameter_string;
    QString iso52022_climate_parameter_string;
    // Degrees; not stored.
    int32_t global_window_tilt_angle = 90;

    // The quantity at the index; null outside the list.
    integral_quantity* quantity(int32_t index) const;
    // The quantity of the grid's current row; null when the row holds none.
    integral_quantity* selected_quantity() const;

    // ---- The stream: the list stream, then the word tables (foils and stacks from generation 3.21,
    // gases from 3.22). A failed read leaves quantities and tables as they were and raises. ----
    void store_config(QIODevice& stream) override;
    void load_config(QIODevice& stream) override;
    // The base's item read; the list's data then counts as changed.
    void load_action(int32_t index, QIODevice& stream) override;
    qint64 least_item_bytes() const override;

    // ---- The grid ----
    QString column_name(int32_t column) override;
    // The Value cell of a quantity whose last computation lacked a weighting table names the table.
    QString cell_name(int32_t row, int32_t column) override;
    // The Value cell of such a quantity: how the table gets installed.
    QString cell_hint(int32_t row, int32_t column) override;
    // The spectrum's list colour (the button face without a spectrum); the Optimize column red when
    // on, white when off.
    color_ref cell_color(int32_t row, int32_t column) override;
    // Columns 2 to 7 of rows with a quantity.
    bool cell_editable(int32_t row, int32_t column) const override;
    // The text goes to the quantity's accept_value; a taken edit marks the data changed.
    void gridSetEditText(int32_t column, int32_t row, const QString& text) override;
    // F4 and F5 on the selected quantity by the current column: the next or previous spectrum, the
    // simulation or experiment switch up or down, the optimisation flag. Nothing with Alt alone.
    void gridKeyDown(int key, Qt::KeyboardModifiers shift);
    void process_key_input(int& key, Qt::KeyboardModifiers shift) override;

    // ---- Quantities ----
    // The factory: a quantity of the named kind, bound to the first spectrum, placed before the
    // selected quantity (or appended). An unknown name, or one whose class is not built, gives
    // "Warning: Object of type <name> could not be created!" and changes nothing.
    void new_item(const QString& type_text) override;
    // The selected quantity's edit; the tree items are rebuilt when the data changed.
    void edit_item() override;
    // A copy of the selected quantity, placed before it: written to a temporary file in the
    // application folder and read back at the program's generation; the file is deleted.
    void duplicate_item() override;
    // The penalty shape formula of the selected quantity, asked in an input box.
    void edit_penalty_function();
    // Recomputes every quantity in list order while configuration_still_ok stays set, then repaints.
    void Update1Click() override;

    // ---- The fit ----
    // Whether any quantity has its optimisation flag set.
    virtual bool fit_target() const;
    // The sum of the fit contributions of the optimised quantities, in list order, in single
    // precision.
    virtual float fit_deviation() const;

    // ---- Services to the main windows, formulas and the user (int_quant_list_services.cpp) ----
    // The basic climate to the pane temperatures, the ISO 52022 climate to the ISO 52022 pane
    // temperatures; temperatures in degrees Celsius when celsius_flag is set (held in kelvin).
    void temperature_settings(float new_ti, float new_ta, float new_hi, float new_he, float new_power,
                              float iso52022_new_ti, float iso52022_new_ta, float iso52022_new_hi,
                              float iso52022_new_he, float iso52022_new_power, bool celsius_flag);
    // Each climate from the first quantity of its family (temperatures in degrees Celsius when the
    // flag comes back set); a climate without such a quantity leaves its values as they were.
    void get_temperature_settings(float& new_ti, float& new_ta, float& new_hi, float& new_he, float& new_power,
                                  float& iso52022_new_ti, float& iso52022_new_ta, float& iso52022_new_hi,
                                  float& iso52022_new_he, float& iso52022_new_power, bool& celsius_flag) const;
    // The climate dialog; only in the coating-design window.
    void edit_climate();
    // Every U-value quantity gets the tilt angle.
    void set_window_tilt_angle(int32_t value);
    // Asks for the tilt angle until it is a whole number from 0 to 180.
    void edit_window_tilt_angle();
    // The target of every "Sheet resistance" quantity nicknamed exactly "Sheet resistance fit".
    void import_measured_sheet_resistance(float value);
    // Recomputes the quantities of the spectrum, except the caller.
    void update_functions_depending_on_spectrum(generic_keldo_object* the_spectrum,
                                                generic_keldo_object* the_calling_object);
    // factor x value of the quantity at the index; 0 outside the list.
    float value_of_int_quant(int32_t index) const;
    float raw_value_of_int_quant(int32_t index) const;
    // The quantity's name_plus_unit; outside the list the text stays.
    void name_of_int_quant(int32_t index, QString& text) const;
    // The first quantity whose nickname (without one, its quantity text) equals the text, both
    // trimmed; -1 for none.
    int32_t index_of_nickname(const QString& text) const;
    float value_of_int_quant_by_nickname(const QString& text) const;
    // factor x value of the last quantity whose name holds the search text (letter case aside).
    float get_number_from_search_string(const QString& search_string, bool& found) const;
    // A formula term quantity(spectrum, simulation|experiment[, target value|internal quantity]).
    bool evaluate_string(const QString& the_object, const QString& the_argument, float& the_number) override;
    // One pair per quantity: its name with the spectrum's default name, and its value text.
    void add_current_data_to_json(ordered_json_object& json) const;
    // A block of one line per quantity before the "[end integral quantities]" marker (both
    // markers added when missing).
    void add_current_data_to_measurement_report(QStringList& lines) const;
    void export_values_to_workbook_vertical(report_window_service& the_book, const QString& the_sheet,
                                            int32_t start_row, int32_t start_col) const;
    void export_names_to_workbook_vertical(report_window_service& the_book, const QString& the_sheet,
                                           int32_t start_row, int32_t start_col) const;
    // The sheet named after the window: at level 1 cleared, titled, and the grid's cells.
    void write_report(report_window_service* window, uint8_t level) override;
    // Name and value of every quantity, two lines each; false when the file was not written.
    bool save_to_text_file(const QString& file_name) const;
    void set_sound_insulation_warning(const QString& text);
    // The file dialog, then the colorimetric tables' import of the chosen file.
    void import_illuminants();
    // A weighting table as a sheet of the workbook window ("S", "S*V", the colour-matching
    // functions of either observer, the illuminants A, D65 and C).
    enum class table_export { s, s_v, cmf_2deg, cmf_10deg, a, d65, c };
    void export_table(table_export which);
    // The dragged quantity (the current row's) dropped onto a view page's grid, an optical
    // function list's grid or the main window's view picture.
    void gridEndDrag(QObject* target, int32_t x, int32_t y);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void build_menus();
    // The selected quantity's data export (workbook or CSV file).
    void export_selected(bool to_workbook);
    // Starts dragging the quantity of the row.
    void start_drag(int32_t row);

    // Where a left-button press on the grid started, and its row (0: none).
    QPoint drag_start_;
    int32_t drag_row_ = 0;
};
