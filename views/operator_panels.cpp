/*
 * Draws two page panels and turns clicks on them into device measurements or engine scripts. The
 * device panel points at one object and chooses its behaviour by casting it to the device
 * interfaces. Its stream holds only that object's place in the engine's device list, so
 * update_pointers has to run after a load to find the object again. The series panel keeps no
 * count, length or names of its own: it asks its owner for them at each click and each drawing.
 * Both compare clicks in pixels with page positions multiplied by the page factors.
 */
#include "views/operator_panels.h"

#include "foundation/byte_stream.h"
#include "foundation/folders.h"
#include "foundation/number_text.h"
#include "foundation/object_generation.h"
#include "foundation/plot/page_transform.h"
#include "foundation/rounding.h"
#include "foundation/user_dialogs.h"
#include "objects/generic_list.h"
#include "views/mode_dialog.h"
#include "views/picture_element.h"
#include "views/report_w.h"
#include "views/view_owner.h"

#include <QImage>

#include <cmath>

namespace {
namespace operator_panels_unit {

// Storing and loading both test against this generation; if they differed, the fields after the
// display mode would be read from the wrong place.
constexpr long double display_mode_above = 5.01L;
constexpr color_ref black = 0x000000;
constexpr color_ref white = 0xFFFFFF;
// Colours carry red in the lowest byte, then green, then blue, so 0x00FFFF is red plus green,
// which is yellow.
constexpr color_ref red = 0x0000FF;
constexpr color_ref yellow = 0x00FFFF;
constexpr color_ref green = 0x008000;
constexpr color_ref grey = 0x808080;

const QString no_owner = QStringLiteral("Error: KELDO main window not found as owner of this list!");

long double pixels(long double page_value, float factor)
{
    return page_value * factor;
}

// The element's frame in pixels.
device_rect pixel_frame(const generic_view& element)
{
    // The right and lower edges are added in 64 bits, so a large position plus a large size does
    // not overflow.
    return frame_in_pixels(element.left, element.top, int64_t(element.left) + element.width,
                           int64_t(element.top) + element.height);
}

// The text with its left edge half its width (rounded down) left of centre_x, through a
// transparent brush that is restored afterwards.
void draw_centred(drawing_target& canvas, int32_t centre_x, int32_t y, const QString& text)
{
    const logical_brush former_brush = canvas.brush();
    canvas.select_brush(hollow_brush);
    canvas.set_background_transparent(true);
    // For a text 101 pixels wide centred on 200, the left edge is 200 - 50 = 150.
    canvas.text_out(centre_x - canvas.text_extent(text).width() / 2, y, text);
    canvas.select_brush(former_brush);
}

}  // namespace operator_panels_unit
}  // namespace

spectrometer_view::spectrometer_view()
{
    set_kind("Spectrometer view", "Dummy name", 1000, 1000, 2000, 2000);
    the_metafile.load_file(file_in_executable_directory(QStringLiteral("pictures/spectrometer.emf")));
}

view_device* spectrometer_view::device() const
{
    // Null both when no object is bound and when the bound one is no view_device; callers test for
    // it.
    return dynamic_cast<view_device*>(the_spectrometer.get());
}

bool spectrometer_view::shows_spectrometer() const
{
    view_device* shown = device();
    // Also true without a device, so that an unbound panel shows the metafile.
    return !shown || shown->counts_as_spectrometer();
}

void spectrometer_view::take_source(generic_keldo_object* source)
{
    // An object that is no device is ignored, and the former binding and name stay.
    if (!dynamic_cast<view_device*>(source))
        return;
    the_spectrometer = source;
    object_name = source->name();
}

bool spectrometer_view::delete_ok(generic_keldo_object* the_object)
{
    return not_shown_in_view(the_object, {the_spectrometer});
}

// ---- Clicks ----

