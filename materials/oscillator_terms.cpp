/*
 * Turns the optical terms into editable, fittable and storable objects around the formulas of
 * oscillator_kernels. Most terms describe their parameters by a table of texts and a function
 * giving the address of field n, and plain_parameter_term builds the fit access, grid cells and
 * display line from that pair. calc overwrites its outputs with the value at one wavenumber, while
 * add_to adds the same formula over a whole grid. Loading reads the complete record into locals
 * before it changes the object, in the order in which storing wrote it. gervais_osc stands apart:
 * its parameter list grows and shrinks with the rows that have a name, and its take_this flags
 * must follow those names.
 */
#include "materials/oscillator_terms.h"

#include "foundation/byte_stream.h"
#include "foundation/number_text.h"
#include "foundation/object_generation.h"
#include "foundation/stream_string.h"
#include "materials/oscillator_dialogs.h"

#include <QLineEdit>

#include <cmath>
#include <vector>

namespace oscillator_terms_unit {

// The generation from which the records of the two Drude terms end with the effective mass.
// Storing compares it with the generation being written, loading with that of the file.
constexpr long double effective_mass_from = 2.7L;

// Entry k describes parameter k + 1, so the order and length must match the addresses listed in
// the class's parameter_field. The first text is appended directly to the term's name, as in "DR:
// damping", the second is the short grid label, the third the decimals in the grid.
constexpr term_parameter_text drude_texts[] = {
    {": plasma frequency", "Str.", 1},
    {": damping", "Damp.", 3},
};
// The effective mass has no entry here or in the Drude table, so it is not offered as a fit
// parameter.
constexpr term_parameter_text ext_drude_texts[] = {
    {": Plasma frequency", "Str.", 1},       {": Damping (low)", "Damp. low", 3}, {": Damping (high)", "Damp. high", 3},
    {": Crossover", "Crossover", 3},         {": Width", "Width", 3},
};
constexpr term_parameter_text debye_texts[] = {
    {": Strength", "Str.", 2},
    {": Relaxation frequency", "Rel. freq.", 3},
};
constexpr term_parameter_text harmonic_texts[] = {
    {": resonance frequency", "Pos.", 1},
    {": oscillator strength", "Str.", 1},
    {": damping", "Damp.", 3},
};
constexpr term_parameter_text brendel_texts[] = {
    {": resonance frequency", "Pos.", 1},
    {": oscillator strength", "Str.", 1},
    {": damping", "Damp.", 3},
    {": distribution width", "Width", 3},
};
// Same members as the Brendel oscillator, with sigma read as the switch; just the fourth entry
// differs.
constexpr term_parameter_text kim_texts[] = {
    {": resonance frequency", "Pos.", 1},
    {": oscillator strength", "Str.", 1},
    {": damping", "Damp.", 3},
    {": Gauss-Lorentz-switch", "GL-switch", 3},
};
constexpr term_parameter_text leng_texts[] = {
    {": C0", "C0", 4}, {": beta", "beta", 4}, {": Eg", "Eg", 4}, {": Gamma", "Gamma", 4}, {": mu", "mu", 4},
};

// Fields 1..n of a term, from a list of field addresses.
template <size_t N>
float* field_of(const std::array<float*, N>& fields, int32_t n)
{
    // The range is tested before the cast, so 0 and negative numbers give nullptr and not a huge
    // index. With two fields, n = 2 gives fields[1] and n = 3 gives nullptr.
    return n >= 1 && n <= int32_t(N) ? fields[size_t(n - 1)] : nullptr;
}

// The order of the list is the order in the file; read_singles hands the values back by the same
// positions.
void write_singles(QIODevice& stream, std::initializer_list<float> values)
{
    for (float value : values)
        write_single(stream, value);
}

// Reads count singles into values (all or, on a short stream, raising with none taken over).
template <size_t N>
std::array<float, N> read_singles(QIODevice& stream)
{
    std::array<float, N> values;
    for (float& value : values)
        value = read_single(stream);
    return values;
}

// The resonance position with 8 characters and no decimals: the default name of the oscillators.
QString position_name(float omega_to)
{
    return single_to_string(omega_to, 8, 0);
}

}  // namespace oscillator_terms_unit


// ---- plain_parameter_term ----

int32_t plain_parameter_term::no_of_fit_parameters()
{
    // The table of texts sets the count. An entry without a matching address in parameter_field
    // would make the loops over all parameters below dereference a null pointer.
    return int32_t(parameter_texts().size());
}

// For a number out of range both outputs keep what the caller had in them. The 4 decimals apply to
// each parameter and are independent of the grid's decimals.
void plain_parameter_term::get_fit_parameter(int32_t n, int32_t& decimals, float& value)
{
    if (const float* field = parameter_field(n)) {
        decimals = 4;
        value = *field;
    }
}

