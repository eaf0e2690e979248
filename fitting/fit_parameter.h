#pragma once

// A fit parameter binds one numeric parameter of one model object (a material, a term of a
// material model, a layer, a spectrum, a master parameter or a layer stack) to the fitting
// machinery: the current best value, its limits, how the fit varies it (the variation mode), the
// digits and display factor of every display, and an optional short name. It reads the value from
// its target and writes values back; the target recomputes lazily (only values and change flags
// are set). The fit-parameter list binds, lists and stores fit parameters.

#include "foundation/numerics/equation.h"
#include "foundation/plot/drawing_target.h"
#include "objects/object_ref.h"

#include <QIODevice>
#include <QString>
#include <QWidget>

#include <cstdint>
#include <functional>
#include <memory>

class TSpectrum_simulation;
class Tdf_model;
class Tslider;
class Tlayer_controller;
class generic_keldo_object;
class generic_layer;
class master_parameter;
class nv_df_model;
class susceptibility;

// Target kinds (fit_parameter::mode).
enum fit_target_kind : int32_t {
    target_missing = -2,
    target_unbound = -1,
    target_material = 0,
    target_term = 1,
    target_layer = 2,
    target_spectrum = 3,
    target_master = 4,
    target_layer_stack = 5,
};

// Variation modes (fit_parameter::var_mode) with their own meaning.
enum fit_var_mode : int32_t {
    var_frozen = -1,
    var_downhill = 0,
    var_formula = 1,
    var_user_grid = 9,
    var_honey = 10,
};

// Process-wide honey-mode settings: 0.02 and on at start.
extern float honey_mode_global_mobility;
extern bool honey_mode_use_global_mobility;
void reset_honey_mode_settings();

// The grey of every cell of a fit parameter without target.
inline constexpr color_ref missing_target_colour = 0xC0C0C0;

class fit_parameter {
public:
    fit_parameter();
    virtual ~fit_parameter();
    fit_parameter(const fit_parameter&) = delete;
    fit_parameter& operator=(const fit_parameter&) = delete;

    // In the target's internal unit.
    float best_value = 0.5f;
    float range_min = 0.0f;
    // range_min = range_max means that no range is set.
    float range_max = 0.0f;
    int32_t decimals = 2;
    // -1 to 10 (fit_var_mode and the grid modes between).
    int32_t var_mode = var_downhill;
    // fit_target_kind.
    int32_t mode = target_unbound;
    // From 1, in the target's own numbering.
    int32_t parameter = 0;
    // The targets read as empty once their object is destroyed, whatever route destroyed it.
    object_ref<generic_layer> layer;
    object_ref<Tlayer_controller> layer_stack;
    object_ref<generic_keldo_object> df;
    object_ref<susceptibility> suscept;
    // The inner term of a Kramers-Kronig term that holds the parameter, and the number of inner
    // parameters before it.
    object_ref<susceptibility> my_kkr_suscept;
    int32_t my_kkr_suscept_parameter_offset = 0;
    object_ref<TSpectrum_simulation> spectrum;
    // Master parameters leave their list only through the fit parameters' delete_ok.
    master_parameter* master = nullptr;
    // The slider window, from the first create_slider on.
    std::unique_ptr<Tslider> the_slider;
    // Of master values; used in formula mode.
    QString formula;
    formula_tree my_function;
    // At most 30 characters; the name built from the target when empty.
    QString short_name;
    // Every value shown or typed is the internal value times the factor.
    float factor = 1.0f;
    float honey_mode_min = 0.0f;
    float honey_mode_max = 0.0f;
    float honey_mode_mobility = 0.02f;
    // False when a layer target was not found.
    bool valid_parameter = false;

    // ---- Virtual operations ----
    virtual bool permission_to_delete(generic_keldo_object*) { return true; }
    // The stream behind the binding indexes (which the list writes): best value, limits, variation
    // mode before digits, the old-form formula in formula mode and again without target, then
    // short name and factor above generation 1.645, the formula above 3.62 and the honey-mode
    // mobility above 3.92. The reader takes the kind the binding set.
    virtual void load_config(QIODevice& stream);
    virtual void store_config(QIODevice& stream);
    // A grid edit: 1 value, 2 short name, 3 formula (in formula mode), 4 low limit, 5 high limit,
    // 6 factor, 7 digits. True when taken. Numbers typed are divided by the factor; a factor of
    // magnitude 1e-8 or less is refused. A value that is no number, or lies outside the limits
    // (when they differ), is refused with a message naming them.
    virtual bool accept_value(int32_t column, const QString& text);
    // short_name, or the name built from the target when it is empty.
    virtual QString name() const;
    // "<material>:<parameter>", "<layer parameter>", "<spectrum or stack>:<parameter>", the
    // master's parameter name; "-" when the target is missing, "Noname" without binding.
    virtual QString original_name() const;
    // Value and digits from the target.
    virtual void get_original_value();
    // The value alone from the target.
    virtual void get_initial_value();
    // best_value into the target, whose change flags are set.
    virtual void send_best_value();
    // A test value (drawn anew for each write) into the target; best_value stays.
    virtual void transfer_test_value(float time);
    // A value for a random test by the variation mode; r is uniform in [0, 1): 0 and 10 the best
    // value, 1 uniform in the range, 2 within +-0.5 %, 3 within +-5 %, 4 by time (range below
    // 300 s, +-5 % below 600 s, +-0.5 % after), 5 to 9 within +-0.05 %; the best value otherwise.
    virtual float test_value(float time);
    // The slider when there is none (owned; its list is the owner when that is the fit-parameter
    // list), captioned with the name, with the digits, then positioned. True.
    virtual bool create_slider(QWidget* owner);
    // Only with a slider: with limits, the editors show them and the bar the value's position;
    // without, the editors show 0.8 and 1.2 times the value and the bar the middle. Then the
    // slider reads its limits back.
    virtual void set_slider_position();
    virtual void show_slider();
    // False, with "Object cannot be deleted - it is used by a fit parameter!", when the object is
    // one of this parameter's targets.
    virtual bool delete_ok(const generic_keldo_object* object);
    bool delete_ok(const master_parameter* object);