void spectrometer_view::click(int32_t x, int32_t y, bool)
{
    using operator_panels_unit::pixels;
    view_device* shown = device();
    if (!shown)
        return;
    // Asked before the spectrometer test, since a click on a camera picks a row of its frame
    // instead of starting a measurement.
    if (auto* camera = dynamic_cast<view_camera_device*>(shown)) {
        select_line_of_camera(*camera, x, y);
        return;
    }
    if (!shown->counts_as_spectrometer())
        return;
    // Only the lower half reacts. With top 1000, height 2000 and factor 0.125 the middle lies at
    // pixel 250: y = 250 is ignored, y = 251 counts.
    if (y - pixels(top + height * 0.5L, pixel_factor_y) <= 0)
        return;
    const QString device_name = shown->name();
    // The right half takes the background, the left half and the middle line itself the dark
    // spectrum.
    if (x - pixels(left + width * 0.5L, pixel_factor_x) > 0) {
        show_message(QStringLiteral("Prepare background measurement of spectrometer ") + device_name +
                     QStringLiteral(". Press OK when ready!"));
        shown->reference_spectrum();
        show_message(QStringLiteral("Background measurement of spectrometer ") + device_name +
                     QStringLiteral(" finished!"));
    } else {
        show_message(QStringLiteral("Prepare dark measurement of spectrometer ") + device_name +
                     QStringLiteral(". Press OK when ready!"));
        shown->dark_spectrum();
        show_message(QStringLiteral("Dark measurement of spectrometer ") + device_name + QStringLiteral(" finished!"));
    }
}

void spectrometer_view::select_line_of_camera(view_camera_device& camera, int32_t x, int32_t y)
{
    using operator_panels_unit::pixels;
    const QImage& frame = camera.camera_last_frame();
    const long double frame_height = pixels(height, pixel_factor_y);
    // A frame without height in pixels, or a point above it, names no row.
    const long double row =
        frame_height > 0 ? std::trunc(frame.height() * (y - pixels(top, pixel_factor_y)) / frame_height) : 0.0L;
    // The click is scaled from the element's height to the rows of the frame: 50 pixels below the
    // top of an element 200 pixels high, in a frame of 480 rows, gives row 480 * 50 / 200 = 120.
    // The range test comes before the cast because converting a negative or too large value to
    // uint32_t is undefined; such clicks select row 0.
    camera.set_camera_y_offset(row > 0 && row <= UINT32_MAX ? static_cast<uint32_t>(row) : 0u);
    // The offset is set before this call, so that the acquisition runs with the row just chosen.
    camera.acquire();
    const QString separator = QStringLiteral("\n\r");
    show_message(QString::number(x) + QStringLiteral("  ") + QString::number(y) + separator +
                 QString::number(round_to_int32(pixels(width, pixel_factor_x))) + QStringLiteral("   ") +
                 QString::number(round_to_int32(frame_height)) + separator +
                 QString::number(camera.camera_y_offset()) + separator + QString::number(frame.width()) +
                 QStringLiteral("   ") + QString::number(frame.height()));
    // A camera may have no line scan to offer; then no window is opened.
    if (generic_keldo_object* line_scan = camera.camera_pixel_data()) {
        show_object_window(line_scan);
        line_scan->update_plot();
    }
}

void spectrometer_view::paste_action(int32_t, int32_t)
{
    the_metafile.paste_from_clipboard();
}

// ---- Drawing ----

void spectrometer_view::draw_name(drawing_target& canvas, const QString& text, color_ref colour) const
{
    using namespace operator_panels_unit;
    // The letters are a quarter of the element's height in pixels.
    select_upright_font(canvas, round_to_int32(pixels(height, pixel_factor_y) * 0.25L), colour);
    draw_centred(canvas, round_to_int32(pixels(left + width * 0.5L, pixel_factor_x)),
                 round_to_int32(pixels(top + height * 0.1L, pixel_factor_y)), text);
}

