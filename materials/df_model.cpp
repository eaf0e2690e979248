/*
 * Computes a material's optical data as the sum of the terms in its list, for both object models
 * through one template, and adds menus for the windowed model and per-term access and a text
 * command for the other. A change of range recomputes at once; a change of terms is marked by the
 * list's data_changed flag, which update_data acts on. Fit parameters are numbered from 1 straight
 * through the terms in list order, and owning_term turns such a number into a term and its local
 * number. Configurations hold the base material first, then the term list.
 */
#include "materials/df_model.h"

#include "foundation/ansi_charset.h"
#include "foundation/byte_stream.h"
#include "foundation/message_board.h"
#include "foundation/numerics/equation.h"
#include "foundation/object_generation.h"
#include "foundation/sprachen.h"
#include "foundation/text_items.h"
#include "foundation/user_dialogs.h"
#include "materials/oscillator_terms.h"
#include "objects/fields/wavenumber_positions.h"

#include <QAction>
#include <QByteArray>
#include <QMenuBar>

#include <algorithm>
#include <span>

namespace {
namespace df_model_unit {

// Whether the upper-cased text begins with the key.
bool request_is(const QString& argument, const char* key)
{
    // Only the argument is upper-cased, so the key must be given in capitals. Text after the key
    // is accepted: "mobility x" matches "MOBILITY".
    return argument.toUpper().startsWith(QLatin1String(key));
}

// Each legacy text takes this many bytes in the stream, however short the text is.
constexpr int legacy_name_bytes = 31;

// A zero-terminated single-byte text of the legacy layout.
QString read_legacy_text(QIODevice& file)
{
    QByteArray bytes(legacy_name_bytes, '\0');
    // The whole field is read even when the text ends early, so that the stream stands at the next
    // field afterwards.
    read_bytes(file, bytes.data(), legacy_name_bytes);
    // A field without a terminator counts in full; otherwise whatever follows the first zero byte
    // is dropped.
    const qsizetype end = bytes.indexOf('\0');
    return from_ansi(end < 0 ? bytes : bytes.left(end));
}

// The term kind a legacy term name stands for; empty for a name of no kind.
QString kind_of_legacy_term(const QString& legacy_name)
{
    // Only the first name differs from its kind: "Constant susceptibility" becomes "Dielectric
    // background". The comparison is exact, including letter case.
    static const std::pair<const char*, const char*> kinds[] = {
        {"Constant susceptibility", "Dielectric background"},
        {"Harmonic oscillator", "Harmonic oscillator"},
        {"Brendel oscillator", "Brendel oscillator"},
        {"Drude model", "Drude model"},
    };
    for (const auto& [legacy, kind] : kinds)
        if (legacy_name == QLatin1String(legacy))
            return QLatin1String(kind);
    return QString();
}

// A legacy term whose kind the term list cannot make: its stream cannot be skipped.
struct uncreatable_legacy_term : std::runtime_error {
    uncreatable_legacy_term() : std::runtime_error("Legacy model file holds a term the list cannot create") {}
};

}  // namespace df_model_unit
}  // namespace

// ---- Creation ----

template <class Material, class TermList>
void df_model_impl<Material, TermList>::initialize()
{
    // The two list classes learn their owner differently: one through its constructor, the other
    // by assignment after it is built with a name.
    if constexpr (Material::old_model) {
        suscept_list = std::make_unique<TermList>(this);
    } else {
        suscept_list = std::make_unique<TermList>(QStringLiteral("Susceptibilities"));
        suscept_list->owner = this;
    }
    this->type_spec = type_name(QStringLiteral("Dielectric function model"));
    suscept_list->change_name(translate(QStringLiteral("Susceptibilities")));
    // The list must exist by now, because set_range ends in recalc, which asks it for its count.
    set_range(200.0f, 2500.0f, 500, spec_unit_type::nanometer);
}

// ---- Computation ----

template <class Material, class TermList>
bool df_model_impl<Material, TermList>::recalc_as_vacuum_without_terms()
{
    // False tells recalc that there are terms to sum and that nothing has been written here.
    if (suscept_list->count() > 0)
        return false;
    // The smallest of the three sizes keeps the writes inside both arrays: 500 points with arrays
    // of 400 give 400, and a negative number of points gives 0.
    const auto n = std::min({static_cast<size_t>(std::max(this->no_points, 0)), this->real_data.size(),
                             this->imag_data.size()});
    std::fill_n(this->real_data.begin(), n, 1.0f);
    std::fill_n(this->imag_data.begin(), n, 0.0f);
    this->data_changed = true;
    // The data now matches the empty list, so update_data need not compute it again.
    suscept_list->data_changed = false;
    return true;
}

