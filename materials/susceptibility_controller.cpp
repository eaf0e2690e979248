/*
 * Holds a model's susceptibility terms and everything done to them as a group: creation from a
 * type text, streaming, the table, summation, electrical values and workbook exchange. A term
 * comes into being in new_item, which looks its text up in one table of kinds; loading takes the
 * same path, so a stored term and a chosen one are set up alike. Table rows count from 1 and term
 * indices from 0, so the table methods pass row - 1 to term() and treat null as "no term here".
 * The two concrete lists add their own type selections, and the newer one reads the workbook sheet
 * back.
 */
#include "materials/susceptibility_controller.h"

#include "foundation/byte_stream.h"
#include "foundation/message_board.h"
#include "foundation/number_text.h"
#include "foundation/object_generation.h"
#include "foundation/user_dialogs.h"
#include "materials/constant_terms.h"
#include "materials/formula_terms.h"
#include "materials/interband_terms.h"
#include "materials/kkr_suscept.h"
#include "materials/material_views.h"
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
// Length of the type text field that opens each term's section in the stream; load_action must
// consume exactly this much before the term reads its own data.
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
    // The lambda captures nothing and builds a fresh term on each call, so one table entry can
    // serve many terms.
    return {type_text, [] { return std::make_unique<Term>(); }};
}

const std::vector<term_kind>& term_kinds()
{
    // Built once, on the first call. new_item takes the first entry whose text matches exactly, so
    // a second entry with the same text would never be reached. The texts are also what
    // load_action finds in the stream, so changing one makes terms stored under the old text
    // unloadable.
    static const std::vector<term_kind> kinds{
        kind_at_current_row<drude_model>("Drude model"),
        kind_at_current_row<debye_relaxation>("Debye relaxation"),
        kind_at_current_row<ext_drude_model>("Extended Drude model"),
        kind_at_current_row<damp_harm_osc>("Harmonic oscillator"),
        kind_at_current_row<brendel_osc>("Brendel oscillator"),
        kind_at_current_row<kim_osc>("Kim oscillator"),
        kind_at_current_row<leng_osc>("Leng oscillator"),
        kind_at_current_row<gervais_osc>("Gervais oscillators"),
        kind_at_current_row<tauc_lorentz>("Tauc-Lorentz model"),
        kind_at_current_row<campi>("Campi-Coriasso model"),
        kind_at_current_row<ojl>("OJL interband transition"),
        kind_at_current_row<ojl2>("OJL2 interband transition"),
        kind_at_current_row<dielectric_background>("Dielectric background"),
        kind_at_current_row<const_refr_index>("Constant refractive index"),
        kind_at_current_row<imported>("Imported data"),
        kind_at_current_row<free_formula>("Free formula for imag. part"),
        kind_at_current_row<liberty>("Formula"),
        // The type selections name the formula kind so.
        kind_at_current_row<liberty>("Formula for dielectric function"),
        kind_at_current_row<liberty_nk>("Formula for n and k"),
        kind_at_current_row<KKR_suscept>("KKR susceptibility"),
        kind_at_current_row<KKR_suscept_II>("KKR susceptibility (II)"),
    };
    return kinds;
}

// The type selections: the newer list's two levels and the older list's one.
constexpr const char* separator = "----------------------";
// Apart from the separators, each entry must equal a type_text in term_kinds character for
// character, or choosing it ends in new_item's warning. The separators match no kind.
constexpr const char* oscillator_level[] = {
    "Dielectric background", "Constant refractive index", "Drude model",        "Extended Drude model",
    "Harmonic oscillator",   "Brendel oscillator",        "Kim oscillator",     "Leng oscillator",
    "Gervais oscillators",   "Debye relaxation",          "Formula for dielectric function",
    "Formula for n and k",   separator,                   "Imported data",      separator,
    "KKR susceptibility"};
// KKR susceptibility is absent here, so the selection shown inside a Kramers-Kronig material does
// not offer a further one.
constexpr const char* kkr_level[] = {"OJL2 interband transition", "Campi-Coriasso model", "Tauc-Lorentz model",
                                     "Free formula for imag. part"};
