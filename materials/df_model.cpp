#include "materials/df_model.h"

#include "foundation/numerics/equation.h"
#include "foundation/message_board.h"
#include "foundation/sprachen.h"
#include "foundation/user_dialogs.h"
#include "foundation/text_items.h"
#include "materials/oscillator_terms.h"

#include <algorithm>
#include <span>

namespace {
namespace df_model_unit {

// Whether the upper-cased text begins with the key.
bool request_is(const QString& argument, const char* key)
{
    return argument.toUpper().startsWith(QLatin1String(key));
}

}  // namespace df_model_unit
}  // namespace

nv_df_model::nv_df_model(const QString& name)
    : nv_dielectric_function(name),
      suscept_list(std::make_unique<nv_susceptibility_controller>(QStringLiteral("Susceptibilities")))
{
    type_spec = type_name(QStringLiteral("Dielectric function model"));
    suscept_list->owner = this;
    suscept_list->change_name(translate(QStringLiteral("Susceptibilities")));
    set_range(200.0f, 2500.0f, 500, spec_unit_type::nanometer);
}

nv_df_model::~nv_df_model() = default;

// ---- Computation ----

void nv_df_model::recalc()
{
    for (int32_t i = 0; i < suscept_list->count(); ++i)
        suscept_list->term(i)->preparation();
    const auto n = static_cast<size_t>(std::max(no_points, 0));
    grid_wavenumbers_.resize(n);
    for (size_t i = 0; i < n; ++i)
        grid_wavenumbers_[i] = wavenumber_from_point(int32_t(i));
    suscept_list->calculate_suscept_on_grid(grid_wavenumbers_, std::span(real_data).first(n),
                                            std::span(imag_data).first(n));
    data_changed = true;
}

void nv_df_model::update_data()
{
    if (suscept_list->data_changed)
        recalc();
    suscept_list->data_changed = false;
}

void nv_df_model::set_range(float new_min, float new_max, int32_t new_points, spec_unit_type new_unit)
{
    nv_dielectric_function::set_range(new_min, new_max, new_points, new_unit);
    recalc();
}

void nv_df_model::update_lists()
{
    suscept_list->update_lists();
}

// ---- Fit parameters ----

susceptibility* nv_df_model::owning_term(int32_t n, int32_t& local, int32_t& offset)
{
    offset = 0;
    if (n < 1)
        return nullptr;
    for (int32_t i = 0; i < suscept_list->count(); ++i) {
        susceptibility* t = suscept_list->term(i);
        const int32_t count = t->no_of_fit_parameters();
        if (n <= offset + count) {
            local = n - offset;
            return t;
        }
        offset += count;
    }
    return nullptr;
}

int32_t nv_df_model::no_of_fit_parameters()
{
    int32_t sum = 0;
    for (int32_t i = 0; i < suscept_list->count(); ++i)
        sum += suscept_list->term(i)->no_of_fit_parameters();
    return sum;
}

void nv_df_model::get_fit_parameter(int32_t n, int32_t& decimals, float& value)
{
    decimals = 4;
    value = 0.0f;
    int32_t local = 0;
    int32_t offset = 0;
    if (susceptibility* t = owning_term(n, local, offset))
        t->get_fit_parameter(local, decimals, value);
}

QString nv_df_model::name_of_fit_parameter(int32_t n)
{
    int32_t local = 0;
    int32_t offset = 0;
    susceptibility* t = owning_term(n, local, offset);
    return t ? name() + QStringLiteral(": ") + t->name_of_fit_parameter(local) : QStringLiteral("Noname");
}

void nv_df_model::set_fit_parameter(int32_t n, float value)
{
    int32_t local = 0;
    int32_t offset = 0;
    if (susceptibility* t = owning_term(n, local, offset))
        t->set_fit_parameter(local, value);
}

int32_t nv_df_model::number_of_fit_parameters_of_susceptibility(int32_t term_index)
{
    susceptibility* t = suscept_list->term(term_index);
    return t ? t->no_of_fit_parameters() : 0;
}

QString nv_df_model::name_of_fit_parameter_of_susceptibility(int32_t term_index, int32_t parameter)
{
    susceptibility* t = suscept_list->term(term_index);
    return t ? t->name_of_fit_parameter(parameter) : QString();
}

