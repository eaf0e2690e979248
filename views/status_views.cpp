/*
 * Each element here puts one current program value into its text and then lets text_view::draw
 * paint it. The constructors only set position, size and a placeholder name; the value is fetched
 * again at every draw, so nothing has to notify an element of a change. Values that depend on the
 * engine go through take_engine_text, which leaves the placeholder alone under another owner. The
 * stopwatch and the database folder come from process-wide variables instead and show under any
 * owner.
 */
#include "views/status_views.h"

#include "foundation/default_values.h"
#include "foundation/folders.h"
#include "foundation/number_text.h"
#include "foundation/object_generation.h"
#include "foundation/process_info.h"
#include "foundation/user_dialogs.h"
#include "views/colour_choice.h"
#include "views/view_owner.h"

#include <QCoreApplication>

#include <system_error>

std::unique_ptr<view_stopwatch> Clock;
std::function<std::unique_ptr<view_stopwatch>()> create_stopwatch_window;

namespace {

// A status element of the type and name, 2000 x 500 at (100, top).
void place(text_view& element, const char* type, const char* name, int32_t top)
{
    element.set_kind(type, name, 100, top, 2000, 500);
    element.translate();
}

// Whether the value passes through the element's translation, as the rating does, or is shown
// unchanged, as the version text and the memory figure are.
enum class shown_as { translated, as_it_stands };

// With the engine main window as owner its value becomes the element's name; under another owner
// the name stays.
void take_engine_text(text_view& element, const std::function<QString(view_owner&)>& value, shown_as form)
{
    // Null when the element belongs to something other than the engine main window; the name it
    // already has is then drawn.
    view_owner* engine = engine_window_of(element.the_boss);
    if (!engine)
        return;
    element.object_name = value(*engine);
    if (form == shown_as::translated)
        element.translate();
    else
        element.translated_name = element.object_name;
}

}  // namespace

clock_view::clock_view()
{
    place(*this, "Clock view", "clock", 100);
    required_object_generation = 4.25f;
    // The first clock view makes the stopwatch and later ones share it. Without an installed
    // factory Clock stays null, and draw shows the element's own name.
    if (!Clock && create_stopwatch_window)
        Clock = create_stopwatch_window();
}

void clock_view::draw(drawing_target& canvas)
{
    // The reading replaces the name only for the drawing, so the configured name has to be saved
    // first and put back last.
    const QString own_name = object_name;
    if (Clock)
        object_name = Clock->running()
                          ? QStringLiteral("... running ...")
                          : float_to_text_general(static_cast<long double>(Clock->stopped_time_in_secs()), 15);
    translate();
    text_view::draw(canvas);
    object_name = own_name;
}

sample_view::sample_view()
{
    place(*this, "Sample view", "No name yet", 100);
}

void sample_view::draw(drawing_target& canvas)
{
    take_engine_text(*this, [](view_owner& engine) { return engine.sample_description(); }, shown_as::translated);
    text_view::draw(canvas);
}

void sample_view::edit()
{
    // Under another owner no dialog opens at all, not even those for the angle and the colour.
    view_owner* engine = engine_window_of(the_boss);
    if (!engine)
        return;
    // The dialog works on a copy, so cancelling leaves the engine's description untouched.
    QString description = engine->sample_description();
    if (dialogs().input_box(QStringLiteral("Sample ID"), QStringLiteral("Enter description of current sample"),
                            description))
        engine->set_sample_description(description);
    QString angle_text = QString::number(angle);
    // Text that is no whole number, such as "abc", opens the box again; Cancel ends the loop with
    // the old angle.
    while (dialogs().input_box(QStringLiteral("Modify text"), QStringLiteral("Enter tilt angle"), angle_text)) {
        int32_t new_angle = 0;
        if (integer_from_string(angle_text, new_angle)) {
            angle = new_angle;
            break;
        }
    }
    // Reached even when both boxes before it were cancelled.
    choose_colour(the_color, nullptr);
}

version_view::version_view()
{
    place(*this, "Version view", "Version info", 100);
}

QString version_text(const QString& program_file, float generation)
{
    // For example, prog.exe with generation 4.25 gives PROG, a blank and 4.25 padded to six
    // characters.
    return filename_without_extension(program_file).toUpper() + QLatin1Char(' ') + single_to_string(generation, 6, 2);
}

void version_view::draw(drawing_target& canvas)
{
    take_engine_text(
        *this, [](view_owner&) { return version_text(QCoreApplication::applicationFilePath(), program_object_version); },
        shown_as::as_it_stands);
    text_view::draw(canvas);
}

memory_usage_view::memory_usage_view()
{
    place(*this, "Memory usage view", "Memory info", 100);
}

void memory_usage_view::draw(drawing_target& canvas)
{
    take_engine_text(
        *this,
        [](view_owner&) {
            // A failed memory query becomes a text here, so that the exception does not leave
            // draw.
            try {
                return QStringLiteral("Memory usage: ") + QString::number(currentmemoryusage());
            } catch (const std::system_error&) {
                return QStringLiteral("Memory usage: unknown");
            }
        },
        shown_as::as_it_stands);
    text_view::draw(canvas);
}

rating_view::rating_view()
{
    place(*this, "Rating view", "No rating yet", 600);
}

void rating_view::draw(drawing_target& canvas)
{
    take_engine_text(*this, [](view_owner& engine) { return engine.rating(); }, shown_as::translated);
    text_view::draw(canvas);
}

database_view::database_view()
{
    place(*this, "Database path view", "---", 600);
    required_object_generation = 3.96f;
}

void database_view::draw(drawing_target& canvas)
{
    object_name = database_path;
    translate();
    text_view::draw(canvas);
}

deviation_view::deviation_view()
{
    place(*this, "Deviation view", "---", 1100);
}

void deviation_view::draw(drawing_target& canvas)
{
    // Seven decimals in a width of ten: a deviation of 0.0123 shows as 0.0123000.
    take_engine_text(
        *this, [](view_owner& engine) { return single_to_string(engine.fit_deviation(), 10, 7); },
        shown_as::translated);
    text_view::draw(canvas);
}
