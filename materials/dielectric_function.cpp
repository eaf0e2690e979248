/*
 * Keeps a material's complex dielectric function eps on a spectral grid and derives from it n and
 * k, the absorption coefficient, the energy loss, drawings, answers to requests and files. One
 * template body serves an older and a newer complex field as base, with if constexpr where the two
 * differ. The source is eps in real_data and imag_data; ri_n, ri_k, alpha and loss are derived for
 * display, so drawing and scaling call update_extra_fields before they take displayed_curves.
 * Requests and named fields bypass these arrays and interpolate eps at the wavenumber asked.
 * Loading keeps the present state in memory, reads one of two file layouts and puts the state back
 * when that fails.
 */
#include "materials/dielectric_function.h"

#include "foundation/ansi_charset.h"
#include "foundation/byte_stream.h"
#include "foundation/default_values.h"
#include "foundation/folders.h"
#include "foundation/object_generation.h"
#include "foundation/plot/bare_plot.h"
#include "foundation/plot/page_transform.h"
#include "foundation/spectral_unit.h"
#include "foundation/sprachen.h"
#include "foundation/stream_string.h"
#include "foundation/text_items.h"
#include "foundation/user_dialogs.h"
#include "materials/material_exchange.h"
#include "objects/exchange/poi_nk_data.h"
#include "objects/fields/complex_field_view.h"
#include "objects/object_file.h"

#include <QAction>
#include <QBuffer>
#include <QFile>

#include <algorithm>
#include <cstdlib>
#include <span>

namespace {
namespace dielectric_function_unit {

// Factor in alpha = 4 pi * wavenumber * k; a wavenumber of 20000 1/cm with k = 0.1 gives about
// 25133 1/cm.
constexpr long double four_pi = 12.566370614359172954L;
// In 1/cm; wavenumber_alpha1e4 looks for the place where the absorption coefficient crosses this
// value.
constexpr float absorption_threshold = 1e4f;

// Generations from which the blocks of the material section are stored.
constexpr long double display_from = 2.1L;
// store_config and load_config test the same limits in the same order. A limit changed for one of
// them alone would shift every value read after that block.
constexpr long double first_properties_from = 2.11L;
constexpr long double second_properties_from = 2.12L;
constexpr long double database_texts_from = 4.12L;

// The number of bytes read from the start of a file to find a legacy kind name.
constexpr int legacy_type_bytes = 31;
const char* const legacy_kinds[] = {"Model dielectric function", "Imported dielectric function",
                                    "KKR dielectric function", "fixed"};

const QString younger_file_warning = QStringLiteral("Warning: Object version in file younger than program version!");
const QString request_error = QStringLiteral("Error in function evaluation! Argument:");

// Whether the text begins with the word, in any letter case.
bool begins_with(const QString& text, const QString& word)
{
    // A text shorter than the word is compared whole and so does not match.
    return text.left(word.size()).compare(word, Qt::CaseInsensitive) == 0;
}

// The first bytes of a file name a kind of the legacy layout (a zero-terminated text).
bool names_legacy_kind(const QByteArray& head)
{
    // Without a zero byte the whole head counts as the name, which happens when the text fills all
    // the bytes read.
    const qsizetype end = head.indexOf('\0');
    const QString kind = from_ansi(end < 0 ? head : head.left(end));
    // The full name has to match, letter case included; a mere beginning does not count.
    return std::any_of(std::begin(legacy_kinds), std::end(legacy_kinds),
                       [&](const char* legacy) { return kind == QLatin1String(legacy); });
}

// The quantities of the requests and the named fields.
enum class quantity { real_part, imaginary_part, n, k, alpha, energy_loss, none };

// Only the beginning decides; evaluate_request takes the position and its unit from items 3 and 4
// of the same text.
quantity requested_quantity(const QString& request)
{
    if (begins_with(request, QStringLiteral("n at")))
        return quantity::n;
    if (begins_with(request, QStringLiteral("k at")))
        return quantity::k;
    if (begins_with(request, QStringLiteral("alpha at")))
        return quantity::alpha;
    return quantity::none;
}

// Here the whole argument has to match, in any letter case, since a test of the beginning would
// let "n" catch unrelated names.
quantity field_quantity(const QString& argument)
{
    const QString lower = argument.toLower();
    // The names have to stay in lower case because they are compared with the lowered argument.
    const std::pair<const char*, quantity> names[] = {
        {"real part df", quantity::real_part}, {"imaginary part df", quantity::imaginary_part},
        {"n", quantity::n},                    {"k", quantity::k},
        {"alpha", quantity::alpha},            {"energy loss", quantity::energy_loss},
    };
    for (const auto& [name, q] : names)
        if (lower == QLatin1String(name))
            return q;
    return quantity::none;
}

void set_axis_title(axis_object& axis, const QString& title)
{
    axis.name = title;
    axis.text = title;
}


// auto_scale_graphics lengthens shorter axes to this value.
constexpr float shortest_axis = 5.0f;

}  // namespace dielectric_function_unit
}  // namespace