QString plain_parameter_term::name_of_fit_parameter(int32_t n)
{
    // Also guards the table access below, where n - 1 is used as an index without a check.
    if (!parameter_field(n))
        return QString();
    return name() + QLatin1String(parameter_texts()[size_t(n - 1)].suffix);
}

// A number out of range is ignored without a sign to the caller; accept_value is the variant that
// reports it.
void plain_parameter_term::set_fit_parameter(int32_t n, float value)
{
    if (float* field = parameter_field(n))
        *field = value;
}

QString plain_parameter_term::explanation_string(int32_t n)
{
    return parameter_field(n) ? QString::fromLatin1(parameter_texts()[size_t(n - 1)].grid_label) : QString();
}

QString plain_parameter_term::parameter_string(int32_t n)
{
    // The text has a width of 8 and the decimals of the table, so a damping shows 3 decimals here
    // although get_fit_parameter reports 4.
    const float* field = parameter_field(n);
    return field ? single_to_string(*field, 8, parameter_texts()[size_t(n - 1)].grid_decimals) : QString();
}

void plain_parameter_term::set_parameter_value(int32_t n, float value)
{
    set_fit_parameter(n, value);
}

// Takes over a number typed by the user. The text is parsed into a local first, so unreadable
// input or a number out of range returns false and leaves the parameter as it was.
bool plain_parameter_term::accept_value(int32_t n, const QString& text)
{
    float* field = parameter_field(n);
    float value;
    if (!field || !number_from_string(trim_blanks_and_controls(text), value))
        return false;
    *field = value;
    return true;
}

// Parameter i + 1 gets default i of the kind. Defaults beyond the term's own fields are dropped,
// because set_fit_parameter ignores numbers it has no field for.
void plain_parameter_term::take_defaults(const susceptibility_kind& kind)
{
    for (size_t i = 0; i < kind.parameters.size(); ++i)
        set_parameter_value(int32_t(i + 1), kind.parameters[i].default_value);
}

// Joins the prefix, each parameter with width 10 and 2 decimals, two blanks and the name. It shows
// the values of the moment, so it has to run again after a change.
void plain_parameter_term::compose_display(const QString& prefix)
{
    QString text = prefix;
    for (int32_t n = 1; n <= no_of_fit_parameters(); ++n)
        text += single_to_string(*parameter_field(n), 10, 2);
    set_display(text + QStringLiteral("  ") + name());
}

void plain_parameter_term::store_parameters(QIODevice& stream)
{
    // Qualified, so that the base part is written and the call does not go to the override of the
    // derived term.
    susceptibility::store_config(stream);
    for (int32_t n = 1; n <= no_of_fit_parameters(); ++n)
        write_single(stream, *parameter_field(n));
}

// Counterpart of store_parameters. All reads come before the first assignment: a stream that ends
// early raises while the term still has its old name and values.
void plain_parameter_term::load_parameters(QIODevice& stream)
{
    const base_section base = read_base_section(stream);
    std::vector<float> values;
    for (int32_t n = 1; n <= no_of_fit_parameters(); ++n)
        values.push_back(read_single(stream));
    take_base_section(base);
    for (int32_t n = 1; n <= no_of_fit_parameters(); ++n)
        *parameter_field(n) = values[size_t(n - 1)];
}

// ---- drude_model ----

drude_model::drude_model() : plain_parameter_term(susceptibility_kind_named("Drude model"))
{
    // Called here and not in the base constructor, because parameter_field reaches this class's
    // version only once the base part is complete.
    take_defaults(susceptibility_kind_named("Drude model"));
}

std::span<const term_parameter_text> drude_model::parameter_texts() const
{
    return oscillator_terms_unit::drude_texts;
}

float* drude_model::parameter_field(int32_t n)
{
    // The array of addresses is a temporary, but the pointer returned from it points to a member
    // and stays valid as long as the term does.
    return oscillator_terms_unit::field_of(std::array{&omega_p, &omega_tau}, n);
}

// With omega_p = 1000, omega_tau = 100 and wavenumber 100 the denominator is -10000 - 10000 i,
// which gives -50 + 50 i. The wavenumber must not be 0, where the denominator vanishes.
void drude_model::calc(float wavenumber, float& real_part, float& imaginary_part)
{
    const chi_value v = oscillator_kernels::drude(wavenumber, omega_p, omega_tau);
    real_part = v.re;
    imaginary_part = v.im;
}

// Adds to the arrays what calc would return at each point; the two must use the same kernel and
// parameters or single points and spectra drift apart.
void drude_model::add_to(std::span<const float> wavenumbers, std::span<float> real_part,
                         std::span<float> imaginary_part)
{
    oscillator_kernels::add_drude(wavenumbers, real_part, imaginary_part, omega_p, omega_tau);
}

