/*
 * Computes the thermal properties of a gas mixture and keeps them with the composition that a
 * material stores. Fractions travel as percentages from gas_values into tabulated_gas_properties,
 * which works in degrees Celsius, or into the window-gas formulas, which take kelvin;
 * take_properties then puts a result into the material's four property fields. The dialog and the
 * name parser both normalise before they use the table, because its weighted sums are divided by a
 * fixed 100. The self-test builds compositions of its own, so it can follow an edit without
 * touching the material.
 */
#include "materials/gas.h"

#include "foundation/byte_stream.h"
#include "foundation/modal_dialog.h"
#include "foundation/number_text.h"
#include "foundation/object_generation.h"
#include "foundation/text_items.h"
#include "foundation/user_dialogs.h"
#include "materials/gas_property_dialog.h"
#include "objects/generic_list.h"

#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>

#include <array>
#include <cmath>

namespace {
namespace gas_unit {

// A property at 20, 10, 0 and -10 degrees Celsius.
using at_four_temperatures = std::array<float, 4>;

// The numbers stay in the scaled units noted at each field, and tabulated_gas_properties converts
// on return. Index 0 is the warmest entry; specific heat has one value for all temperatures.
struct tabulated_gas {
    at_four_temperatures density;       // kg/m^3
    at_four_temperatures viscosity;     // 1e-5 kg/(m s)
    at_four_temperatures conductivity;  // 1e-2 W/(m K)
    float specific_heat;                // 1e3 J/(kg K)
};

// air, argon, SF6, krypton, xenon
constexpr std::array<tabulated_gas, 5> gas_table{{
    {{1.189f, 1.232f, 1.277f, 1.326f}, {1.811f, 1.761f, 1.711f, 1.661f}, {2.576f, 2.496f, 2.416f, 2.336f}, 1.008f},
    {{1.640f, 1.699f, 1.762f, 1.829f}, {2.228f, 2.164f, 2.101f, 2.038f}, {1.734f, 1.684f, 1.634f, 1.584f}, 0.519f},
    {{6.118f, 6.360f, 6.602f, 6.844f}, {1.497f, 1.459f, 1.421f, 1.383f}, {1.354f, 1.275f, 1.197f, 1.119f}, 0.614f},
    {{3.430f, 3.560f, 3.690f, 3.832f}, {2.470f, 2.400f, 2.330f, 2.260f}, {0.926f, 0.900f, 0.870f, 0.842f}, 0.245f},
    {{5.495f, 5.689f, 5.897f, 6.121f}, {2.299f, 2.226f, 2.152f, 2.078f}, {0.546f, 0.529f, 0.512f, 0.494f}, 0.161f},
}};

// Linear between the four temperatures, the end segments extended beyond them.
float at_temperature(const at_four_temperatures& p, float t)
{
    // At 10 and at 0 neighbouring branches give the same table entry, so the curve has no step.
    // Air density at 15: 1.232 + (1.189 - 1.232) * 5 / 10 = 1.2105.
    if (t >= 10)
        return p[1] + (p[0] - p[1]) * (t - 10) / 10;
    if (t >= 0)
        return p[2] + t * (p[1] - p[2]) / 10;
    // At t = -20 the factor (t + 10) / 10 is -1, so air density becomes 1.326 - (1.277 - 1.326) =
    // 1.375.
    return p[3] + (p[2] - p[3]) * (t + 10) / 10;
}

// The self-test cases: gas, temperature, result, reference, label.
enum class window_result { k, rho, mu, pr };
// The member pointer selects the one fraction that is set to 100, so a case stands for a pure gas.
// Here t is in kelvin, unlike the Celsius table above.
struct self_test_case {
    float gas_composition::*gas;
    float t;
    window_result result;
    float reference;
    const char* label;
};
const std::array<self_test_case, 10> self_test_cases{{
    {&gas_composition::air, 273.15f, window_result::k, 0.0241f, "window k "},
    {&gas_composition::sf6, 273.15f, window_result::k, 0.013f, "window k "},
    {&gas_composition::argon, 373.0f, window_result::rho, 1.18f, "window k "},
    {&gas_composition::sf6, 173.0f, window_result::rho, 9.0f, "window k "},
    {&gas_composition::air, 373.0f, window_result::k, 0.0317f, "window k, air, 373 "},
    {&gas_composition::sf6, 373.0f, window_result::k, 0.0201f, "window k, sf6, 373 "},
    {&gas_composition::argon, 173.0f, window_result::mu, 0.0000148f, "window mu, argon, 173 "},
    {&gas_composition::sf6, 173.0f, window_result::mu, 0.0000101f, "window mu, sf6, 173 "},
    {&gas_composition::argon, 173.0f, window_result::pr, 0.614f, "window pr, argon, 173 "},
    {&gas_composition::sf6, 173.0f, window_result::pr, 0.42f, "window pr, sf6, 173 "},
}};

float result_of(const window_gas_values& v, window_result r)
{
    switch (r) {
    case window_result::k:
        return v.k.value;
    case window_result::rho:
        return v.rho.value;
    case window_result::mu:
        return v.mu.value;
    case window_result::pr:
        return v.pr.value;
    }
    // Reached only with a value outside the enumeration, since each enumerator returns above.
    return 0;
}

}  // namespace gas_unit
}  // namespace