// ---- Creation ----

template <class ComplexField>
void dielectric_function_impl<ComplexField>::initialize()
{
    using dielectric_function_unit::set_axis_title;
    // The choice between the twins falls at compile time, so each branch may use members that only
    // its own base has.
    constexpr bool old_model = ComplexField::old_model;
    this->type_spec = type_name(QStringLiteral("Imported dielectric function"));
    this->spectral_unit = spec_unit_type::nanometer;
    xy_plotparameter_object& real = this->plotpara_real;
    xy_plotparameter_object& imag = this->plotpara_imag;
    set_axis_title(real.x_axis, axisstring_from_unit(this->spectral_unit));
    real.x_axis.unit_str = unitstring_from_unit(this->spectral_unit);
    real.x_axis.offset = 50;
    real.x_axis.letter_height = 7;
    set_axis_title(real.y_axis, QStringLiteral("Dielectric function"));
    real.y_axis.offset = 30;
    real.y_axis.letter_height = 7;
    real.title.clear();
    imag.pen_data = 2;
    real.x_axis.data_min = 200;
    real.x_axis.data_max = 2500;
    real.x_axis.tick_length = 500;
    real.x_axis.decimals = 0;
    real.y_axis.data_min = 0;
    real.y_axis.decimals = 1;
    real.y_axis.tick_length = 0.5f;
    if constexpr (old_model) {
        // The older complex field starts on a grid of its own; the material's lies under its axis.
        this->min = real.x_axis.data_min;
        this->max = real.x_axis.data_max;
        real.y_axis.data_max = 3;
        real.pen_data = 4;
        imag.line_mode = 3;
        display_quantity = display_dielectric_function;
    } else {
        // The newer twin starts on n and k, which need the taller range.
        real.y_axis.data_max = 5;
        real.pen_data = 1;
        imag.line_mode = 1;
        display_quantity = display_refractive_index;
    }
    // Copied after the last setting of the real part, so that the display parameters start out
    // equal to it.
    display_plotpara.copy_from_object(real);
    // The derived arrays need the size of the grid, because update_extra_fields fills no more
    // points than they hold.
    resize_derived_arrays();
}

template <class ComplexField>
void dielectric_function_impl<ComplexField>::resize_derived_arrays()
{
    // A negative number of points counts as none; cast directly to size_t it would become a huge
    // size.
    const auto size = static_cast<size_t>(std::max(this->no_points, 0));
    for (std::vector<float>* derived : {&ri_n, &ri_k, &alpha, &loss})
        derived->resize(size);
}

// ---- Optical constants ----

template <class ComplexField>
void dielectric_function_impl<ComplexField>::get_n_kappa(float wavenumber, float& n, float& k) const
{
    // n + i k is the complex square root of the interpolated eps: eps = 3 + 4i gives n = 2 and k =
    // 1, since (2 + i)^2 = 3 + 4i.
    float eps_real = 0;
    float eps_imag = 0;
    this->interpol(wavenumber, eps_real, eps_imag);
    c_sqrt(eps_real, eps_imag, n, k);
}

// Takes k from get_n_kappa at this wavenumber. The long double factor keeps the product in long
// double until the final rounding to float.
template <class ComplexField>
float dielectric_function_impl<ComplexField>::intensity_absorption(float wavenumber) const
{
    float n = 0;
    float k = 0;
    get_n_kappa(wavenumber, n, k);
    return static_cast<float>(dielectric_function_unit::four_pi * wavenumber * k);
}