void drude_model::make_display()
{
    compose_display(QStringLiteral("Drude model [1/cm]:"));
}

void drude_model::set_default_name()
{
    change_name(QStringLiteral("DR"));
}

void drude_model::edit(QWidget* parent)
{
    Tdrude_dialog dialog(parent);
    // Ties each editor to the member it edits, with the width and decimals of the text. The
    // effective mass can be changed here although it is missing from the fit parameters.
    const dialog_number numbers[] = {{dialog.plasma_freq_editor, &omega_p, 10, 2},
                                     {dialog.damping_editor, &omega_tau, 10, 2},
                                     {dialog.effective_mass_editor, &effective_mass, 10, 4}};
    edit_in_dialog(dialog, numbers, true);
}

void drude_model::store_config(QIODevice& stream)
{
    susceptibility::store_config(stream);
    oscillator_terms_unit::write_singles(stream, {omega_p, omega_tau});
    // Written last and under a condition, so that a record for an older generation ends after the
    // two singles its readers expect.
    if (generation_at_least(program_object_version, oscillator_terms_unit::effective_mass_from))
        write_single(stream, effective_mass);
}

void drude_model::load_config(QIODevice& stream)
{
    const base_section base = read_base_section(stream);
    const auto values = oscillator_terms_unit::read_singles<2>(stream);
    // The file's generation decides, not the program's: reading a mass from an older record would
    // consume bytes of whatever follows it. Such records get a mass of 1.
    const float mass = generation_at_least(file_object_version, oscillator_terms_unit::effective_mass_from)
                           ? read_single(stream)
                           : 1.0f;
    take_base_section(base);
    omega_p = values[0];
    omega_tau = values[1];
    effective_mass = mass;
}

// ---- ext_drude_model ----

ext_drude_model::ext_drude_model() : plain_parameter_term(susceptibility_kind_named("Extended Drude model"))
{
    take_defaults(susceptibility_kind_named("Extended Drude model"));
}

std::span<const term_parameter_text> ext_drude_model::parameter_texts() const
{
    return oscillator_terms_unit::ext_drude_texts;
}

float* ext_drude_model::parameter_field(int32_t n)
{
    // omega_tau is left out because it is a result, recomputed from these fields for each
    // wavenumber.
    return oscillator_terms_unit::field_of(
        std::array{&omega_p, &omega_tau_low, &omega_tau_high, &omega_crossover, &width}, n);
}

void ext_drude_model::calc(float wavenumber, float& real_part, float& imaginary_part)
{
    // Writes a member, so calc changes the term and calls on one object must not run at the same
    // time. With dampings 100 and 500 the result is 300 at the crossover and 400 one width above
    // it. The width must not be 0.
    omega_tau =
        oscillator_kernels::ext_drude_damping(wavenumber, omega_tau_low, omega_tau_high, omega_crossover, width);
    const chi_value v = oscillator_kernels::drude(wavenumber, omega_p, omega_tau);
    real_part = v.re;
    imaginary_part = v.im;
}

void ext_drude_model::add_to(std::span<const float> wavenumbers, std::span<float> real_part,
                             std::span<float> imaginary_part)
{
    // Local copies, so that the additions to the float arrays cannot force the members to be read
    // again at each point.
    const float p = omega_p, low = omega_tau_low, high = omega_tau_high, crossover = omega_crossover, w = width;
    // Starts from the member so that an empty grid leaves omega_tau unchanged.
    float damping = omega_tau;
    add_over_grid(wavenumbers, real_part, imaginary_part, [&](float nu) {
        damping = oscillator_kernels::ext_drude_damping(nu, low, high, crossover, w);
        return oscillator_kernels::drude(nu, p, damping);
    });
    // Leaves omega_tau at the damping of the last point, the state that calling calc along the
    // grid would leave.
    omega_tau = damping;
}

void ext_drude_model::make_display()
{
    // The prefix equals that of drude_model; the line differs by its five numbers in place of two.
    compose_display(QStringLiteral("Drude model [1/cm]:"));
}

void ext_drude_model::set_default_name()
{
    change_name(QStringLiteral("EDR"));
}

void ext_drude_model::edit(QWidget* parent)
{
    Text_drude_dialog dialog(parent);
    // The inherited damping_editor holds the damping below the crossover, and damping_high_editor
    // the one above it.
    const dialog_number numbers[] = {{dialog.plasma_freq_editor, &omega_p, 10, 2},
                                     {dialog.damping_editor, &omega_tau_low, 10, 2},
                                     {dialog.damping_high_editor, &omega_tau_high, 10, 2},
                                     {dialog.damping_crossover_editor, &omega_crossover, 10, 2},
                                     {dialog.width_editor, &width, 10, 2},
                                     {dialog.effective_mass_editor, &effective_mass, 10, 4}};
    edit_in_dialog(dialog, numbers, true);
}

