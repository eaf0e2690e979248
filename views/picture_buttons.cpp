/*
 * Builds clickable picture elements by giving each its kind, frame, picture and optional command
 * word in its constructor through set_button. A click either leaves a word with the owning window
 * through send_view_command or calls that window directly, and both ways pass through
 * button_owner, so without a suitable owner a click does nothing. The automation button also draws
 * text over its picture and keeps a colour and a flag in the stream, whose reading order must
 * match its writing order.
 */
#include "views/picture_buttons.h"

#include "foundation/byte_stream.h"
#include "foundation/folders.h"
#include "foundation/number_text.h"
#include "foundation/object_generation.h"
#include "foundation/rounding.h"
#include "foundation/user_dialogs.h"
#include "views/colour_choice.h"
#include "views/view_button_owner.h"
#include "views/view_owner.h"

#include <QFile>

namespace {
namespace picture_buttons_unit {

// Writing compares this with program_object_version and reading with file_object_version; both
// must use the same limit, or the fields after show_time would shift in the stream.
constexpr long double show_time_above = 2.91L;

}  // namespace picture_buttons_unit
}  // namespace

// ---- picture_button ----

void picture_button::set_button(const char* type, const char* name, int32_t new_left, int32_t new_top,
                                int32_t new_width, int32_t new_height, const char* picture_file, const char* word)
{
    set_kind(type, name, new_left, new_top, new_width, new_height);
    command_word = QString::fromLatin1(word);
    // The flag is cleared only after a successful load, so a failed load leaves it as it was.
    if (the_metafile.load_file(path_with_existing_case(executable_directory() + QStringLiteral("pictures/") +
                                                       QString::fromLatin1(picture_file))))
        empty = false;
}

view_button_owner* picture_button::button_owner() const
{
    // The cast is tried only when engine_window_of accepts the_boss; a null result covers both a
    // foreign owner and one without the button interface, so callers test just one pointer.
    return engine_window_of(the_boss) ? dynamic_cast<view_button_owner*>(the_boss) : nullptr;
}

void picture_button::send_view_command(const QString& word) const
{
    if (view_button_owner* owner = button_owner())
        owner->set_view_command(word);
}

void picture_button::click(int32_t, int32_t, bool)
{
    send_view_command(command_word);
}

// ---- Command buttons ----

animation_button::animation_button()
{
    // The frame is in page units, not pixels; 9500 + 500 = 10000 is the extent a full-page element
    // gets in the report list, so the button ends at the bottom edge.
    set_button("Parameter animation button", "Start animation", 1000, 9500, 500, 500,
               "parameter_animation_button.emf", "Animation");
}

variation_button::variation_button()
{
    set_button("Parameter variation button", "Start parameter variation", 1500, 9500, 500, 500,
               "parameter_variation_button.emf", "Variation");
}

fluctuation_button::fluctuation_button()
{
    set_button("Parameter fluctuation button", "Start fluctuation", 2000, 9500, 500, 500,
               "parameter_fluctuation_button.emf", "Fluctuation");
}

project_control::project_control()
{
    // No command word is given, because click chooses one of three words from the click position.
    set_button("Presentation control", "Presentation control", 500, 9400, 1000, 500, "presentation_control.emf");
    required_object_generation = 3.73f;
}

void project_control::click(int32_t x, int32_t, bool)
{
    // In tenths of the frame, so that the fifths' edges are exact.
    const long double tenfold_x = 10.0L * x;
    // The edge stays ten times too large, like tenfold_x, so no division by ten can shift it. With
    // left 500, width 1000 and a factor of 0.125, edge(6) is (5000 + 6000) × 0.125 = 1375 and
    // edge(4) is 1125: x = 138 goes forward, x = 112 goes back and x = 113 to 137 starts the
    // presentation.
    const auto edge = [this](int32_t tenths) {
        return (10.0L * left + static_cast<long double>(tenths) * width) * pixel_factor_x;
    };
    if (tenfold_x > edge(6))
        send_view_command(QStringLiteral("Next presentation page"));
    else if (tenfold_x < edge(4))
        send_view_command(QStringLiteral("Previous presentation page"));
    else
        send_view_command(QStringLiteral("Presentation start"));
}

next_configuration_button::next_configuration_button()
{
    set_button("Next configuration button", "Next configuration", 500, 9500, 500, 500,
               "next_configuration_button.emf", "Next presentation page");
}

