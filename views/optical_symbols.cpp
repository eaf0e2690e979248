/*
 * Draws animated optical symbols: a goniometer dial, a travelling wave beam, and a light source
 * and a detector that add a housing to the beam. The quantities are given as formula texts: edit
 * and set_string only replace the text, and the next draw evaluates it into the number that the
 * geometry uses. Each draw evaluates before it tests visibility, then picks the colours and draws.
 * Motion comes from one shared clock: automation_phase gives a fraction that shifts the dashes or
 * fronts by part of one spacing, so no symbol keeps animation state of its own.
 */
#include "views/optical_symbols.h"

#include "foundation/automation_clock.h"
#include "foundation/byte_stream.h"
#include "foundation/numerics/equation.h"
#include "foundation/stream_string.h"
#include "foundation/user_dialogs.h"

#include <cmath>
#include <numbers>

namespace optical_symbol_drawing {

// Turns the degrees in which the angles are kept into the radians that std::sin and std::cos take.
constexpr long double degree = std::numbers::pi_v<long double> / 180;
// More fronts than this cannot be told apart on any page; drawing them would only stall it.
constexpr long double most_fronts = 100000;

// The formula's value times scale; a text that does not parse gives the fixed value, an empty text
// leaves the value as it is.
void take_formula_value(const QString& text, float& value, long double scale, float unparsed)
{
    // An empty text keeps the last number, which is why the store methods write the number beside
    // its formula: after loading, a symbol without a formula still has its value.
    if (text.isEmpty())
        return;
    // The scale applies to a parsed result only. With scale 100 the text "0.5" gives 50, while a
    // fallback of 1.0 stays 1.0, so fallbacks must be given in final units.
    const formula_tree tree = FunktionsAnalyse(text);
    value = tree ? float(FunktionsBerechnung(tree.get(), 0, 0, 0, 0, 0) * scale) : unparsed;
}

// An input box whose answer replaces the text.
void ask_formula(const char* caption, const char* prompt, QString& formula)
{
    // The box starts from the current text, and a false return leaves the formula untouched.
    // Nothing is parsed here; a faulty text shows up only as the fallback value at the next
    // evaluation.
    QString answer = formula;
    if (dialogs().input_box(QString::fromLatin1(caption), QString::fromLatin1(prompt), answer))
        formula = answer;
}

// The goniometer's circle: the centre and the radius in pixels.
struct circle {
    // All four values are fixed once per draw, so every cone of one picture is drawn at the same
    // phase.
    long double cx;
    long double cy;
    long double radius;
    long double phase;

    // The point at radius times distance from the centre in the direction (degrees).
    void add(pixel_figure& figure, long double distance, long double direction) const
    {
        // Directions run clockwise from the top: 0 gives (cx, cy - d), 90 gives (cx + d, cy). The
        // minus is needed because pixel y grows downward. Values beyond 360 need no reduction,
        // since sine and cosine are periodic.
        const long double d = distance * radius;
        figure.add(cx + d * std::sin(direction * degree), cy - d * std::cos(direction * degree));
    }
    void outline(drawing_target& canvas, std::initializer_list<std::pair<long double, long double>> points) const
    {
        // The polyline is not closed by itself; a closed shape has to repeat its first point at
        // the end.
        pixel_figure figure;
        for (const auto& [distance, direction] : points)
            add(figure, distance, direction);
        figure.draw_polyline(canvas);
    }
    // A dash across the direction, 4 degrees wide, at that part of the radius.
    void dash(drawing_target& canvas, long double distance, long double direction) const
    {
        // The width is an angle, so a dash shrinks toward the centre and a row of dashes forms a
        // cone.
        pixel_figure figure;
        add(figure, distance, direction - 2);
        add(figure, distance, direction + 2);
        figure.draw_line(canvas);
    }