void ext_drude_model::store_config(QIODevice& stream)
{
    susceptibility::store_config(stream);
    // The effective damping omega_tau is not stored, since it follows from these values and the
    // wavenumber.
    oscillator_terms_unit::write_singles(stream, {omega_p, omega_tau_low, omega_tau_high, omega_crossover, width});
    if (generation_at_least(program_object_version, oscillator_terms_unit::effective_mass_from))
        write_single(stream, effective_mass);
}

void ext_drude_model::load_config(QIODevice& stream)
{
    const base_section base = read_base_section(stream);
    // The indices 0 to 4 used below follow the list in store_config; inserting a value in one
    // place requires the same change in the other.
    const auto values = oscillator_terms_unit::read_singles<5>(stream);
    const float mass = generation_at_least(file_object_version, oscillator_terms_unit::effective_mass_from)
                           ? read_single(stream)
                           : 1.0f;
    take_base_section(base);
    omega_p = values[0];
    omega_tau_low = values[1];
    omega_tau_high = values[2];
    omega_crossover = values[3];
    width = values[4];
    effective_mass = mass;
}

// ---- debye_relaxation ----

debye_relaxation::debye_relaxation() : plain_parameter_term(susceptibility_kind_named("Debye relaxation"))
{
    take_defaults(susceptibility_kind_named("Debye relaxation"));
}

std::span<const term_parameter_text> debye_relaxation::parameter_texts() const
{
    return oscillator_terms_unit::debye_texts;
}

float* debye_relaxation::parameter_field(int32_t n)
{
    return oscillator_terms_unit::field_of(std::array{&delta_eps, &omega_tau}, n);
}

// At wavenumber 0 the result is delta_eps with no imaginary part. With delta_eps = 2 and a
// wavenumber equal to omega_tau it is 1 + i. omega_tau must not be 0, as the kernel divides by it.
void debye_relaxation::calc(float wavenumber, float& real_part, float& imaginary_part)
{
    const chi_value v = oscillator_kernels::debye(wavenumber, delta_eps, omega_tau);
    real_part = v.re;
    imaginary_part = v.im;
}

void debye_relaxation::add_to(std::span<const float> wavenumbers, std::span<float> real_part,
                              std::span<float> imaginary_part)
{
    // This term runs through the general add_over_grid with a lambda; the copies keep the loop
    // independent of the members.
    const float strength = delta_eps, tau = omega_tau;
    add_over_grid(wavenumbers, real_part, imaginary_part,
                  [strength, tau](float nu) { return oscillator_kernels::debye(nu, strength, tau); });
}

void debye_relaxation::make_display()
{
    compose_display(QStringLiteral("Debye relaxation [1/cm]:"));
}

void debye_relaxation::edit(QWidget* parent)
{
    Tdebye_relaxation_dialog dialog(parent);
    // The editor names are those of the Drude dialog: plasma_freq_editor holds the strength and
    // damping_editor the relaxation frequency.
    const dialog_number numbers[] = {{dialog.plasma_freq_editor, &delta_eps, 10, 2},
                                     {dialog.damping_editor, &omega_tau, 10, 2}};
    edit_in_dialog(dialog, numbers, false);
}

void debye_relaxation::store_config(QIODevice& stream)
{
    susceptibility::store_config(stream);
    // The record has no generation test: it is two singles after the base part, in the order
    // load_config expects.
    oscillator_terms_unit::write_singles(stream, {delta_eps, omega_tau});
}

void debye_relaxation::load_config(QIODevice& stream)
{
    const base_section base = read_base_section(stream);
    const auto values = oscillator_terms_unit::read_singles<2>(stream);
    take_base_section(base);
    delta_eps = values[0];
    omega_tau = values[1];
}

// ---- damp_harm_osc ----

damp_harm_osc::damp_harm_osc() : plain_parameter_term(susceptibility_kind_named("Harmonic oscillator"))
{
    take_defaults(susceptibility_kind_named("Harmonic oscillator"));
}

std::span<const term_parameter_text> damp_harm_osc::parameter_texts() const
{
    return oscillator_terms_unit::harmonic_texts;
}

float* damp_harm_osc::parameter_field(int32_t n)
{
    // Position, strength, damping: the order of harmonic_texts and also of the stored record.
    return oscillator_terms_unit::field_of(std::array{&omega_to, &omega_p, &omega_tau}, n);
}