previous_configuration_button::previous_configuration_button()
{
    // The base constructor has already run set_button with its own values; this call replaces the
    // kind, the frame and the command word, so a click goes back instead of forward.
    set_button("Previous configuration button", "Previous configuration", 0, 9500, 500, 500,
               "previous_configuration_button.emf", "Previous presentation page");
}

acquire_button::acquire_button()
{
    set_button("Acquire button", "Acquire spectra", 100, 100, 2000, 1000, "acquire_button.emf", "Acquire");
}

start_button::start_button()
{
    set_button("Start button", "Start simulation", 100, 100, 2000, 1000, "start_button.emf", "Start button action");
}

// ---- View paging ----

next_view_button::next_view_button()
{
    // The command word stays empty, since the click calls the window and never sends a word.
    set_button("Next view button", "Next view", 9500, 9500, 500, 500, "next_view_button.emf");
}

void next_view_button::click(int32_t, int32_t, bool)
{
    if (view_button_owner* owner = button_owner())
        owner->show_next_view();
}

previous_view_button::previous_view_button()
{
    set_button("Previous view button", "Previous view", 9000, 9500, 500, 500, "previous_view_button.emf");
}

void previous_view_button::click(int32_t, int32_t, bool)
{
    if (view_button_owner* owner = button_owner())
        owner->show_previous_view();
}

// ---- automation_button ----

automation_button::automation_button()
{
    set_button("Automation button", "Start/Stop automation", 1000, 9500, 500, 500, "automation_button.emf");
}

void automation_button::store_config(QIODevice& stream)
{
    // The base part comes first and the colour is written for every generation; load_config reads
    // in the same order.
    metafile_view::store_config(stream);
    write_uint32(stream, the_color);
    if (generation_above(program_object_version, picture_buttons_unit::show_time_above))
        write_bool(stream, show_time);
}

void automation_button::load_config(QIODevice& stream)
{
    metafile_view::load_config(stream);
    the_color = read_uint32(stream);
    // For an older stream nothing is read and show_time keeps the value it had before loading.
    if (generation_above(file_object_version, picture_buttons_unit::show_time_above))
        show_time = read_bool(stream);
}

void automation_button::edit()
{
    metafile_view::edit();
    // The result of the colour dialog is not looked at, so the question about the time follows
    // even when no colour was chosen. Every answer other than yes turns the time off.
    choose_colour(the_color, the_boss);
    show_time = dialogs().message_box(QStringLiteral("Show time in automation view element?"),
                                      QStringLiteral("Automation view"), dialog_buttons::yes_no,
                                      dialog_icon::question) == dialog_answer::yes;
}

void automation_button::draw(drawing_target& canvas)
{
    if (!visible)
        return;
    // The picture goes first so that the text lies on top of it; without an engine window as owner
    // the picture is all that is drawn.
    metafile_view::draw(canvas);
    const view_button_owner* owner = button_owner();
    if (!owner)
        return;
    // The brush and the background mode are saved here and put back after the text, so that later
    // drawing on the same canvas finds them unchanged.
    const logical_brush former_brush = canvas.brush();
    const bool former_transparency = canvas.background_transparent();
    canvas.set_text_alignment({horizontal_text_alignment::left, vertical_text_alignment::top});
    canvas.select_brush(hollow_brush);
    canvas.set_background_transparent(true);
    // The font must be selected before the text is measured below. Its size is a third of the
    // button's height: 500 units at a factor of 0.25 give 41.67, rounded to 42.
    select_upright_font(canvas, round_to_int32(static_cast<long double>(height) * pixel_factor_y / 3), the_color);
    const QString text = show_time ? ms_to_hour_minute_second_string(owner->automation_clock())
                         : owner->automation_timer_is_on() ? QStringLiteral("Stop")
                                                           : QStringLiteral("Start");
    // Half the text's width is taken off the frame's centre. With left 1000, width 500 and a
    // factor of 0.5 the centre is 625; a text 61 pixels wide then starts at 625 - 30 = 595.
    const int32_t x =
        round_to_int32((static_cast<long double>(left) + 0.5L * width) * pixel_factor_x) - canvas.text_extent(text).width() / 2;
    // The top of the text lies a third of the height below the frame's top, which puts a font of
    // one third of the height into the middle third.
    const int32_t y = round_to_int32((static_cast<long double>(top) + height / 3) * pixel_factor_y);
    canvas.text_out(x, y, text);
    canvas.select_brush(former_brush);
    canvas.set_background_transparent(former_transparency);
}

void automation_button::click(int32_t, int32_t, bool)
{
    if (view_button_owner* owner = button_owner())
        owner->toggle_automation_timer();
}