template <class Material, class TermList>
void df_model_impl<Material, TermList>::recalc()
{
    // A model without terms is vacuum over its whole range: n = 1, k = 0.
    if (recalc_as_vacuum_without_terms())
        return;
    const auto n = std::min({static_cast<size_t>(std::max(this->no_points, 0)), this->real_data.size(),
                             this->imag_data.size()});
    // Each term's preparation runs before the summing call below, on every recalculation, even
    // when the wavenumbers are reused.
    for (int32_t i = 0; i < suscept_list->count(); ++i)
        suscept_list->term(i)->preparation();
    // The wavenumbers are kept between calls and rebuilt only when the count, the grid or the unit
    // differs. The unit has its own check because the same limits in another unit mean other
    // wavenumbers. Anything new that wavenumber_from_point comes to depend on must be added to
    // this condition.
    if (grid_wavenumbers_.size() != n || !same_grid(this->grid(), wavenumbers_grid_) ||
        this->spectral_unit != wavenumbers_unit_) {
        grid_wavenumbers_.resize(n);
        for (size_t i = 0; i < n; ++i)
            grid_wavenumbers_[i] = this->wavenumber_from_point(int32_t(i));
        // Remembered together with the values just filled in, as the key for the next comparison.
        wavenumbers_grid_ = this->grid();
        wavenumbers_unit_ = this->spectral_unit;
    }
    // The list gets views of the two arrays cut to n, so all three spans have the same length and
    // the results go straight into the material's data.
    suscept_list->calculate_suscept_on_grid(grid_wavenumbers_, std::span(this->real_data).first(n),
                                            std::span(this->imag_data).first(n));
    this->data_changed = true;
    // Every term is summed: no change of the list waits for the next update.
    suscept_list->data_changed = false;
}

template <class Material, class TermList>
void df_model_impl<Material, TermList>::update_data()
{
    // Without a reported change of the list the existing data stays, which saves the summing over
    // all terms.
    if (suscept_list->data_changed)
        recalc();
    suscept_list->data_changed = false;
}

template <class Material, class TermList>
void df_model_impl<Material, TermList>::set_range(float new_min, float new_max, int32_t new_points,
                                                  spec_unit_type new_unit)
{
    // The base must take the new range first, since recalc reads the number of points, the grid
    // and the unit from it.
    Material::set_range(new_min, new_max, new_points, new_unit);
    recalc();
}

template <class Material, class TermList>
void df_model_impl<Material, TermList>::update_lists()
{
    suscept_list->update_lists();
}

// ---- Fit parameters ----