// At the resonance the real part is 0 and the imaginary part is omega_p squared over wavenumber
// times omega_tau: position 1000, strength 500 and damping 10 give 25. With a damping of 0 the
// denominator vanishes there.
void damp_harm_osc::calc(float wavenumber, float& real_part, float& imaginary_part)
{
    const chi_value v = oscillator_kernels::harmonic(wavenumber, omega_to, omega_p, omega_tau);
    real_part = v.re;
    imaginary_part = v.im;
}

void damp_harm_osc::add_to(std::span<const float> wavenumbers, std::span<float> real_part,
                           std::span<float> imaginary_part)
{
    oscillator_kernels::add_harmonic(wavenumbers, real_part, imaginary_part, omega_to, omega_p, omega_tau);
}

void damp_harm_osc::make_display()
{
    compose_display(QStringLiteral("DHO [1/cm]:"));
}

void damp_harm_osc::set_default_name()
{
    // Uses the position at the time of the call, so the parameters must be set before the name is
    // asked for.
    change_name(oscillator_terms_unit::position_name(omega_to));
}

void damp_harm_osc::edit(QWidget* parent)
{
    Tharm_osc_dialog dialog(parent);
    const dialog_number numbers[] = {{dialog.omega_TO_editor, &omega_to, 10, 2},
                                     {dialog.omega_p_editor, &omega_p, 10, 2},
                                     {dialog.omega_tau_editor, &omega_tau, 10, 2}};
    edit_in_dialog(dialog, numbers, false);
}

// The distance has no sign: a resonance at 1000 is 200 away from both 800 and 1200.
float damp_harm_osc::distance_to_wavenumber(float wavenumber)
{
    return std::fabs(wavenumber - omega_to);
}

void damp_harm_osc::store_config(QIODevice& stream)
{
    susceptibility::store_config(stream);
    oscillator_terms_unit::write_singles(stream, {omega_to, omega_p, omega_tau});
}

// The position comes first in the record, unlike in the Drude terms, which start with the
// strength.
void damp_harm_osc::load_config(QIODevice& stream)
{
    const base_section base = read_base_section(stream);
    const auto values = oscillator_terms_unit::read_singles<3>(stream);
    take_base_section(base);
    omega_to = values[0];
    omega_p = values[1];
    omega_tau = values[2];
}

// ---- brendel_osc ----

brendel_osc::brendel_osc(const susceptibility_kind& kind) : plain_parameter_term(kind)
{
    // Serves kim_osc too. While this constructor runs, virtual calls end in brendel_osc even for a
    // Kim oscillator, which works because both keep their four parameters in the same members.
    take_defaults(kind);
}

brendel_osc::brendel_osc() : brendel_osc(susceptibility_kind_named("Brendel oscillator")) {}

std::span<const term_parameter_text> brendel_osc::parameter_texts() const
{
    return oscillator_terms_unit::brendel_texts;
}

// The fourth address is sigma, a distribution width in 1/cm for this class but a pure number in
// kim_osc.
float* brendel_osc::parameter_field(int32_t n)
{
    return oscillator_terms_unit::field_of(std::array{&omega_to, &omega_p, &omega_tau, &sigma}, n);
}

// sigma must differ from 0, since the closed form divides by it; for a resonance without a
// distribution damp_harm_osc is the term to use.
void brendel_osc::calc(float wavenumber, float& real_part, float& imaginary_part)
{
    const chi_value v = oscillator_kernels::brendel(wavenumber, omega_to, omega_p, omega_tau, sigma);
    real_part = v.re;
    imaginary_part = v.im;
}

void brendel_osc::add_to(std::span<const float> wavenumbers, std::span<float> real_part,
                         std::span<float> imaginary_part)
{
    const float to = omega_to, p = omega_p, tau = omega_tau, s = sigma;
    oscillator_kernels::add_brendel(wavenumbers, real_part, imaginary_part, to, p, tau, s);
}

void brendel_osc::make_display()
{
    // Same prefix as the harmonic oscillator, with the width as a fourth number.
    compose_display(QStringLiteral("DHO [1/cm]:"));
}

void brendel_osc::set_default_name()
{
    change_name(oscillator_terms_unit::position_name(omega_to));
}

void brendel_osc::edit(QWidget* parent)
{
    Tbrendel_dialog dialog(parent);
    // Position and strength are shown with 1 decimal, damping and width with 3, which also limits
    // what the user sees of a fitted value.
    const dialog_number numbers[] = {{dialog.omega_to_editor, &omega_to, 10, 1},
                                     {dialog.omega_p_editor, &omega_p, 10, 1},
                                     {dialog.omega_tau_editor, &omega_tau, 10, 3},
                                     {dialog.width_editor, &sigma, 10, 3}};
    edit_in_dialog(dialog, numbers, false);
}

