#include "materials/susceptibility_controller.h"

#include "foundation/byte_stream.h"
#include "foundation/message_board.h"
#include "foundation/number_text.h"
#include "foundation/object_generation.h"
#include "foundation/user_dialogs.h"
#include "materials/oscillator_terms.h"
#include "objects/report_window_service.h"
#include "objects/type_name.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <memory>
#include <stdexcept>
#include <vector>

namespace {
namespace susceptibility_controller_unit {

constexpr int32_t column_count = 15;
constexpr qint64 type_bytes = 31;
constexpr color_ref header_colour = 0xFF00000F;
const QString sheet = QStringLiteral("Object info");

// A term kind the list can make.
struct term_kind {
    const char* type_text;
    std::function<std::unique_ptr<susceptibility>()> create;
};

template <class Term>
term_kind kind_at_current_row(const char* type_text)
{
    return {type_text, [] { return std::make_unique<Term>(); }};
}

const std::vector<term_kind>& term_kinds()
{
    static const std::vector<term_kind> kinds{
        kind_at_current_row<drude_model>("Drude model"),
        kind_at_current_row<debye_relaxation>("Debye relaxation"),
        kind_at_current_row<ext_drude_model>("Extended Drude model"),
        kind_at_current_row<damp_harm_osc>("Harmonic oscillator"),
        kind_at_current_row<brendel_osc>("Brendel oscillator"),
        kind_at_current_row<kim_osc>("Kim oscillator"),
        kind_at_current_row<leng_osc>("Leng oscillator"),
        kind_at_current_row<gervais_osc>("Gervais oscillators"),
    };
    return kinds;
}

// omega_tau, omega_p and the effective mass of a free-carrier term; false for other terms.
bool free_carrier_values(susceptibility* t, float& omega_p, float& omega_tau, float& mass)
{
    if (auto* drude = dynamic_cast<drude_model*>(t)) {
        omega_p = drude->omega_p;
        omega_tau = drude->omega_tau;
        mass = drude->effective_mass;
        return true;
    }
    if (auto* extended = dynamic_cast<ext_drude_model*>(t)) {
        omega_p = extended->omega_p;
        omega_tau = extended->omega_tau_low;
        mass = extended->effective_mass;
        return true;
    }
    return false;
}

// The strength of a harmonic, Brendel or Kim oscillator; false for other terms.
bool oscillator_strength(susceptibility* t, float& strength)
{
    if (!t->is_oscillator())
        return false;
    if (auto* harmonic = dynamic_cast<damp_harm_osc*>(t)) {
        strength = harmonic->omega_p;
        return true;
    }
    if (auto* brendel = dynamic_cast<brendel_osc*>(t)) {
        strength = brendel->omega_p;
        return true;
    }
    return false;
}

}  // namespace susceptibility_controller_unit
}  // namespace

nv_susceptibility_controller::nv_susceptibility_controller(const QString& name) : nv_generic_list(name)
{
    std::vector<int32_t> widths(size_t(susceptibility_controller_unit::column_count), 100);
    widths[0] = 30;
    set_columns(std::move(widths));
    item_kinds.clear();
    type_selection_texts.clear();
    for (const auto& kind : susceptibility_controller_unit::term_kinds())
        type_selection_texts.append(QLatin1String(kind.type_text));
}

susceptibility* nv_susceptibility_controller::term(int32_t index) const
{
    return static_cast<susceptibility*>(item(index));
}

// ---- Summation ----

void nv_susceptibility_controller::calculate_suscept(float wavenumber, float& real_part, float& imaginary_part)
{
    real_part = 0.0f;
    imaginary_part = 0.0f;
    for (const auto& i : the_list) {
        float re = 0.0f;
        float im = 0.0f;
        static_cast<susceptibility*>(i.get())->calc(wavenumber, re, im);
        real_part += re;
        imaginary_part += im;
    }
}

bool nv_susceptibility_controller::kkr_check()
{
    return std::any_of(the_list.begin(), the_list.end(), [](const std::unique_ptr<generic_keldo_object>& i) {
        return static_cast<susceptibility*>(i.get())->kkr_necessary;
    });
}

