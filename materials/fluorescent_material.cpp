/*
 * Models a material with two extra spectra and re-emits absorbed photons by inverting the
 * cumulative emission. notify_wavenumber_and_point has to come first: it sets wn and has
 * calc_fluor_ladder integrate the emission and invert the result into a table of axis positions by
 * probability. get_wavenumber_reemission then looks up uniform random numbers in that table and
 * tests them against wn, while new_direction_and_polarisation needs only the random source.
 * Nothing ties the tables to the emission spectrum, so they must be rebuilt after it changes.
 */
#include "materials/fluorescent_material.h"

#include "foundation/message_board.h"
#include "foundation/spectral_unit.h"
#include "foundation/user_dialogs.h"
#include "objects/y_field.h"

#include <QAction>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <random>

namespace {
namespace fluorescent_material_unit {

constexpr float emission_min = 300.0f;
constexpr float emission_max = 800.0f;
constexpr int32_t emission_points = 100;
// Midpoint steps per interval of the cumulative distribution.
constexpr int32_t steps_per_interval = 100;
constexpr int32_t shortest_ladder = 100;
constexpr int32_t rescaled_points = 500;
// Bounds the rejection loop, so that a photon whose wavenumber lies below the whole emission
// spectrum cannot keep it running forever.
constexpr int32_t draws = 102;

// A computed formula spectrum over the emission range, scaled to its values.
void make_formula_field(Ty_field& field, const QString& formula, const QString& title, const QString& y_axis)
{
    field.set_range(emission_min, emission_max, emission_points, spec_unit_type::nanometer);
    field.set_formula(formula);
    field.recalc();
    field.auto_scale_graphics(true, true);
    field.plotpara.title = title;
    field.plotpara.y_axis.name = y_axis;
    field.plotpara.y_axis.text = y_axis;
}

}  // namespace fluorescent_material_unit
}  // namespace

void equidistant_table::set_range(float new_min, float new_max, int32_t n)
{
    min = new_min;
    max = new_max;
    // A negative n would become a huge size_t, so it is clamped and gives an empty table.
    y_data.assign(static_cast<size_t>(std::max(n, 0)), 0.0f);
}

Tfluorescent_material::Tfluorescent_material(QWidget* owner)
    : Tdf_model(owner),
      qe(std::make_unique<Ty_field>(this)),
      emission(std::make_unique<Ty_field>(this)),
      uniform_random([] { return std::uniform_real_distribution<double>(0.0, 1.0)(random_gauss_engine()); })
{
    using namespace fluorescent_material_unit;
    add_window_step([this] {
        Parameters1 = new QMenu(QStringLiteral("Parameters"), MainMenu1);
        Quantumefficiency1 = Parameters1->addAction(QStringLiteral("Quantum efficiency"));
        Spectraldistributionofemittedradiation1 =
            Parameters1->addAction(QStringLiteral("Spectral distribution of emitted radiation"));
        MainMenu1->insertMenu(Help1, Parameters1);
        connect(Quantumefficiency1, &QAction::triggered, this, [this] { Quantumefficiency1Click(); });
        connect(Spectraldistributionofemittedradiation1, &QAction::triggered, this,
                [this] { Spectraldistributionofemittedradiation1Click(); });
    });
    setWindowTitle(QStringLiteral("Fluorescent material"));
    type_spec = type_name(QStringLiteral("Fluorescent material"));
    make_formula_field(*qe, QStringLiteral("0.5"), QStringLiteral("Quantum efficiency"), QStringLiteral("QE"));
    // The curve is 1 at 700 nm and exp(-1), about 0.37, at 600 and 800 nm, so the range ends while
    // the emission is still well above zero.
    make_formula_field(*emission, QStringLiteral("exp(-((x-700)/100)^2)").toUpper(),
                       QStringLiteral("Emitted radiation"), QStringLiteral("Probability"));
    // Both tables hold only zeros until calc_fluor_ladder gives them their working ranges and
    // values.
    fluor_ladder.set_range(0.0f, 180.0f, 10);
    fluor_rescaled_ladder.set_range(0.0f, 1.0f, 100);
    // Named last, when both spectra exist, so that their captions receive the name too.
    change_name(QStringLiteral("Dummy name"));
}

Tfluorescent_material::~Tfluorescent_material() = default;

void Tfluorescent_material::change_name(const QString& new_name)
{
    Tdf_model::change_name(new_name);
    if (qe)
        qe->change_name(name() + QStringLiteral(": Quantum efficient"));
    if (emission)
        emission->change_name(name() + QStringLiteral(": Spectral distribution of emitted radiation"));
}

void Tfluorescent_material::Quantumefficiency1Click()
{
    qe->change_name(name() + QStringLiteral(": Quantum efficiency"));
    qe->show();
}

void Tfluorescent_material::Spectraldistributionofemittedradiation1Click()
{
    emission->change_name(name() + QStringLiteral(": Spectral distribution of emitted radiation"));
    emission->show();
}

void Tfluorescent_material::create_treeview_item(QTreeWidgetItem* this_node)
{
    if (!use_treeview)
        return;
    TDielectric_function::create_treeview_item(this_node);
    if (!my_tree_node) {
        show_message(name() + QStringLiteral(": No tree view item!"));
        return;
    }
    if (suscept_list)
        suscept_list->create_treeview_item(my_tree_node);
    else
        show_message(name() + QStringLiteral(": Susceptibility list missing!"));
    if (qe)
        qe->create_treeview_item(my_tree_node);
    else
        show_message(name() + QStringLiteral(": Quantum efficiency object missing!"));
    if (emission)
        emission->create_treeview_item(my_tree_node);
    else
        show_message(name() + QStringLiteral(": Emission missing!"));
}