constexpr const char* older_selection[] = {
    "Dielectric background",           "Constant refractive index", "Drude model",        "Extended Drude model",
    "Harmonic oscillator",             "Brendel oscillator",        "Kim oscillator",     "Debye relaxation",
    "Gervais oscillators",             "Formula for dielectric function",                 "Formula for n and k",
    separator,                         "Imported data",             separator,            "KKR susceptibility",
    separator,                         "OJL2 interband transition", "Campi-Coriasso model", "Tauc-Lorentz model",
    "Free formula for imag. part"};

template <size_t N>
QStringList texts(const char* const (&entries)[N])
{
    // N is deduced from the array, so entries can be added to a selection without keeping a count.
    QStringList list;
    for (const char* entry : entries)
        list << QLatin1String(entry);
    return list;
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
        // The extended model is represented by its low damping value, which then enters the
        // conductivity and mobility formulas just as the Drude model's omega_tau does.
        omega_tau = extended->omega_tau_low;
        mass = extended->effective_mass;
        return true;
    }
    // The outputs are left untouched here, so a caller may read them only after a true result.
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
    // An oscillator that neither cast recognises ends here without a strength, so the
    // weak-oscillator removal keeps it whatever the threshold.
    return false;
}

// A term of the list's stream that the list cannot create: the rest of the stream cannot be
// read, since a term's section carries no length.
struct unknown_term_kind : std::runtime_error {
    unknown_term_kind() : std::runtime_error("Model stream holds a term of a kind the list cannot create") {}
};

}  // namespace susceptibility_controller_unit
}  // namespace

template <class List>
void susceptibility_controller_impl<List>::initialize()
{
    // These are defaults set while the base is constructed. The older list replaces widths and
    // selection in its own constructor, and the newer list replaces the selection each time it is
    // shown.
    std::vector<int32_t> widths(size_t(susceptibility_controller_unit::column_count), 100);
    widths[0] = 30;
    this->set_columns(std::move(widths));
    this->item_kinds.clear();
    this->type_selection_texts.clear();
    for (const auto& kind : susceptibility_controller_unit::term_kinds())
        this->type_selection_texts.append(QLatin1String(kind.type_text));
}

template <class List>
susceptibility* susceptibility_controller_impl<List>::term(int32_t index) const
{
    // The cast is unchecked and relies on the list holding nothing but susceptibility objects;
    // new_item inserts no other kind.
    return static_cast<susceptibility*>(this->item(index));
}

// ---- Summation ----

template <class List>
void susceptibility_controller_impl<List>::calculate_suscept(float wavenumber, float& real_part, float& imaginary_part)
{
    real_part = 0.0f;
    imaginary_part = 0.0f;
    for (const auto& i : this->the_list) {
        // Fresh zeros for each term keep the sum the same whether calc assigns its outputs or adds
        // to them.
        float re = 0.0f;
        float im = 0.0f;
        static_cast<susceptibility*>(i.get())->calc(wavenumber, re, im);
        real_part += re;
        imaginary_part += im;
    }
}

template <class List>
bool susceptibility_controller_impl<List>::kkr_check()
{
    // Stops at the first such term, and is false for an empty list. When it is false,
    // kkr_imag_part gives 0 and calculate_non_kkr_suscept covers the same terms as
    // calculate_suscept.
    return std::any_of(this->the_list.begin(), this->the_list.end(),
                       [](const std::unique_ptr<generic_keldo_object>& i) {
                           return static_cast<susceptibility*>(i.get())->kkr_necessary;
                       });
}