using namespace gas_unit;

// ---- gas_values ----

gas_composition gas_values::composition() const
{
    // Filled by position, so the order here has to follow the members of gas_composition.
    return {c_air, c_argon, c_sf6, c_krypton, c_xenon, c_userdefined};
}

gas_properties gas_values::user_gas() const
{
    // Density and viscosity come first here, while gas_values and its stream put conductivity and
    // specific heat first.
    return {user_density, user_dynamic_viscosity, user_thermal_conductivity, user_specific_heat};
}

bool gas_values::normalise()
{
    const float sum = c_air + c_argon + c_sf6 + c_krypton + c_xenon + c_userdefined;
    // The negated comparison also rejects a NaN sum, and it keeps the division below away from
    // zero.
    if (!(sum > 0))
        return false;
    // Argon 30 and air 30 give the factor 100 / 60, and both become 50.
    const float factor = 100 / sum;
    for (float* c : {&c_air, &c_argon, &c_sf6, &c_krypton, &c_xenon, &c_userdefined})
        *c *= factor;
    return true;
}

// Adds up percent times property over the gases and divides by 100 at the end, so the fractions
// must sum to 100; a sum of 50 would halve each result. With 90 % argon and 10 % air at 10 degrees
// the density is (90 * 1.699 + 10 * 1.232) / 100 = 1.6523.
gas_properties tabulated_gas_properties(const gas_composition& c, const gas_properties& user_gas, float t)
{
    // The same order as the rows of gas_table, because the loop pairs both by index.
    const std::array<float, 5> fractions{c.air, c.argon, c.sf6, c.krypton, c.xenon};
    float density = c.userdefined * user_gas.density;
    // The user gas arrives in SI units and is brought to the table's scale before it is added:
    // 2.228e-5 becomes 2.228.
    float viscosity = c.userdefined * user_gas.dynamic_viscosity * 1e5f;
    float conductivity = c.userdefined * user_gas.thermal_conductivity * 1e2f;
    float specific_heat = c.userdefined * user_gas.specific_heat / 1e3f;
    for (size_t i = 0; i < gas_table.size(); ++i) {
        density += fractions[i] * at_temperature(gas_table[i].density, t);
        viscosity += fractions[i] * at_temperature(gas_table[i].viscosity, t);
        conductivity += fractions[i] * at_temperature(gas_table[i].conductivity, t);
        specific_heat += fractions[i] * gas_table[i].specific_heat;
    }
    // Takes out the percent and the table's scale factors together, so the result is in SI units.
    return {density / 100, viscosity / 100 * 1e-5f, conductivity / 100 * 0.01f, specific_heat / 100 * 1000};
}