float nv_susceptibility_controller::kkr_imag_part(float wavenumber)
{
    float sum = 0.0f;
    for (const auto& i : the_list) {
        auto* t = static_cast<susceptibility*>(i.get());
        if (!t->kkr_necessary)
            continue;
        float re = 0.0f;
        float im = 0.0f;
        t->calc(wavenumber, re, im);
        sum += im;
    }
    return sum;
}

void nv_susceptibility_controller::calculate_non_kkr_suscept(float wavenumber, float& real_part,
                                                             float& imaginary_part)
{
    real_part = 0.0f;
    imaginary_part = 0.0f;
    for (const auto& i : the_list) {
        auto* t = static_cast<susceptibility*>(i.get());
        if (t->kkr_necessary)
            continue;
        float re = 0.0f;
        float im = 0.0f;
        t->calc(wavenumber, re, im);
        real_part += re;
        imaginary_part += im;
    }
}

void nv_susceptibility_controller::calculate_suscept_on_grid(std::span<const float> wavenumbers,
                                                             std::span<float> real_part,
                                                             std::span<float> imaginary_part)
{
    std::fill(real_part.begin(), real_part.end(), 0.0f);
    std::fill(imaginary_part.begin(), imaginary_part.end(), 0.0f);
    for (const auto& i : the_list)
        static_cast<susceptibility*>(i.get())->add_to(wavenumbers, real_part, imaginary_part);
}

// ---- Electrical values ----

float nv_susceptibility_controller::conductivity()
{
    float sum = 0.0f;
    for (const auto& i : the_list) {
        float omega_p, omega_tau, mass;
        if (susceptibility_controller_unit::free_carrier_values(static_cast<susceptibility*>(i.get()), omega_p,
                                                                omega_tau, mass))
            sum += omega_p * omega_p / omega_tau / 59.9f;
    }
    return sum;
}

float nv_susceptibility_controller::resistivity()
{
    const float sigma = conductivity();
    return sigma <= 1e-20f ? 1e20f : 1.0f / sigma;
}

float nv_susceptibility_controller::mobility()
{
    float result = 0.0f;
    for (const auto& i : the_list) {
        float omega_p, omega_tau, mass;
        if (susceptibility_controller_unit::free_carrier_values(static_cast<susceptibility*>(i.get()), omega_p,
                                                                omega_tau, mass))
            result = 9333.9849f / omega_tau / mass;
    }
    return result;
}

float nv_susceptibility_controller::carrier_concentration()
{
    float sum = 0.0f;
    for (const auto& i : the_list) {
        float omega_p, omega_tau, mass;
        if (susceptibility_controller_unit::free_carrier_values(static_cast<susceptibility*>(i.get()), omega_p,
                                                                omega_tau, mass))
            sum += omega_p * omega_p * 11.16f * 1e13f * mass;
    }
    return sum / 1e21f;
}

float nv_susceptibility_controller::gervais_condition()
{
    float result = 0.0f;
    for (const auto& i : the_list)
        if (auto* gervais = dynamic_cast<gervais_osc*>(i.get()))
            result = gervais->check_sum();
    return result;
}

// ---- Lookup ----

int32_t nv_susceptibility_controller::index_of_object(const generic_keldo_object* the_term) const
{
    for (int32_t i = 0; i < count(); ++i)
        if (the_list[size_t(i)].get() == the_term)
            return i;
    return -1;
}

int32_t nv_susceptibility_controller::index_by_name(const QString& lower_case_name) const
{
    for (int32_t i = 0; i < count(); ++i)
        if (the_list[size_t(i)]->name().toLower() == lower_case_name)
            return i + 1;
    return -1;
}

void nv_susceptibility_controller::find_oscillator(float position, spec_unit_type, QString& found_name,
                                                   int32_t& index) const
{
    found_name = QStringLiteral("---");
    index = -1;
    float best = -1.0f;
    for (int32_t i = 0; i < count(); ++i) {
        susceptibility* t = term(i);
        const float d = t->distance_to_wavenumber(position);
        if (d >= 0.0f && (best < 0.0f || d < best)) {
            best = d;
            found_name = t->name();
            index = i;
        }
    }
}