    void detector(drawing_target& canvas, long double at) const
    {
        // Three sides only: the side facing the centre, at 1.05 of the radius, stays open.
        outline(canvas, {{1.05L, at - 2}, {1.2L, at - 2}, {1.2L, at + 2}, {1.05L, at + 2}});
    }
    // The lamp and its cone of dashes running in toward the centre.
    void light_source(drawing_target& canvas, long double at) const
    {
        outline(canvas, {{1.05L, at - 1.5L}, {1.2L, at - 1.5L}, {1.2L, at + 1.5L}, {1.05L, at + 1.5L},
                         {1.05L, at - 1.5L}});
        // The dashes move inward by one spacing per cycle. At phase 0 they sit at 0.04 to 1.0 of
        // the radius, near phase 1 at almost 0 to 0.96, where dash k has reached the old place of
        // dash k - 1. The wrap back to 0 is therefore seamless.
        for (int k = 1; k <= 25; ++k)
            dash(canvas, (k - phase) / 25, at);
    }
    // A cone of dashes running out from the centre.
    void outbound(drawing_target& canvas, long double at) const
    {
        // The mirror image of the incoming cone: k starts at 0 and the phase is added, so the
        // dashes run from 0 to 0.96 at phase 0 and approach 0.04 to 1.0 before the cycle repeats.
        for (int k = 0; k <= 24; ++k)
            dash(canvas, (k + phase) / 25, at);
    }
    // Scattering in all directions: 36 cones centred on 5, 15, up to 355 degrees, 900 dashes in
    // all.
    void diffuse_cones(drawing_target& canvas) const
    {
        for (int k = 0; k < 36; ++k)
            outbound(canvas, 5 + 10 * k);
    }
};

}  // namespace optical_symbol_drawing

using namespace optical_symbol_drawing;

// The fraction of the current cycle, from 0 up to but not including 1 for a non-negative clock;
// 1250 gives 0.25. The long double divisor keeps the division from truncating to 0.
long double automation_phase()
{
    return (automation_time % 1000) / 1000.0L;
}

// ---- goniometer ----

goniometer::goniometer()
{
    type_spec.assign(QStringLiteral("Goniometer"));
    brush_color = rgb_color(128, 128, 128);
    required_object_generation = 3.77f;
}

// The order of the fields is the stream format, and load_config must read them in exactly this
// order.
void goniometer::store_config(QIODevice& stream)
{
    rectangle::store_config(stream);
    write_single(stream, detector_angle);
    save_string_to_stream(detector_angle_formula, stream);
    write_single(stream, light_source_angle);
    save_string_to_stream(light_source_angle_formula, stream);
    save_string_to_stream(setup_definition, stream);
}

void goniometer::load_config(QIODevice& stream)
{
    rectangle::load_config(stream);
    detector_angle = read_single(stream);
    load_string_from_stream(detector_angle_formula, stream);
    light_source_angle = read_single(stream);
    load_string_from_stream(light_source_angle_formula, stream);
    load_string_from_stream(setup_definition, stream);
}

void goniometer::edit()
{
    rectangle::edit();
    ask_formula("Goniometer angle", "Enter formula for detector angle: ", detector_angle_formula);
    ask_formula("Goniometer angle", "Enter formula for light source angle: ", light_source_angle_formula);
    ask_formula("Goniometer setup", "Enter the setup definition:", setup_definition);
}

// Names match without regard to case, and unknown names are ignored. The new text takes effect at
// the next evaluate_formulas.
void goniometer::set_string(const QString& name, const QString& content)
{
    const QString key = name.toLower();
    if (key == QLatin1String("goniometer setup"))
        setup_definition = content;
    else if (key == QLatin1String("detector angle"))
        detector_angle_formula = content;
    else if (key == QLatin1String("light source angle"))
        light_source_angle_formula = content;
}

void goniometer::evaluate_formulas()
{
    take_formula_value(detector_angle_formula, detector_angle, 1, 0.0f);
    take_formula_value(light_source_angle_formula, light_source_angle, 1, 0.0f);
}

void goniometer::draw(drawing_target& canvas)
{
    // Comes before the visibility test, so the angles follow their formulas even while the symbol
    // is hidden.
    evaluate_formulas();
    if (!visible)
        return;
    // The factor 0.4 leaves room for the housings, which reach 1.2 radii: for a width of 2000 the
    // radius is 800 and the housings end at 960, inside the half width of 1000. Height only places
    // the centre. Without a usable pixel value nothing is drawn.
    const auto radius = int32_nearest((long double)pixel_factor_x * 0.4L * width);
    if (!radius)
        return;
    select_shape_colours(canvas, *this);
    const circle dial{(left + 0.5L * width) * pixel_factor_x, (top + 0.5L * height) * pixel_factor_y,
                      (long double)*radius, automation_phase()};
    const long double ls = light_source_angle;
    const long double det = detector_angle;
    // The setup is a keyword, not a formula; a text that matches none of the cases draws nothing.
    const QString setup = setup_definition.toLower();
    if (setup == QLatin1String("shiny")) {
        dial.light_source(canvas, ls);
        // Reflection mirrors the source direction about the vertical, transmission continues
        // straight on. A source at 315 degrees gives a reflected cone at 45 and a transmitted one
        // at 495, which is 135.
        dial.outbound(canvas, 360 - ls);
        dial.outbound(canvas, ls + 180);
        dial.detector(canvas, det);
    } else if (setup == QLatin1String("diffuse")) {
        dial.light_source(canvas, ls);
        dial.diffuse_cones(canvas);
        dial.detector(canvas, det);
    } else if (setup == QLatin1String("transmittance calibration")) {
        dial.detector(canvas, det);
        dial.light_source(canvas, ls);
        dial.outbound(canvas, ls + 180);
    } else if (setup == QLatin1String("reflectance calibration")) {
        dial.detector(canvas, det);
        dial.light_source(canvas, ls);
        dial.outbound(canvas, 360 - ls);
    } else if (setup == QLatin1String("shiny sample only")) {
        dial.light_source(canvas, ls);
        dial.outbound(canvas, 360 - ls);
        dial.outbound(canvas, ls + 180);
    } else if (setup == QLatin1String("diffuse sample only")) {
        dial.light_source(canvas, ls);
        dial.diffuse_cones(canvas);
    }
}

