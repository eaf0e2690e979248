// The ellipsometry spectrum as an object: creation, grids, values at a wavenumber, requests, the
// exchange object and the configuration stream.

#include "spectra/ellipsometry.h"

#include "foundation/byte_stream.h"
#include "foundation/number_text.h"
#include "foundation/object_generation.h"
#include "foundation/plot/bare_plot.h"
#include "foundation/plot/page_transform.h"
#include "foundation/text_items.h"
#include "foundation/user_dialogs.h"
#include "objects/exchange/poi_tanpsi_cosdelta_spectra.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

namespace {
namespace ellipsometry_unit {

// Generation from which the configuration stream carries spectrometer_spectrum_index_delta.
// store_config and load_config test the same bound, one for the generation written and one for the
// generation read; if the two differed, everything after that field would be read shifted.
constexpr long double delta_index_from = 2.18L;

// Splits the text at its first line feed; a text without one stays whole and second stays.
void split_at_line_feed(QString& first, QString& second)
{
    // Only the first line feed separates: "a\nb\nc" gives "a" and "b\nc".
    const qsizetype at = first.indexOf(QChar(u'\n'));
    if (at < 0)
        return;
    // The tail has to be copied before truncate cuts it off.
    second = first.mid(at + 1);
    first.truncate(at);
}

}  // namespace ellipsometry_unit
}  // namespace

TEllipsometry::TEllipsometry(QWidget* owner) : TSpectrum_simulation(owner)
{
    setWindowTitle(QStringLiteral("Ellipsometry spectrum"));
    plotpara.title.clear();
    set_axis_scale(plotpara.x_axis, {500.0f, 5000.0f, 1000.0f, 0});
    set_axis_scale(plotpara.y_axis, {-1.5f, 1.5f, 0.2f, 1});
    // The backup is taken once title and axes are set, because restoring the graphics goes back to
    // it.
    plotpara_bu.copy_from_object(plotpara);
    // The second plot starts with the axes just given to the first and then gets its own frame and
    // line mode; its backup follows only after these changes.
    plotpara_delta.copy_from_object(plotpara);
    plotpara_delta.frame_mode = 0;
    plotpara_delta.line_mode = 3;
    plotpara_delta_bu.copy_from_object(plotpara_delta);
    type_spec = type_name(QStringLiteral("Ellipsometry spectrum"));
    y_data.assign(size_t(std::max(no_points, 0)), 0.0f);
    delta_sim.assign(size_t(std::max(no_points, 0)), 0.1f);
    // The measured range starts as the simulation range, and the measured arrays get one value for
    // each of the no_exp_points points.
    exp_min = min;
    exp_max = max;
    psi_exp.assign(size_t(no_exp_points), 0.2f);
    delta_exp.assign(size_t(no_exp_points), 0.3f);
    experiment->change_no_points(2);
    reference_field->change_no_points(2);
    polarization_field->change_no_points(2);
    ty = std::make_unique<Tgeneric_y_field>();
    ty->change_name(name() + QStringLiteral(" - single quantity"));
    // The controls are built in a window step, not directly here. The qualified call runs this
    // class's show_settings even when a descendant overrides it.
    add_window_step([this] {
        build_ellipsometry_controls();
        TEllipsometry::show_settings();
    });
}

TEllipsometry::~TEllipsometry() = default;

// ---- Grids ----

void TEllipsometry::change_no_points(int32_t new_points)
{
    // The base class goes first because both arrays take their length from no_points as it leaves
    // it, not from the argument. Values at the kept indices survive, and added points are 0.
    TSpectrum_simulation::change_no_points(new_points);
    y_data.resize(size_t(std::max(no_points, 0)), 0.0f);
    delta_sim.resize(size_t(std::max(no_points, 0)), 0.0f);
}

void TEllipsometry::change_no_exp_points(int32_t new_points)
{
    // An equal count is not enough to return early; psi_exp must also already have that length.
    if (new_points == no_exp_points && psi_exp.size() == size_t(std::max(new_points, 0)))
        return;
    // A negative request becomes an empty measured grid.
    no_exp_points = std::max(new_points, 0);
    psi_exp.resize(size_t(no_exp_points), 0.0f);
    delta_exp.resize(size_t(no_exp_points), 0.0f);
}

void TEllipsometry::delete_measurement()
{
    exp_min = min;
    exp_max = max;
    change_no_exp_points(2);
    // Resizing keeps the first two old values, and does nothing when there are already two points,
    // so the zeros must be written explicitly.
    std::fill(psi_exp.begin(), psi_exp.end(), 0.0f);
    std::fill(delta_exp.begin(), delta_exp.end(), 0.0f);
}

// ---- Values at a wavenumber ----

float TEllipsometry::value1_interpol(float wavenumber)
{
    // The grid is equidistant in the spectrum's own unit, so the wavenumber is converted to that
    // unit before interpolating.
    return interpolate_on_grid(y_data, grid(), x_from_wavenumber(wavenumber));
}

