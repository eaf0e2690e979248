/*
 * Computes the dielectric function of a mixture from two components, a matrix and particles.
 * recalc samples both on the mixture's own wavenumber grid, passes the four spectra to
 * mix_spectrum and writes the outcome into the data; calculate_explicitly does the same for a
 * single point. The components and the volume fraction live in a separate parameter object, which
 * may be absent, so the methods test for it first. Loading takes two steps: load_config only notes
 * list positions, and update_after_loading turns them into pointers, for which the list of
 * materials must be filled.
 */
#include "materials/generic_mix_df.h"

#include "foundation/byte_stream.h"
#include "foundation/number_text.h"
#include "foundation/user_dialogs.h"
#include "materials/df_list.h"
#include "materials/mixing_formulas.h"
#include "objects/model_flags.h"

#include <QMenuBar>
#include <QTreeWidgetItem>

#include <algorithm>

namespace {
namespace generic_mix_df_unit {

// Binds one component from its stored position.
void bind(const Tdf_list* list, int32_t position, generic_keldo_object*& component, bool& assigned)
{
    // A missing list, a negative position or one past the end all give null. With three entries in
    // the list, 0 to 2 bind, while the -1 stored for an unassigned component does not.
    generic_keldo_object* found = list && position >= 0 && position < list->count() ? list->item(position) : nullptr;
    component = found;
    // Pointer and flag are set together, so the flag never claims a component that was not found.
    assigned = found != nullptr;
}

}  // namespace generic_mix_df_unit
}  // namespace

using namespace generic_mix_df_unit;

template <class Material>
void generic_mix_df_impl<Material>::calc_t(float re_host, float im_host, float re_part, float im_part, float& re_t,
                                           float& im_t)
{
    const std::complex<float> t = mixture_t({re_host, im_host}, {re_part, im_part});
    re_t = t.real();
    im_t = t.imag();
}

template <class Material>
void generic_mix_df_impl<Material>::calc_t_double(double re_host, double im_host, double re_part, double im_part,
                                                  double& re_t, double& im_t)
{
    const std::complex<double> t = mixture_t_double({re_host, im_host}, {re_part, im_part});
    re_t = t.real();
    im_t = t.imag();
}

template <class Material>
mixture_components* generic_mix_df_impl<Material>::pointer_to_para()
{
    mixture_components* p = parameters();
    // Tells the user and still returns null, so the caller has to check. The methods below ask
    // parameters() instead and stay silent.
    if (!p)
        show_message(QStringLiteral("Not allowed for Tgeneric_mix_df!"));
    return p;
}

// ---- Computation ----

template <class Material>
std::complex<float> generic_mix_df_impl<Material>::mix(std::complex<float> eps_m, std::complex<float>, float, bool)
{
    // Returns the matrix value as it is; with this formula the particles and the fraction have no
    // influence.
    return eps_m;
}

template <class Material>
void generic_mix_df_impl<Material>::mix_spectrum(std::span<const float> re_m, std::span<const float> im_m,
                                                 std::span<const float> re_p, std::span<const float> im_p, float f,
                                                 std::span<float> re, std::span<float> im)
{
    // The length of re sets the count, so the other five spans must be at least as long. The last
    // argument of mix is true here and false for the single point in calculate_explicitly.
    for (size_t i = 0; i < re.size(); ++i) {
        const std::complex<float> eps = mix({re_m[i], im_m[i]}, {re_p[i], im_p[i]}, f, true);
        re[i] = eps.real();
        im[i] = eps.imag();
    }
}

template <class Material>
void generic_mix_df_impl<Material>::read_component(generic_keldo_object* component, std::span<float> re,
                                                   std::span<float> im)
{
    // Samples on grid_, so update_grid has to run first. The returned 0 carries no information and
    // is dropped.
    with_material(component, [&](const auto& twin) {
        twin.interpol_spectrum(grid_, re, im);
        return 0;
    });
}