// The loss is the imaginary part of -1/eps. For eps = 3 + 4i, -1/eps is -0.12 + 0.16i, so the
// result is 0.16.
template <class ComplexField>
float dielectric_function_impl<ComplexField>::energy_loss(float wavenumber) const
{
    float eps_real = 0;
    float eps_imag = 0;
    this->interpol(wavenumber, eps_real, eps_imag);
    // eps = 0 has no reciprocal; the loss is then reported as 0 and the division is left out.
    if (eps_real == 0 && eps_imag == 0)
        return 0;
    float re = 0;
    float im = 0;
    c_div(-1, 0, eps_real, eps_imag, re, im);
    return im;
}

// Fills only the arrays of the quantity on display; the others keep older values and must not be
// read as current. For eps itself nothing is computed, as displayed_curves hands out the data
// arrays directly.
template <class ComplexField>
void dielectric_function_impl<ComplexField>::update_extra_fields()
{
    // The smaller count keeps the writes inside the arrays if the grid and the arrays differ in
    // size. ri_n can stand for all four because they are resized together.
    const int32_t n = std::min(this->no_points, static_cast<int32_t>(ri_n.size()));
    for (int32_t i = 0; i < n; ++i) {
        const auto p = static_cast<size_t>(i);
        if (display_quantity == display_refractive_index)
            get_n_kappa(this->wavenumber_from_point(i), ri_n[p], ri_k[p]);
        else if (display_quantity == display_absorption_coefficient)
            alpha[p] = intensity_absorption(this->wavenumber_from_point(i));
        else if (display_quantity == display_energy_loss)
            loss[p] = energy_loss(this->wavenumber_from_point(i));
    }
}

template <class ComplexField>
float dielectric_function_impl<ComplexField>::resistivity()
{
    // Zero, negative and tiny conductivities give the upper limit 1e20, which is also 1 / 1e-20,
    // so the result does not jump at the limit. A conductivity of 0.01 gives 100.
    if (electrical_conductivity <= 1e-20f)
        return 1e20f;
    return 1 / electrical_conductivity;
}

// ---- Requests and named fields ----

template <class ComplexField>
bool dielectric_function_impl<ComplexField>::evaluate_request(const QString& argument, float& number)
{
    using namespace dielectric_function_unit;
    const quantity asked = requested_quantity(argument);
    // False means that the request is not one of these, which leaves a derived class free to try
    // its own.
    if (asked == quantity::none)
        return false;
    float wavenumber = 0;
    // A position that cannot be turned into a wavenumber still counts as handled: the message
    // appears, the result is true and number keeps its former value.
    if (!wavenumber_from_strings(item_from_string(argument, 3), item_from_string(argument, 4), wavenumber)) {
        show_message(request_error + argument);
        return true;
    }
    if (asked == quantity::alpha) {
        number = intensity_absorption(wavenumber);
        return true;
    }
    float n = 0;
    float k = 0;
    get_n_kappa(wavenumber, n, k);
    number = asked == quantity::n ? n : k;
    return true;
}

template <class ComplexField>
bool dielectric_function_impl<ComplexField>::fill_field(const QString& field_name, int32_t np, float x1, float x2,
                                                         spec_unit_type unit, std::vector<float>& values)
{
    using namespace dielectric_function_unit;
    // False tells the caller that the field belongs to another object. Letter case is ignored, as
    // are blanks around this material's name.
    if (object_from_function_string(field_name).toUpper() != this->name().trimmed().toUpper())
        return false;
    const quantity asked = field_quantity(argument_from_function_string(field_name));
    // An unknown quantity goes on to the complex field in the older twin. The newer one accepts it
    // and leaves values as they were.
    if (asked == quantity::none) {
        if constexpr (ComplexField::old_model)
            return ComplexField::fill_field(field_name, np, x1, x2, unit, values);
        return true;
    }
    // Sized before the loop, which writes by index; a negative np gives an empty field.
    values.assign(static_cast<size_t>(std::max(np, 0)), 0.0f);
    for (int32_t j = 0; j < np; ++j) {
        // Both ends belong to the field: 400 to 800 with 5 points gives 400, 500, 600, 700 and
        // 800. A single point lies at x1, which also avoids dividing by np - 1 = 0.
        const long double x =
            np > 1 ? x1 + j * (static_cast<long double>(x2) - x1) / (np - 1) : static_cast<long double>(x1);
        // The points are evenly spaced in the caller's unit, so each one is converted by itself;
        // in wavenumbers the spacing may be uneven.
        const float wavenumber = wavenumber_from_spectral_position(unit, static_cast<float>(x));
        float first = 0;
        float second = 0;
        float& value = values[static_cast<size_t>(j)];
        switch (asked) {
        case quantity::real_part:
        case quantity::imaginary_part:
            this->interpol(wavenumber, first, second);
            value = asked == quantity::real_part ? first : second;
            break;
        case quantity::n:
        case quantity::k:
            get_n_kappa(wavenumber, first, second);
            value = asked == quantity::n ? first : second;
            break;
        case quantity::alpha:
            value = intensity_absorption(wavenumber);
            break;
        // Only the energy loss arrives here, since none has already returned above.
        default:
            value = energy_loss(wavenumber);
            break;
        }
    }
    return true;
}