QStringList window_gas_self_test_failures()
{
    QStringList failures;
    for (const self_test_case& test : self_test_cases) {
        // A fresh composition for each case, so the gas of one case does not carry over into the
        // next.
        gas_composition c;
        c.*test.gas = 100;
        window_gas_values v;
        nfrc_window_gas_values(c, test.t, v);
        const float result = result_of(v, test.result);
        // The deviation is relative: for the reference 0.0241 results between about 0.0229 and
        // 0.0253 pass. The negated comparison makes a NaN result count as a failure.
        if (!(std::fabs((result - test.reference) / test.reference) < 0.05f))
            failures << QLatin1String(test.label) + float_to_text_general(result, 15);
    }
    return failures;
}

// ---- gas_impl ----

template <class Vacuum>
void gas_impl<Vacuum>::initialize()
{
    this->type_spec = type_name(QStringLiteral("Gas"));
    this->required_object_generation = 2.77f;
    // The defaults of the user gas equal the table's argon row at 20 degrees, and the default
    // composition is 100 % argon at 20 degrees, so a new gas starts with matching properties
    // without a table lookup.
    take_properties(user_gas());
}

template <class Vacuum>
void gas_impl<Vacuum>::take_properties(const gas_properties& p)
{
    this->density = p.density;
    this->dynamic_viscosity = p.dynamic_viscosity;
    this->thermal_conductivity = p.thermal_conductivity;
    this->specific_heat = p.specific_heat;
}

template <class Vacuum>
bool gas_impl<Vacuum>::edit_gas_properties()
{
    // The reduced dialog derives from the full one, so all the steps below work on either through
    // the base pointer.
    std::unique_ptr<Tgas_property_dialog> dialog;
    if (dialog_option == 1)
        dialog = std::make_unique<Tgas_property_dialog>();
    else
        dialog = std::make_unique<Tgas_property_dialog2>();
    dialog->temperature_editor->setEnabled(dialog_option != 3);
    dialog->name_editor->setText(this->name());
    dialog->values = *this;
    // Has to come before compute, which takes its numbers from the texts and not from the values
    // just copied.
    dialog->values_to_controls();
    dialog->compute();
    if (run_modal(*dialog) != QDialog::Accepted)
        return false;
    // The material is first touched here, after OK. The results were computed from these same
    // values by the last compute, so they are taken over without a new calculation.
    rename_object(*this, dialog->name_editor->text());
    static_cast<gas_values&>(*this) = dialog->values;
    take_properties(dialog->results);
    // Runs last, so an override sees the new name, values and properties.
    after_edit();
    return true;
}

template <class Vacuum>
void gas_impl<Vacuum>::store_config(QIODevice& stream)
{
    Vacuum::store_config(stream);
    if (!generation_at_least(program_object_version, 2.77L)) {
        show_message(QStringLiteral("Warning: The gas object ") + this->name() +
                     QStringLiteral(" could not be saved properly!"));
        return;
    }
    // This order is the file format; load_config lists the same eleven fields in the same order,
    // and a change has to be made in both.
    for (float value : {c_air, c_argon, c_sf6, c_krypton, c_xenon, c_userdefined, user_thermal_conductivity,
                        user_specific_heat, user_density, user_dynamic_viscosity, temperature})
        write_single(stream, value);
}

template <class Vacuum>
void gas_impl<Vacuum>::load_config(QIODevice& stream)
{
    Vacuum::load_config(stream);
    if (!generation_at_least(file_object_version, 2.77L)) {
        show_message(QStringLiteral("Warning: The gas object ") + this->name() +
                     QStringLiteral(" could not be loaded properly!"));
        return;
    }
    for (float* value : {&c_air, &c_argon, &c_sf6, &c_krypton, &c_xenon, &c_userdefined, &user_thermal_conductivity,
                         &user_specific_heat, &user_density, &user_dynamic_viscosity, &temperature})
        *value = read_single(stream);
}

template <class Vacuum>
void gas_impl<Vacuum>::compute_iso52022_3_properties(float t)
{
    take_properties(iso52022_3_properties(composition(), user_gas(), t));
}

template <class Vacuum>
float gas_impl<Vacuum>::nfrc_with_slope(nfrc_value (*property)(const gas_composition&, float), float t,
                                        float& slope) const
{
    const nfrc_value v = property(composition(), t);
    // For a composition that fits no set, the slope field keeps its earlier content. The method is
    // const, but the callers pass one of their own window_ fields by reference, and that is what
    // changes.
    if (gas_is_nfrc_compatible())
        slope = v.slope;
    return v.value;
}