// ---- Tools ----

void nv_susceptibility_controller::set_default_names()
{
    for (const auto& i : the_list)
        static_cast<susceptibility*>(i.get())->set_default_name();
}

void nv_susceptibility_controller::sort_susceptibilities()
{
    bool swapped = true;
    while (swapped) {
        swapped = false;
        for (size_t i = 0; i + 1 < the_list.size(); ++i) {
            const type_name first(the_list[i]->name());
            const type_name second(the_list[i + 1]->name());
            if (std::memcmp(first.bytes.data(), second.bytes.data(), first.bytes.size()) > 0) {
                std::swap(the_list[i], the_list[i + 1]);
                swapped = true;
            }
        }
    }
    update_my_tree_node();
    table_changed();
}

void nv_susceptibility_controller::remove_term(int32_t index)
{
    std::unique_ptr<generic_keldo_object> doomed = std::move(the_list[size_t(index)]);
    the_list.erase(the_list.begin() + index);
    if (row_count > 2)
        --row_count;
}

void nv_susceptibility_controller::remove_weak_oscillators(float threshold)
{
    bool removed = true;
    while (removed) {
        removed = false;
        for (int32_t i = 0; i < count(); ++i) {
            float strength = 0.0f;
            if (susceptibility_controller_unit::oscillator_strength(term(i), strength) && strength < threshold) {
                remove_term(i);
                removed = true;
                break;
            }
        }
    }
    update_my_tree_node();
    table_changed();
}

void nv_susceptibility_controller::remove_weak_oscillators_dialog()
{
    const QString prompt = QStringLiteral("Threshold for oscillator strength: ");
    QString text = single_to_string(weak_oscillator_threshold, 0, -1);
    if (!dialogs().input_box(QStringLiteral("Remove weak oscillators"), prompt, text))
        return;
    float value = 0.0f;
    if (!number_from_string(text.trimmed(), value) || !(value > 0.0f)) {
        show_message(prompt + text + QStringLiteral(".  This value is not accepted. Please try again!"));
        return;
    }
    weak_oscillator_threshold = value;
    remove_weak_oscillators(value);
}

// ---- The table ----

QString nv_susceptibility_controller::column_name(int32_t column)
{
    if (column == 1)
        return QStringLiteral("Name");
    if (column == 2)
        return QStringLiteral("Type");
    return column % 2 == 1 ? QStringLiteral("Param.") : QStringLiteral("Value");
}

QString nv_susceptibility_controller::cell_name(int32_t row, int32_t column)
{
    susceptibility* t = term(row - 1);
    if (!t)
        return QString();
    if (column == 1)
        return t->name();
    if (column == 2)
        return t->type_spec.text();
    if (column >= 3 && column % 2 == 1)
        return t->explanation_string(column / 2);
    if (column >= 4 && column % 2 == 0)
        return t->parameter_string(column / 2 - 1);
    return QString();
}

color_ref nv_susceptibility_controller::cell_color(int32_t row, int32_t)
{
    susceptibility* t = term(row - 1);
    return t ? t->color_in_list : susceptibility_controller_unit::header_colour;
}

void nv_susceptibility_controller::save_color(color_ref colour, int32_t row)
{
    if (susceptibility* t = term(row - 1)) {
        t->color_in_list = colour;
        repaint_table();
    }
}

void nv_susceptibility_controller::gridSetEditText(int32_t column, int32_t row, const QString& text)
{
    susceptibility* t = term(row - 1);
    if (!t)
        return;
    if (column == 1) {
        t->change_name(text);
    } else if (column >= 4 && column % 2 == 0) {
        if (t->accept_value(column / 2 - 1, text))
            data_changed = true;
    } else {
        return;
    }
    update_my_tree_node();
    repaint_table();
}

void nv_susceptibility_controller::set_parameter_from_cell_number(int32_t row, int32_t column, float value)
{
    susceptibility* t = term(row - 1);
    if (t && column >= 4 && column % 2 == 0)
        t->set_parameter_value(column / 2 - 1, value);
}

// ---- Items ----