void spectrometer_view::draw(drawing_target& canvas)
{
    using namespace operator_panels_unit;
    if (!visible)
        return;
    // Alignment flags left by an earlier element would shift the text positions computed below,
    // which assume the default.
    canvas.set_text_alignment({});
    view_device* shown = device();
    // A missing device always ends in this branch, so the branches after it may use shown without
    // a null test.
    if (shows_spectrometer()) {
        if (!empty())
            the_metafile.draw(canvas, pixel_frame(*this));
        if (shown)
            draw_name(canvas, shown->name(), black);
    } else if (auto* trigger = dynamic_cast<view_trigger_device*>(shown)) {
        // The name doubles as a state lamp: red while the trigger is active, grey otherwise.
        draw_name(canvas, shown->name(), trigger->trigger_active() ? red : grey);
    } else if (auto* speech = dynamic_cast<view_spoken_number_device*>(shown)) {
        // The text colour stays.
        select_upright_font(canvas, round_to_int32(pixels(height, pixel_factor_y)), canvas.text_color());
        // The spoken number fills the full height of the element, hence the start at its top edge
        // and not a tenth below it as for names.
        draw_centred(canvas, round_to_int32(pixels(left + width * 0.5L, pixel_factor_x)),
                     round_to_int32(pixels(top, pixel_factor_y)), speech->last_spoken_number());
    } else if (auto* camera = dynamic_cast<view_camera_device*>(shown)) {
        draw_camera(canvas, *camera);
    } else if (auto* traverse = dynamic_cast<view_traverse_device*>(shown);
               traverse && traverse->traverse_position_data()) {
        plot_object_in_frame(canvas, traverse->traverse_position_data(), false, true, false);
    } else {
        // Reached by other devices and also by a traverse without position data, so these show at
        // least their name.
        draw_name(canvas, shown->name(), black);
    }
}

void spectrometer_view::draw_camera(drawing_target& canvas, view_camera_device& camera)
{
    // With the camera window closed nothing is drawn, and no acquisition is started.
    if (!camera.camera_window_open())
        return;
    if (display_mode == 0) {
        canvas.stretch_picture(operator_panels_unit::pixel_frame(*this), camera.camera_last_frame());
        return;
    }
    if (display_mode == 1) {
        // Each drawing in line scan mode acquires anew before the pixel data is plotted, so a
        // redraw costs an acquisition. Modes other than 0 and 1 draw nothing.
        camera.acquire();
        plot_object_in_frame(canvas, camera.camera_pixel_data(), true, true, false);
    }
}

// ---- Editing ----

void spectrometer_view::edit()
{
    view_device* shown = device();
    if (!shown)
        return;
    if (dynamic_cast<view_camera_device*>(shown)) {
        Tmode_dialog dialog;
        dialog.my_caption = QStringLiteral("Spectrometer view");
        dialog.my_description = QStringLiteral("Select display mode from the options below:");
        dialog.selected_mode = display_mode;
        dialog.number_of_modes = 2;
        dialog.options << QStringLiteral("Show video image") << QStringLiteral("Show line scan");
        // The numbers stand at the same index as their option texts, and they are the values
        // draw_camera compares display_mode with.
        dialog.assigned_mode = {0, 1};
        dialog.user_interaction();
        // A cancelled dialog leaves the display mode as it was; the device's own editor opens
        // below in either case.
        if (dialog.result() == QDialog::Accepted)
            display_mode = dialog.selected_mode;
    }
    shown->view_edit();
}

QString spectrometer_view::column_name(int32_t column)
{
    if (column == 1) {
        view_device* shown = device();
        return shown ? shown->name() : QStringLiteral("No reference");
    }
    if (column == 6)
        return QStringLiteral("Spectrometer view");
    return generic_view::column_name(column);
}

// ---- Binding and streams ----

void spectrometer_view::update_pointers()
{
    // Dropped first, so that a missing owner, a missing list or an index outside it leaves the
    // panel unbound instead of keeping a pointer from before.
    the_spectrometer = nullptr;
    view_owner* engine = engine_window_of(the_boss);
    if (!engine) {
        show_message(operator_panels_unit::no_owner);
        return;
    }
    generic_list* devices = engine->source_list(view_source_list::devices);
    // The index may come from a stream and the list may have changed since, so both ends are
    // checked. The -1 of an unbound panel fails the first test.
    if (devices && list_index >= 0 && list_index < devices->count())
        the_spectrometer = devices->item(list_index);
}