float brendel_osc::distance_to_wavenumber(float wavenumber)
{
    return std::fabs(wavenumber - omega_to);
}

void brendel_osc::store_config(QIODevice& stream)
{
    susceptibility::store_config(stream);
    // sigma closes the record whatever its meaning, so a Kim switch and a Brendel width occupy the
    // same place.
    oscillator_terms_unit::write_singles(stream, {omega_to, omega_p, omega_tau, sigma});
}

void brendel_osc::load_config(QIODevice& stream)
{
    const base_section base = read_base_section(stream);
    const auto values = oscillator_terms_unit::read_singles<4>(stream);
    take_base_section(base);
    omega_to = values[0];
    omega_p = values[1];
    omega_tau = values[2];
    sigma = values[3];
}

// ---- kim_osc ----

kim_osc::kim_osc() : brendel_osc(susceptibility_kind_named("Kim oscillator")) {}

std::span<const term_parameter_text> kim_osc::parameter_texts() const
{
    return oscillator_terms_unit::kim_texts;
}

// sigma is passed as the switch. With a damping of 10 and a point 10 away from the resonance, a
// switch of 0 reduces the damping to 10 exp(-1), about 3.7, while 3 leaves about 9.0; large values
// approach the constant damping of the harmonic oscillator.
void kim_osc::calc(float wavenumber, float& real_part, float& imaginary_part)
{
    const chi_value v = oscillator_kernels::kim(wavenumber, omega_to, omega_p, omega_tau, sigma);
    real_part = v.re;
    imaginary_part = v.im;
}

void kim_osc::add_to(std::span<const float> wavenumbers, std::span<float> real_part,
                     std::span<float> imaginary_part)
{
    // Must stay with the Kim kernel: the inherited version would treat the switch as a width and
    // give a different spectrum from calc.
    oscillator_kernels::add_kim(wavenumbers, real_part, imaginary_part, omega_to, omega_p, omega_tau, sigma);
}

void kim_osc::edit(QWidget* parent)
{
    Tkim_dialog dialog(parent);
    // width_editor comes from the Brendel dialog and holds the switch here.
    const dialog_number numbers[] = {{dialog.omega_to_editor, &omega_to, 10, 1},
                                     {dialog.omega_p_editor, &omega_p, 10, 1},
                                     {dialog.omega_tau_editor, &omega_tau, 10, 3},
                                     {dialog.width_editor, &sigma, 10, 3}};
    edit_in_dialog(dialog, numbers, false);
}

// ---- leng_osc ----

leng_osc::leng_osc() : plain_parameter_term(susceptibility_kind_named("Leng oscillator"))
{
    take_defaults(susceptibility_kind_named("Leng oscillator"));
}

std::span<const term_parameter_text> leng_osc::parameter_texts() const
{
    return oscillator_terms_unit::leng_texts;
}

float* leng_osc::parameter_field(int32_t n)
{
    // These five addresses follow leng_texts; Eg and gamma_ are energies in eV, unlike the 1/cm of
    // the other terms.
    return oscillator_terms_unit::field_of(std::array{&c0, &beta, &Eg, &gamma_, &mu}, n);
}

void leng_osc::calc(float wavenumber, float& real_part, float& imaginary_part)
{
    // This overload recomputes the constants at each call, so a whole spectrum is better taken
    // through add_to.
    const chi_value v = oscillator_kernels::leng(wavenumber, c0, beta, Eg, gamma_, mu);
    real_part = v.re;
    imaginary_part = v.im;
}

void leng_osc::add_to(std::span<const float> wavenumbers, std::span<float> real_part,
                      std::span<float> imaginary_part)
{
    oscillator_kernels::add_leng(wavenumbers, real_part, imaginary_part, c0, beta, Eg, gamma_, mu);
}

void leng_osc::edit(QWidget* parent)
{
    Tleng_dialog dialog(parent);
    // The first four editors are inherited from the Brendel dialog and their names do not fit:
    // omega_to_editor holds C0, omega_p_editor beta, omega_tau_editor Eg and width_editor gamma_.
    const dialog_number numbers[] = {{dialog.omega_to_editor, &c0, 10, 4},
                                     {dialog.omega_p_editor, &beta, 10, 4},
                                     {dialog.omega_tau_editor, &Eg, 10, 4},
                                     {dialog.width_editor, &gamma_, 10, 4},
                                     {dialog.mu_editor, &mu, 10, 4}};
    edit_in_dialog(dialog, numbers, false);
}

void leng_osc::store_config(QIODevice& stream)
{
    susceptibility::store_config(stream);
    // The order is that of parameter_field, and load_config assigns by the same positions.
    oscillator_terms_unit::write_singles(stream, {c0, beta, Eg, gamma_, mu});
}