// ---- beam ----

beam::beam()
{
    type_spec.assign(QStringLiteral("Beam"));
    brush_color = rgb_color(128, 128, 128);
    required_object_generation = 3.77f;
}

void beam::store_config(QIODevice& stream)
{
    rectangle::store_config(stream);
    write_single(stream, size);
    save_string_to_stream(size_formula, stream);
    write_single(stream, angle);
    save_string_to_stream(angle_formula, stream);
    write_single(stream, wavelength);
    save_string_to_stream(wavelength_formula, stream);
    write_single(stream, beam_length);
    save_string_to_stream(beam_length_formula, stream);
}

void beam::load_config(QIODevice& stream)
{
    rectangle::load_config(stream);
    size = read_single(stream);
    load_string_from_stream(size_formula, stream);
    angle = read_single(stream);
    load_string_from_stream(angle_formula, stream);
    wavelength = read_single(stream);
    load_string_from_stream(wavelength_formula, stream);
    beam_length = read_single(stream);
    load_string_from_stream(beam_length_formula, stream);
}

void beam::edit()
{
    rectangle::edit();
    ask_formula("Size", "Enter formula for size: ", size_formula);
    ask_formula("Angle", "Enter formula for angle: ", angle_formula);
    ask_formula("Beam length", "Enter formula for beam length: ", beam_length_formula);
    ask_formula("Wavelength", "Enter formula for wavelength: ", wavelength_formula);
}

void beam::set_string(const QString& name, const QString& content)
{
    const QString key = name.toLower();
    if (key == QLatin1String("size"))
        size_formula = content;
    else if (key == QLatin1String("angle"))
        angle_formula = content;
    else if (key == QLatin1String("beam length"))
        beam_length_formula = content;
    else if (key == QLatin1String("wavelength"))
        wavelength_formula = content;
}

void beam::evaluate_formulas()
{
    // The three lengths are scaled by 100, the angle is not. If both length and wavelength fail to
    // parse, 2000 / 4 gives 500 fronts.
    take_formula_value(size_formula, size, 100, 1.0f);
    take_formula_value(angle_formula, angle, 1, 0.0f);
    take_formula_value(beam_length_formula, beam_length, 100, 2000.0f);
    take_formula_value(wavelength_formula, wavelength, 100, 4.0f);
}

int32_t beam::front_count() const
{
    // Written as a negated comparison so that NaN is rejected together with zero and negative
    // wavelengths.
    if (!(wavelength > 0) || !std::isfinite(wavelength) || !std::isfinite(beam_length))
        return 0;
    const long double fronts = std::trunc((long double)beam_length / wavelength);
    // The range is tested before the cast, because converting a value too large for int32_t is
    // undefined. A length of 2000 with wavelength 300 gives 6 fronts; with 0.01 it would be
    // 200000, and then none are drawn rather than a capped number.
    return fronts > 0 && fronts <= most_fronts ? int32_t(fronts) : 0;
}

void beam::beam_axes::add_to(pixel_figure& figure, long double along, long double across) const
{
    // Both distances are in pixels, since the axes are unit vectors.
    figure.add(cx + along * ux + across * vx, cy + along * uy + across * vy);
}