void spectrometer_view::store_config(QIODevice& stream)
{
    // The index is worked out afresh, because the device may have moved in the list since the last
    // load. Without an engine window -1 is stored, and the record is still written in full.
    list_index = -1;
    if (view_owner* engine = engine_window_of(the_boss))
        list_index = index_in_list(engine->source_list(view_source_list::devices), the_spectrometer);
    else
        show_message(operator_panels_unit::no_owner);
    generic_view::store_config(stream);
    write_int32(stream, list_index);
    // Written only for generations above the threshold; load_config makes the same test with the
    // generation of the file.
    if (generation_above(program_object_version, operator_panels_unit::display_mode_above))
        write_int32(stream, display_mode);
    the_metafile.store_block(stream, empty());
}

void spectrometer_view::load_config(QIODevice& stream)
{
    generic_view::load_config(stream);
    list_index = read_int32(stream);
    // Files of older generations hold no display mode; reading one would consume bytes of the
    // metafile block. They get 0, the video image.
    display_mode =
        generation_above(file_object_version, operator_panels_unit::display_mode_above) ? read_int32(stream) : 0;
    the_metafile.load_block(stream);
}

// ---- The measurement series panel ----

namespace {
namespace measurement_series_unit {

using namespace operator_panels_unit;

const QString caption = QStringLiteral("Measurement series");

// The engine main window with the series it keeps; every part null unless the owner is one.
struct series_engine {
    view_owner* owner = nullptr;
    view_measurement_series* series = nullptr;
    view_engine_services* services = nullptr;

    explicit series_engine(QWidget* boss)
    {
        // The owner is cast to three separate interfaces; these pointers stay local until it is
        // known that all of them exist.
        auto* window = engine_window_of(boss);
        auto* kept = dynamic_cast<view_measurement_series*>(boss);
        auto* commands = dynamic_cast<view_engine_services*>(boss);
        if (window && kept && commands) {
            owner = window;
            series = kept;
            services = commands;
        }
    }
    // Testing owner is enough, since the constructor sets the three pointers together or not at
    // all.
    explicit operator bool() const { return owner; }

    void run(const char* script) const { services->object_command(QString::fromLatin1(script), QStringLiteral("execute")); }

    // The sample description names the measurement by the count, then the measurement script runs.
    void take_measurement() const
    {
        // Sample "A" at count 3 is described as "A_3". The description is set before the script
        // runs, so the count must already be that of the measurement about to be taken.
        owner->set_sample_description(series->measurement_series_sample() + QStringLiteral("_") +
                                      QString::number(series->measurement_series_count()));
        run("measurement series measurement script");
    }

    void start_new_series() const
    {
        run("measurement series prepare new series");
        // Set before take_measurement, so that the first measurement's name ends in "_1".
        series->set_measurement_series_count(1);
        take_measurement();
    }

    // Count below n: the next measurement, or a new series when none runs. A finished series
    // offers to save the results first; it ends only when they were saved.
    void acquire_next() const
    {
        const int32_t count = series->measurement_series_count();
        // With n = 3 the presses go from 0 to 1 through a new series, then to 2 and 3; the next
        // press finds the series finished and asks about saving.
        if (count < series->measurement_series_n()) {
            if (count == 0) {
                start_new_series();
                return;
            }
            series->set_measurement_series_count(count + 1);
            take_measurement();
            return;
        }
        const dialog_answer answer =
            dialogs().message_box(QStringLiteral("Series is finished, Want to save results before starting a new series?"),
                                  caption, dialog_buttons::yes_no, dialog_icon::question);
        // Any answer but yes starts the new series at once, without saving.
        if (answer != dialog_answer::yes) {
            start_new_series();
            return;
        }
        Treport_window* workbook = engine_report_window();
        // Without a report window, or when saving did not succeed, the count stays and the next
        // press asks again. After saving it is 0, so the next press starts a new series.
        if (workbook && workbook->Saveas1Click())
            series->set_measurement_series_count(0);
    }