// ---- Grid and drawing ----

template <class ComplexField>
void dielectric_function_impl<ComplexField>::change_no_points(int32_t new_points)
{
    // The base comes first because resize_derived_arrays reads the number of points that it sets.
    ComplexField::change_no_points(new_points);
    resize_derived_arrays();
}

// The spans look into the member arrays without copying, so they hold only until an array is
// resized. An empty second span marks a quantity with a single curve, and two empty spans a
// quantity that shows nothing; do_plot and auto_scale_graphics rely on this.
template <class ComplexField>
std::pair<std::span<const float>, std::span<const float>> dielectric_function_impl<ComplexField>::displayed_curves() const
{
    switch (display_quantity) {
    case display_dielectric_function:
        return {this->real_data, this->imag_data};
    case display_refractive_index:
        return {ri_n, ri_k};
    case display_absorption_coefficient:
        return {alpha, {}};
    case display_energy_loss:
        return {loss, {}};
    default:
        return {};
    }
}

template <class ComplexField>
void dielectric_function_impl<ComplexField>::do_plot(drawing_target& canvas)
{
    using dielectric_function_unit::set_axis_title;
    // Has to precede displayed_curves, which would otherwise hand out values from an earlier eps
    // or an earlier display quantity.
    update_extra_fields();
    xy_plotparameter_object& real = this->plotpara_real;
    xy_plotparameter_object& imag = this->plotpara_imag;
    // The default pens and line modes are written into the plot parameters themselves, so the
    // material's own settings are replaced and not just bypassed for this drawing.
    if (always_use_default_pens) {
        real.pen_data = static_cast<int16_t>(default_pen_optical_constants_real_part);
        imag.pen_data = static_cast<int16_t>(default_pen_optical_constants_imaginary_part);
        real.line_mode = static_cast<int16_t>(default_line_mode_optical_constants_real_part);
        imag.line_mode = static_cast<int16_t>(default_line_mode_optical_constants_imaginary_part);
    }
    switch (display_quantity) {
    case display_dielectric_function:
        set_axis_title(real.y_axis, QStringLiteral("Dielectric function"));
        set_axis_title(imag.y_axis, QStringLiteral("Dielectric function"));
        break;
    case display_refractive_index:
        // With an axis of its own on the right, k gets a separate title; on a common axis both
        // curves share one.
        if (imag.frame_mode == imaginary_on_right_axis) {
            set_axis_title(real.y_axis, QStringLiteral("n"));
            set_axis_title(imag.y_axis, QStringLiteral("k"));
        } else {
            set_axis_title(real.y_axis, QStringLiteral("Refractive index (n + i k)"));
            set_axis_title(imag.y_axis, QStringLiteral("Refractive index (n + i k)"));
        }
        break;
    case display_absorption_coefficient:
        set_axis_title(real.y_axis, QStringLiteral("Absorption coefficient [1/cm]"));
        break;
    case display_energy_loss:
        set_axis_title(real.y_axis, QStringLiteral("Energy loss function"));
        break;
    // An unknown display quantity ends the drawing here, before anything is plotted.
    default:
        return;
    }
    const auto [real_curve, imag_curve] = displayed_curves();
    // No curve runs hidden along the frame's top or bottom edge (k = 0 on an axis from 0).
    keep_curves_off_the_frame_edges({real, imag},
                                    {{this->min, this->max, std::max(0, this->no_points)}, real_curve, imag_curve});
    // Follows the choice of titles, because the translation works on the texts just set.
    if (use_translations && translations) {
        real.translate(*translations);
        imag.translate(*translations);
        // The older model shows the titles as they are.
        if constexpr (ComplexField::old_model) {
            real.y_axis.translated_text = real.y_axis.text;
            imag.y_axis.translated_text = imag.y_axis.text;
        }
    }
    // bare_plot is given no canvas, so this scope has to last until both curves are drawn.
    const current_dc_scope target(canvas);
    bare_plot({}, real_curve, true, this->min, this->max, this->no_points, real);
    // Absorption and energy loss have one curve and are finished here; the parameters of the
    // imaginary part are not needed for them.
    if (imag_curve.empty())
        return;
    take_over_for_drawing({real, imag});
    bare_plot({}, imag_curve, true, this->min, this->max, this->no_points, imag);
}

