/*
 * Keeps a curve that is the imaginary part of a sum of susceptibility terms, and lets a measured
 * curve enter that sum as one of its terms. The field owns the term list, and recalc samples the
 * list on the field's grid into y_data. An import goes the other way: the reader fills the field
 * itself, then values and grid are copied into the imported term. The list also translates a
 * running parameter number into a term and its inner parameter, which the pure peak fit uses for
 * its own numbering.
 */
#include "spectra/pl_internal_efficiency.h"

#include "foundation/message_board.h"
#include "foundation/user_dialogs.h"
#include "materials/constant_terms.h"
#include "objects/fields/spectrum_clipboard.h"
#include "objects/formats/spectrum_import_export.h"
#include "objects/model_flags.h"

#include <QMenuBar>
#include <QTreeWidgetItem>

namespace {
namespace pl_internal_efficiency_unit {

const QString imported_kind = QStringLiteral("Imported data");

}  // namespace pl_internal_efficiency_unit
}  // namespace

// ---- TPL_transition_controller ----

TPL_transition_controller::TPL_transition_controller(QWidget* owner) : Tsusceptibility_controller(owner)
{
    change_name(QStringLiteral("PL transitions"));
    type_selection_texts = {QStringLiteral("Harmonic oscillator"),
                            QStringLiteral("Brendel oscillator"),
                            QStringLiteral("Kim oscillator"),
                            QStringLiteral("Imported data"),
                            QStringLiteral("OJL interband transition"),
                            QStringLiteral("Campi-Coriasso model"),
                            QStringLiteral("Tauc-Lorentz model"),
                            QStringLiteral("Free formula for imag. part"),
                            QString()};
    last_type_selection_item = 0;
}

// Writes to every imported term it finds, so callers that mean one target check for uniqueness
// first. Terms of other kinds fail the cast and are passed over.
void TPL_transition_controller::copy_spectrum(float minimum, float maximum, int32_t points, spec_unit_type unit,
                                              std::span<const float> values)
{
    for (int32_t i = 0; i < count(); ++i) {
        auto* data = dynamic_cast<imported*>(term(i));
        if (!data)
            continue;
        nv_dielectric_function& df = *data->the_df;
        df.set_range(minimum, maximum, points, unit);
        df.real_data.assign(values.begin(), values.end());
        df.imag_data.assign(values.begin(), values.end());
        // Both arrays end up exactly as long as the grid: 3 values on a grid of 5 points get two
        // trailing zeros, surplus values are cut off, and a negative point count gives empty
        // arrays.
        df.real_data.resize(size_t(std::max(points, 0)), 0.0f);
        df.imag_data.resize(size_t(std::max(points, 0)), 0.0f);
    }
}

int32_t TPL_transition_controller::no_of_term_parameters()
{
    int32_t sum = 0;
    for (int32_t i = 0; i < count(); ++i)
        sum += term(i)->no_of_fit_parameters();
    return sum;
}

// Walks the list while first holds the number of the current term's first parameter. With terms of
// 3 and 4 parameters, n = 5 misses the range 1 to 3, falls into 4 to 7 and gives inner = 5 - 4 + 1
// = 2. Numbers 0 and 8 give null and leave inner alone. A term without parameters has first equal
// to next and so can't match.
susceptibility* TPL_transition_controller::owner_of_parameter(int32_t n, int32_t& inner)
{
    int32_t first = 1;
    for (int32_t i = 0; i < count(); ++i) {
        susceptibility* t = term(i);
        const int32_t next = first + t->no_of_fit_parameters();
        if (n >= first && n < next) {
            inner = n - first + 1;
            return t;
        }
        first = next;
    }
    return nullptr;
}

// The result tells the caller whether n belongs to a term; on false the name is left as passed in,
// so the caller can go on to its own parameters.
bool TPL_transition_controller::term_parameter_name(int32_t n, QString& name)
{
    int32_t inner = 0;
    susceptibility* t = owner_of_parameter(n, inner);
    if (t)
        name = t->name_of_fit_parameter(inner);
    return t != nullptr;
}