    void edit_text(const QString& prompt, QString (view_measurement_series::*get)() const,
                   void (view_measurement_series::*set)(const QString&)) const
    {
        // The box is given the present text and edits this local copy; the setter is called only
        // after it was confirmed. The getter and setter are member pointers, so product and sample
        // share this code.
        QString value = (series->*get)();
        if (dialogs().input_box(caption, prompt, value))
            (series->*set)(value);
    }

    // Asked again until the answer is a whole number above 0; Cancel keeps the number.
    void edit_number() const
    {
        QString value = QString::number(series->measurement_series_n());
        int32_t n = 0;
        // The loop ends by Cancel or by a valid number. Since value lives outside it, a rejected
        // entry is offered again for correction.
        while (dialogs().input_box(caption, QStringLiteral("Enter number of measurements to be taken: "), value))
            if (integer_from_string(value, n) && n > 0) {
                series->set_measurement_series_n(n);
                return;
            }
    }
};

}  // namespace measurement_series_unit
}  // namespace

measurement_series_view::measurement_series_view()
{
    set_kind("Measurement series", "Dummy name", 1000, 1000, 2000, 2000);
    required_object_generation = 4.71f;
    the_metafile.load_file(file_in_executable_directory(QStringLiteral("pictures/measurement_series.emf")));
}

QPoint measurement_series_view::at(long double fx, long double fy) const
{
    using operator_panels_unit::pixels;
    // Fractions of the element become a pixel point: (0, 0) is the top left corner, (1, 1) the
    // bottom right. The drawing uses the same fractions as the click bands.
    return {round_to_int32(pixels(left + fx * width, pixel_factor_x)),
            round_to_int32(pixels(top + fy * height, pixel_factor_y))};
}

void measurement_series_view::click(int32_t x, int32_t y, bool)
{
    using operator_panels_unit::pixels;
    const measurement_series_unit::series_engine engine(the_boss);
    if (!engine)
        return;
    // The distance in pixels of the click below a fraction of the height; negative above it. The
    // next lambda does the same from the left edge.
    const auto d = [&](long double f) { return y - pixels(top + f * height, pixel_factor_y); };
    const auto e = [&](long double f) { return x - pixels(left + f * width, pixel_factor_x); };
    if (d(0.2L) <= 0)
        return;
    // The bands are tested from top to bottom, so each test relies on the ones before it. With top
    // 1000, height 2000 and factor 0.125 the limits 0.2, 0.3 and 0.4 lie at 175, 200 and 225: y =
    // 190 edits the product, y = 210 the sample. Between 0.5 and 0.75 only the right half acts.
    // Below 0.75, left of 0.6 measures again without changing the count, and the rest repeats the
    // fit.
    if (d(0.3L) < 0)
        engine.edit_text(QStringLiteral("Enter name of product: "), &view_measurement_series::measurement_series_product,
                         &view_measurement_series::set_measurement_series_product);
    else if (d(0.4L) < 0)
        engine.edit_text(QStringLiteral("Enter name of sample: "), &view_measurement_series::measurement_series_sample,
                         &view_measurement_series::set_measurement_series_sample);
    else if (d(0.5L) < 0)
        engine.edit_number();
    else if (d(0.75L) < 0 && e(0.5L) > 0)
        engine.acquire_next();
    else if (d(0.75L) <= 0)
        return;
    else if (e(0.6L) < 0)
        engine.take_measurement();
    else
        engine.run("measurement series repeat fit");
}

void measurement_series_view::paste_action(int32_t, int32_t)
{
    the_metafile.paste_from_clipboard();
}

