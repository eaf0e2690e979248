#pragma once

// The base of every integral quantity: one number derived from a spectrum (or the layer stack
// behind it), with its target (a number or an interval), weight, optimisation flag and optional
// penalty shape for the fit, the spectrum it is computed from (simulated or measured data), a
// nickname, unit, display factor and decimals. The quantity list creates quantities by type name,
// stores them as their type name followed by their stream (store_config), and sums their fit
// contributions.
//
// Quantities are plain objects of the newer model without a view of their own; their name is
// their nickname or, without one, their quantity text.

#include "foundation/numerics/equation.h"
#include "objects/fields/color_factors.h"
#include "objects/nv_generic_keldo_object.h"
#include "objects/object_ref.h"

#include <QIODevice>
#include <QString>

#include <cstdint>

class Tgeneric_y_field;
class generic_list;
class report_window_service;

class integral_quantity : public nv_generic_keldo_object {
public:
    // Which data of the spectrum the quantity reads (spectrum_internal).
    static constexpr int32_t spectrum_not_chosen = -1;
    static constexpr int32_t spectrum_simulation = 0;
    static constexpr int32_t spectrum_experiment = 1;

    // The columns of the quantity list's grid.
    enum grid_column : int32_t {
        value_column = 1,
        type_column = 2,
        spectrum_column = 3,
        sim_exp_column = 4,
        optimize_column = 5,
        target_column = 6,
        weight_column = 7,
    };

    integral_quantity();
    ~integral_quantity() override;

    // The computed value, before factor.
    float thevalue = 0.0f;
    float target_value = 0.0f;
    float target_value_min = 0.0f;
    float target_value_max = 0.0f;
    float weight = 1.0f;
    bool target_value_interval_defined = false;
    // Not owned; a spectrum of spec_list (or none), empty once the spectrum is destroyed.
    object_ref<generic_keldo_object> the_spectrum_object;
    int32_t spectrum_internal = spectrum_not_chosen;
    bool optimization = false;
    // thevalue holds a usable result of the last computation.
    bool valid_result = false;
    // Raised by a caller around one edit: a subclass's edit then leaves out the base dialog.
    bool skip_inherited_edit_actions = false;
    bool edit_cancelled = false;
    // The configuration's spectra list; not owned.
    generic_list* spec_list = nullptr;
    QString nickname;
    QString the_unit;
    uint8_t decimals = 4;
    // Every shown or exported value is factor x thevalue.
    float factor = 1.0f;
    QString penalty_shape_function;
    // The parsed penalty_shape_function; null when it is empty or does not parse.
    formula_tree penalty_shape_func;
    // "Output internal quantity".
    QString my_internal_quantity;
    // The file of the weighting table the last computation lacked; empty when it lacked none.
    QString missing_table;

    // The nickname, or without one the quantity text.
    QString name() const override;

    // ---- The operations every quantity kind may replace ----
    // The base draws a uniform number from [0, 1) and leaves valid_result alone.
    virtual void compute();
    // The quantity's stream; subclasses call the base first and append their own fields.
    void store_config(QIODevice& stream) override;
    void load_config(QIODevice& stream) override;
    // An edit of the list's grid in one column (nickname, next spectrum, sim/exp, optimisation,
    // target, weight); true when the edit was taken.
    virtual bool accept_value(int32_t column, const QString& text);
    // The type name; subclasses give their own short names.
    virtual QString quantity() const;
    virtual QString name_plus_unit() const;
    // quantity, and with a spectrum " (" caption ", Simulation) " or ", Experiment) ".
    virtual QString full_name() const;
    // False (with a message) for the spectrum the quantity reads.
    bool delete_ok(generic_keldo_object* the_object) override;
    virtual QString value_string() const;
    // value_string after a computation that gave a usable result (valid_result), "---" otherwise:
    // what views and the quantity list show.
    QString shown_value() const;
    virtual QString target_value_string() const;
    virtual QString value_string_no_unit() const;
    virtual QString target_value_string_no_unit() const;
    // The edit dialog.
    virtual void edit();
    // False for quantities that only show something.
    virtual bool gives_numerical_value() const { return true; }
    // Quantities with a series of results export it; the base has none and says so.
    void export_data_to_workbook() override;
    virtual void export_data_to_csv_file();
    // The value of a named internal quantity of the computation; the base knows none (0).
    virtual float get_internal_quantity(const QString& quantity_name);

    // ---- Targets and the fit ----
    // The target as typed, unscaled: "  t", or "  min ... max" for an interval; process_target_definition
    // takes it back unchanged.
    QString target_value_definition() const;
    // One number (leading blanks, nothing after it) sets the single target; two numbers around
    // the first "..." set the interval as typed. Anything else changes nothing and gives false.
    bool process_target_definition(const QString& text);
    void build_penalty_shape_func();
    // The quantity's share of the fit deviation: weight x the penalty shape at X = 0, Y = value,
    // Z = value - target; without a usable penalty shape the squared distance to the interval (0
    // inside it, ends included) or to the target, times the weight. A penalty shape whose
    // evaluation fails counts as absent, with a line on the message board.
    long double fit_contribution() const;

    // The spectrum's default name (the main window's, when it owns the spectra list; else the
    // caption), "," and the name. Without a spectrum only the name.
    QString name_using_default_spectrum_name() const;

    // The data the quantity reads: the measured data of the spectrum when spectrum_internal is 1,
    // otherwise the simulated spectrum itself; null without a spectrum or such data.
    const Tgeneric_y_field* spectrum_data() const;
    // The start of most computations: clears valid_result and missing_table and gives
    // spectrum_data, null without a spectrum (thevalue then stays as it was).
    const Tgeneric_y_field* begin_computation();
    // Whether the process-wide tables hold the table. missing_table becomes its file when they do
    // not and empty when they do.
    bool require_table(weighting_table table);

    // The position of the spectrum in spec_list; -1 when it is not there.
    int32_t spectrum_index() const;
    // The spectrum after (step 1) or before (step -1) the current one in spec_list, wrapping
    // around; the first without a current one (or one not in the list); none for an empty list.
    void step_spectrum(int32_t step);
    // Simulation and experiment in turn, up (step 1) or down (step -1); any other setting becomes
    // the simulation going up and the experiment going down.
    void step_spectrum_internal(int32_t step);

protected:
    // The workbook window with the sheet selected (created first when missing) and cleared; null,
    // after a message, without a workbook window.
    static report_window_service* cleared_sheet(const QString& sheet_name);
    // A text export's file from a save dialog preset to last_file, which takes the choice; empty
    // when cancelled.
    static QString chosen_export_file(QString& last_file);
    // The base edit dialog; after OK its values are taken (the internal quantity only when it is
    // offered) and true is given.
    bool edit_in_base_dialog(bool with_internal_quantity);
    // The message shown when the program writes a generation too low for the quantity.
    QString generation_too_low_message() const;
};

// Which table the file holds, what it is taken from and where a user installs it
// (missing_weighting_table_message); for a file of no table the file name alone.
QString missing_table_message(const QString& file);

// The hemispherical emissivity from the normal emissivity after the ratio table of EN 673: the
// normal emissivity times the ratio, interpolated linearly (and continued beyond the table's ends)
// and rounded to single precision.
float effective_emissivity(float normal_emissivity);