template <class Material>
void generic_mix_df_impl<Material>::update_grid(size_t n)
{
    // The grid depends only on point count, range and unit. While these four are unchanged the
    // stored wavenumbers are reused, and a change of component data alone does not rebuild them.
    if (grid_.size() == n && grid_min_ == this->min && grid_max_ == this->max && grid_unit_ == this->spectral_unit)
        return;
    grid_.resize(n);
    for (size_t i = 0; i < n; ++i)
        grid_[i] = this->wavenumber_from_point(int32_t(i));
    // Remembers what the grid was built for, to be compared at the next call.
    grid_min_ = this->min;
    grid_max_ = this->max;
    grid_unit_ = this->spectral_unit;
}

template <class Material>
void generic_mix_df_impl<Material>::recalc()
{
    mixture_components* c = parameters();
    if (!c)
        return;
    if (!c->computable()) {
        show_message(QStringLiteral(" One or two dielectric functions undefined ! "));
        return;
    }
    // Guards against re-entry: if updating a component leads back to this mixture, the inner call
    // ends here instead of recursing.
    if (computing_)
        return;
    computing_ = true;
    // Comes before the components are read, so that the samples reflect the update.
    c->update_subobjects();
    const float f = c->volume_fraction;
    // The smallest of the three sizes limits all access below, and a negative point count is taken
    // as 0. With 500 points but arrays of 400, only 400 are computed.
    const size_t n = std::min({size_t(std::max(this->no_points, 0)), this->real_data.size(), this->imag_data.size()});
    update_grid(n);
    // One buffer holds four blocks of n: matrix real, matrix imaginary, particle real, particle
    // imaginary. For n = 100 they start at 0, 100, 200 and 300. The span is taken after the resize
    // because that may move the memory.
    work_.resize(4 * n);
    const std::span<float> w(work_);
    read_component(c->matrix_df, w.subspan(0, n), w.subspan(n, n));
    read_component(c->particle_df, w.subspan(2 * n, n), w.subspan(3 * n, n));
    mix_spectrum(w.subspan(0, n), w.subspan(n, n), w.subspan(2 * n, n), w.subspan(3 * n, n), f,
                 std::span(this->real_data).first(n), std::span(this->imag_data).first(n));
    this->data_changed = true;
    computing_ = false;
}

template <class Material>
void generic_mix_df_impl<Material>::calculate_explicitly(float x_user, float& real_part, float& imag_part) const
{
    mixture_components* c = components();
    // Leaves both outputs as the caller set them when there is nothing to compute from.
    if (!c || !c->computable())
        return;
    float rm = 0, im = 0, rp = 0, ip = 0;
    // Asks the components directly at x_user, so neither the grid nor the stored spectrum of the
    // mixture is involved.
    c->matrix_interpol(x_user, rm, im);
    c->particle_interpol(x_user, rp, ip);
    // The cast is needed because mix is not a const member.
    const std::complex<float> eps =
        const_cast<generic_mix_df_impl*>(this)->mix({rm, im}, {rp, ip}, c->volume_fraction, false);
    real_part = eps.real();
    imag_part = eps.imag();
}

template <class Material>
void generic_mix_df_impl<Material>::update_data()
{
    recalc();
    // The colour comes from the components' colours and the fraction, not from the computed
    // spectrum.
    update_color();
}

template <class Material>
void generic_mix_df_impl<Material>::update_color()
{
    mixture_components* c = parameters();
    if (!c || !has_fraction())
        return;
    this->color_in_list = blend_colour(c->matrix_color_in_list(), c->particle_color_in_list(), c->volume_fraction);
}

template <class Material>
void generic_mix_df_impl<Material>::set_range(float new_min, float new_max, int32_t new_points,
                                              spec_unit_type new_unit)
{
    // The base call comes first, because recalc builds its grid from the new range.
    Material::set_range(new_min, new_max, new_points, new_unit);
    recalc();
}

// ---- Fit parameter ----

template <class Material>
QString generic_mix_df_impl<Material>::name_of_fit_parameter(int32_t index)
{
    if (!has_fraction())
        return Material::name_of_fit_parameter(index);
    // The volume fraction is the only parameter offered here, so the index plays no role.
    return QStringLiteral("Volume fraction");
}

template <class Material>
void generic_mix_df_impl<Material>::get_fit_parameter(int32_t index, int32_t& decimals, float& value)
{
    mixture_components* c = parameters();
    if (!c || !has_fraction()) {
        Material::get_fit_parameter(index, decimals, value);
        return;
    }
    decimals = 4;
    value = c->volume_fraction;
}

