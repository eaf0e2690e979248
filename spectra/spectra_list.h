#pragma once

// The configuration's list of spectra ("Simulated Spectra"): it creates every spectrum kind from
// its type text (spectrum_kinds.h), stores the spectra with the configuration, recomputes them in
// list order, adds their weighted deviations into the number the fit minimises, keeps the tables
// through which formulas reach other spectra by name, and passes commands and requests on to its
// spectra.

#include "foundation/ordered_json.h"
#include "objects/generic_list.h"
#include "objects/grid_drag.h"
#include "spectra/spectrum_simulation.h"

#include <QIODevice>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <cstdint>
#include <functional>
#include <typeinfo>
#include <vector>

class TPL_Spectrum_Simulation;
class Tlayer_stack_list;

class Tspectra_list : public Tgeneric_list {
    Q_OBJECT

public:
    explicit Tspectra_list(QWidget* owner = nullptr);

    // Every new spectrum is attached to it and gets its first stack.
    Tlayer_stack_list* the_layer_stacks = nullptr;
    // The formula last entered for the experimental error limits; not stored.
    QString experimental_error_formula;

    // The spectrum at the 0-based position; null outside the list or for another kind of item.
    TSpectrum_simulation* spectrum(int32_t index) const;

    // ---- The list's own operations, in this order ----
    // Sum of fit_deviation x spectrum_weight over the items, each product in extended precision,
    // the sum rounded to a single after each addition.
    virtual float deviation();
    virtual float violation_of_experimental_limits();
    virtual float violation_of_confidence_limits();
    virtual void set_all_ranges(float minimum, float maximum, int32_t np, spec_unit_type unit);
    virtual void set_all_range_min(float minimum);
    virtual void set_all_range_max(float maximum);
    virtual void set_all_no_points(int32_t np);
    // False when an item imports measured data that failed its validation.
    virtual bool measured_data_validation_ok();

    // Recomputes every spectrum in list order; the formula name table is rebuilt right after the
    // first spectrum that uses a combining formula.
    void update_data() override;
    void update_plot() override;
    void set_model_errors();
    void process_automation_step(const QDateTime& time, int32_t step, int32_t elapsed) override;

    // ---- Formula tables (four quantities per item) ----
    void rebuild_formula_name_table();
    // The values, at the wavenumber, of every spectrum above the one being computed.
    void update_spectrum_values_for_equations(const TSpectrum_simulation* computing, float wavenumber);
    // Index 4 i + k: quantity k of item i; an empty text and 0 outside the list.
    QString spectrum_name_for_equations(int32_t index) const;
    float spectrum_value_for_equations(int32_t index, float wavenumber) const;

    // ---- Items ----
    // Appends a spectrum of the kind the text names exactly (letter case counts), attached to the
    // layer stacks and their first stack; "Warning: Spectrum of type <text> could not be
    // created!" otherwise.
    void new_item(const QString& type_text) override;
    QString item_name(int32_t index) override;
    // The first spectrum of that name in any letter case; null when none.
    generic_keldo_object* object_by_name(const QString& name) override;
    // A copy of the current row's spectrum, made through a private temporary file, appended.
    void duplicate_item() override;
    void set_emissivity(const QString& spectrum_name, int32_t position, float value);
    // Every item of that name (any letter case) copies its data to the clipboard; true when one
    // matched.
    bool export_data_to_clipboard(const QString& object_name) override;
    // The item at the 0-based index writes its data to the workbook.
    void save_object_data_to_workbook(int32_t index) override;
    // The positions and values of the spectrum at the 1-based index as arrays of singles; both
    // arrays stay as they are outside 1 ... count.
    void get_spectrum(int32_t index, QVariant& positions, QVariant& values);

    // ---- Whole-list actions (the window's menu "Actions"); each spectrum's window shows the
    // options they change ----
    void Savesimulatedspectraasmeasuredspectra1Click();
    void Savesimulatedspectraastargetspectra1Click();
    // Every spectrum swaps its measured and its target spectrum.
    void flip_measured_and_target_spectra();
    void Showalltargetspectra1Click();
    void Hidealltargetspectra1Click();
    // "Delete all measurements": every spectrum drops its measured data.
    void Delete_all_measurements();
    // "Set 'Divide by 100' option for all spectra" and "Remove ...", ellipsometry spectra excepted.
    void set_divide_by_a00_option_for_all();
    void remove_divide_by_a00_option_for_all();
    // The measured data of every spectrum that is no ellipsometry spectrum.
    void Delete_all_r_t_measurements();
    // The measured data of the spectra named (in any letter case) "transmittance", "reflectance
    // glass" or "reflectance coating", ellipsometry spectra excepted: the spectra a whole-file
    // import of the coater's measurements fills.
    void Delete_all_ardenne_r_t_measurements();
    // Every ellipsometry spectrum reads its measurement from the lines of one ellipsometer file.
    void import_ellipsometry_data_from_woollam_lines(const QStringList& lines);

    // ---- Commands and requests ----
    bool object_command(const QString& object, const QString& command, list_operation = {}) override;
    // The answer of the request of the first item named exactly so; false when no name matched.
    bool evaluate_string(const QString& object, const QString& argument, float& number) override;
    bool fill_field(const QString& field_name, int32_t np, float minimum, float maximum, spec_unit_type unit,
                    std::vector<float>& values) override;
    // Asks for a formula and gives every spectrum the error limits -(formula) and formula.
    void set_experimental_error_limits_for_all_spectra();