float TEllipsometry::value2_interpol(float wavenumber)
{
    return interpolate_on_grid(delta_sim, grid(), x_from_wavenumber(wavenumber));
}

float TEllipsometry::exp_interpol(const std::vector<float>& values, float wavenumber) const
{
    // Both measured quantities share this grid. Its limits are read in the spectrum's current
    // unit, the same one x_from_wavenumber converts to.
    return interpolate_on_grid(values, equidistant_grid{exp_min, exp_max, no_exp_points},
                               x_from_wavenumber(wavenumber));
}

float TEllipsometry::psi_exp_interpol(float wavenumber)
{
    return exp_interpol(psi_exp, wavenumber);
}

float TEllipsometry::delta_exp_interpol(float wavenumber)
{
    return exp_interpol(delta_exp, wavenumber);
}

// ---- Requests and formulas ----

bool TEllipsometry::evaluate_request(const QString& argument, float& number)
{
    // Case is ignored. In "psi at 500 nm" the third item is the number and the fourth the unit.
    const QString lower = argument.toLower();
    const bool psi = lower.left(6) == QStringLiteral("psi at");
    if (!psi && lower.left(8) != QStringLiteral("delta at"))
        return false;
    float wavenumber = 0.0f;
    // An unreadable position gives a message and false, whereas a request of another kind returns
    // false silently; number is left untouched in both cases.
    if (!wavenumber_from_strings(item_from_string(argument, 3), item_from_string(argument, 4), wavenumber)) {
        show_message(QStringLiteral("Error in function evaluation! Argument:") + argument);
        return false;
    }
    number = psi ? value1_interpol(wavenumber) : value2_interpol(wavenumber);
    return true;
}

QString TEllipsometry::spectrum_name_for_equations(int32_t k)
{
    // The order must match the cases of spectrum_value_for_equations: index 2, for example, is the
    // simulated Delta in both.
    static const std::array<const char*, 4> endings{"(psi, simulated)", "(psi, measured)", "(delta, simulated)",
                                                    "(delta, measured)"};
    if (k < 0 || k >= int32_t(endings.size()))
        return QString();
    return (name() + QString::fromLatin1(endings[size_t(k)])).toUpper();
}

float TEllipsometry::spectrum_value_for_equations(int32_t k, float wavenumber)
{
    switch (k) {
    case 0:
        return value1_interpol(wavenumber);
    case 1:
        return psi_exp_interpol(wavenumber);
    case 2:
        return value2_interpol(wavenumber);
    case 3:
        return delta_exp_interpol(wavenumber);
    default:
        return 0.0f;
    }
}

bool TEllipsometry::fill_field(const QString& field_name, int32_t np, float minimum, float maximum,
                               spec_unit_type the_unit, std::vector<float>& values)
{
    // False means the name belongs to another object. Once the caption matches, the result is true
    // even if the quantity is unknown or np is below 1, and values then stays as it was.
    if (object_from_function_string(field_name).toUpper() != name().trimmed().toUpper())
        return false;
    const QString what = argument_from_function_string(field_name).toLower();
    float (TEllipsometry::*value)(float) = nullptr;
    if (what == QStringLiteral("psi, simulated"))
        value = &TEllipsometry::value1_interpol;
    else if (what == QStringLiteral("delta, simulated"))
        value = &TEllipsometry::value2_interpol;
    else if (what == QStringLiteral("psi, measured"))
        value = &TEllipsometry::psi_exp_interpol;
    else if (what == QStringLiteral("delta, measured"))
        value = &TEllipsometry::delta_exp_interpol;
    if (!value || np < 1)
        return true;
    values.resize(size_t(np));
    for (int32_t i = 0; i < np; ++i) {
        // Both ends are included: 5 points from 400 to 800 give 400, 500, 600, 700, 800. A single
        // point sits at minimum, which avoids dividing by zero.
        const float x = np < 2 ? minimum
                               : static_cast<float>(minimum + static_cast<long double>(i) / (np - 1) *
                                                                  (static_cast<long double>(maximum) - minimum));
        // The position is in the caller's unit; going through the wavenumber lets that differ from
        // the spectrum's own unit.
        values[size_t(i)] = (this->*value)(wavenumber_from_spectral_position(the_unit, x));
    }
    return true;
}