template <class Material, class TermList>
susceptibility* df_model_impl<Material, TermList>::owning_term(int32_t n, int32_t& local, int32_t& offset)
{
    // Set before the check, so that a number below 1 also leaves the caller a defined offset.
    offset = 0;
    if (n < 1)
        return nullptr;
    // Walks the terms while offset counts the parameters already passed. With terms of 3 and 2
    // parameters, n = 4 fails 4 <= 3, offset becomes 3, then 4 <= 5 holds: the second term, local
    // number 1. Terms without parameters are passed over. For n = 6 the result is null, offset is
    // 5 and local is left untouched.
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

template <class Material, class TermList>
int32_t df_model_impl<Material, TermList>::no_of_fit_parameters()
{
    // The sum is also the highest number owning_term accepts.
    int32_t sum = 0;
    for (int32_t i = 0; i < suscept_list->count(); ++i)
        sum += suscept_list->term(i)->no_of_fit_parameters();
    return sum;
}

template <class Material, class TermList>
void df_model_impl<Material, TermList>::get_fit_parameter(int32_t n, int32_t& decimals, float& value)
{
    // These defaults remain when no term owns the number.
    decimals = 4;
    value = 0.0f;
    int32_t local = 0;
    int32_t offset = 0;
    if (susceptibility* t = owning_term(n, local, offset))
        t->get_fit_parameter(local, decimals, value);
}

template <class Material, class TermList>
QString df_model_impl<Material, TermList>::name_of_fit_parameter(int32_t n)
{
    int32_t local = 0;
    int32_t offset = 0;
    susceptibility* t = owning_term(n, local, offset);
    // The material's name in front tells equal terms of different materials apart.
    return t ? this->name() + QStringLiteral(": ") + t->name_of_fit_parameter(local) : QStringLiteral("Noname");
}

template <class Material, class TermList>
void df_model_impl<Material, TermList>::set_fit_parameter(int32_t n, float value)
{
    int32_t local = 0;
    int32_t offset = 0;
    // A number outside the range changes nothing. The value goes to the term only; recalc is not
    // called here.
    if (susceptibility* t = owning_term(n, local, offset))
        t->set_fit_parameter(local, value);
}

template <class Material, class TermList>
int32_t df_model_impl<Material, TermList>::susceptibility_offset(const susceptibility* the_term)
{
    // The reverse of owning_term: parameter k of the term has the overall number offset + k. A
    // term not in the list gives 0, the same as the first term.
    int32_t offset = 0;
    for (int32_t i = 0; i < suscept_list->count(); ++i) {
        susceptibility* t = suscept_list->term(i);
        if (t == the_term)
            return offset;
        offset += t->no_of_fit_parameters();
    }
    return 0;
}

template <class Material, class TermList>
susceptibility* df_model_impl<Material, TermList>::get_susceptibility(int32_t n, int32_t& offset)
{
    int32_t local = 0;
    // The local number is dropped; the caller can get it as n minus offset.
    return owning_term(n, local, offset);
}

// ---- Electrical values, requests and tools ----

template <class Material, class TermList>
float df_model_impl<Material, TermList>::conductivity()
{
    return suscept_list->conductivity();
}

template <class Material, class TermList>
float df_model_impl<Material, TermList>::mobility()
{
    return suscept_list->mobility();
}

template <class Material, class TermList>
float df_model_impl<Material, TermList>::resistivity()
{
    return suscept_list->resistivity();
}

template <class Material, class TermList>
bool df_model_impl<Material, TermList>::evaluate_request(const QString& argument, float& number)
{
    using df_model_unit::request_is;
    // The base is asked first, so its answer takes precedence over the electrical values below.
    if (Material::evaluate_request(argument, number))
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

template <class Material, class TermList>
void df_model_impl<Material, TermList>::add_kim_oscillator(const QString&, float position, float strength,
                                                           float damping, float sw)
{
    suscept_list->grid_row = 0;
    suscept_list->new_item(QStringLiteral("Kim oscillator"));
    // The new term is expected at the end of the list. If the last term is not a Kim oscillator,
    // no values are set, but recalc still runs.
    if (auto* kim = dynamic_cast<kim_osc*>(suscept_list->term(suscept_list->count() - 1))) {
        kim->omega_to = position;
        kim->omega_p = strength;
        kim->omega_tau = damping;
        kim->sigma = sw;
    }
    // Brings the new term into the data at once instead of at the next update.
    recalc();
}

template <class Material, class TermList>
void df_model_impl<Material, TermList>::remove_weak_oscillators(float threshold)
{
    suscept_list->remove_weak_oscillators(threshold);
}

template <class Material, class TermList>
void df_model_impl<Material, TermList>::create_treeview_item(QTreeWidgetItem* parent)
{
    if (!use_treeview)
        return;
    // The base comes first because the terms are hung below my_tree_node; without that node the
    // list is not asked.
    Material::create_treeview_item(parent);
    if (!this->my_tree_node) {
        show_message(this->name() + QStringLiteral(": No tree view item!"));
        return;
    }
    suscept_list->create_treeview_item(this->my_tree_node);
}

// ---- Stream and files ----

template <class Material, class TermList>
void df_model_impl<Material, TermList>::store_config(QIODevice& stream)
{
    // load_config reads in this same order, so the two must be changed together.
    Material::store_config(stream);
    suscept_list->store_config(stream);
}

template <class Material, class TermList>
void df_model_impl<Material, TermList>::load_config(QIODevice& stream)
{
    Material::load_config(stream);
    suscept_list->load_config(stream);
}

template <class Material, class TermList>
void df_model_impl<Material, TermList>::read_legacy_layout(QIODevice& file)
{
    using namespace df_model_unit;
    // Lives to the end of the function, so the base's reading and every term's load_config run
    // within this scope.
    const file_generation_scope legacy(1.0f);
    Material::read_legacy_layout(file);
    // Four texts of 256 bytes, six 16-bit numbers, a name of 31 bytes and four 16-bit numbers.
    constexpr int unused_bytes = 4 * 256 + 6 * 2 + legacy_name_bytes + 4 * 2;
    // These 1024 + 12 + 31 + 8 = 1075 bytes are read only to bring the stream to the number of
    // terms.
    QByteArray unused(unused_bytes, '\0');
    read_bytes(file, unused.data(), unused_bytes);
    // The terms of the file replace those in the list. A count of zero or less leaves it empty.
    suscept_list->clear();
    const int16_t count = read_int16(file);
    for (int16_t i = 0; i < count; ++i) {
        const QString legacy_name = read_legacy_text(file);
        // A second text follows the type name; it is read and dropped so that the stream reaches
        // the term's own data.
        read_legacy_text(file);
        const QString kind = kind_of_legacy_term(legacy_name);
        if (kind.isEmpty()) {
            show_message(QStringLiteral("The susceptibility of type ") + legacy_name +
                         QStringLiteral(" was not identified!"));
            // The length of an unknown term's data is not known, so the terms after it cannot be
            // found. Those already read stay.
            break;
        }
        suscept_list->grid_row = 0;
        const int32_t before = suscept_list->count();
        suscept_list->new_item(kind);
        // Without this check, a kind that adds nothing would have its data loaded into the term
        // before it.
        if (suscept_list->count() == before)
            throw uncreatable_legacy_term();
        suscept_list->term(suscept_list->count() - 1)->load_config(file);
    }
    // Reached after an early end of the loop too, so that the next update_data sums the terms that
    // were read.
    suscept_list->data_changed = true;
}

// The template bodies are in this source file, so a further pair of material and list class needs
// its own line here to link.
template class df_model_impl<TDielectric_function, Tsusceptibility_controller>;
template class df_model_impl<nv_dielectric_function, nv_susceptibility_controller>;

// ---- Tdf_model ----

Tdf_model::Tdf_model(QWidget* owner)
    : df_model_impl<TDielectric_function, Tsusceptibility_controller>(owner)
{
    // The *.mdf files are offered for opening but not for saving.
    OpenDialog1.filter =
        QStringLiteral("Dielectric function model|*.dfm|Diel. func. mod. KELDO_94|*.mdf|All files|*.*");
    ObjectSaveDialog.filter = QStringLiteral("Dielectric function model|*.dfm|All files|*.*");
    add_window_step([this] { build_model_menus(); });
}

void Tdf_model::build_model_menus()
{
    Susceptibilities1 = new QAction(translate(QStringLiteral("Susceptibilities")), MainMenu1);
    Recalc1 = new QAction(translate(QStringLiteral("&Recalc")), MainMenu1);
    // Both actions go in front of Help1, giving the order Susceptibilities, Recalc, Help.
    MainMenu1->insertAction(Help1, Susceptibilities1);
    MainMenu1->insertAction(Help1, Recalc1);
    Range1->setVisible(true);
    menus.import->setVisible(false);
    connect(Susceptibilities1, &QAction::triggered, this, [this] { suscept_list->show(); });
    connect(Recalc1, &QAction::triggered, this, [this] {
        recalc();
        redraw();
    });
}

// ---- nv_df_model ----

nv_df_model::nv_df_model(const QString& name)
    : df_model_impl<nv_dielectric_function, nv_susceptibility_controller>(name)
{
}

int32_t nv_df_model::number_of_fit_parameters_of_susceptibility(int32_t term_index)
{
    // Here the number of a parameter counts within one term, unlike the overall number of
    // get_fit_parameter. The index starts at 0, as in the loops above. Where the list returns no
    // term, the three functions answer 0, an empty text and 0.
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

float nv_df_model::gervais_condition()
{
    return suscept_list->gervais_condition();
}

bool nv_df_model::object_command(const QString& object_name_asked, const QString& command)
{
    // The base sees every command, whatever the name, and its answer is dropped. The result tells
    // only whether the name matched, not whether the command was known.
    nv_dielectric_function::object_command(object_name_asked, command);
    if (object_name_asked.compare(name(), Qt::CaseInsensitive) != 0)
        return false;
    const QString trimmed = command.trimmed();
    // The keyword must be in lower case. "add kim oscillator, a, 1000, 500, 20, 0.5" gives
    // position 1000, strength 500, damping 20 and sw 0.5; the second item is passed on, but
    // add_kim_oscillator does not use it.
    if (item_from_string_comma(trimmed, 1).trimmed() == QLatin1String("add kim oscillator")) {
        const auto number = [&trimmed](int32_t n) {
            return float(funktionsberechnung_aus_string(item_from_string_comma(trimmed, n).trimmed()));
        };
        add_kim_oscillator(item_from_string_comma(trimmed, 2).trimmed(), number(3), number(4), number(5), number(6));
    }
    return true;
}

bool nv_df_model::can_this_object_be_deleted(generic_keldo_object* the_object)
{
    // Must come before the general question to the owner: a model owned by a term refuses
    // outright, any other owner decides itself, and delete_ok counts only without an owner.
    if (dynamic_cast<susceptibility*>(owner))
        return false;
    if (owner)
        return owner->can_this_object_be_deleted(the_object);
    return delete_ok(the_object);
}