template <class ComplexField>
void dielectric_function_impl<ComplexField>::auto_scale_graphics(bool scale_x_axis, bool scale_y_axis)
{
    using dielectric_function_unit::shortest_axis;
    update_extra_fields();
    xy_plotparameter_object& real = this->plotpara_real;
    xy_plotparameter_object& imag = this->plotpara_imag;
    auto [real_curve, imag_curve] = displayed_curves();
    // A display quantity that shows nothing scales to eps; one curve scales both axes.
    if (real_curve.empty()) {
        real_curve = this->real_data;
        imag_curve = this->imag_data;
    }
    if (imag_curve.empty())
        imag_curve = real_curve;
    // An axis length of 2 becomes 5, while 12 stays 12.
    real.x_axis.len = std::max(real.x_axis.len, shortest_axis);
    real.y_axis.len = std::max(real.y_axis.len, shortest_axis);
    const bool right_axis = imag.frame_mode == imaginary_on_right_axis;
    // With two separate axes each curve takes the pen of its own frame, which shows the axis it
    // belongs to.
    if (right_axis) {
        real.pen_data = real.pen_frame;
        imag.pen_data = imag.pen_frame;
    }
    // With a right axis of its own the imaginary part keeps its range while it shows nothing.
    const bool keep_imaginary_range = right_axis && (display_quantity == display_absorption_coefficient ||
                                                     display_quantity == display_energy_loss);
    // A copy by value, taken before the scaling that changes the original, and put back afterwards
    // if the range is to be kept.
    const axis_object imaginary_y_axis = imag.y_axis;
    // The smallest of the three counts, and never below 0, so that the scaling does not read past
    // the end of a curve.
    const int32_t n = std::max(0, std::min({this->no_points, static_cast<int32_t>(real_curve.size()),
                                            static_cast<int32_t>(imag_curve.size())}));
    auto_scale_complex_graphs({real, imag}, {{this->min, this->max, n}, real_curve, imag_curve}, scale_x_axis,
                              scale_y_axis);
    if (keep_imaginary_range)
        imag.y_axis = imaginary_y_axis;
    this->redraw();
}

template <class ComplexField>
void dielectric_function_impl<ComplexField>::import_command()
{
    material_import_dialog(*this);
}

template <class ComplexField>
void dielectric_function_impl<ComplexField>::update_display_quantity_checks()
{
    // A window built later shows the quantity then.
    if constexpr (ComplexField::old_model)
        if (!this->window_built())
            return;
    // Gives null if there is no window or if the window has no menu of display quantities; there
    // is nothing to check then.
    auto* menu = dynamic_cast<display_quantity_menu*>(this->object_window());
    if (!menu || display_quantity < display_dielectric_function || display_quantity > display_energy_loss)
        return;
    // The place of an item in the array is compared with the display quantity, so the items have
    // to stand in the order of the quantity constants. The three that do not match are unchecked
    // in the same pass.
    const std::array<QAction*, 4> items = menu->display_quantity_items();
    for (size_t i = 0; i < items.size(); ++i)
        if (items[i])
            items[i]->setChecked(static_cast<int32_t>(i) == display_quantity);
}

// ---- Stream ----