void measurement_series_view::draw_face(drawing_target& canvas)
{
    using namespace measurement_series_unit;
    const QPoint top_left = at(0, 0);
    const QPoint bottom_right = at(1, 1);
    // A loaded metafile replaces the painted face completely.
    if (!empty()) {
        the_metafile.draw(canvas, pixel_frame(*this));
        return;
    }
    const auto field = [&canvas](QPoint from, QPoint to, color_ref colour) {
        canvas.select_brush({false, colour});
        canvas.rectangle(from.x(), from.y(), to.x(), to.y());
    };
    // The order matters: the white ground covers the whole element, and the coloured fields are
    // painted over it.
    field(top_left, bottom_right, white);
    field(top_left, at(1, 0.14L), yellow);
    field(at(0, 0.75L), bottom_right, red);
    field(at(0.5L, 0.55L), at(1, 0.75L), green);
}

void measurement_series_view::draw(drawing_target& canvas)
{
    using namespace measurement_series_unit;
    canvas.set_text_alignment({});
    draw_face(canvas);
    const logical_brush former_brush = canvas.brush();
    // The text goes over coloured fields, so it is written with a hollow brush and a transparent
    // background.
    canvas.select_brush(hollow_brush);
    canvas.set_background_transparent(true);
    const int32_t font_height = round_to_int32(operator_panels_unit::pixels(height, pixel_factor_y) * 0.1L);
    const auto text = [&](long double fx, long double fy, const QString& shown, color_ref colour) {
        // The colour is set together with the font, so the font is selected again for each text.
        select_upright_font(canvas, font_height, colour);
        const QPoint point = at(fx, fy);
        canvas.text_out(point.x(), point.y(), shown);
    };
    // The font must be selected before the title is measured, since its extent depends on it.
    select_upright_font(canvas, font_height, black);
    const QPoint title = at(0.5L, 0.02L);
    canvas.text_out(title.x() - canvas.text_extent(caption).width() / 2, title.y(), caption);
    text(0.05L, 0.2L, QStringLiteral("Product:"), black);
    text(0.05L, 0.3L, QStringLiteral("Sample:"), black);
    text(0.05L, 0.4L, QStringLiteral("Number of measurements:"), black);
    text(0.05L, 0.6L, QStringLiteral("Done:"), black);
    text(0.15L, 0.825L, QStringLiteral("Repeat measurement"), black);
    text(0.65L, 0.825L, QStringLiteral("Repeat fit"), black);
    // Without a suitable owner only the fixed captions appear, and none of the series values.
    if (const series_engine engine(the_boss); engine) {
        const view_measurement_series& series = *engine.series;
        const int32_t count = series.measurement_series_count();
        const QString n = QString::number(series.measurement_series_n());
        // The same comparison as in acquire_next, so the caption tells what a press on the field
        // will do.
        text(0.6L, 0.6L,
             count < series.measurement_series_n() ? QStringLiteral("Acquire next") : QStringLiteral("Start new series"),
             red);
        text(0.35L, 0.2L, series.measurement_series_product(), red);
        text(0.35L, 0.3L, series.measurement_series_sample(), red);
        text(0.75L, 0.4L, n, red);
        text(0.35L, 0.6L, QString::number(count) + QStringLiteral(" / ") + n, red);
    }
    canvas.select_brush(former_brush);
}

void measurement_series_view::edit()
{
    show_message(QStringLiteral("Nothing to edit yet ..."));
}

QString measurement_series_view::column_name(int32_t column)
{
    if (column == 1)
        return measurement_series_unit::caption;
    if (column == 6)
        return QString();
    return generic_view::column_name(column);
}

void measurement_series_view::store_config(QIODevice& stream)
{
    generic_view::store_config(stream);
    // The metafile block follows the base part, and load_config reads in that order. The series
    // values are not stored here, as they belong to the owner.
    the_metafile.store_block(stream, empty());
}

void measurement_series_view::load_config(QIODevice& stream)
{
    generic_view::load_config(stream);
    the_metafile.load_block(stream);
}