    // ---- Other operations ----
    // best_value times the factor when apply_factor_in_fit_parameter_transfers is on.
    float best_value_applying_factor() const;
    // The inverse, then send_best_value.
    void set_best_value_applying_factor(float value);
    // 10 goes to -1 and back.
    void increase_var_mode();
    void decrease_var_mode();
    color_ref var_mode_color() const;
    QString var_mode_text() const;
    QString var_mode_text_tiny() const;
    // The colour of the grid cell; silver when the target is missing.
    color_ref draw_color(int32_t column) const;
    // "<term index>,-1,<parameter>" for a term, "-1,-1,<parameter>" for other targets, "test"
    // without one.
    QString subobject_fitparameter_string() const;
    // Whether the target exists: reads and writes go to it. A term that went because its
    // material rebuilt its terms is first found again (term_went).
    bool has_target() const;
    // Every target empty, the binding forgotten (the kind stays).
    void unbind();
    // Binds the material (target_material) or one of its terms (target_term, the term at index
    // term) with the parameter numbered as the fit-parameter list stores it; checked takes the
    // inner term of a Kramers-Kronig term from the model's own count. Remembers the term's index
    // and name, so that the term is found again after its material rebuilt its terms. False
    // when a term was asked of a material that is not a model of terms (df is then empty).
    bool bind_in_material(generic_keldo_object* material, int32_t kind, int32_t term, int32_t stored_parameter,
                          bool checked);
    // "The parameter's layer was deleted" (or material, term, spectrum, layer stack) when the
    // object the parameter was bound to has been destroyed and cannot be found again; empty
    // while the target is there or when none was bound. The first time, the text also goes to
    // the message board.
    QString gone_target_text();
    // The same question without a word: the bound object is destroyed and cannot be found again.
    bool target_gone() { return gone_target_kind() != nullptr; }

private:
    // Where a term target was found at binding.
    struct term_place {
        int32_t kind = target_unbound;
        int32_t index = -1;
        int32_t stored_parameter = 0;
        bool checked = false;
        QString name;
        // The term went and was not found again.
        bool lost = false;
    };
    term_place bound_term_;
    // Whether the gone target was told to the message board.
    bool gone_told_ = false;

    // The term of the bound place in df, by index when the name there is the same, else by name.
    susceptibility* term_at_bound_place() const;
    // A term that went while its material stays is bound again at its place; false when it is
    // not there.
    bool find_term_again();
    // The kind of the target that went ("layer", "term", ...); null while it is there.
    const char* gone_target_kind();

    // Writes the values that value() gives into the target; each call to value() gives the value
    // of one write. inner_recompute asks a Kramers-Kronig term's inner model to recompute;
    // also_material writes a material's own parameter behind its term.
    void write_to_target(const std::function<float()>& value, bool inner_recompute, bool also_material);
    // The term whose parameter is read and written: the inner Kramers-Kronig term, else the term.
    susceptibility* sub_target() const;
    void read_from_target(int32_t& digits, float& value) const;
    // Flags the term list of df changed, when df is a model of terms.
    void flag_terms_changed();

    // df as a model of terms, found anew only when df is another object than at the last write
    // (a fit writes thousands of times); the handle tells a new object at the same address.
    struct model_casts {
        object_ref<generic_keldo_object> material;
        Tdf_model* older = nullptr;
        nv_df_model* newer = nullptr;
    };
    model_casts df_casts;
};

// ---- Fit option texts of layer parameters in views: "<mode>,<minimum>,<maximum>" ----

// The view text of the mode, then " [<minimum>,<maximum>]" unless both are the same text and the
// minimum is "0"; empty for an empty option.
QString fitparameter_var_mode_text_for_views(const QString& option);
// The text of the mode in the options dialog.
QString fitparameter_var_mode_text_for_dialog(int32_t mode);
// The options dialog on the option; true on OK, with the option set ("" for "Frozen").
bool edit_fitparameter_options(QString& option);