template <class ComplexField>
void dielectric_function_impl<ComplexField>::store_config(QIODevice& stream)
{
    using namespace dielectric_function_unit;
    // The complex field's section comes first, then the blocks in order of their generation.
    // Storing for an older generation leaves out the later blocks, so a program of that generation
    // finds only what it knows.
    ComplexField::store_config(stream);
    if (generation_at_least(program_object_version, display_from)) {
        write_int32(stream, display_quantity);
        display_plotpara.store_config(stream);
    }
    // These values carry no names in the stream; load_config has to read them in this very order.
    if (generation_at_least(program_object_version, first_properties_from))
        for (const float value : {thermal_conductivity, electrical_conductivity, etch_rate, deposition_rate})
            write_single(stream, value);
    if (generation_at_least(program_object_version, second_properties_from))
        for (const float value : {specific_heat, density, dynamic_viscosity})
            write_single(stream, value);
    if (generation_at_least(program_object_version, database_texts_from)) {
        save_string_to_stream(database_comment, stream);
        save_string_to_stream(database_tag, stream);
    }
}

// file_object_version must already hold the generation of the stream, since it decides which
// blocks are read. A stream of generation 3.0 has the display block and both groups of properties
// but no database texts; members of an absent block keep their present values.
template <class ComplexField>
void dielectric_function_impl<ComplexField>::load_config(QIODevice& stream)
{
    using namespace dielectric_function_unit;
    ComplexField::load_config(stream);
    if (generation_at_least(file_object_version, display_from)) {
        display_quantity = read_int32(stream);
        display_plotpara.load_config(stream);
    }
    if (generation_at_least(file_object_version, first_properties_from))
        for (float* value : {&thermal_conductivity, &electrical_conductivity, &etch_rate, &deposition_rate})
            *value = read_single(stream);
    if (generation_at_least(file_object_version, second_properties_from))
        for (float* value : {&specific_heat, &density, &dynamic_viscosity})
            *value = read_single(stream);
    if (generation_at_least(file_object_version, database_texts_from)) {
        load_string_from_stream(database_comment, stream);
        load_string_from_stream(database_tag, stream);
    }
    // The menu follows at the end, when the display quantity has been read.
    update_display_quantity_checks();
}

// ---- Files ----

template <class ComplexField>
bool dielectric_function_impl<ComplexField>::load_configuration()
{
    QString path;
    if constexpr (ComplexField::old_model)
        path = this->OpenDialog1.file_name;
    else
        path = this->configuration_filename;

    // The material as it is, to be brought back when the file cannot be read.
    QBuffer former;
    former.open(QIODevice::ReadWrite);
    {
        // The copy is written at the current generation whatever generation is set for storing; at
        // an older one some blocks would be missing and could not be restored. store_config is
        // virtual, so a derived model's terms are part of the copy.
        const program_generation_scope complete(current_program_object_version);
        this->store_config(former);
    }
    if (read_material_file(local_path(path)))
        return true;
    // load_config chooses its blocks by file_object_version, so it has to match the copy during
    // the restoring. Afterwards the generation read from the file is put back for later use.
    const float generation_read = file_object_version;
    file_object_version = current_program_object_version;
    // Writing left the buffer at its end; reading has to start at the beginning.
    former.seek(0);
    this->load_config(former);
    file_object_version = generation_read;
    return false;
}

// Reads either layout and reports failure by false, possibly after part of the material has been
// overwritten; load_configuration relies on that answer to restore it. A file that cannot be
// opened gives false without a message.
template <class ComplexField>
bool dielectric_function_impl<ComplexField>::read_material_file(const QString& path)
{
    using namespace dielectric_function_unit;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    // A legacy file starts with its kind name, the other layout with a generation number, so the
    // first bytes tell them apart.
    const bool legacy = names_legacy_kind(file.read(legacy_type_bytes));
    remember_file_layout(legacy ? 2 : 1);
    try {
        // The test above has used up the first bytes, and both layouts are read from the start of
        // the file.
        if (!file.seek(0))
            return false;
        // The legacy layout has no generation number at its start, so file_object_version is not
        // read here.
        if (legacy) {
            read_legacy_layout(file);
            return true;
        }
        file_object_version = read_single(file);
        // The warning appears for every younger file, but only a class whose reads_younger_files
        // agrees goes on reading. For the others the false result makes load_configuration restore
        // the material.
        if (generation_above(file_object_version, program_object_version)) {
            show_message(younger_file_warning);
            if (!reads_younger_files())
                return false;
        }
        this->load_config(file);
        return true;
    } catch (const std::exception& error) {
        // An object file that ends too soon is told as every object file is.
        if (!legacy && dynamic_cast<const stream_read_error*>(&error))
            show_message(cut_short_message(path, file.size()));
        else
            show_message(unreadable_file_message(path));
        return false;
    }
}