float nv_df_model::value_of_fit_parameter_of_susceptibility(int32_t term_index, int32_t parameter)
{
    int32_t decimals = 4;
    float value = 0.0f;
    if (susceptibility* t = suscept_list->term(term_index))
        t->get_fit_parameter(parameter, decimals, value);
    return value;
}

int32_t nv_df_model::susceptibility_offset(const susceptibility* the_term)
{
    int32_t offset = 0;
    for (int32_t i = 0; i < suscept_list->count(); ++i) {
        susceptibility* t = suscept_list->term(i);
        if (t == the_term)
            return offset;
        offset += t->no_of_fit_parameters();
    }
    return 0;
}

susceptibility* nv_df_model::get_susceptibility(int32_t n, int32_t& offset)
{
    int32_t local = 0;
    return owning_term(n, local, offset);
}

// ---- Electrical values, requests and commands ----

float nv_df_model::conductivity()
{
    return suscept_list->conductivity();
}

float nv_df_model::mobility()
{
    return suscept_list->mobility();
}

float nv_df_model::resistivity()
{
    return suscept_list->resistivity();
}

float nv_df_model::gervais_condition()
{
    return suscept_list->gervais_condition();
}

bool nv_df_model::evaluate_request(const QString& argument, float& number)
{
    using df_model_unit::request_is;
    if (nv_dielectric_function::evaluate_request(argument, number))
        return true;
    if (request_is(argument, "CONDUCTIVITY"))
        number = suscept_list->conductivity();
    else if (request_is(argument, "MOBILITY"))
        number = suscept_list->mobility();
    else if (request_is(argument, "RESISTIVITY"))
        number = suscept_list->resistivity();
    else if (request_is(argument, "CARRIER CONCENTRATION"))
        number = suscept_list->carrier_concentration();
    else
        return false;
    return true;
}

bool nv_df_model::object_command(const QString& object_name_asked, const QString& command)
{
    nv_dielectric_function::object_command(object_name_asked, command);
    if (object_name_asked.compare(name(), Qt::CaseInsensitive) != 0)
        return false;
    const QString trimmed = command.trimmed();
    if (item_from_string_comma(trimmed, 1).trimmed() == QLatin1String("add kim oscillator")) {
        const auto number = [&trimmed](int32_t n) {
            return float(funktionsberechnung_aus_string(item_from_string_comma(trimmed, n).trimmed()));
        };
        add_kim_oscillator(item_from_string_comma(trimmed, 2).trimmed(), number(3), number(4), number(5), number(6));
    }
    return true;
}

void nv_df_model::add_kim_oscillator(const QString&, float position, float strength, float damping, float sw)
{
    suscept_list->grid_row = 0;
    suscept_list->new_item(QStringLiteral("Kim oscillator"));
    if (auto* kim = dynamic_cast<kim_osc*>(suscept_list->term(suscept_list->count() - 1))) {
        kim->omega_to = position;
        kim->omega_p = strength;
        kim->omega_tau = damping;
        kim->sigma = sw;
    }
    recalc();
}

void nv_df_model::remove_weak_oscillators(float threshold)
{
    suscept_list->remove_weak_oscillators(threshold);
}

bool nv_df_model::can_this_object_be_deleted(generic_keldo_object* the_object)
{
    if (dynamic_cast<susceptibility*>(owner))
        return false;
    if (owner)
        return owner->can_this_object_be_deleted(the_object);
    return delete_ok(the_object);
}

void nv_df_model::create_treeview_item(QTreeWidgetItem* parent)
{
    if (!use_treeview)
        return;
    nv_dielectric_function::create_treeview_item(parent);
    if (!my_tree_node) {
        show_message(name() + QStringLiteral(": No tree view item!"));
        return;
    }
    suscept_list->create_treeview_item(my_tree_node);
}

// ---- Stream ----

void nv_df_model::store_config(QIODevice& stream)
{
    nv_dielectric_function::store_config(stream);
    suscept_list->store_config(stream);
}

void nv_df_model::load_config(QIODevice& stream)
{
    nv_dielectric_function::load_config(stream);
    suscept_list->load_config(stream);
}
