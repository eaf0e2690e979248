/*
 * Shows a bound model parameter as text, slider or bar, and turns a click on a slider or bar into
 * a new value. A binding is held twice: as numbers that can be stored, and as references through
 * which values are read and written. The set_..._parameter methods look up the references from the
 * numbers, and renew_indexes goes the other way before a save. Loading leaves the references
 * empty, so update_pointers must run before a draw can read anything. Each draw begins with
 * read_value and places its texts and knob or bar from what that filled in.
 */
#include "views/parameter_views.h"

#include "fitting/master_parameter.h"
#include "fitting/master_parameters.h"
#include "foundation/byte_stream.h"
#include "foundation/folders.h"
#include "foundation/foundation_startup.h"
#include "foundation/message_board.h"
#include "foundation/number_text.h"
#include "foundation/object_generation.h"
#include "foundation/plot/page_transform.h"
#include "foundation/rounding.h"
#include "foundation/user_dialogs.h"
#include "layers/layer_stack_list.h"
#include "materials/material_kinds.h"
#include "views/colour_choice.h"
#include "views/view_owner.h"

#include <QFile>

#include <cmath>

namespace {

// store_config and load_config must test the same limit, or whatever is read after display_type
// would come from the wrong place in the stream.
constexpr long double display_type_from = 1.67L;
constexpr color_ref silver = rgb_color(192, 192, 192);

// The text's left edge when it is centred on x.
int32_t centred(drawing_target& canvas, long double x, const QString& text)
{
    // The width is measured in the font selected at this moment, so select the font before asking
    // for the position. With x = 500 and a text 121 pixels wide the left edge is 500 - 60 = 440.
    return round_to_int32(x) - canvas.text_extent(text).width() / 2;
}

void centred_text(drawing_target& canvas, long double x, long double y, const QString& text)
{
    canvas.text_out(centred(canvas, x, text), round_to_int32(y), text);
}

// A file that cannot be opened gives the same empty array as an empty file; the slider's
// constructor takes either as no picture.
QByteArray picture_file(const QString& name)
{
    QFile file(local_path(MakeHelpfileName(QStringLiteral("pictures/") + name)));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The limit asked until the answer is a number; Cancel keeps it.
void ask_slider_limit(const QString& prompt, float& limit)
{
    // The answer lives outside the loop, so a text that was no number is offered again for
    // correction. Parsing goes into a separate variable, which leaves the limit untouched until a
    // number has been read.
    QString answer = single_to_shortest_string(limit);
    while (dialogs().input_box(QStringLiteral("Slider range"), prompt, answer)) {
        float read = 0.0f;
        if (number_from_string(answer, read)) {
            limit = read;
            return;
        }
    }
}

}  // namespace

// ---- parameter_view ----

parameter_view::parameter_view()
{
    set_kind("Parameter view", "No assignment yet", 100, 100, 3000, 500);
}

// The told flag goes back together with the references, so that the loss of the next bound object
// is reported again.
void parameter_view::clear_references()
{
    gone_told_ = false;
    df = nullptr;
    suscept = nullptr;
    layer = nullptr;
    spectrum = nullptr;
    master = nullptr;
}

// The arguments are taken by value because update_pointers passes the members themselves.
// References are emptied here, before any lookup, so a lookup that fails or ends early cannot
// leave the former object bound under the new numbers. The two deepest indexes fall back to -1
// with every new binding.
void parameter_view::set_numbers(int32_t list, int32_t object, int32_t subobject, int32_t the_parameter)
{
    the_list = list;
    the_object = object;
    the_subobject = subobject;
    the_subsubobject = -1;
    the_subsubsubobject = -1;
    parameter = the_parameter;
    clear_references();
}

// Numbers other than the four kinds, unbound among them, give null just as a missing engine window
// does, so callers have to test the result.
generic_list* parameter_view::engine_list(int32_t list) const
{
    view_owner* engine = engine_window_of(the_boss);
    if (!engine)
        return nullptr;
    switch (list) {
    case materials:
        return engine->source_list(view_source_list::materials);
    case layers:
        return engine->source_list(view_source_list::layer_stacks);
    case spectra:
        return engine->source_list(view_source_list::spectra);
    case masters:
        return engine->source_list(view_source_list::master_parameters);
    default:
        return nullptr;
    }
}

// Term index -1 stands for the material itself. Both kinds of material binding therefore share one
// list number and differ only in the_subobject.
void parameter_view::set_df_parameter(int32_t material_index, int32_t the_parameter)
{
    set_suscept_parameter(material_index, -1, the_parameter);
}

void parameter_view::set_suscept_parameter(int32_t material_index, int32_t term_index, int32_t the_parameter)
{
    set_numbers(materials, material_index, term_index, the_parameter);
    // Without an owner the numbers stay as given, so that a later update_pointers can complete the
    // binding. Going on would find no list and turn the element to unbound.
    if (!engine_window_of(the_boss))
        return;
    generic_list* list = engine_list(materials);
    df = list ? list->item(material_index) : nullptr;
    // Stays false when the material is no model, because the lambda is not run then; the material
    // alone remains bound. It turns true only for a model that has no such term.
    bool term_missing = false;
    if (df && term_index >= 0)
        with_model(df, [&](auto& model) {
            suscept = model.suscept_list ? model.suscept_list->term(term_index) : nullptr;
            term_missing = !suscept;
        });
    // The second set_numbers also drops a material that was found, so a model is not shown in
    // place of its missing term. The indexes are kept, but with the list number -1 update_pointers
    // no longer looks them up.
    if (!df || term_missing)
        set_numbers(unbound, material_index, term_index, the_parameter);
}

// A layer that is not found leaves the list number at layers, unlike the other kinds, so the next
// update_pointers tries again. The cast of a null list gives null, which covers a missing engine
// window without a test of its own.
void parameter_view::set_layer_parameter(int32_t layer_number, int32_t the_parameter)
{
    set_numbers(layers, layer_number, -1, the_parameter);
    if (auto* stacks = dynamic_cast<Tlayer_stack_list*>(engine_list(layers)); stacks && layer_number >= 0)
        layer = stacks->get_layer(layer_number);
}

void parameter_view::set_spectrum_parameter(int32_t spectrum_index, int32_t the_parameter)
{
    set_numbers(spectra, spectrum_index, -1, the_parameter);
    // As for materials, a missing owner must end the method here, before the failed lookup could
    // unbind the element.
    if (!engine_window_of(the_boss))
        return;
    generic_list* list = engine_list(spectra);
    spectrum = list ? list->item(spectrum_index) : nullptr;
    if (!spectrum)
        set_numbers(unbound, spectrum_index, -1, the_parameter);
}

// A master parameter has one value and no parameter number, hence the -1; read_value and set_value
// use its the_value directly.
void parameter_view::set_master_parameter(int32_t master_index)
{
    set_numbers(masters, master_index, -1, -1);
    if (!engine_window_of(the_boss))
        return;
    auto* list = dynamic_cast<Tmaster_parameters*>(engine_list(masters));
    master = list ? list->item_at(master_index) : nullptr;
    if (!master)
        set_numbers(unbound, master_index, -1, -1);
}

// Goes by the numbers, not by the references. If objects have changed places in their lists, the
// numbers are out of date until renew_indexes has run, and this would bind whatever now stands at
// the old position.
void parameter_view::update_pointers()
{
    if (read_debug_info)
        message_board_message(QStringLiteral("Parameter view update pointers. The_list: ") +
                              QString::number(the_list));
    switch (the_list) {
    case materials:
        set_suscept_parameter(the_object, the_subobject, parameter);
        break;
    case layers:
        set_layer_parameter(the_object, parameter);
        break;
    case spectra:
        set_spectrum_parameter(the_object, parameter);
        break;
    case masters:
        set_master_parameter(the_object);
        break;
    default:
        break;
    }
}

// The reference decides, since an object may have moved: bound as material 3, it is at 1 after two
// materials before it were removed. Where the reference is empty the numbers stay as they are, so
// a binding that has not been looked up yet is not lost by saving.
void parameter_view::renew_indexes()
{
    switch (the_list) {
    case materials:
        if (df) {
            the_object = index_in_list(engine_list(materials), df);
            // The -1 stands for a binding to the material itself and is replaced only when a term
            // is bound and its model has a term list.
            the_subobject = -1;
            if (suscept)
                with_model(df, [this](auto& model) {
                    if (model.suscept_list)
                        the_subobject = model.suscept_list->index_of_object(suscept);
                });
        }
        break;
    case layers:
        if (auto* stacks = dynamic_cast<Tlayer_stack_list*>(engine_list(layers)); stacks && layer) {
            the_object = stacks->layer_index(layer);
            the_subobject = -1;
        }
        break;
    case spectra:
        if (spectrum) {
            the_object = index_in_list(engine_list(spectra), spectrum);
            the_subobject = -1;
        }
        break;
    case masters:
        if (auto* list = dynamic_cast<Tmaster_parameters*>(engine_list(masters)); list && master) {
            the_object = list->position_of(master);
            the_subobject = -1;
        }
        break;
    default:
        break;
    }
}

void parameter_view::store_config(QIODevice& stream)
{
    if (engine_window_of(the_boss))
        renew_indexes();
    else
        show_message(QStringLiteral("Parameter view error: KELDO was not identified as owner of this object!"));
    generic_view::store_config(stream);
    // load_config reads these six in the same order. An unbound element is written like any other
    // and comes back unbound through its list number.
    for (int32_t number : {the_list, the_object, the_subobject, the_subsubobject, the_subsubsubobject, parameter})
        write_int32(stream, number);
    write_uint32(stream, the_color);
    if (generation_at_least(program_object_version, display_type_from))
        write_int32(stream, display_type);
}

// The references still belong to the numbers held before loading, so they are emptied at the end;
// the caller has to follow with update_pointers.
void parameter_view::load_config(QIODevice& stream)
{
    generic_view::load_config(stream);
    for (int32_t* number : {&the_list, &the_object, &the_subobject, &the_subsubobject, &the_subsubsubobject, &parameter})
        *number = read_int32(stream);
    the_color = read_uint32(stream);
    // The generation of the file counts here, while store_config tests that of the program. An
    // older file has no such number, and reading one would swallow the start of the next field.
    display_type = generation_at_least(file_object_version, display_type_from) ? read_int32(stream) : 0;
    clear_references();
}

void parameter_view::edit()
{
    choose_colour(the_color, nullptr);
}

// A reference to a destroyed object reads as empty, just like one never set; went() tells the two
// apart. Since each draw comes through here, the flag keeps the message to one per binding instead
// of one per repaint.
bool parameter_view::binding_went()
{
    if (!(df.went() || suscept.went() || layer.went() || spectrum.went()))
        return false;
    if (!gone_told_) {
        gone_told_ = true;
        message_board_message(name() + QStringLiteral(": the object of its parameter was deleted."));
    }
    return true;
}

// The term must be asked before the material, because a term binding sets both references; the
// other order would show the material's parameter of the same number. When nothing is bound or the
// object is gone, value and decimals keep what was read last.
void parameter_view::read_value()
{
    if (binding_went())
        return;
    if (suscept)
        suscept->get_fit_parameter(parameter, decimals, value);
    else if (df)
        df->get_fit_parameter(parameter, decimals, value);
    else if (layer)
        layer->get_fit_parameter(parameter, decimals, value);
    else if (spectrum)
        spectrum->get_fit_parameter(parameter, decimals, value);
    else if (master) {
        value = master->the_value;
        decimals = master->decimals;
    }
}

QString parameter_view::value_text() const
{
    return single_to_string(value, 10, decimals);
}

// Callers put only the number texts under this test. The name and the knob or bar are drawn
// regardless, and clicks still set the value.
bool parameter_view::numbers_shown() const
{
    return !(layer && suppress_thickness_information_flag);
}

// The brush and background mode are saved in the initialisers, before the body changes them.
// Alignment, font and text colour are not put back, so whoever draws next must select their own.
// Hold the scope in a named variable: a temporary would end, and restore, before the first text.
parameter_view::text_scope::text_scope(drawing_target& canvas, const parameter_view& view, int32_t font_height)
    : canvas_(canvas), brush_(canvas.brush()), transparent_(canvas.background_transparent())
{
    canvas.set_background_transparent(true);
    canvas.set_text_alignment(text_alignment());
    canvas.select_brush(hollow_brush);
    // Starting from the canvas's current font keeps its other attributes; only face and height are
    // replaced.
    logical_font font = canvas.font();
    font.face_name = font_string;
    font.height = font_height;
    canvas.select_font(font);
    canvas.set_text_color(view.the_color);
}

parameter_view::text_scope::~text_scope()
{
    canvas_.select_brush(brush_);
    canvas_.set_background_transparent(transparent_);
}

void parameter_view::draw(drawing_target& canvas)
{
    // Comes before the visibility test, so value and decimals are refreshed for a hidden element
    // too.
    read_value();
    if (!visible)
        return;
    const text_scope texts(canvas, *this, round_to_int32(height * (long double)pixel_factor_y));
    const int32_t y = round_to_int32(top * (long double)pixel_factor_y);
    canvas.text_out(round_to_int32(left * (long double)pixel_factor_x), y, name());
    // The sum is formed in 64 bits because left plus width could exceed a 32-bit integer. With
    // left 100, width 3000 and a factor of 0.1 the name starts at pixel 10 and the value at 310.
    if (numbers_shown())
        canvas.text_out(round_to_int32((int64_t(left) + width) * (long double)pixel_factor_x), y, value_text());
}

// Column 6 tests the term before the material for the same reason as read_value: with a term
// bound, both are set.
QString parameter_view::column_name(int32_t column)
{
    if (column != 6)
        return generic_view::column_name(column);
    const QString blank = QStringLiteral(" ");
    if (suscept && df)
        return df->name() + blank + suscept->name() + blank + suscept->name_of_fit_parameter(parameter);
    if (df)
        return df->name() + blank + df->name_of_fit_parameter(parameter);
    if (layer)
        return layer->name_of_fit_parameter(parameter);
    if (master)
        return master->name;
    if (spectrum)
        return spectrum->name() + blank + spectrum->name_of_fit_parameter(parameter);
    return QString();
}

// With a term bound both references are in the list, so deleting the material is refused as well
// as deleting the term.
bool parameter_view::delete_ok(generic_keldo_object* the_object_to_delete)
{
    return not_shown_in_view(the_object_to_delete, {df, suscept, layer, spectrum});
}

// ---- parameter_slider ----

parameter_slider::parameter_slider()
{
    width = 4000;
    height = 1000;
    type_spec.assign(QStringLiteral("Parameter slider"));
    // The bars derive from the slider, so this also runs when one of them is created, although
    // their draw methods use no picture.
    const QByteArray background_bytes = picture_file(QStringLiteral("slider_background.emf"));
    const QByteArray slider_bytes = picture_file(QStringLiteral("slider.emf"));
    if (!background_bytes.isEmpty() && !slider_bytes.isEmpty()) {
        background.bytes = background_bytes;
        slider.bytes = slider_bytes;
    }
}

// The limits follow the complete parameter_view stream. The bars inherit this method and
// load_config, so all three kinds share one layout and a change here alters their files too.
void parameter_slider::store_config(QIODevice& stream)
{
    parameter_view::store_config(stream);
    write_single(stream, minimum);
    write_single(stream, maximum);
}

void parameter_slider::load_config(QIODevice& stream)
{
    parameter_view::load_config(stream);
    minimum = read_single(stream);
    maximum = read_single(stream);
}

void parameter_slider::edit()
{
    parameter_view::edit();
    ask_slider_limit(QStringLiteral("Slider range minimum: "), minimum);
    ask_slider_limit(QStringLiteral("Slider range maximum: "), maximum);
}

// Not clamped: in a range of 0 to 1000 the value 250 gives 0.25 and 1200 gives 1.2, and callers
// deal with values outside. Dividing before the test for 0 does no harm in floating point, as the
// result is discarded.
std::optional<long double> parameter_slider::fraction() const
{
    const long double range = (long double)maximum - minimum;
    const long double f = ((long double)value - minimum) / range;
    if (range == 0 || !std::isfinite(f))
        return std::nullopt;
    return f;
}

// Uses the decimals of the bound parameter, so the limits have the same number of places as the
// value between them.
QString parameter_slider::minimum_text() const
{
    return single_to_string(minimum, 10, decimals).trimmed();
}

QString parameter_slider::maximum_text() const
{
    return single_to_string(maximum, 10, decimals).trimmed();
}

void parameter_slider::draw(drawing_target& canvas)
{
    read_value();
    if (!visible)
        return;
    const long double px = pixel_factor_x;
    const long double py = pixel_factor_y;
    const device_rect frame{round_to_int32(left * px), round_to_int32(top * py),
                            round_to_int32((int64_t(left) + width) * px), round_to_int32((int64_t(top) + height) * py)};
    // Drawn first, because the knob and the texts lie on top of it.
    background.draw(canvas, frame);
    // A value far outside the range puts the knob beyond any pixel: it is not drawn then.
    const auto f = fraction();
    // The track runs from 10% to 90% of the width, and click computes back with the same 0.1 and
    // 0.8, so change them together. With left 100, width 4000 and a fraction of 0.25 the knob
    // centre is at 100 + 400 + 800 = 1300 page units.
    const auto x = f ? int32_nearest((left + 0.1L * width + *f * 0.8L * width) * px) : std::nullopt;
    // Half the 32-bit range leaves room to add the knob's half size without overflow. The widening
    // matters for the smallest 32-bit number, whose absolute value does not fit in 32 bits.
    if (x && std::abs(int64_t(*x)) < INT32_MAX / 2) {
        const int32_t y = round_to_int32((top + 0.83L * height) * py);
        // The knob is 1/14 of the frame wide and 1/4 of it high: a frame of 280 x 80 pixels gives
        // half sizes of 10 and 10.
        const int32_t half_width = round_to_int32((frame.right - frame.left) / 28.0L);
        const int32_t half_height = round_to_int32((frame.bottom - frame.top) / 8.0L);
        slider.draw(canvas, {*x - half_width, y - half_height, *x + half_width, y + half_height});
    }
    const text_scope texts(canvas, *this, round_to_int32(height * py * 0.2L));
    const long double middle = (left + 0.5L * width) * px;
    const long double number_line = (top + 0.35L * height) * py;
    centred_text(canvas, middle, (top + 0.1L * height) * py, name());
    if (numbers_shown()) {
        centred_text(canvas, middle, number_line, value_text());
        // Selected only after the name and value are drawn, since it stays in force from here on.
        // centred then measures the limits in this smaller font.
        logical_font small = canvas.font();
        small.height = round_to_int32(height * py * 0.15L);
        canvas.select_font(small);
        centred_text(canvas, (left + 0.2L * width) * px, number_line, minimum_text());
        centred_text(canvas, (left + 0.8L * width) * px, number_line, maximum_text());
    }
}

// Offset and span are in pixels and only their ratio counts. For a range of 0 to 1000 and a span
// of 320, offset 80 gives 250, -10 gives 0 and 400 gives 1250, cut to 1000. Starting from the
// minimum also settles a result that is not a number, as it fails both comparisons.
void parameter_slider::set_from_position(long double offset, long double span)
{
    const long double range = (long double)maximum - minimum;
    if (span == 0 || range == 0)
        return;
    const long double v = minimum + range * offset / span;
    float clamped = minimum;
    if (v > maximum)
        clamped = maximum;
    else if (v >= minimum)
        clamped = float(v);
    set_value(clamped);
}

// The inverse of the knob position in draw: a click at 1300 page units, with left 100 and width
// 4000, is 800 of 3200 along the track, a fraction of 0.25. The horizontal bar inherits this
// method, so its bar must span the same 10% to 90%.
void parameter_slider::click(int32_t x, int32_t, bool)
{
    const long double px = pixel_factor_x;
    set_from_position(x - (left + 0.1L * width) * px, px * 0.8L * width);
}

// Does not touch the member value; the element shows the new number once the next draw has read it
// back from the object.
void parameter_slider::set_value(float v)
{
    if (binding_went())
        return;
    if (df) {
        if (suscept)
            suscept->set_fit_parameter(parameter, v);
        else {
            df->set_fit_parameter(parameter, v);
            // Set here as well, because the lambda below is not run for a material that is no
            // model.
            df->data_changed = true;
        }
        // Marks both levels, the term list and the material that holds it, whether a term or a
        // parameter of the material itself was changed.
        with_model(df, [this](auto& model) {
            if (model.suscept_list)
                model.suscept_list->data_changed = true;
            df->data_changed = true;
        });
    } else if (layer)
        layer->set_fit_parameter(parameter, v);
    else if (spectrum)
        spectrum->set_fit_parameter(parameter, v);
    else if (master)
        master->the_value = v;
}

// fill_part turns the fraction into a rectangle, so each bar decides its own direction of growth.
// It is called at most once, during this call, and with fractions from 0 to 1, as long as the
// minimum lies below the maximum.
void parameter_slider::draw_bar(drawing_target& canvas, const device_rect& frame,
                                const std::function<device_rect(long double)>& fill_part) const
{
    const logical_brush former = canvas.brush();
    // A value that is not a number fails this comparison and the one with the minimum, so the
    // frame just stays silver.
    const bool above = value > maximum;
    canvas.select_brush({false, above ? the_color : silver});
    canvas.rectangle(frame.left, frame.top, frame.right, frame.bottom);
    // With equal limits the fraction is empty: minimum, maximum and value all 5 leave a silver
    // frame without a filled part.
    if (!above && value >= minimum)
        if (const auto f = fraction()) {
            canvas.select_brush({false, the_color});
            const device_rect part = fill_part(*f);
            canvas.rectangle(part.left, part.top, part.right, part.bottom);
        }
    canvas.select_brush(former);
}

// ---- parameter_horiz_bar ----

parameter_horiz_bar::parameter_horiz_bar()
{
    type_spec.assign(QStringLiteral("Horizontal bar"));
}

// The heights are stacked: the name starts at 3% and its font takes 25%, so the numbers begin at
// 28% and end at 53%, above the bar that starts at 60%.
void parameter_horiz_bar::draw(drawing_target& canvas)
{
    read_value();
    if (!visible)
        return;
    const long double px = pixel_factor_x;
    const long double py = pixel_factor_y;
    const text_scope texts(canvas, *this, round_to_int32(height * py * 0.25L));
    const long double middle = (left + 0.5L * width) * px;
    const long double number_line = (top + 0.28L * height) * py;
    centred_text(canvas, middle, (top + 0.03L * height) * py, name());
    if (numbers_shown()) {
        centred_text(canvas, middle, number_line, value_text());
        centred_text(canvas, (left + 0.1L * width) * px, number_line, minimum_text());
        centred_text(canvas, (left + 0.9L * width) * px, number_line, maximum_text());
    }
    const device_rect frame{round_to_int32((left + 0.1L * width) * px), round_to_int32((top + 0.6L * height) * py),
                            round_to_int32((left + 0.9L * width) * px), round_to_int32((int64_t(top) + height) * py)};
    // Only the right edge moves. With left 100, width 4000 and a fraction of 0.25 the filled part
    // reaches from 500 to 1300 page units.
    draw_bar(canvas, frame, [&](long double f) {
        return device_rect{frame.left, frame.top, round_to_int32((left + 0.1L * width + f * 0.8L * width) * px),
                           frame.bottom};
    });
}

// ---- parameter_vert_bar ----

parameter_vert_bar::parameter_vert_bar()
{
    type_spec.assign(QStringLiteral("Vertical bar"));
    width = 2000;
    height = 5000;
}

// The name starts 2% above the frame and, with a font of 10%, ends at 8%, where the value begins;
// that ends at 18%, just above the bar at 20%.
void parameter_vert_bar::draw(drawing_target& canvas)
{
    read_value();
    if (!visible)
        return;
    const long double px = pixel_factor_x;
    const long double py = pixel_factor_y;
    const text_scope texts(canvas, *this, round_to_int32(height * py * 0.1L));
    const long double middle = (left + 0.5L * width) * px;
    centred_text(canvas, middle, (top - 0.02L * height) * py, name());
    if (numbers_shown())
        centred_text(canvas, middle, (top + 0.08L * height) * py, value_text().trimmed());
    const device_rect frame{round_to_int32(left * px), round_to_int32((top + 0.2L * height) * py),
                            round_to_int32((int64_t(left) + width) * px), round_to_int32((top + 0.98L * height) * py)};
    // Page positions grow downward, so the bar fills by moving its top edge up from 98%; 0.78 is
    // the distance from 20% to 98%. With top 100, height 5000 and a fraction of 0.5 the edge is at
    // 5000 - 1950 = 3050.
    draw_bar(canvas, frame, [&](long double f) {
        return device_rect{frame.left, round_to_int32((top + 0.98L * height - f * 0.78L * height) * py), frame.right,
                           frame.bottom};
    });
}

// Measures upward from the bar's lower edge with the same 0.98 and 0.78 as draw, so they must
// change together. A click at 3050 page units in the example there gives 1950 of 3900, half the
// range; one on the texts above the bar gives the maximum.
void parameter_vert_bar::click(int32_t, int32_t y, bool)
{
    const long double py = pixel_factor_y;
    set_from_position((top + 0.98L * height) * py - y, py * 0.78L * height);
}