// The head may be longer than the name field; it is cut to the same length that read_material_file
// tests, so both reach the same answer.
template <class ComplexField>
bool dielectric_function_impl<ComplexField>::reads_headless_file(const QByteArray& head) const
{
    return dielectric_function_unit::names_legacy_kind(head.left(dielectric_function_unit::legacy_type_bytes));
}

// A plain material consists of the one block; a model overrides this and reads its terms after it.
template <class ComplexField>
void dielectric_function_impl<ComplexField>::read_legacy_layout(QIODevice& file)
{
    this->load_legacy_block(file);
}

// The template bodies are defined here and not in the header, so these two instantiations provide
// the code for classes in other source files. A further base type would need its own line.
template class dielectric_function_impl<Tgeneric_complex_field>;
template class dielectric_function_impl<nv_generic_complex_field>;

// ---- TDielectric_function ----

TDielectric_function::TDielectric_function(QWidget* owner)
    : dielectric_function_impl<Tgeneric_complex_field>(owner), material_items(parts_builder())
{
    // The order of the filters matters: *.df is number 1 and *.idf number 2, the layout numbers
    // that read_material_file passes to remember_file_layout.
    OpenDialog1.filter =
        QStringLiteral("Imported dielectric function|*.df|Imp. diel. func. KELDO_94|*.idf|All files|*.*");
    ObjectSaveDialog.filter = QStringLiteral("Imported dielectric function|*.df|All files|*.*");
    // Runs as a step of building the window. The menus have to be added before they are connected,
    // and the check marks set once the items exist.
    add_window_step([this] {
        add_material_menus(*MainMenu1, Help1, menus, material_items);
        connect_material_menus(material_items, *this, [this] { return this; });
        update_display_quantity_checks();
    });
}

void TDielectric_function::remember_file_layout(int32_t layout)
{
    OpenDialog1.filter_index = layout;
}

// ---- nv_dielectric_function ----

nv_dielectric_function::nv_dielectric_function(const QString& name)
    : dielectric_function_impl<nv_generic_complex_field>(name)
{
}

// Uses the stored eps of the grid point without interpolation. An index outside the grid or
// outside either data array gives 0.
float nv_dielectric_function::intensity_absorption_at_point(int32_t i)
{
    if (i < 0 || i >= no_points || static_cast<size_t>(i) >= real_data.size() ||
        static_cast<size_t>(i) >= imag_data.size())
        return 0;
    float n = 0;
    float k = 0;
    c_sqrt(real_data[static_cast<size_t>(i)], imag_data[static_cast<size_t>(i)], n, k);
    return static_cast<float>(dielectric_function_unit::four_pi * wavenumber_from_point(i) * k);
}

// Finds the crossing by halving the index range and then interpolating between two neighbouring
// points. A result of 0 means that no crossing was found. If the absorption crosses the threshold
// several times, only one of the crossings is returned.
float nv_dielectric_function::wavenumber_alpha1e4()
{
    using dielectric_function_unit::absorption_threshold;
    struct bound {
        int32_t index;
        float value;
    };
    if (no_points < 2)
        return 0;
    // The starting values lie beyond ordinary absorption values, so the loop over the two ends
    // replaces them and sorts the ends by absorption, whichever side of the grid is the stronger
    // one.
    bound low{0, 1e30f};
    bound high{0, 0.0f};
    for (const int32_t i : {0, no_points - 1}) {
        const float a = intensity_absorption_at_point(i);
        if (a < low.value)
            low = {i, a};
        if (a > high.value)
            high = {i, a};
    }
    // The search needs one end below the threshold and one above it. An end exactly at the
    // threshold also gives 0.
    if (low.value >= absorption_threshold || high.value <= absorption_threshold)
        return 0;
    // Each step keeps low below and high above the threshold, until the two are neighbours. The
    // absolute value is needed because low may have the larger index.
    while (std::abs(low.index - high.index) > 1) {
        const int32_t m = (low.index + high.index) / 2;
        const float a = intensity_absorption_at_point(m);
        // A value that is neither below, above nor equal is not a number; the last branch then
        // gives up with 0.
        if (a < absorption_threshold)
            low = {m, a};
        else if (a > absorption_threshold)
            high = {m, a};
        else if (a == absorption_threshold)
            return wavenumber_from_point(m);
        else
            return 0;
    }
    // Linear interpolation between the neighbours: 8000 at wavenumber 20000 and 13000 at 20100
    // give 20000 + 100 * 2000 / 5000 = 20040. The divisor cannot be 0, since low lies below the
    // threshold and high above it.
    const long double nu_low = wavenumber_from_point(low.index);
    const long double nu_high = wavenumber_from_point(high.index);
    return static_cast<float>(nu_low + (nu_high - nu_low) * (absorption_threshold - low.value) /
                                           (static_cast<long double>(high.value) - low.value));
}