void leng_osc::load_config(QIODevice& stream)
{
    const base_section base = read_base_section(stream);
    const auto values = oscillator_terms_unit::read_singles<5>(stream);
    take_base_section(base);
    c0 = values[0];
    beta = values[1];
    Eg = values[2];
    gamma_ = values[3];
    mu = values[4];
}

// ---- gervais_osc ----

gervais_osc::gervais_osc() : susceptibility(susceptibility_kind_named("Gervais oscillators"))
{
    // The kind must list at least five parameters: the background, then position and damping of TO
    // and of LO. All ten rows start with the same four values.
    const auto defaults = susceptibility_kind_named("Gervais oscillators").parameters;
    Eps_inf = defaults[0].default_value;
    omega_to.fill(defaults[1].default_value);
    omega_to_tau.fill(defaults[2].default_value);
    omega_lo.fill(defaults[3].default_value);
    omega_lo_tau.fill(defaults[4].default_value);
}

// take_this is a copy of the state of the names and has to be refreshed after each change to them.
// Otherwise calc would use other rows than those the fit parameter list offers.
void gervais_osc::update_take_this()
{
    for (size_t k = 0; k < size_t(oscillator_count); ++k)
        take_this[k] = !osc_name[k].isEmpty();
}

// Adds LO damping minus TO damping over the named rows. Rows with 20 and 15 and with 8 and 10 give
// 5 - 2 = 3; without a named row the sum is 0.
float gervais_osc::check_sum() const
{
    float sum = 0.0f;
    for (size_t k = 0; k < size_t(oscillator_count); ++k)
        if (!osc_name[k].isEmpty())
            sum += omega_lo_tau[k] - omega_to_tau[k];
    return sum;
}

int32_t gervais_osc::no_of_fit_parameters()
{
    int32_t named = 0;
    for (const QString& name : osc_name)
        named += name.isEmpty() ? 0 : 1;
    // The background plus four numbers for each named row: three names give 13 parameters.
    return 1 + 4 * named;
}

// Finds the field, decimals and name of parameter n by walking the named rows. Number 1, the
// background, is left to the callers. When nullptr is returned the two outputs are untouched.
float* gervais_osc::oscillator_parameter(int32_t n, int32_t& decimals, QString& parameter_name)
{
    if (n < 2)
        return nullptr;
    // The number of the first parameter of the next named row, since 1 is taken by the background.
    int32_t first = 2;
    for (size_t k = 0; k < size_t(oscillator_count); ++k) {
        // An unnamed row uses up no numbers, so naming or clearing a row shifts the numbers of the
        // rows after it.
        if (osc_name[k].isEmpty())
            continue;
        // With rows 1 and 3 named, row 1 has the numbers 2 to 5 and row 3 has 6 to 9. For n = 7
        // the loop stops at row 3 with first = 6 and picks entry 1, its TO damping.
        if (n < first + 4) {
            struct field {
                float* value;
                int32_t decimals;
                const char* suffix;
            };
            // The table is local, but the addresses in it are those of members and remain valid
            // after the return.
            const field fields[] = {{&omega_to[k], 1, ": TO"},
                                    {&omega_to_tau[k], 4, ": TO damping"},
                                    {&omega_lo[k], 1, ": LO"},
                                    {&omega_lo_tau[k], 4, ": LO damping"}};
            const field& chosen = fields[n - first];
            decimals = chosen.decimals;
            parameter_name = osc_name[k] + QLatin1String(chosen.suffix);
            return chosen.value;
        }
        first += 4;
    }
    return nullptr;
}

void gervais_osc::get_fit_parameter(int32_t n, int32_t& decimals, float& value)
{
    if (n == 1) {
        decimals = 4;
        value = Eps_inf;
        return;
    }
    // Stays unset when no field is found, so it is copied to the caller's output inside the
    // condition.
    int32_t field_decimals;
    QString parameter_name;
    if (const float* field = oscillator_parameter(n, field_decimals, parameter_name)) {
        decimals = field_decimals;
        value = *field;
    }
}

QString gervais_osc::name_of_fit_parameter(int32_t n)
{
    if (n == 1)
        return QStringLiteral("Dielectric background");
    int32_t decimals;
    QString parameter_name;
    // The returned pointer is not needed: for a number out of range parameter_name simply stays
    // empty.
    oscillator_parameter(n, decimals, parameter_name);
    return parameter_name;
}

void gervais_osc::set_fit_parameter(int32_t n, float value)
{
    if (n == 1) {
        Eps_inf = value;
        return;
    }
    // Decimals and name are by-products of the lookup and are not used here.
    int32_t decimals;
    QString parameter_name;
    if (float* field = oscillator_parameter(n, decimals, parameter_name))
        *field = value;
}