beam::beam_axes beam::axes() const
{
    // The first vector points along the beam, the second across it. Angle 0 gives (0, -1) and (1,
    // 0), so the beam axis points up; angle 90 gives (1, 0) and (0, 1), so it points right.
    const long double theta = angle * degree;
    return {(left + 0.5L * width) * pixel_factor_x,
            (top + 0.5L * height) * pixel_factor_y,
            std::sin(theta),
            -std::cos(theta),
            std::cos(theta),
            std::sin(theta)};
}

void beam::draw_wave_fronts(drawing_target& canvas, const beam_axes& frame, long double shift, long double back) const
{
    // Lengths along and across both use pixel_factor_y, so the symbol keeps its proportions at
    // every angle.
    const long double half_size = (long double)size * pixel_factor_y / 2;
    const long double spacing = (long double)wavelength * pixel_factor_y;
    const int32_t count = front_count();
    for (int32_t k = 1; k <= count; ++k) {
        // back moves the row against the axis and shift moves it by a part of one spacing. With
        // spacing 500, four fronts, back 2000 and shift 0 they lie at -1500, -1000, -500 and 0.
        const long double d = (k + shift) * spacing - back;
        pixel_figure front;
        frame.add_to(front, d, half_size);
        frame.add_to(front, d, -half_size);
        front.draw_line(canvas);
    }
}

void beam::draw(drawing_target& canvas)
{
    evaluate_formulas();
    if (!visible)
        return;
    select_shape_colours(canvas, *this);
    // Half the length as back centres the row on the frame. The negative phase makes the fronts
    // travel against the axis: for length 2000 and spacing 500 they go from -500..1000 to nearly
    // -1000..500 within one cycle, in pixels at factor 1.
    draw_wave_fronts(canvas, axes(), -automation_phase(), (long double)beam_length * pixel_factor_y / 2);
}

// ---- light_source and detector ----

light_source::light_source()
{
    type_spec.assign(QStringLiteral("Light source"));
}

void light_source::store_config(QIODevice& stream)
{
    beam::store_config(stream);
    write_single(stream, housing_size);
    save_string_to_stream(housing_size_formula, stream);
}

void light_source::load_config(QIODevice& stream)
{
    beam::load_config(stream);
    housing_size = read_single(stream);
    load_string_from_stream(housing_size_formula, stream);
}

void light_source::edit()
{
    beam::edit();
    ask_formula("Housing size", "Enter formula for housing size: ", housing_size_formula);
}

// Only the housing size is handled here; other names go on to beam, so its size, angle, length and
// wavelength can be set as well.
void light_source::set_string(const QString& name, const QString& content)
{
    if (name.toLower() == QLatin1String("housing size"))
        housing_size_formula = content;
    else
        beam::set_string(name, content);
}

void light_source::evaluate_formulas()
{
    beam::evaluate_formulas();
    take_formula_value(housing_size_formula, housing_size, 100, 1.0f);
}

void light_source::draw_with_housing(drawing_target& canvas, long double shift,
                                     std::initializer_list<std::pair<long double, long double>> housing)
{
    evaluate_formulas();
    if (!visible)
        return;
    select_shape_colours(canvas, *this);
    const beam_axes frame = axes();
    // The full length as back puts the row before the housing, whose front edge lies at 0 on the
    // axis. Fronts come first so that the housing is drawn over them.
    draw_wave_fronts(canvas, frame, shift, (long double)beam_length * pixel_factor_y);
    // Housing points are given in units of half the housing size, so one size scales the whole
    // outline.
    const long double half = (long double)housing_size * pixel_factor_y / 2;
    pixel_figure outline;
    for (const auto& [along, across] : housing)
        frame.add_to(outline, along * half, across * half);
    outline.draw_polygon(canvas);
}

void light_source::draw(drawing_target& canvas)
{
    // A rectangle from 0 to 4 along the axis and 3 across: housing size 100 gives 200 by 150. The
    // negative phase carries the fronts away from its front edge.
    draw_with_housing(canvas, -automation_phase(), {{0, 1.5L}, {0, -1.5L}, {4, -1.5L}, {4, 1.5L}});
}

detector::detector()
{
    type_spec.assign(QStringLiteral("Detector"));
}

void detector::draw(drawing_target& canvas)
{
    // A U-shaped wall half a unit thick, open at 0 toward the beam. The positive phase drives the
    // fronts along the axis, so the last one passes 0 and enters the opening by up to one
    // wavelength before the cycle restarts.
    draw_with_housing(canvas, automation_phase(),
                      {{0, 1.5L}, {0, 2}, {4.5L, 2}, {4.5L, -2}, {0, -2}, {0, -1.5L}, {4, -1.5L}, {4, 1.5L}});
}