    // ---- Outside spectrum databases (spectra_outside_databases.cpp); ellipsometry spectra
    // take no part, but every item runs its after_import_action after a read ----
    // Nothing without the Corona window.
    void read_optoplex_corona_spectra(int32_t plate, int32_t position, const QString& light_source);
    // Makes the DevuRiraded window when there is none, owned by the list window's parent.
    void read_optoplex_spectra(const QString& load_id, int32_t longitudinal, int32_t lateral, int64_t run_id);
    // One Corona row per spectrum, its measured or its simulated values; nothing without the window.
    void export_measured_spectra_to_optoplex_corona_database(int32_t plate, int32_t position, float x, float y,
                                                             const QString& light_source);
    void export_simulated_spectra_to_optoplex_corona_database(int32_t plate, int32_t position, float x, float y,
                                                              const QString& light_source);

    // ---- Spectra files, measurement report and JSON (spectra_exchange.cpp) ----
    // Every spectrum (the imports: those with import_measured_data) in list order, each with its
    // file automatic_spectrum_file_name(folder, sample, name, x, y, z, extension).
    void automatic_export_of_measured_spectra(const QString& folder, const QString& sample, float x, float y, float z);
    void automatic_import_of_measured_spectra(const QString& folder, const QString& sample, float x, float y, float z);
    void automatic_import_of_measured_spectra_from_csv_files(const QString& folder, const QString& sample, float x,
                                                             float y, float z);
    void automatic_import_of_measured_spectra_from_excel_files(const QString& folder, const QString& sample, float x,
                                                               float y, float z);
    void automatic_export_of_measured_spectra_to_csv_files(const QString& folder, const QString& sample, float x,
                                                           float y, float z);
    void automatic_export_of_simulated_spectra_to_csv_files(const QString& folder, const QString& sample, float x,
                                                            float y, float z);
    void automatic_export_of_measured_spectra_to_excel_files(const QString& folder, const QString& sample, float x,
                                                             float y, float z);
    // The measured spectrum of the spectrum at the 1-based index as x-y text; nothing outside 1 ... count.
    void export_measured_spectrum_to_text_file(int32_t index, const QString& file_name);
    // The block "[spectra]" ... "[end spectra]" of the measured spectra, inserted before "[end spectra]".
    void add_current_spectra_to_measurement_report(QStringList& lines);
    // One pair per spectrum, named by its report name.
    void add_current_spectra_to_json(ordered_json_object& report);

    // ---- The table: 1 "Name", 2 "Weight", 3 "Type" ----
    QString column_name(int32_t column) override;
    QString cell_name(int32_t row, int32_t column) override;
    // Name and weight of every item.
    bool cell_editable(int32_t row, int32_t column) const override
    {
        return item(row - 1) != nullptr && (column == 1 || column == 2);
    }
    // Column 1 renames, column 2 takes a number as the weight; anything else is ignored.
    void gridSetEditText(int32_t column, int32_t row, const QString& text) override;
    int32_t list_view_no_columns() override { return 2; }
    QString list_view_header(int32_t column) override;
    QString list_view_content(int32_t row, int32_t column) override;
    float list_view_column_offset_fraction(int32_t column) override;
    float list_view_column_width_fraction(int32_t column) override;
    int32_t list_view_column_alignment(int32_t column) override;

    // ---- Dragging the current row's spectrum ----
    // The end of the drag on the target at (x, y) in its pixels (spectrum_drop_targets.h): on the
    // fit-parameter grid one fit parameter per parameter of the spectrum; on a view page the field
    // view under the point shows the spectrum, or else one parameter view per parameter is
    // appended; on an optical function list the simulated and the measured value at 500 nm; on
    // the engine's drawing area a field view at the point. Nothing without a spectrum in the
    // current row.
    void gridEndDrag(QObject* target, int32_t x, int32_t y);

    // ---- Stream ----
    // Reads the type text and appends a spectrum of that kind; a type no kind answers to ends the
    // read (raises), naming the type and the position: its stream has no length to skip it by.
    void load_action(int32_t index, QIODevice& stream) override;

protected:
    // Drags start from the grid with the left button after a move of 5 pixels.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void add_actions_menu();
    // Makes a new photoluminescence or electroluminescence spectrum ready on its stack: the stack
    // flattened and turned over, the controls filled and the absorption engine set up.
    void prepare_active_layer_spectrum(TPL_Spectrum_Simulation& spectrum);
    void drag_current_spectrum();
    // The action on every spectrum, then its window shows the options the action changed.
    void for_each_spectrum_shown(const std::function<void(TSpectrum_simulation&)>& act);
    // Every spectrum that is not an ellipsometry spectrum.
    void for_each_plain_spectrum(const std::function<void(TSpectrum_simulation&)>& act);
    void after_import_action_for_all();
    // The operation on every spectrum (only those with import_measured_data when imports) with
    // its automatic file name.
    void for_each_automatic_file(const QString& folder, const QString& sample, float x, float y, float z,
                                 const QString& extension, bool imports,
                                 const std::function<void(TSpectrum_simulation&, const QString&)>& operation);
    // The main window's default name of the spectrum when it belongs to the main window, else its name.
    QString report_name(const TSpectrum_simulation& spectrum) const;

    grid_drag_gesture drag_gesture_{5};

    // An item as field and as spectrum (null where it is none), cast once while the same object
    // stays at its place: a cast costs more than computing a spectrum of a few points.
    struct item_casts {
        const generic_keldo_object* item = nullptr;
        const std::type_info* type = nullptr;
        Tgeneric_field* field = nullptr;
        TSpectrum_simulation* spectrum = nullptr;
    };
    item_casts casts_of(size_t index);
    std::vector<item_casts> item_casts_;
};
