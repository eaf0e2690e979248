/*
 * Keeps the settings of a spectrum tied to one layer of a stack in step between editor texts, fit
 * parameters, the stream and two helper objects: the absorption engine a derived kind supplies and
 * the internal efficiency owned here. User actions read the texts into the fields, change a field,
 * write the texts back, recompute and redraw. The layer arrows move sel alone; active_layer
 * follows when the controls are next read. Fit parameters are numbered through the transitions
 * first and then the own ones, and the stream is read in exactly the order it was written.
 */
#include "spectra/active_layer_spectrum.h"

#include "foundation/byte_stream.h"
#include "foundation/message_board.h"
#include "foundation/number_text.h"
#include "layers/layer.h"
#include "layers/layer_controller.h"
#include "objects/model_flags.h"
#include "spectra/electric_field_distribution.h"
#include "spectra/pl_internal_efficiency.h"

#include <QLabel>

namespace {
namespace active_layer_spectrum_unit {

constexpr float angle_step = 5.0f;
constexpr float highest_step_start = 85.0f;
constexpr uint8_t separator_byte = 1;

// Below 85 the step is taken in full, so 20 becomes 25 and 84 becomes 89, while 85 stays; the
// result remains below 90.
void step_up(float& angle)
{
    if (angle < highest_step_start)
        angle += angle_step;
}

// An angle under 5 stays as it is, so the result cannot become negative: 5 becomes 0, but 3
// remains 3.
void step_down(float& angle)
{
    if (angle >= angle_step)
        angle -= angle_step;
}

}  // namespace active_layer_spectrum_unit
}  // namespace

Tactive_layer_spectrum::Tactive_layer_spectrum(QWidget* owner)
    : TSpectrum_simulation(owner), ie(std::make_unique<TPL_internal_efficiency>(this))
{
    incidence_angle = 20.0f;
    ie->set_range(min, max, no_points, spectral_unit);
    // The qualified call runs this class's show_settings even where a derived kind overrides it.
    add_window_step([this] {
        build_active_layer_controls();
        Tactive_layer_spectrum::show_settings();
    });
    // Virtual calls made during construction stop at this class, so a kind's layer_text is not
    // used yet, and nothing reached from here may call the pure virtual absorption_engine.
    parameters_to_controls();
}

// Defined here because the header only declares TPL_internal_efficiency, and the unique_ptr needs
// the complete type to delete it.
Tactive_layer_spectrum::~Tactive_layer_spectrum() = default;

// ---- Settings ----

void Tactive_layer_spectrum::controls_to_parameters()
{
    TSpectrum_simulation::controls_to_parameters();
    // This makes the layer picked with the arrows the active one; until then it exists in sel and
    // the label alone.
    active_layer = sel;
    // Unreadable text sets the angle to 0, whereas a number outside 0 to 90 is reported and leaves
    // the previous angle in force.
    float angle = 0.0f;
    if (!number_from_string(out_angle_text, angle)) {
        out_angle = 0.0f;
        show_error_message(QStringLiteral("Check angle of incidence!"));
    } else if (angle < 0) {
        show_error_message(QStringLiteral("Error: Angle of PL radiation negative!"));
    } else if (angle > 90) {
        show_error_message(QStringLiteral("Error: Angle of PL radiation larger than 90\u00B0!"));
    } else {
        out_angle = angle;
    }
    if (float wavelength = 0.0f; number_from_string(excite_text, wavelength))
        excite = wavelength;
    else
        show_error_message(QStringLiteral("Excitation wavelength undefined!"));
    int32_t typed = 0;
    if (!integer_from_string(sources_text.trimmed(), typed)) {
        show_error_message(QStringLiteral("Number of PL sources undefined!"));
    } else if (typed > most_sources) {
        // The box shows the count kept again, so that it is refused once.
        refuse_too_many_sources();
        sources_text = integer_to_string(sources, 1);
    } else {
        sources = typed;
    }
}

void Tactive_layer_spectrum::refuse_too_many_sources()
{
    show_error_message(QStringLiteral("Error: Number of sources must not be larger than ") +
                       QString::number(most_sources) + u'.');
}

void Tactive_layer_spectrum::parameters_to_controls()
{
    // The own texts first: the simulated spectrum's version ends with showing every setting.
    out_angle_text = single_to_string(out_angle, 6, 2);
    // This also sets sel from active_layer, dropping an arrow choice that controls_to_parameters
    // has not yet taken over.
    Refresh_active_label(active_layer);
    excite_text = single_to_string(excite, 7, 2);
    sources_text = integer_to_string(sources, 1);
    TSpectrum_simulation::parameters_to_controls();
}