template <class Vacuum>
bool gas_impl<Vacuum>::compute_window_gas_properties(float t)
{
    window_gas_values v;
    // The results go into a local first, so a failure leaves no mixture of old and new fields.
    if (!nfrc_window_gas_values(composition(), t, v))
        return false;
    window_k = v.k.value;
    window_dk_dt = v.k.slope;
    window_mu = v.mu.value;
    window_dmu_dt = v.mu.slope;
    window_rho = v.rho.value;
    window_drho_dt = v.rho.slope;
    window_pr = v.pr.value;
    window_dpr_dt = v.pr.slope;
    return true;
}

template <class Vacuum>
bool gas_impl<Vacuum>::verify_window_gas_properties()
{
    const QStringList failures = window_gas_self_test_failures();
    for (const QString& failure : failures)
        show_message(failure);
    // The user's fractions are overwritten from here on. The window_ fields are then filled for
    // pure SF6 at the temperature of the last test case.
    c_air = c_argon = c_krypton = c_xenon = c_userdefined = 0;
    c_sf6 = 100;
    compute_window_gas_properties(self_test_cases.back().t);
    show_message(failures.isEmpty() ? QStringLiteral("Window gas properties ok!")
                                    : QStringLiteral("Window gas properties not ok!"));
    return failures.isEmpty();
}

// The member definitions are visible only in this source, so a further base class needs its own
// instantiation here.
template class gas_impl<Tvacuum>;
template class gas_impl<nv_vacuum>;

// ---- Tgas ----

Tgas::Tgas(QWidget* owner) : gas_impl<Tvacuum>(owner)
{
    setWindowTitle(QStringLiteral("gas"));
    add_window_step([this] {
        Panel2->hide();
        Panel1->hide();
        // A menu pointer may be empty and is then skipped. Visibility is set on the menu's action,
        // which is what represents it in the menu bar.
        for (QMenu* menu : {menus.graphics.get(), menus.workbook.get(), material_items.views1.get()})
            if (menu)
                menu->menuAction()->setVisible(false);
        place_components();
    });
}

void Tgas::after_edit()
{
    // Shows only the verdict; verify_window_gas_properties also shows the line of each failing
    // case.
    show_message(window_gas_self_test_failures().isEmpty() ? QStringLiteral("Window gas properties ok!")
                                                          : QStringLiteral("Window gas properties not ok!"));
}

// ---- nv_gas ----

nv_gas::nv_gas(const QString& name) : gas_impl<nv_vacuum>(name)
{
}

void nv_gas::compute_properties_from_name()
{
    const QString reduced = remove_double_blanks(name());
    c_sf6 = c_argon = c_air = c_xenon = c_krypton = 0;
    temperature = 10;
    // Each position is tried as a gas symbol, and the item after it as its percentage. In "Gas Ar
    // 90 Lu 10" the second item sets argon to 90 and the fourth sets air to 10; the other items
    // match no symbol. A gas named twice keeps its last percentage, and an unreadable one counts
    // as 0.
    for (int32_t n = 1; n <= 8; ++n) {
        const QString item = item_from_string_blank(reduced, n).toLower();
        float* fraction = item == QLatin1String("ar")   ? &c_argon
                          : item == QLatin1String("lu") ? &c_air
                          : item == QLatin1String("xe") ? &c_xenon
                          : item == QLatin1String("kr") ? &c_krypton
                                                        : nullptr;
        if (!fraction)
            continue;
        float value = 0;
        *fraction = number_from_string(item_from_string_blank(reduced, n + 1), value) ? value : 0.0f;
    }
    // The user-defined fraction was not reset and takes part in this sum. On failure the four
    // properties keep their earlier values.
    if (!normalise()) {
        show_message(QStringLiteral("Error! Gas volume fractions cannot be normalized.\n\r") + reduced);
        return;
    }
    // Uses the 10 degrees that were stored in temperature above; the two have to agree.
    take_properties(tabulated_gas_properties(composition(), user_gas(), 10.0f));
}