template <class Material>
void generic_mix_df_impl<Material>::set_fit_parameter(int32_t, float value)
{
    mixture_components* c = parameters();
    if (!c || !has_fraction())
        return;
    // Limits the fraction to 0 to 1: 1.2 becomes 1 and -0.1 becomes 0. The negated comparison
    // sends NaN to 0 as well.
    c->volume_fraction = !(value >= 0.0f) ? 0.0f : value > 1.0f ? 1.0f : value;
    refresh_fraction_display();
    update_color();
    // The spectrum is not recomputed here; that takes a call of recalc.
    this->data_changed = true;
}

// ---- Components, stream, tree ----

template <class Material>
bool generic_mix_df_impl<Material>::delete_ok(generic_keldo_object* the_object)
{
    mixture_components* c = parameters();
    return !c || c->components_may_go(the_object);
}

template <class Material>
int32_t generic_mix_df_impl<Material>::stored_position(bool assigned, const generic_keldo_object* component) const
{
    // -1 marks an unassigned component in the stream, and bind turns it back into null.
    if (!df_list || !assigned || !component)
        return -1;
    return df_list->index_of(component);
}

template <class Material>
void generic_mix_df_impl<Material>::store_config(QIODevice& stream)
{
    Material::store_config(stream);
    mixture_components* c = parameters();
    // The fraction is in the stream only for mixtures that have one. load_config tests the same
    // condition, otherwise it would take the fraction's bytes for a position. Without a parameter
    // object substitutes are written, so the layout stays the same.
    if (has_fraction())
        write_single(stream, c ? c->volume_fraction : 0.0f);
    write_int32(stream, c ? stored_position(c->matrix, c->matrix_df) : -1);
    write_int32(stream, c ? stored_position(c->particle, c->particle_df) : -1);
}

template <class Material>
void generic_mix_df_impl<Material>::load_config(QIODevice& stream)
{
    Material::load_config(stream);
    if (has_fraction()) {
        // Read even when there is no parameter object to take it, so that the positions after it
        // are found.
        const float fraction = read_single(stream);
        if (mixture_components* c = parameters()) {
            c->volume_fraction = fraction;
            if (auto* form = dynamic_cast<TGeneric_Para_mix_df*>(c)) {
                form->vf_edit->setText(single_to_string(fraction, 14, -1));
                // Assigned again after the text was set, so the field ends with the number from
                // the stream and not with one parsed from the text.
                c->volume_fraction = fraction;
            }
        }
    }
    temp_matrix = read_int32(stream);
    temp_particle = read_int32(stream);
}

template <class Material>
void generic_mix_df_impl<Material>::update_after_loading()
{
    mixture_components* c = parameters();
    if (!c)
        return;
    // Both components are bound before the display is updated and before the test for
    // self-containment, which follow these pointers.
    bind(df_list, temp_matrix, c->matrix_df, c->matrix);
    bind(df_list, temp_particle, c->particle_df, c->particle);
    c->update_display();
    // The parameter object takes the mixture's name; the plot title stays as stored.
    if constexpr (!Material::old_model)
        this->set_object_name(this->name());
    // A component that leads back to this mixture would make its spectrum depend on itself. The
    // bindings stay; the flag and the message report the case.
    if (mixes(c->matrix_df, this) || mixes(c->particle_df, this)) {
        configuration_still_ok = false;
        show_message(QStringLiteral("The mixture ") + this->name() +
                     QStringLiteral(" contains itself through its components!"));
    }
}

template <class Material>
void generic_mix_df_impl<Material>::create_treeview_item(QTreeWidgetItem* this_node)
{
    Material::create_treeview_item(this_node);
    // The parameter node hangs below the mixture's own node, so the base call comes first, and
    // nothing is added if there is no such node.
    if (mixture_components* c = parameters(); c && this->my_tree_node)
        c->add_tree_node(this->my_tree_node);
}

// ---- mixture_binding ----

template <class Material>
void generic_mix_df_impl<Material>::set_temporary_indexes(int32_t matrix, int32_t particle)
{
    // Fills the same fields as load_config; they take effect with the next update_after_loading.
    temp_matrix = matrix;
    temp_particle = particle;
}