QString Tactive_layer_spectrum::layer_text(int32_t k)
{
    generic_layer* entry = layer_stack->entry(k);
    return entry ? entry->name() : QString();
}

// Accepts inner entries only, since the first and last entries of the stack cannot be active: with
// 5 entries, k may be 1 to 3. Without a stack, or for another k, sel becomes -1.
void Tactive_layer_spectrum::Refresh_active_label(int32_t k)
{
    sel = k;
    if (layer_stack && k > 0 && k < layer_stack->count() - 1) {
        active_label_text = QStringLiteral("Layer ") + QString::number(k) + QStringLiteral(": ") + layer_text(k);
    } else {
        active_label_text = QStringLiteral("No layer available!");
        sel = -1;
    }
    // The label widget exists only once the window is built; the text is kept so that it can be
    // shown later.
    if (window_built())
        layer_controls.active_label->setText(active_label_text);
}

void Tactive_layer_spectrum::active_layer_up()
{
    const int32_t entries = layer_stack ? layer_stack->count() : 0;
    if (sel == -1 && entries > 2)
        sel = 1;
    int32_t next = sel + 1;
    // Past the last inner entry the choice wraps to 1: with 5 entries, 3 leads to 4, which exceeds
    // 3. With no inner entry, Refresh_active_label rejects the result.
    if (next > entries - 2)
        next = 1;
    Refresh_active_label(next);
}

void Tactive_layer_spectrum::active_layer_down()
{
    const int32_t entries = layer_stack ? layer_stack->count() : 0;
    if (sel == -1 && entries > 2)
        sel = 1;
    int32_t next = sel - 1;
    // Below the first inner entry the choice wraps to the last: with 5 entries, 1 leads to 0 and
    // so to 3.
    if (next <= 0)
        next = entries - 2;
    Refresh_active_label(next);
}

void Tactive_layer_spectrum::angle_upClick()
{
    // The controls are read first, because parameters_to_controls rewrites the texts and would
    // discard anything typed but not yet taken over. The other three angle buttons keep the same
    // order.
    controls_to_parameters();
    active_layer_spectrum_unit::step_up(incidence_angle);
    parameters_to_controls();
    recalc();
    update_plot();
}

void Tactive_layer_spectrum::angle_downClick()
{
    controls_to_parameters();
    active_layer_spectrum_unit::step_down(incidence_angle);
    parameters_to_controls();
    recalc();
    update_plot();
}

void Tactive_layer_spectrum::out_angle_upClick()
{
    controls_to_parameters();
    active_layer_spectrum_unit::step_up(out_angle);
    parameters_to_controls();
    recalc();
    update_plot();
}

void Tactive_layer_spectrum::out_angle_downClick()
{
    controls_to_parameters();
    active_layer_spectrum_unit::step_down(out_angle);
    parameters_to_controls();
    recalc();
    update_plot();
}

void Tactive_layer_spectrum::hand_settings_to_absorption(spec_unit_type unit)
{
    // The engine belongs to the derived kind, and the stack pointers are handed over without a
    // copy. A missing stack is reported, but the remaining settings are still passed on.
    TElectric_field_distribution& engine = absorption_engine();
    engine.layer_stacks = layer_stacks;
    engine.layer_stack = layer_stack;
    if (layer_stack)
        engine.stack_label->setText(layer_stack->name());
    else
        show_error_message(QStringLiteral("Layer stack undefined in PL spectrum simulation!"));
    engine.angle = incidence_angle;
    engine.polarization = polarization_out_type;
    engine.spec_points = 1;
    engine.spec_unit = unit;
    // The engine's depth points stand for the sources, so the source count sets its resolution in
    // depth.
    engine.change_no_points(sources);
    // Comes last so that the engine's controls show the values just assigned.
    engine.parameters_to_controls();
}

void Tactive_layer_spectrum::update_plot()
{
    if (display_blocked)
        return;
    TSpectrum_simulation::update_plot();
    TElectric_field_distribution& engine = absorption_engine();
    if (engine.isVisible())
        engine.update_plot();
    if (ie->isVisible())
        ie->update_plot();
}

// ---- Fit parameters ----

int32_t Tactive_layer_spectrum::transition_parameters()
{
    return ie->my_PL_transitions->no_of_term_parameters();
}