bool TPL_transition_controller::get_term_parameter(int32_t n, int32_t& decimals, float& value)
{
    int32_t inner = 0;
    susceptibility* t = owner_of_parameter(n, inner);
    if (t)
        t->get_fit_parameter(inner, decimals, value);
    return t != nullptr;
}

bool TPL_transition_controller::set_term_parameter(int32_t n, float value)
{
    int32_t inner = 0;
    susceptibility* t = owner_of_parameter(n, inner);
    if (!t)
        return false;
    t->set_fit_parameter(inner, value);
    // Reached only when a term took the value; an unowned number leaves the flag alone.
    data_changed = true;
    return true;
}

// ---- TPL_internal_efficiency ----

TPL_internal_efficiency::TPL_internal_efficiency(QWidget* owner)
    : Tgeneric_y_field(owner), my_PL_transitions(std::make_unique<TPL_transition_controller>(this))
{
    change_name(QStringLiteral("Internal efficiency"));
    add_window_step([this] {
        Transitions1 = MainMenu1->addAction(QStringLiteral("Transitions"));
        connect(Transitions1, &QAction::triggered, this, [this] { Transitions1Click(); });
    });
    plotpara.title.clear();
    plotpara.y_axis.text = QStringLiteral("Internal efficiency");
    plotpara.y_axis.unit_str = QStringLiteral("a.u.");
    backup_plotparas();
}

TPL_internal_efficiency::~TPL_internal_efficiency() = default;

void TPL_internal_efficiency::recalc()
{
    // Without this return an empty list would overwrite the present values with the sum of no
    // terms.
    if (my_PL_transitions->count() == 0)
        return;
    y_data.resize(size_t(std::max(no_points, 0)));
    for (int32_t i = 0; i < no_points; ++i) {
        float real_part = 0.0f;
        float imaginary_part = 0.0f;
        my_PL_transitions->calculate_suscept(wavenumber_from_point(i), real_part, imaginary_part);
        y_data[size_t(i)] = imaginary_part;
    }
}

// Uniqueness matters because copy_spectrum fills all imported terms: with two of them, one import
// would overwrite both.
bool TPL_internal_efficiency::list_has_unique_import_spectrum_object() const
{
    return my_PL_transitions->number_of_data_fields() == 1;
}

void TPL_internal_efficiency::copy_values_to_transitions()
{
    my_PL_transitions->copy_spectrum(min, max, no_points, spectral_unit, y_data);
}

// The target is checked before the read, so a refused import leaves the field's own values
// untouched too. The leading :: calls the free reader function, not a member of the same name.
void TPL_internal_efficiency::import_data_from_file()
{
    if (!list_has_unique_import_spectrum_object()) {
        show_message(QStringLiteral("Error importing data - no unique target object found."));
        return;
    }
    // What the field holds without a read is the sum of the terms: copied, it would count them twice.
    if (::Import1Click(*this, import_dialog))
        copy_values_to_transitions();
}

void TPL_internal_efficiency::import_data_from_clipboard()
{
    if (!list_has_unique_import_spectrum_object()) {
        show_message(QStringLiteral("Error importing data - no unique target object found."));
        return;
    }
    if (::data_from_clipboard(*this))
        copy_values_to_transitions();
}

void TPL_internal_efficiency::Transitions1Click()
{
    my_PL_transitions->show();
}

void TPL_internal_efficiency::Update1Click()
{
    recalc();
    update_plot();
}

void TPL_internal_efficiency::create_treeview_item(QTreeWidgetItem* parent)
{
    if (!use_treeview || !parent || !parent->treeWidget())
        return;
    // The base call comes first because the term list is hung below my_tree_node, this field's own
    // node.
    Tgeneric_y_field::create_treeview_item(parent);
    my_PL_transitions->create_treeview_item(my_tree_node);
}

// The stream is sequential and load_config reads the field and then the terms, so the order of
// these two calls must stay the same in both methods.
void TPL_internal_efficiency::store_config(QIODevice& stream)
{
    Tgeneric_y_field::store_config(stream);
    my_PL_transitions->store_config(stream);
}

void TPL_internal_efficiency::load_config(QIODevice& stream)
{
    Tgeneric_y_field::load_config(stream);
    my_PL_transitions->load_config(stream);
}