// Packs the rows in use without gaps and in row order, so that the kernel need not test flags at
// each wavenumber.
gervais_osc::active_modes gervais_osc::taking_part() const
{
    active_modes active;
    for (size_t k = 0; k < size_t(oscillator_count); ++k)
        if (take_this[k])
            active.modes[active.count++] = {omega_to[k], omega_to_tau[k], omega_lo[k], omega_lo_tau[k]};
    return active;
}

// Each row multiplies the background by one quotient, and with no row in use the result is Eps_inf
// itself. With a background of 4, LO at 1200 and TO at 1000, wavenumber 0 gives 4 * 1.44 = 5.76.
void gervais_osc::calc(float wavenumber, float& real_part, float& imaginary_part)
{
    const active_modes active = taking_part();
    const chi_value v = oscillator_kernels::gervais(wavenumber, Eps_inf, active.span());
    real_part = v.re;
    imaginary_part = v.im;
}

void gervais_osc::add_to(std::span<const float> wavenumbers, std::span<float> real_part,
                         std::span<float> imaginary_part)
{
    // Gathered once for the whole grid. The span below refers to this object, which therefore has
    // to outlive the loop.
    const active_modes active = taking_part();
    const std::span<const oscillator_kernels::gervais_mode> modes = active.span();
    const float eps_inf = Eps_inf;
    add_over_grid(wavenumbers, real_part, imaginary_part,
                  [eps_inf, modes](float nu) { return oscillator_kernels::gervais(nu, eps_inf, modes); });
}

void gervais_osc::make_display()
{
    // Shows no parameters, unlike compose_display, since up to 41 numbers would not fit a line.
    set_display(QStringLiteral("Gervais osc.  ") + name());
}

void gervais_osc::edit(QWidget* parent)
{
    Tgervais_dialog dialog(name(), parent);
    // The background and four numbers for each of the ten rows, named or not, so values typed into
    // an unnamed row are kept too.
    std::vector<dialog_number> numbers{{dialog.db, &Eps_inf, 8, 1}};
    for (size_t k = 0; k < size_t(oscillator_count); ++k) {
        numbers.push_back({dialog.to[k], &omega_to[k], 8, 1});
        numbers.push_back({dialog.tod[k], &omega_to_tau[k], 8, 4});
        numbers.push_back({dialog.lo[k], &omega_lo[k], 8, 1});
        numbers.push_back({dialog.lod[k], &omega_lo_tau[k], 8, 4});
        // Names are text and cannot be dialog_number entries, so they are put into the dialog here
        // and taken back in the function below.
        dialog.n[k]->setText(osc_name[k]);
    }
    edit_in_dialog(dialog, numbers, false, [&] {
        for (size_t k = 0; k < size_t(oscillator_count); ++k)
            osc_name[k] = dialog.n[k]->text();
        // Comes after all names are copied, because the flags are derived from them.
        update_take_this();
    });
}

void gervais_osc::store_config(QIODevice& stream)
{
    susceptibility::store_config(stream);
    write_single(stream, Eps_inf);
    // Stored by column: ten TO positions, ten TO dampings, ten LO positions, ten LO dampings. The
    // reads in load_config depend on this order.
    for (const auto* values : {&omega_to, &omega_to_tau, &omega_lo, &omega_lo_tau})
        for (float value : *values)
            write_single(stream, value);
    // All ten names are written, empty ones included, since the reader expects a fixed number and
    // an empty name marks a row as unused.
    for (const QString& name : osc_name)
        save_string_to_stream(name, stream);
}

void gervais_osc::load_config(QIODevice& stream)
{
    // Everything is read into locals, names included, before the term is touched, so a read that
    // raises cannot leave new positions beside old dampings.
    const base_section base = read_base_section(stream);
    const float eps_inf = read_single(stream);
    const auto to = oscillator_terms_unit::read_singles<oscillator_count>(stream);
    const auto to_tau = oscillator_terms_unit::read_singles<oscillator_count>(stream);
    const auto lo = oscillator_terms_unit::read_singles<oscillator_count>(stream);
    const auto lo_tau = oscillator_terms_unit::read_singles<oscillator_count>(stream);
    std::array<QString, oscillator_count> names;
    for (QString& name : names)
        load_string_from_stream(name, stream);
    take_base_section(base);
    Eps_inf = eps_inf;
    omega_to = to;
    omega_to_tau = to_tau;
    omega_lo = lo;
    omega_lo_tau = lo_tau;
    osc_name = names;
    // The flags are not part of the record, so they are rebuilt from the names just loaded.
    update_take_this();
}