bool Tactive_layer_spectrum::own_parameter_name(int32_t k, QString& name)
{
    // Own numbers start at 1: the two angles, then 3 to 8 for the six entries of names, so k = 3
    // reads index 0 and k = 8 index 5. The getter and setter must keep this numbering.
    if (k == 1)
        name = QStringLiteral("Angle of incidence");
    else if (k == 2)
        name = QStringLiteral("Observation angle");
    else if (k >= 3 && k <= own_parameters)
        name = names[size_t(k - 3)];
    else
        return false;
    return true;
}

bool Tactive_layer_spectrum::get_own_parameter(int32_t k, int32_t& decimals, float& value)
{
    if (k == 1 || k == 2) {
        decimals = 2;
        value = k == 1 ? incidence_angle : out_angle;
    } else if (k >= 3 && k <= own_parameters) {
        decimals = 6;
        value = d[size_t(k - 3)];
    } else {
        return false;
    }
    return true;
}

bool Tactive_layer_spectrum::set_own_parameter(int32_t k, float value)
{
    if (k == 1) {
        incidence_angle = value;
        angle_text = single_to_string(value, 6, 2);
    } else if (k == 2) {
        out_angle = value;
        // The text must follow the value, or the next controls_to_parameters would read the old
        // text back over a fitted angle.
        out_angle_text = single_to_string(value, 6, 2);
    } else if (k >= 3 && k <= own_parameters) {
        d[size_t(k - 3)] = value;
    } else {
        return false;
    }
    return true;
}

int32_t Tactive_layer_spectrum::no_of_fit_parameters()
{
    return transition_parameters() + own_parameters;
}

QString Tactive_layer_spectrum::name_of_fit_parameter(int32_t n)
{
    // The transitions get the first try at n. With 6 transition parameters, n = 7 becomes own
    // number 1, the angle of incidence, and n = 14 becomes 8, the last constant.
    QString text;
    if (ie->my_PL_transitions->term_parameter_name(n, text))
        return transition_names_after_spectrum ? name() + QStringLiteral(": ") + text : text;
    if (own_parameter_name(n - transition_parameters(), text))
        return text;
    return QStringLiteral("Noname");
}

void Tactive_layer_spectrum::get_fit_parameter(int32_t n, int32_t& decimals, float& value)
{
    if (ie->my_PL_transitions->get_term_parameter(n, decimals, value))
        return;
    if (get_own_parameter(n - transition_parameters(), decimals, value))
        return;
    // A number beyond both groups still gives defined results, two decimals and the value 0.
    decimals = 2;
    value = 0.0f;
}

void Tactive_layer_spectrum::set_fit_parameter(int32_t n, float value)
{
    if (!ie->my_PL_transitions->set_term_parameter(n, value))
        set_own_parameter(n - transition_parameters(), value);
    // Marks the change without recomputing or redrawing, unlike the angle buttons.
    data_changed = true;
}

// ---- Stream ----

void Tactive_layer_spectrum::store_config(QIODevice& stream)
{
    // The order and width of these writes are the format. A field added or moved here needs the
    // same change in load_config, or everything read after it shifts.
    TSpectrum_simulation::store_config(stream);
    write_single(stream, excite);
    write_single(stream, out_angle);
    write_uint8(stream, polarization_out_type);
    write_uint32(stream, delta_det_angle);
    write_int32(stream, sources);
    write_int32(stream, active_layer);
    absorption_engine().store_config(stream);
    write_uint8(stream, active_layer_spectrum_unit::separator_byte);
    ie->store_config(stream);
}

void Tactive_layer_spectrum::load_config(QIODevice& stream)
{
    TSpectrum_simulation::load_config(stream);
    excite = read_single(stream);
    out_angle = read_single(stream);
    polarization_out_type = read_uint8(stream);
    delta_det_angle = read_uint32(stream);
    sources = read_int32(stream);
    active_layer = read_int32(stream);
    TElectric_field_distribution& engine = absorption_engine();
    // The engine gets this spectrum's stacks before its own stream is read, because they are not
    // set by that point otherwise.
    engine.layer_stacks = layer_stacks;
    engine.layer_stack = layer_stack;
    engine.load_config(stream);
    // Skips the separator byte; its value is not checked, but leaving it unread would shift the
    // efficiency's stream by one byte.
    read_uint8(stream);
    ie->load_config(stream);
    // Runs before the controls are filled, since the active-layer label looks its entry up in the
    // stack prepared here.
    after_loading();
    parameters_to_controls();
}