bool nv_dielectric_function::evaluate_request(const QString& argument, float& number)
{
    using dielectric_function_unit::begins_with;
    if (begins_with(argument, QStringLiteral("alpha1e4"))) {
        number = wavenumber_alpha1e4();
        return true;
    }
    // gervais_condition is virtual, so a model such as nv_df_model answers with its own value.
    if (begins_with(argument, QStringLiteral("gervais_condition"))) {
        number = gervais_condition();
        return true;
    }
    return dielectric_function_impl<nv_generic_complex_field>::evaluate_request(argument, number);
}

bool nv_dielectric_function::object_command(const QString& object_name_asked, const QString& command)
{
    // The result says whether the command was addressed to this material, not whether it was
    // carried out; an unknown command for this name also gives true.
    if (object_name_asked.compare(object_name, Qt::CaseInsensitive) != 0)
        return false;
    if (command == QLatin1String("import from file")) {
        material_import_dialog(*this);
        auto_scale_graphics(true, true);
    } else if (command == QLatin1String("import from workbook")) {
        import_xnk_from_workbook(*this);
        auto_scale_graphics(true, true);
    } else if (command == QLatin1String("import df from workbook")) {
        import_workbook();
        auto_scale_graphics(true, true);
    }
    return true;
}

void nv_dielectric_function::show()
{
    // The window is shown first, since the check marks are set on the items of an existing window.
    nv_generic_complex_field::show();
    update_display_quantity_checks();
}

void nv_dielectric_function::change_name(const QString& new_name)
{
    dielectric_function_impl<nv_generic_complex_field>::change_name(new_name);
    // The plot title is a separate text and would keep the old name without this line.
    plotpara_real.title = new_name;
}

// Reverses get_n_kappa: eps is (n + i k)^2, so n = 2 and k = 1 give 3 + 4i.
void nv_dielectric_function::absorb_poi_data(const poi_nk_data& data)
{
    // The grid comes first, so that the data arrays have their new size before they are filled.
    set_range(data.min, data.max, data.no_points, static_cast<spec_unit_type>(data.spectral_unit));
    // The shortest array sets the limit; if n or k has fewer values than the grid, the remaining
    // points keep what set_range left there.
    const size_t n = std::min({static_cast<size_t>(std::max(no_points, 0)), real_data.size(), imag_data.size(),
                               data.n.size(), data.k.size()});
    for (size_t i = 0; i < n; ++i) {
        const long double n_i = data.n[i];
        const long double k_i = data.k[i];
        real_data[i] = static_cast<float>(n_i * n_i - k_i * k_i);
        imag_data[i] = static_cast<float>(2 * n_i * k_i);
    }
}

bool nv_dielectric_function::import_object_content_from_binary_file(const QString& file_name)
{
    // The newer twin's load_configuration takes its path from this member, which keeps the new
    // name even if the reading fails.
    configuration_filename = file_name;
    return load_configuration();
}

// ---- Tvacuum ----

Tvacuum::Tvacuum(QWidget* owner) : TDielectric_function(owner)
{
    // Set after the base constructor has run, so that the names given here are the ones that
    // remain.
    type_spec = type_name(QStringLiteral("Vacuum"));
    plotpara_real.title = QStringLiteral("Vacuum");
}