void nv_susceptibility_controller::new_item(const QString& type_text)
{
    const auto& kinds = susceptibility_controller_unit::term_kinds();
    const auto kind = std::find_if(kinds.begin(), kinds.end(), [&type_text](const auto& k) {
        return type_text == QLatin1String(k.type_text);
    });
    if (kind == kinds.end()) {
        show_message(QStringLiteral("Warning: Object of type ") + type_text + QStringLiteral(" could not be created!"));
        return;
    }
    std::unique_ptr<susceptibility> made = kind->create();
    made->owner = this;
    insert_item(std::move(made));
}

void nv_susceptibility_controller::edit_item()
{
    susceptibility* t = term(grid_row - 1);
    if (!t)
        return;
    t->edit(nullptr);
    data_changed = true;
    update_my_tree_node();
    repaint_table();
}

void nv_susceptibility_controller::delete_item()
{
    generic_keldo_object* doomed = item(grid_row - 1);
    if (doomed && can_this_object_be_deleted(doomed)) {
        delete_item_no_question();
        data_changed = true;
    }
    update_my_tree_node();
}

void nv_susceptibility_controller::load_action(int32_t index, QIODevice& stream)
{
    type_name stored_type;
    read_bytes(stream, stored_type.bytes.data(), susceptibility_controller_unit::type_bytes);
    grid_row = 0;
    new_item(stored_type.text());
    susceptibility* loaded = term(index);
    if (!loaded)
        throw std::runtime_error("Model stream holds a term of a kind the list cannot create");
    loaded->load_config(stream);
    data_changed = true;
}

void nv_susceptibility_controller::store_action(int32_t index, QIODevice& stream)
{
    susceptibility* stored = term(index);
    if (!stored)
        return;
    if (program_object_version < stored->required_object_generation)
        show_message(QStringLiteral("Warning! Unsafe file created.\n\r") + stored->name() +
                     QStringLiteral(" requires at least object generation ") +
                     single_to_string(stored->required_object_generation, 10, 5).trimmed() +
                     QStringLiteral(" for proper file saving."));
    nv_generic_list::store_action(index, stream);
}

void nv_susceptibility_controller::update_lists()
{
    nv_generic_list::update_lists();
    for (const auto& i : the_list)
        i->update_lists();
}

void nv_susceptibility_controller::create_treeview_item(QTreeWidgetItem* parent)
{
    nv_generic_list::create_treeview_item(parent);
    if (use_treeview && !my_tree_node)
        show_message(name() + QStringLiteral(": No treenode generated!"));
}

// ---- Workbook sheet ----

void nv_susceptibility_controller::write_report(report_window_service* window, uint8_t level)
{
    using susceptibility_controller_unit::sheet;
    if (!window)
        return;
    if (!window->select_sheet(sheet)) {
        window->create_sheet(sheet);
        window->select_sheet(sheet);
    }
    if (level != 1)
        return;
    window->clear_sheet();
    window->write_cell_text(sheet, 1, 1, name());
    window->write_cell_text(sheet, 1, 5, make_time_string());
    for (int32_t c = 1; c < col_count; ++c)
        window->write_cell_text(sheet, 3, c + 1, column_name(c));
    for (int32_t r = 1; r < row_count; ++r) {
        window->write_cell_text(sheet, r + 3, 1, row_name(r));
        for (int32_t c = 1; c < col_count; ++c) {
            const QString text = cell_name(r, c);
            float value = 0.0f;
            if (c % 2 == 0 && number_from_string(text.trimmed(), value))
                window->write_cell_number(sheet, r + 3, c + 1, value);
            else
                window->write_cell_text(sheet, r + 3, c + 1, text);
        }
    }
}

void nv_susceptibility_controller::read_data_from_report(report_window_service* window, uint8_t level)
{
    using susceptibility_controller_unit::sheet;
    if (!window || !window->select_sheet(sheet)) {
        show_message(QStringLiteral("Workbook sheet \"Object info\" not found. No data import!"));
        return;
    }
    if (level == 1)
        for (int32_t r = 1; r < row_count; ++r)
            for (int32_t c = 2; c < col_count; c += 2)
                set_parameter_from_cell_number(r, c, float(window->read_cell_number(sheet, r + 3, c + 1)));
    data_changed = true;
}