void Tfluorescent_material::store_config(QIODevice& stream)
{
    Tdf_model::store_config(stream);
    qe->store_config(stream);
    emission->store_config(stream);
}

void Tfluorescent_material::load_config(QIODevice& stream)
{
    // The sections are read in the order store_config writes them. The ladder tables keep
    // describing the previous emission until calc_fluor_ladder runs again.
    Tdf_model::load_config(stream);
    qe->load_config(stream);
    emission->load_config(stream);
}

// ---- Re-emission ----

void Tfluorescent_material::calc_fluor_ladder()
{
    using namespace fluorescent_material_unit;
    const long double xmin = emission->min;
    const long double xmax = emission->max;
    const int32_t n = std::max(emission->no_points, shortest_ladder);
    const long double step = (xmax - xmin) / (n - 1);
    fluor_ladder.set_range(emission->min, emission->max, n);
    std::vector<float>& ladder = fluor_ladder.y_data;
    // The integration runs along the emission's own axis, but its interpol takes a wavenumber, so
    // each position is converted first.
    const auto emission_at = [this](long double x) {
        return static_cast<long double>(emission->interpol(emission->wavenumber_from_x(static_cast<float>(x))));
    };
    for (int32_t i = 1; i < n; ++i) {
        const long double x_a = xmin + (xmax - xmin) * (i - 1) / (n - 1);
        const long double x_b = xmin + (xmax - xmin) * i / (n - 1);
        const long double h = (x_b - x_a) / steps_per_interval;
        long double sum = 0;
        for (int32_t m = 1; m <= steps_per_interval; ++m)
            sum += emission_at(x_a + (m - 0.5L) * h);
        ladder[size_t(i)] = static_cast<float>(ladder[size_t(i - 1)] + h * sum);
    }
    float& last = ladder[size_t(n - 1)];
    // An emission of zero throughout would lead to a division by zero below. With 1 here, the
    // whole probability falls into the last interval.
    if (last == 0.0f)
        last = 1.0f;
    const float total = last;
    for (int32_t i = 1; i < n; ++i)
        ladder[size_t(i)] /= total;

    fluor_rescaled_ladder.set_range(0.0f, 1.0f, rescaled_points);
    for (int32_t k = 0; k < rescaled_points; ++k) {
        long double p = static_cast<long double>(k) / (rescaled_points - 1) * ladder[size_t(n - 1)];
        // With p = 0 the search would stop at the first interval even if nothing is emitted there;
        // a tiny positive p moves on to where the emission begins.
        if (p == 0)
            p = 1e-10L;
        int32_t j = 1;
        while (j < n && ladder[size_t(j)] < p)
            ++j;
        float& r = fluor_rescaled_ladder.y_data[size_t(k)];
        if (j >= n) {
            show_message(QStringLiteral("Error in rescaled fluor_ladder"));
            r = emission->max;
            continue;
        }
        const int32_t q = j - 1;
        if (q >= n - 1) {
            r = emission->max;
            continue;
        }
        // The position is interpolated linearly between the ladder points around p. With c = 0.2,
        // d = 0.4, a step of 5 and p = 0.25, the slope is 0.04 and x lies 0.05 / 0.04 = 1.25
        // beyond point q.
        const long double c = ladder[size_t(q)];
        const long double d = ladder[size_t(q + 1)];
        const long double slope = (d - c) / step;
        long double x = xmin + q * step;
        if (slope > 0)
            x += (p - c) / slope;
        r = static_cast<float>(x);
    }
}

float Tfluorescent_material::get_wavenumber_reemission(float)
{
    float w = 0.0f;
    for (int32_t draw = 0; draw < fluorescent_material_unit::draws; ++draw) {
        const float x = fluor_rescaled_ladder.interpol(static_cast<float>(uniform_random()));
        w = emission->wavenumber_from_x(x);
        // For wn = 20000 (500 nm) a draw at 700 nm, about 14286, passes and one at 450 nm, about
        // 22222, is drawn again. The emission is tested too because interpolating between two
        // table entries can land in a gap of the spectrum.
        if (w < wn && emission->interpol(w) > 0.0f)
            break;
    }
    return w;
}

Tvector Tfluorescent_material::isotropic_vector()
{
    // A uniform z component with a uniform azimuth covers the sphere evenly; a uniform polar angle
    // would crowd the poles. A random 0.75 gives u = 0.5 and s of about 0.866. The added 1e-10
    // keeps the root's argument positive near the poles.
    const long double u = 2 * (uniform_random() - 0.5L);
    const long double s = std::sqrt(1 - u * u + 1e-10L);
    const long double phi = 2 * std::numbers::pi_v<long double> * uniform_random();
    return {s * std::cos(phi), s * std::sin(phi), u};
}

void Tfluorescent_material::new_direction_and_polarisation(Tvector& velocity, Tvector& pol)
{
    velocity = isotropic_vector();
    // A second vector (nearly) parallel to velocity gives a cross product too short to normalise,
    // so another is drawn. A replaced uniform_random must therefore vary: a constant one repeats
    // the same vector and the loop never ends.
    do {
        const Tvector v = isotropic_vector();
        cross_product(v, velocity, pol);
    } while (!(vector_length(pol) > 1e-10L));
    normalize_vector(pol);
}

void Tfluorescent_material::notify_wavenumber_and_point(float local_wn, int32_t)
{
    wn = local_wn;
    calc_fluor_ladder();
}