std::unique_ptr<poi_tanpsi_cosdelta_spectra> TEllipsometry::generate_poi_object()
{
    if (spectrum_type != tan_psi_cos_delta && spectrum_type != psi_delta) {
        show_message(
            QStringLiteral("Error: The current settings do not allow to store tan(Psi) and cos(Delta) in a POI object!"));
        return nullptr;
    }
    constexpr float degree = std::numbers::pi_v<float> / 180.0f;
    auto made = std::make_unique<poi_tanpsi_cosdelta_spectra>();
    made->set_spectral_range(min, max, no_points, uint8_t(spectral_unit));
    made->angle_of_incidence = incidence_angle;
    for (int32_t i = 0; i < made->no_points; ++i) {
        const float x = made->no_points < 2 ? min : min + (max - min) / float(no_points - 1) * float(i);
        const float wavenumber = wavenumber_from_spectral_position(spectral_unit, x);
        // The measured values are interpolated at each position, since their grid may differ from
        // the simulation grid.
        float p = psi_exp_interpol(wavenumber);
        float d = delta_exp_interpol(wavenumber);
        // Psi and Delta are held in degrees for this type: 45 and 180 become 1 and -1. The other
        // accepted type already holds tan Psi and cos Delta.
        if (spectrum_type == psi_delta) {
            p = std::tan(p * degree);
            d = std::cos(d * degree);
        }
        made->tanpsi[size_t(i)] = p;
        made->cosdelta[size_t(i)] = d;
    }
    return made;
}

// ---- Drawing ----

// ---- Stream ----

void TEllipsometry::store_config(QIODevice& stream)
{
    const QString own_formula = combining_formula;
    const QString own_weight = weight_formula;
    // The base class writes one text per formula, so the second is appended after a line feed for
    // the duration of the write; load_config splits them again.
    combining_formula = own_formula + QChar(u'\n') + formula2;
    weight_formula = own_weight + QChar(u'\n') + weight_formula2;
    const auto restore = [&] {
        combining_formula = own_formula;
        weight_formula = own_weight;
    };
    try {
        TSpectrum_simulation::store_config(stream);
        plotpara_delta.store_config(stream);
        for (size_t i = 0; i < size_t(std::max(no_points, 0)); ++i) {
            // An array shorter than no_points is padded with 0, so the number of pairs always fits
            // the count the reader relies on.
            write_single(stream, i < y_data.size() ? y_data[i] : 0.0f);
            write_single(stream, i < delta_sim.size() ? delta_sim[i] : 0.0f);
        }
        write_single(stream, exp_min);
        write_single(stream, exp_max);
        write_int32(stream, no_exp_points);
        for (size_t j = 0; j < size_t(std::max(no_exp_points, 0)); ++j) {
            write_single(stream, j < psi_exp.size() ? psi_exp[j] : 0.0f);
            write_single(stream, j < delta_exp.size() ? delta_exp[j] : 0.0f);
        }
        write_bool(stream, lock_graphics);
        if (generation_at_least(program_object_version, ellipsometry_unit::delta_index_from))
            write_int32(stream, spectrometer_spectrum_index_delta);
        // Closing byte, which load_config reads and discards.
        write_uint8(stream, 1);
    } catch (...) {
        // A failed write must not leave the joined texts in the object.
        restore();
        throw;
    }
    restore();
}

void TEllipsometry::load_config(QIODevice& stream)
{
    TSpectrum_simulation::load_config(stream);
    plotpara_delta.load_config(stream);
    plotpara_delta_bu.copy_from_object(plotpara_delta);
    const size_t n = size_t(std::max(no_points, 0));
    // Each point takes two 4-byte singles, so 100 points need 800 bytes. Checking first keeps a
    // damaged count from causing a huge allocation.
    if (bytes_left(stream) < qint64(n) * 8)
        throw stream_read_error();
    // Arrays, measured grid and lock flag are read into locals and assigned only after the last
    // read, so a stream that ends early leaves the old ones in place.
    std::vector<float> first(n), second(n);
    for (size_t i = 0; i < n; ++i) {
        first[i] = read_single(stream);
        second[i] = read_single(stream);
    }
    const float measured_min = read_single(stream);
    const float measured_max = read_single(stream);
    const int32_t measured_points = read_int32(stream);
    if (measured_points < 0 || bytes_left(stream) < qint64(measured_points) * 8)
        throw stream_read_error();
    const auto measured_count = static_cast<size_t>(measured_points);
    std::vector<float> psi(measured_count), delta(measured_count);
    for (size_t j = 0; j < psi.size(); ++j) {
        psi[j] = read_single(stream);
        delta[j] = read_single(stream);
    }
    const bool lock = read_bool(stream);
    // Older streams lack this index, and it becomes 0.
    const int32_t delta_index =
        generation_at_least(file_object_version, ellipsometry_unit::delta_index_from) ? read_int32(stream) : 0;
    read_uint8(stream);

    y_data = std::move(first);
    delta_sim = std::move(second);
    exp_min = measured_min;
    exp_max = measured_max;
    no_exp_points = measured_points;
    psi_exp = std::move(psi);
    delta_exp = std::move(delta);
    lock_graphics = lock;
    spectrometer_spectrum_index_delta = delta_index;
    // Undoes the joining of store_config. A text without a line feed leaves the second formula as
    // it was.
    ellipsometry_unit::split_at_line_feed(combining_formula, formula2);
    ellipsometry_unit::split_at_line_feed(weight_formula, weight_formula2);
    // The base class read the joined text, so the formula is set again from the first part alone.
    set_formula(combining_formula);
}