template <class Material>
void generic_mix_df_impl<Material>::assign_volume_fraction(float fraction)
{
    mixture_components* c = parameters();
    if (!c)
        return;
    // Marks both components as assigned without touching their pointers. A later
    // update_after_loading sets the flags anew from what it binds.
    c->matrix = true;
    c->particle = true;
    c->volume_fraction = fraction;
    if (auto* form = dynamic_cast<TGeneric_Para_mix_df*>(c))
        form->vf_edit->setText(single_to_string(fraction, 14, -1));
}

template <class Material>
void generic_mix_df_impl<Material>::update_parameter_display()
{
    if (mixture_components* c = parameters())
        c->update_display();
}

// The template bodies are in this source, so each base class in use is instantiated here.
template class generic_mix_df_impl<TDielectric_function>;
template class generic_mix_df_impl<nv_dielectric_function>;

// ---- Tgeneric_mix_df ----

Tgeneric_mix_df::Tgeneric_mix_df(QWidget* owner)
    : generic_mix_df_impl<TDielectric_function>(owner)
{
    add_window_step([this] {
        Parameters1 = new QAction(QStringLiteral("Parameters"), MainMenu1);
        MainMenu1->insertAction(Help1, Parameters1);
        Range1->setVisible(true);
        connect(Parameters1, &QAction::triggered, this, [this] { Parameters1Click(); });
    });
}

void Tgeneric_mix_df::Update1Click()
{
    generic_mix_df_impl<TDielectric_function>::Update1Click();
    // The plot is drawn from the data, so the recalculation has to come before it.
    recalc();
    update_plot();
}

void Tgeneric_mix_df::Parameters1Click()
{
    if (TGeneric_Para_mix_df* form = parameter_form())
        form->show();
}

// ---- nv_generic_mix_df ----

nv_generic_mix_df::nv_generic_mix_df(const QString& name) : generic_mix_df_impl<nv_dielectric_function>(name)
{
    type_spec = type_name(QStringLiteral("Generic mix DF"));
}

void nv_generic_mix_df::change_name(const QString& new_name)
{
    // This and set_object_name both pass the new name on, so the parameter object follows either
    // way of renaming.
    generic_mix_df_impl<nv_dielectric_function>::change_name(new_name);
    name_parameters(new_name);
}

void nv_generic_mix_df::set_object_name(const QString& new_name)
{
    generic_mix_df_impl<nv_dielectric_function>::set_object_name(new_name);
    name_parameters(new_name);
}

void nv_generic_mix_df::name_parameters(const QString& new_name)
{
    // A mixture called "Mix" gets an object called "Mix parameters". The cast gives null for a
    // missing or different parameter object, and then nothing is renamed.
    if (auto* p = dynamic_cast<nv_generic_para_mix_df*>(parameters())) {
        p->set_object_name(new_name + QStringLiteral(" parameters"));
        p->update_my_tree_node();
    }
}

Tv_generic_keldo_object* nv_generic_mix_df::create_view()
{
    return new Tv_generic_mix_df();
}

// ---- Tv_generic_mix_df ----

Tv_generic_mix_df::Tv_generic_mix_df() : Parameters1(new QAction(QStringLiteral("Parameters"), MainMenu1))
{
    MainMenu1->insertAction(Help1, Parameters1);
    Range1->setVisible(true);
    connect(Parameters1, &QAction::triggered, this, [this] { Parameters1Click(); });
}

void Tv_generic_mix_df::Parameters1Click()
{
    // The view reaches the mixture only through my_nv_object. The cast gives null when none is
    // attached or it is of another kind, and the click then has no effect.
    auto* mixture = dynamic_cast<nv_generic_mix_df*>(my_nv_object);
    if (!mixture)
        return;
    if (auto* p = dynamic_cast<nv_generic_para_mix_df*>(mixture->components()))
        p->show();
}

void Tv_generic_mix_df::Update1Click()
{
    Tv_dielectric_function::Update1Click();
    if (auto* mixture = dynamic_cast<nv_generic_mix_df*>(my_nv_object)) {
        // As in the older form, the spectrum is recomputed after the base step and before
        // plotting.
        mixture->recalc();
        mixture->update_plot();
    }
}