template <class List>
float susceptibility_controller_impl<List>::kkr_imag_part(float wavenumber)
{
    // Complements calculate_non_kkr_suscept: each term falls into exactly one of the two sums,
    // depending on kkr_necessary. The real part that calc delivers for these terms is dropped
    // here.
    float sum = 0.0f;
    for (const auto& i : this->the_list) {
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

template <class List>
void susceptibility_controller_impl<List>::calculate_non_kkr_suscept(float wavenumber, float& real_part,
                                                                     float& imaginary_part)
{
    real_part = 0.0f;
    imaginary_part = 0.0f;
    for (const auto& i : this->the_list) {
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

template <class List>
void susceptibility_controller_impl<List>::calculate_suscept_on_grid(std::span<const float> wavenumbers,
                                                                     std::span<float> real_part,
                                                                     std::span<float> imaginary_part)
{
    std::fill(real_part.begin(), real_part.end(), 0.0f);
    std::fill(imaginary_part.begin(), imaginary_part.end(), 0.0f);
    // The spans are passed on without comparing their lengths, so the caller has to supply one
    // real and one imaginary element for each wavenumber.
    for (const auto& i : this->the_list)
        static_cast<susceptibility*>(i.get())->add_to(wavenumbers, real_part, imaginary_part);
}

// ---- Electrical values ----

template <class List>
float susceptibility_controller_impl<List>::conductivity()
{
    // The terms add like conductors in parallel. For example, omega_p = 10000 and omega_tau = 1000
    // contribute 1e8 / 1000 / 59.9, about 1669.
    float sum = 0.0f;
    for (const auto& i : this->the_list) {
        float omega_p, omega_tau, mass;
        if (susceptibility_controller_unit::free_carrier_values(static_cast<susceptibility*>(i.get()), omega_p,
                                                                omega_tau, mass))
            sum += omega_p * omega_p / omega_tau / 59.9f;
    }
    return sum;
}

template <class List>
float susceptibility_controller_impl<List>::resistivity()
{
    const float sigma = conductivity();
    // The limit keeps a list without free carriers from dividing by zero, and it joins smoothly,
    // since 1 / 1e-20 is 1e20. A conductivity of 1669 gives about 6e-4 Ohm cm.
    return sigma <= 1e-20f ? 1e20f : 1.0f / sigma;
}

template <class List>
float susceptibility_controller_impl<List>::mobility()
{
    // Overwritten rather than summed, because mobilities of separate carrier terms do not add.
    // With omega_tau = 1000 and mass = 0.5 the result is about 18.7.
    float result = 0.0f;
    for (const auto& i : this->the_list) {
        float omega_p, omega_tau, mass;
        if (susceptibility_controller_unit::free_carrier_values(static_cast<susceptibility*>(i.get()), omega_p,
                                                                omega_tau, mass))
            result = 9333.9849f / omega_tau / mass;
    }
    return result;
}

template <class List>
float susceptibility_controller_impl<List>::carrier_concentration()
{
    float sum = 0.0f;
    for (const auto& i : this->the_list) {
        float omega_p, omega_tau, mass;
        if (susceptibility_controller_unit::free_carrier_values(static_cast<susceptibility*>(i.get()), omega_p,
                                                                omega_tau, mass))
            sum += omega_p * omega_p * 11.16f * 1e13f * mass;
    }
    // The result counts in units of 1e21. For omega_p = 10000 and mass = 0.5 the sum is 1e8 *
    // 11.16e13 * 0.5 = 5.58e21, so 5.58 is returned.
    return sum / 1e21f;
}

template <class List>
float susceptibility_controller_impl<List>::gervais_condition()
{
    float result = 0.0f;
    for (const auto& i : this->the_list)
        if (auto* gervais = dynamic_cast<gervais_osc*>(i.get()))
            result = gervais->check_sum();
    return result;
}

// ---- Lookup ----

template <class List>
int32_t susceptibility_controller_impl<List>::index_of_object(const generic_keldo_object* the_term) const
{
    // Only addresses are compared and the_term is not dereferenced, so a null pointer or a term of
    // another list simply ends in -1.
    for (int32_t i = 0; i < this->count(); ++i)
        if (this->the_list[size_t(i)].get() == the_term)
            return i;
    return -1;
}

template <class List>
int32_t susceptibility_controller_impl<List>::index_by_name(const QString& lower_case_name) const
{
    // Only the stored name is lowered. A search text containing an upper-case letter therefore
    // never matches, and a caller that passes the result on to term() must subtract 1 first.
    for (int32_t i = 0; i < this->count(); ++i)
        if (this->the_list[size_t(i)]->name().toLower() == lower_case_name)
            return i + 1;
    return -1;
}

template <class List>
void susceptibility_controller_impl<List>::find_oscillator(float position, spec_unit_type, QString& found_name,
                                                           int32_t& index) const
{
    found_name = QStringLiteral("---");
    index = -1;
    if constexpr (List::old_model)
        return;
    // Negative means that nothing has been found yet; a negative distance from a term likewise
    // means that it has no resonance. With distances -1, 30, 12, 12 the result is index 2, because
    // the strict comparison keeps the first of the two equal ones.
    float best = -1.0f;
    for (int32_t i = 0; i < this->count(); ++i) {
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

template <class List>
void susceptibility_controller_impl<List>::set_default_names()
{
    for (const auto& i : this->the_list)
        static_cast<susceptibility*>(i.get())->set_default_name();
}

template <class List>
void susceptibility_controller_impl<List>::sort_susceptibilities()
{
    auto& terms = this->the_list;
    // Neighbours are exchanged until a pass finds nothing to swap. The comparison must stay
    // strict: swapping equal names would never let the loop end, and it would also lose their
    // present order. Only the owning pointers move, so pointers to terms stay valid while indices
    // change.
    bool swapped = true;
    while (swapped) {
        swapped = false;
        for (size_t i = 0; i + 1 < terms.size(); ++i) {
            const type_name first(terms[i]->name());
            const type_name second(terms[i + 1]->name());
            if (std::memcmp(first.bytes.data(), second.bytes.data(), first.bytes.size()) > 0) {
                std::swap(terms[i], terms[i + 1]);
                swapped = true;
            }
        }
    }
    this->update_my_tree_node();
    this->table_changed();
}

template <class List>
void susceptibility_controller_impl<List>::remove_term(int32_t index)
{
    // Ownership is taken out before the erase, so the term is destroyed only at the end of the
    // function, when the list and the row count have already been adjusted.
    std::unique_ptr<generic_keldo_object> doomed = std::move(this->the_list[size_t(index)]);
    this->the_list.erase(this->the_list.begin() + index);
    // The table keeps its header and one row even without terms: with three terms row_count goes
    // from 4 to 3, but with a single term it stays at 2 and row 1 shows blank cells.
    if (this->row_count > 2)
        --this->row_count;
    if constexpr (List::old_model)
        if (this->grid_row > 2)
            --this->grid_row;
}

template <class List>
void susceptibility_controller_impl<List>::remove_weak_oscillators(float threshold)
{
    using susceptibility_controller_unit::oscillator_strength;
    const auto weak = [threshold](susceptibility* t) {
        // The comparison is strict, so an oscillator exactly at the threshold stays.
        float strength = 0.0f;
        return oscillator_strength(t, strength) && strength < threshold;
    };
    // Each removal shifts the later indices, so the scan starts again from the front until a full
    // pass removes nothing. With strengths 50, 500, 80 and threshold 100 the newer list keeps only
    // 500, while the older one removes 50, stops at 500 and so keeps 80 as well.
    bool removed = true;
    while (removed) {
        removed = false;
        for (int32_t i = 0; i < this->count(); ++i) {
            susceptibility* t = term(i);
            if (weak(t)) {
                remove_term(i);
                removed = true;
                break;
            }
            // The older list looks no further than the first oscillator.
            if (List::old_model && t->is_oscillator())
                break;
        }
    }
    this->update_my_tree_node();
    this->table_changed();
}

template <class List>
void susceptibility_controller_impl<List>::remove_weak_oscillators_dialog()
{
    const QString prompt = QStringLiteral("Threshold for oscillator strength: ");
    // The box opens with the threshold accepted last; cancelling leaves both that value and the
    // terms as they are.
    QString text = single_to_string(weak_oscillator_threshold, 0, -1);
    if (!dialogs().input_box(QStringLiteral("Remove weak oscillators"), prompt, text))
        return;
    float value = 0.0f;
    // Written as a negated comparison so that a NaN is refused along with zero and negative
    // numbers.
    if (!number_from_string(text.trimmed(), value) || !(value > 0.0f)) {
        show_message(prompt + text + QStringLiteral(".  This value is not accepted. Please try again!"));
        return;
    }
    weak_oscillator_threshold = value;
    remove_weak_oscillators(value);
}

// ---- The table ----

template <class List>
QString susceptibility_controller_impl<List>::column_name(int32_t column)
{
    if (column == 1)
        return QStringLiteral("Name");
    if (column == 2)
        return QStringLiteral("Type");
    // From column 3 on, odd columns hold a parameter's description and the even column to the
    // right of each holds its value.
    return column % 2 == 1 ? QStringLiteral("Param.") : QStringLiteral("Value");
}

template <class List>
QString susceptibility_controller_impl<List>::cell_name(int32_t row, int32_t column)
{
    // Row 0 is the header and becomes index -1, for which term() gives null; row 1 is the first
    // term.
    susceptibility* t = term(row - 1);
    if (!t)
        return QString();
    if (column == 1)
        return t->name();
    if (column == 2)
        return t->type_spec.text();
    // Parameters count from 1 and take two columns each, so integer division gives the number:
    // columns 3, 5 and 13 describe parameters 1, 2 and 6.
    if (column >= 3 && column % 2 == 1)
        return t->explanation_string(column / 2);
    // The matching value sits one column further right, hence the - 1: columns 4, 6 and 14 give
    // parameters 1, 2 and 6. gridSetEditText, set_parameter_from_cell_number and the drag code use
    // the same mapping and must change with it.
    if (column >= 4 && column % 2 == 0)
        return t->parameter_string(column / 2 - 1);
    return QString();
}

template <class List>
color_ref susceptibility_controller_impl<List>::cell_color(int32_t row, int32_t)
{
    susceptibility* t = term(row - 1);
    return t ? t->color_in_list : susceptibility_controller_unit::header_colour;
}

template <class List>
void susceptibility_controller_impl<List>::save_color(color_ref colour, int32_t row)
{
    if (susceptibility* t = term(row - 1)) {
        t->color_in_list = colour;
        this->repaint_table();
    }
}

template <class List>
void susceptibility_controller_impl<List>::gridSetEditText(int32_t column, int32_t row, const QString& text)
{
    susceptibility* t = term(row - 1);
    if (!t)
        return;
    if (column == 1) {
        t->change_name(text);
    } else if (column >= 4 && column % 2 == 0) {
        // When the term refuses the text no change is marked, but the repaint below still runs and
        // shows the term's own value again.
        if (t->accept_value(column / 2 - 1, text))
            this->data_changed = true;
    } else {
        return;
    }
    this->update_my_tree_node();
    this->repaint_table();
}

// ---- Items ----

template <class List>
void susceptibility_controller_impl<List>::new_item(const QString& type_text)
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
    // The owner is set before insertion, so the term already knows its list when insert_item takes
    // it over.
    made->owner = this;
    // The material nested in a Kramers-Kronig term gets this list as its owner too. This has to
    // happen before the move below, which leaves made empty.
    if constexpr (!List::old_model)
        if (auto* kkr = dynamic_cast<KKR_suscept*>(made.get()))
            kkr->the_kkr_df->owner = this;
    this->insert_item(std::move(made));
    // The model sums one term more at its next update.
    this->data_changed = true;
}

template <class List>
void susceptibility_controller_impl<List>::edit_item()
{
    susceptibility* t = term(this->grid_row - 1);
    if (!t)
        return;
    // The older list's dialogs belong to its form.
    QWidget* parent = nullptr;
    // Decided at compile time, because the newer list is not a window and its this pointer could
    // not become a QWidget.
    if constexpr (List::old_model)
        parent = this;
    t->edit(parent);
    this->data_changed = true;
    this->update_my_tree_node();
    this->repaint_table();
}

template <class List>
void susceptibility_controller_impl<List>::delete_item()
{
    generic_keldo_object* doomed = this->item(this->grid_row - 1);
    // Index -1 or a row beyond the terms gives null, so items_may_go is not asked about a term
    // that does not exist.
    if (doomed && this->items_may_go({this->grid_row - 1}, QStringLiteral("Delete"))) {
        this->delete_item_no_question();
        this->data_changed = true;
    }
    this->update_my_tree_node();
}

template <class List>
void susceptibility_controller_impl<List>::load_action(int32_t index, QIODevice& stream)
{
    type_name stored_type;
    read_bytes(stream, stored_type.bytes.data(), susceptibility_controller_unit::type_bytes);
    // With row 0 current no term is selected, so new_item appends instead of inserting before a
    // selected term. That keeps the stored order.
    this->grid_row = 0;
    new_item(stored_type.text());
    // Finds the term just appended only if index equalled the number of terms before the call, so
    // terms have to be loaded in order. For an unknown type text new_item has added nothing, and
    // null leads to the exception.
    susceptibility* loaded = term(index);
    if (!loaded)
        throw susceptibility_controller_unit::unknown_term_kind();
    // Continues directly after the type field, which has already been consumed above.
    loaded->load_config(stream);
    this->data_changed = true;
}

template <class List>
void susceptibility_controller_impl<List>::store_action(int32_t index, QIODevice& stream)
{
    susceptibility* stored = term(index);
    if (!stored)
        return;
    if (!List::old_model && program_object_version < stored->required_object_generation)
        show_message(QStringLiteral("Warning! Unsafe file created.\n\r") + stored->name() +
                     QStringLiteral(" requires at least object generation ") +
                     single_to_string(stored->required_object_generation, 10, 5).trimmed() +
                     QStringLiteral(" for proper file saving."));
    // The qualified call runs the base list's writer; an unqualified one would come back to this
    // override.
    List::store_action(index, stream);
}

template <class List>
void susceptibility_controller_impl<List>::update_lists()
{
    List::update_lists();
    for (const auto& i : this->the_list)
        i->update_lists();
}

template <class List>
void susceptibility_controller_impl<List>::create_treeview_item(QTreeWidgetItem* parent)
{
    List::create_treeview_item(parent);
    if (use_treeview && !this->my_tree_node)
        show_message(this->name() + QStringLiteral(": No treenode generated!"));
}

// ---- Workbook sheet ----

template <class List>
void susceptibility_controller_impl<List>::write_report(report_window_service* window, uint8_t level)
{
    using susceptibility_controller_unit::sheet;
    if (!window)
        return;
    // The sheet is selected, and created if need be, at any level; only level 1 goes on to fill
    // it. clear_sheet below takes no sheet name, so the selection has to come first.
    if (!window->select_sheet(sheet)) {
        window->create_sheet(sheet);
        window->select_sheet(sheet);
    }
    if (level != 1)
        return;
    window->clear_sheet();
    window->write_cell_text(sheet, 1, 1, this->name());
    window->write_cell_text(sheet, 1, 5, make_time_string());
    for (int32_t c = 1; c < this->col_count; ++c)
        window->write_cell_text(sheet, 3, c + 1, column_name(c));
    // Table row r goes to sheet row r + 3 and column c to sheet column c + 1, so the first
    // parameter of the first term (row 1, column 4) lands in row 4, column 5.
    // read_data_from_report relies on the same offsets.
    for (int32_t r = 1; r < this->row_count; ++r) {
        window->write_cell_text(sheet, r + 3, 1, this->row_name(r));
        for (int32_t c = 1; c < this->col_count; ++c) {
            const QString text = cell_name(r, c);
            float value = 0.0f;
            // Values that parse go out as numbers, so that they can be read back as numbers.
            // Column 2 is even as well, but a type text such as "Drude model" does not parse and
            // is written as text.
            if (c % 2 == 0 && number_from_string(text.trimmed(), value))
                window->write_cell_number(sheet, r + 3, c + 1, value);
            else
                window->write_cell_text(sheet, r + 3, c + 1, text);
        }
    }
}

// The member bodies exist only in this file and the header declares these two instantiations
// extern, so a further List type needs a line in both places.
template class susceptibility_controller_impl<Tgeneric_list>;
template class susceptibility_controller_impl<nv_generic_list>;

// ---- Tsusceptibility_controller ----

Tsusceptibility_controller::Tsusceptibility_controller(QWidget* owner)
    : susceptibility_controller_impl<Tgeneric_list>(owner)
{
    // Runs after the base constructor, so these settings override the defaults from initialize().
    // The width list again has 15 entries, one for each column.
    change_name(QStringLiteral("Susceptibilities"));
    set_columns({20, 63, 75, 71, 48, 41, 43, 41, 41, 41, 41, 44, 42, 34, 37});
    type_selection_texts = susceptibility_controller_unit::texts(susceptibility_controller_unit::older_selection);
    add_window_step([this] {
        const term_list_actions actions = add_term_list_actions(*MainMenu1, Help1, "Sort oscillators", *this);
        Actions1 = actions.Actions1;
        Sortoscillators1 = actions.sort;
        Setdefaultnames1 = actions.Setdefaultnames1;
        Removeweakoscillators1 = actions.Removeweakoscillators1;
        drag_terms_from(*this);
    });
}

int32_t Tsusceptibility_controller::number_of_data_fields() const
{
    // Counts by type text and not by class, so the literal has to stay equal to the text the kind
    // carries.
    return int32_t(std::count_if(the_list.begin(), the_list.end(), [](const std::unique_ptr<generic_keldo_object>& i) {
        return i->type_spec.text() == QLatin1String("Imported data");
    }));
}

color_ref Tsusceptibility_controller::parameter_color(int32_t parameter, int32_t)
{
    // Each term owns the half-open range from first to next. With terms of 3 and 2 fit parameters,
    // numbers 1 to 3 belong to the first, 4 and 5 to the second, and 6 gets the grey. A term
    // without fit parameters has an empty range and is passed over.
    int32_t first = 1;
    for (int32_t i = 0; i < count(); ++i) {
        susceptibility* t = term(i);
        const int32_t next = first + t->no_of_fit_parameters();
        if (parameter >= first && parameter < next)
            return t->color_in_list;
        first = next;
    }
    return 0xC0C0C0;
}

// ---- nv_susceptibility_controller ----

nv_susceptibility_controller::nv_susceptibility_controller(const QString& name)
    : susceptibility_controller_impl<nv_generic_list>(name)
{
}

void nv_susceptibility_controller::show()
{
    using namespace susceptibility_controller_unit;
    // Chosen at each show rather than in the constructor, which receives only a name and no owner.
    // Without an owner the cast gives null and the oscillator level applies.
    type_selection_texts = dynamic_cast<nv_KKR_df*>(owner) ? texts(kkr_level) : texts(oscillator_level);
    susceptibility_controller_impl<nv_generic_list>::show();
}

void nv_susceptibility_controller::set_parameter_from_cell_number(int32_t row, int32_t column, float value)
{
    susceptibility* t = term(row - 1);
    // Marks no change itself; read_data_from_report does so once after all cells, and any other
    // caller has to do it on its own.
    if (t && column >= 4 && column % 2 == 0)
        t->set_parameter_value(column / 2 - 1, value);
}

void nv_susceptibility_controller::read_data_from_report(report_window_service* window, uint8_t level)
{
    using susceptibility_controller_unit::sheet;
    // A null window is treated like a missing sheet, with the same message.
    if (!window || !window->select_sheet(sheet)) {
        show_message(QStringLiteral("Workbook sheet \"Object info\" not found. No data import!"));
        return;
    }
    // The column loop starts at 2 to stay on even columns; the setter ignores column 2, the type,
    // so columns 4 to 14 take effect.
    if (level == 1)
        for (int32_t r = 1; r < row_count; ++r)
            for (int32_t c = 2; c < col_count; c += 2)
                set_parameter_from_cell_number(r, c, float(window->read_cell_number(sheet, r + 3, c + 1)));
    data_changed = true;
}
