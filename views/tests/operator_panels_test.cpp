// The operator panels: the spectrometer view's clicks, drawing per device kind, binding and
// stream; the measurement series panel's click zones, series actions and face.
#include "views/tests/view_runtime_fixture.h"
#include "views/tests/red_metafile.h"

#include "foundation/clipboard_formats.h"
#include "foundation/object_generation.h"
#include "foundation/plot/page_transform.h"
#include "foundation/tests/dialog_test_support.h"
#include "objects/fields/generic_y_field.h"
#include "objects/nv_generic_list.h"
#include "views/mode_dialog.h"
#include "views/operator_panels.h"
#include "views/report_w.h"
#include "views/view_devices.h"

#include <QClipboard>
#include <QComboBox>
#include <QGuiApplication>
#include <QMimeData>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>

using namespace view_tests;

namespace {

// The metafile the tests paste and store.
QByteArray panel_picture()
{
    return red_metafile(QSize(20, 10));
}

// A device that notes its measurements and edits, and the number of messages shown before each.
struct panel_device : nv_generic_keldo_object, view_device {
    // The flag defaults to true for plain spectrometers; the device kinds derived from this pass
    // false, so counts_as_spectrometer() tells the two groups apart for the view.
    explicit panel_device(const char* name, bool spectrometer = true)
        : nv_generic_keldo_object(QString::fromLatin1(name)), spectrometer(spectrometer)
    {
    }
    bool spectrometer;
    // One entry for each call, in call order, such as "dark after 1". Tests compare the whole
    // list, so an extra call fails them as surely as a missing one.
    QStringList calls;
    QString name() const override { return object_name; }
    void dark_spectrum() override { note(QStringLiteral("dark")); }
    void reference_spectrum() override { note(QStringLiteral("background")); }
    void view_edit() override { note(QStringLiteral("edit")); }
    QString status() override { return {}; }
    bool counts_as_spectrometer() const override { return spectrometer; }
    void note(const QString& call)
    {
        // The number is the size of the scripted message list at the moment of the call. That puts
        // device calls and message boxes into one order: "dark after 1" means that one message had
        // been shown and the closing one had not. Clearing the scripted dialogs starts the count
        // at 0 again.
        calls << call + QStringLiteral(" after ") + QString::number(scripted_dialogs().messages().size());
    }
};

// A non-spectrometer whose additional interface supplies the active state. The state is a plain
// member, so a test can flip it between two drawings.
struct panel_trigger : panel_device, view_trigger_device {
    panel_trigger() : panel_device("Trigger", false) {}
    bool active = true;
    bool trigger_active() const override { return active; }
};

struct panel_speech : panel_device, view_spoken_number_device {
    panel_speech() : panel_device("Voice", false) {}
    QString last_spoken_number() const override { return QStringLiteral("42"); }
};

struct panel_traverse : panel_device, view_traverse_device {
    panel_traverse() : panel_device("Traverse", false) {}
    // Null stands for a traverse without position data. The pointer does not own its target, so
    // what a test puts here has to outlive each drawing made with it.
    generic_keldo_object* data = nullptr;
    generic_keldo_object* traverse_position_data() override { return data; }
};

// A camera whose window is open, with a frame 40 rows high and a line scan of 10 points.
struct panel_camera : panel_device, view_camera_device {
    panel_camera() : panel_device("Camera", false), line_scan(QStringLiteral("Line scan"))
    {
        // QImage leaves the pixels of a newly sized image uninitialised, so they are filled before
        // anything draws the frame.
        frame.fill(Qt::green);
        line_scan.change_no_points(10);
    }
    bool open = true;
    // Starts outside the 40 rows of the frame, so a row set by a click cannot be mistaken for the
    // starting value.
    uint32_t row = 50;
    QImage frame{30, 40, QImage::Format_RGB32};
    nv_generic_y_field line_scan;
    bool camera_window_open() const override { return open; }
    uint32_t camera_y_offset() const override { return row; }
    void set_camera_y_offset(uint32_t new_row) override { row = new_row; }
    const QImage& camera_last_frame() const override { return frame; }
    generic_keldo_object* camera_pixel_data() override { return &line_scan; }
    // Leaves its mark in calls and reports success, which lets the tests see both that a line was
    // acquired and whether that came before a message.
    bool acquire() override
    {
        note(QStringLiteral("acquire"));
        return true;
    }
};

// The list the view looks its device up in. A device's position in the_list is the index that the
// view stores, so the order in which a test adds devices matters.
struct panel_device_list : nv_generic_list, view_device_list {
    panel_device_list() : nv_generic_list(QStringLiteral("Devices")) {}
    generic_keldo_object* the_field_of_object_by_index(int32_t) const override { return nullptr; }
    QString status_text() const override { return {}; }
};

// The engine main window with its measurement series and object commands.
class series_engine_window : public engine_window, public view_measurement_series, public view_engine_services {
public:
    // The dashes are the starting texts of product and sample; the series tests replace the sample
    // text before they click.
    QString product = QStringLiteral("---");
    QString sample = QStringLiteral("---");
    int32_t n = 0;
    int32_t count = 0;
    QStringList commands;

    QString measurement_series_product() const override { return product; }
    QString measurement_series_sample() const override { return sample; }
    int32_t measurement_series_n() const override { return n; }
    int32_t measurement_series_count() const override { return count; }
    void set_measurement_series_product(const QString& text) override { product = text; }
    void set_measurement_series_sample(const QString& text) override { sample = text; }
    void set_measurement_series_n(int32_t value) override { n = value; }
    void set_measurement_series_count(int32_t value) override { count = value; }
    void execute_script(const QStringList&) override {}
    QString select_material_from_database() override { return {}; }
    bool object_command(const QString& object_name, const QString& command) override
    {
        // Writes down the object, the command and the value description has at that moment, as in
        // "measurement series repeat fit: execute (B7_2)". The brackets therefore show what
        // description held when the command went out, not what it holds at the end of the click.
        commands << object_name + QStringLiteral(": ") + command + QStringLiteral(" (") + description +
                        QStringLiteral(")");
        return true;
    }
};

class operator_panels : public view_runtime {
protected:
    void SetUp() override
    {
        // The base set-up runs first, since the lines after it work on what the fixture provides.
        view_runtime::SetUp();
        scripted_dialogs().clear();
        // The engine gets the address of the fixture's own list, so a device added later through
        // device() is found without registering again.
        engine.lists[view_source_list::devices] = &devices;
    }

    // Hands the device to the list and returns a reference to it with its concrete type, so a test
    // can still reach members such as active or row. The first device made in a test gets index 0,
    // the next index 1.
    template <class Device>
    Device& device(std::unique_ptr<Device> made)
    {
        // Taken before the move, because the unique pointer is null afterwards. The object itself
        // stays where it is, so the reference remains good while the list keeps the device.
        Device& kept = *made;
        devices.the_list.push_back(std::move(made));
        return kept;
    }

    // A spectrometer view of the frame (1000, 1000, 2000 x 2000) showing the device.
    spectrometer_view& view_of(generic_keldo_object* shown)
    {
        auto& view = add<spectrometer_view>("Spectrometer view", "S");
        // Drops whatever picture the view starts with, so that a picture found in a drawing is one
        // the test has put there or the camera's frame.
        view.the_metafile.clear();
        view.take_source(shown);
        return view;
    }

    panel_device_list devices;
};

TEST_F(operator_panels, a_spectrometers_lower_half_starts_dark_and_background_measurements_between_two_messages)
{
    panel_device& lamp = device(std::make_unique<panel_device>("Lamp"));
    spectrometer_view& view = view_of(&lamp);
    EXPECT_EQ(view.name(), QStringLiteral("Lamp"));
    // With 10000 pixels for the 10000 units of the page, a click's pixel numbers equal page units.
    // The drawings further down use a tenth of that, which turns the same frame into 100 to 300.
    set_pixel_factors(10000, 10000);
    // The frame spans the pixels 1000 to 3000: the upper half, and the middle row itself, do
    // nothing.
    view.click(1500, 1500, false);
    // The middle row is 1000 + 2000 / 2 = 2000. A click has to lie below it, so 2001 is the first
    // row that counts.
    view.click(2500, 2000, false);
    EXPECT_TRUE(lamp.calls.isEmpty());
    // The vertical middle belongs to the left half.
    view.click(2000, 2001, false);
    view.click(2001, 2001, false);
    // Each measurement is framed by two messages. The dark one runs after message 1 and is closed
    // by message 2; the background one runs after message 3 and is closed by message 4.
    EXPECT_EQ(lamp.calls, (QStringList{"dark after 1", "background after 3"}));
    EXPECT_EQ(scripted_dialogs().messages(),
              (QStringList{"Prepare dark measurement of spectrometer Lamp. Press OK when ready!",
                           "Dark measurement of spectrometer Lamp finished!",
                           "Prepare background measurement of spectrometer Lamp. Press OK when ready!",
                           "Background measurement of spectrometer Lamp finished!"}));

    // Other kinds measure nothing; without a device nothing happens.
    panel_trigger& trigger = device(std::make_unique<panel_trigger>());
    // The view is given a device of another kind; a click into the lower half, which measured
    // before, must now leave both the device and the messages alone.
    view.take_source(&trigger);
    EXPECT_FALSE(view.shows_spectrometer());
    view.click(2500, 2500, false);
    // Without a device shows_spectrometer() answers true, so that answer alone does not mean there
    // is something to measure. The click that follows checks that the missing device is noticed.
    view.the_spectrometer = nullptr;
    EXPECT_TRUE(view.shows_spectrometer());
    view.click(2500, 2500, false);
    EXPECT_TRUE(trigger.calls.isEmpty());
    // Still the four messages of the two measurements above: neither click added one.
    EXPECT_EQ(scripted_dialogs().messages().size(), 4);
}

TEST_F(operator_panels, drawing_follows_the_kind_of_device)
{
    using kind = recorded_primitive::kind;
    // Without a device: the picture and no text.
    spectrometer_view& view = view_of(nullptr);
    // Set after view_of(), which clears the picture.
    view.the_metafile.bytes = panel_picture();
    std::vector<recorded_primitive> log = drawn(view);
    ASSERT_EQ(of_kind(log, kind::picture).size(), 1u);
    EXPECT_EQ(of_kind(log, kind::picture)[0].points, QPolygon({QPoint(100, 100), QPoint(300, 300)}));
    EXPECT_TRUE(texts_of(log).isEmpty());

    // A spectrometer: its name in black, a quarter of the frame high, centred at a tenth.
    panel_device& lamp = device(std::make_unique<panel_device>("Lamp"));
    view.take_source(&lamp);
    log = drawn(view);
    std::vector<recorded_primitive> texts = of_kind(log, kind::text);
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0].text, QStringLiteral("Lamp"));
    // The frame is 200 pixels high in the drawing, and a quarter of that is 50.
    EXPECT_EQ(texts[0].font.height, 50);
    EXPECT_EQ(texts[0].text_color, 0x000000u);
    recording_drawing_target measure;
    // The width of the text depends on the font, so it is measured with the same font on a
    // separate target instead of being written down as a number. The text starts half its width
    // left of the middle column 200, and its top lies at 100 + 200 / 10 = 120.
    select_upright_font(measure, 50, 0);
    EXPECT_EQ(texts[0].points[0], QPoint(200 - measure.text_extent(QStringLiteral("Lamp")).width() / 2, 120));
    // The name is drawn in addition to the picture and does not replace it.
    EXPECT_EQ(of_kind(log, kind::picture).size(), 1u);

    // The trigger red while active, grey otherwise; no picture for other kinds.
    panel_trigger& trigger = device(std::make_unique<panel_trigger>());
    view.take_source(&trigger);
    log = drawn(view);
    EXPECT_TRUE(of_kind(log, kind::picture).empty());
    // Red sits in the lowest byte of these colour values, so 0x0000FF is red and not blue.
    EXPECT_EQ(of_kind(log, kind::text).at(0).text_color, 0x0000FFu);
    // Only the device changes here, not the view. The new colour shows that the state is asked for
    // at each drawing and not kept from the time of binding.
    trigger.active = false;
    EXPECT_EQ(of_kind(drawn(view), kind::text).at(0).text_color, 0x808080u);

    // The speech output: the number at the element's full height from its top.
    panel_speech& voice = device(std::make_unique<panel_speech>());
    view.take_source(&voice);
    texts = of_kind(drawn(view), kind::text);
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0].text, QStringLiteral("42"));
    // The whole height of the frame, 300 - 100 = 200, against a quarter of it for a name.
    EXPECT_EQ(texts[0].font.height, 200);
    EXPECT_EQ(texts[0].points[0].y(), 100);

    // A traverse without position data shows its name, with data the plot.
    panel_traverse& traverse = device(std::make_unique<panel_traverse>());
    view.take_source(&traverse);
    EXPECT_EQ(texts_of(drawn(view)), QStringList{"Traverse"});
    // Lives on the stack of the test; the traverse just points to it.
    nv_generic_y_field positions(QStringLiteral("Positions"));
    positions.change_no_points(5);
    traverse.data = &positions;
    // Kept for comparison, because plotting into the element's frame must leave the page's own
    // width as it was; elements drawn later depend on it.
    const float page_width = pagewidth;
    log = drawn(view);
    EXPECT_FALSE(texts_of(log).contains(QStringLiteral("Traverse")));
    // Holds as soon as there is one line or one polyline, so the test does not fix which of the
    // two the plot uses for its curve and axes.
    EXPECT_FALSE(of_kind(log, kind::line).empty() && of_kind(log, kind::polyline).empty());
    EXPECT_EQ(pagewidth, page_width);

    // Hidden: nothing.
    view.visible = false;
    // The traverse with its data is still bound, so the empty result comes from the hidden state
    // and not from a missing device.
    log = drawn(view);
    EXPECT_TRUE(of_kind(log, kind::text).empty() && of_kind(log, kind::line).empty());
}

TEST_F(operator_panels, a_camera_shows_its_frame_or_line_scan_only_while_its_window_is_open)
{
    using kind = recorded_primitive::kind;
    panel_camera& camera = device(std::make_unique<panel_camera>());
    spectrometer_view& view = view_of(&camera);
    std::vector<recorded_primitive> log = drawn(view);
    ASSERT_EQ(of_kind(log, kind::picture).size(), 1u);
    // The picture has the size of the camera's frame, 30 by 40. The view's own metafile is empty
    // here, so it cannot be the source.
    EXPECT_EQ(of_kind(log, kind::picture)[0].picture.size(), QSize(30, 40));

    // The line scan acquires first and plots without paint mode or pen.
    view.display_mode = 1;
    // A value set for the page as a whole. The plot of the line scan may put it aside while it
    // draws but has to give it back, which is checked after the drawing.
    paint_mode = 3;
    log = drawn(view);
    // Two drawings were made so far but there is one entry: showing the video frame acquires
    // nothing, showing the line scan acquires once.
    EXPECT_EQ(camera.calls, QStringList{"acquire after 0"});
    EXPECT_TRUE(of_kind(log, kind::picture).empty());
    EXPECT_FALSE(of_kind(log, kind::line).empty() && of_kind(log, kind::polyline).empty());
    EXPECT_EQ(paint_mode, 3);

    // The display mode is still the line scan. With the window closed the view must not even
    // acquire, and it does not fall back to the name of the device either.
    camera.open = false;
    camera.calls.clear();
    log = drawn(view);
    EXPECT_TRUE(of_kind(log, kind::picture).empty() && of_kind(log, kind::line).empty() &&
                of_kind(log, kind::polyline).empty() && of_kind(log, kind::text).empty());
    EXPECT_TRUE(camera.calls.isEmpty());

    // A click picks the row of the frame for the line scan: a quarter down the frame of 40 rows.
    set_pixel_factors(10000, 10000);
    view.click(2100, 1500, false);
    // The click lies (1500 - 1000) / 2000 = 0.25 down the frame, and 0.25 * 40 rows gives row 10.
    // The window of the camera is still closed at this point, so picking a row does not depend on
    // it.
    EXPECT_EQ(camera.row, 10u);
    // "after 0" puts the acquisition before the message, so the line scan is already renewed when
    // the numbers appear.
    EXPECT_EQ(camera.calls, QStringList{"acquire after 0"});
    // The message lists the click, the width and height of the frame, the chosen row and the size
    // of the image. Spaces and the order of the line ends are part of the expected text.
    EXPECT_EQ(scripted_dialogs().messages(), QStringList{"2100  1500\n\r2000   2000\n\r10\n\r30   40"});
}

TEST_F(operator_panels, the_device_is_stored_by_its_index_and_the_stream_gates_mode_and_picture)
{
    // Takes index 0, so the camera gets index 1 and a stored index cannot pass the test by being a
    // zero left over.
    device(std::make_unique<panel_device>("First"));
    panel_camera& camera = device(std::make_unique<panel_camera>());
    spectrometer_view& view = view_of(&camera);
    view.display_mode = 1;
    view.the_metafile.bytes = panel_picture();
    // Storing is also what brings list_index up to date: it is looked up from the bound device
    // while the bytes are written.
    const QByteArray bytes = stored_bytes(view);
    EXPECT_EQ(view.list_index, 1);

    auto& back = add<spectrometer_view>("Spectrometer view", "B");
    // Loading brings back the index; the pointer is bound by update_pointers(), which needs the
    // device list. The two calls therefore have to come in this order.
    load_bytes(back, bytes, current_program_object_version);
    back.update_pointers();
    EXPECT_EQ(back.the_spectrometer, &camera);
    EXPECT_EQ(back.display_mode, 1);
    EXPECT_EQ(back.the_metafile.bytes, view.the_metafile.bytes);
    // Column 1 names the bound device and column 6 the type of the element; without a device
    // column 1 reads "No reference".
    EXPECT_EQ(back.column_name(1), QStringLiteral("Camera"));
    EXPECT_EQ(back.column_name(6), QStringLiteral("Spectrometer view"));

    // Up to 5.01 there is no display mode (5.01 held as a single lies above 5.01), up to 2.72 the
    // metafile stands alone (2.72 as a single lies above too).
    {
        // While the scope lives, the view writes in the older format. The version handed to
        // load_bytes() has to be the same number, or the reader would expect other fields than
        // were written.
        const program_generation_scope older(5.0f);
        load_bytes(back, stored_bytes(view), 5.0f);
        // The element held mode 1 from the load before, so the 0 shows that a stream without the
        // field resets the mode instead of leaving the old one.
        EXPECT_EQ(back.display_mode, 0);
    }
    {
        const program_generation_scope oldest(2.7f);
        const QByteArray alone = stored_bytes(view);
        // In this format nothing follows the metafile, so its bytes are the end of the stream.
        EXPECT_TRUE(alone.endsWith(view.the_metafile.bytes));
        // Emptied first; the element still has the same picture from earlier loads, and the
        // comparison would pass without any reading.
        back.the_metafile.clear();
        load_bytes(back, alone, 2.7f);
        EXPECT_EQ(back.the_metafile.bytes, view.the_metafile.bytes);
    }

    // An empty picture is one byte 1; a byte 2 or a metafile longer than the stream fails the read.
    view.the_metafile.clear();
    const QByteArray empty_bytes = stored_bytes(view);
    EXPECT_EQ(empty_bytes.back(), '\1');
    load_bytes(back, empty_bytes, current_program_object_version);
    EXPECT_TRUE(back.empty());
    QByteArray wrong_flag = empty_bytes;
    wrong_flag.back() = '\2';
    EXPECT_THROW(load_bytes(back, wrong_flag, current_program_object_version), stream_read_error);
    // These bytes still carry the picture. Without the last 4 of them the metafile block announces
    // more than the stream holds.
    QByteArray cut = bytes;
    cut.chop(4);
    EXPECT_THROW(load_bytes(back, cut, current_program_object_version), stream_read_error);

    // An index outside the list binds nothing; without the engine as owner the binding says so.
    back.list_index = 7;
    back.update_pointers();
    EXPECT_EQ(back.the_spectrometer, nullptr);
    EXPECT_EQ(back.column_name(1), QStringLiteral("No reference"));
    QWidget stranger;
    view.the_boss = &stranger;
    scripted_dialogs().clear();
    // The result is not needed. The call is made because storing looks up the index, and that
    // look-up goes through the owner.
    stored_bytes(view);
    // -1 stands for "not found". The device pointer itself is untouched, which the next checks
    // rely on.
    EXPECT_EQ(view.list_index, -1);
    EXPECT_EQ(scripted_dialogs().messages(),
              QStringList{"Error: KELDO main window not found as owner of this list!"});
    // The view still shows the camera, so it refuses to have it deleted; the device list is not
    // what it shows, so that may go.
    EXPECT_FALSE(view.delete_ok(&camera));
    EXPECT_TRUE(view.delete_ok(&devices));
}

TEST_F(operator_panels, pasting_takes_only_a_metafile_and_edit_asks_a_camera_for_its_mode)
{
    spectrometer_view& view = view_of(nullptr);
    QGuiApplication::clipboard()->setText(QStringLiteral("no picture"));
    view.paste_action(0, 0);
    EXPECT_TRUE(view.empty());
    // The clipboard takes ownership of the data object, so the test must neither delete it nor use
    // it again. That is why a new one is made for the second paste.
    auto* data = new QMimeData;
    data->setData(emf_mime_type(), panel_picture());
    QGuiApplication::clipboard()->setMimeData(data);
    view.paste_action(0, 0);
    EXPECT_EQ(view.the_metafile.bytes, panel_picture());
    // A metafile cut short, its header intact, leaves the face as it was.
    data = new QMimeData;
    // Made from a picture of another size than panel_picture(), so a wrong paste would show up as
    // different bytes.
    data->setData(emf_mime_type(), red_metafile(QSize(40, 40)).left(120));
    QGuiApplication::clipboard()->setMimeData(data);
    view.paste_action(0, 0);
    EXPECT_EQ(view.the_metafile.bytes, panel_picture());

    scripted_modal_runner runner;
    view.edit();
    // Without a device there is nothing to choose, and no dialog may open; one that did would be
    // listed in shown.
    EXPECT_TRUE(runner.shown.isEmpty());
    panel_camera& camera = device(std::make_unique<panel_camera>());
    view.take_source(&camera);
    QStringList options;
    // Runs later, when edit() opens the dialog, so the variables it captures by reference have to
    // live until then. It copies the choices first, picks the second one and closes the dialog
    // with OK.
    runner.queue([&](QDialog& dialog) {
        auto& modes = static_cast<Tmode_dialog&>(dialog);
        for (int i = 0; i < modes.mode_selection->count(); ++i)
            options << modes.mode_selection->itemText(i);
        modes.mode_selection->setCurrentIndex(1);
        click(modes.OK_button);
    });
    view.edit();
    EXPECT_EQ(runner.shown, QStringList{"Spectrometer view"});
    EXPECT_EQ(options, (QStringList{"Show video image", "Show line scan"}));
    // The index of the choice is the display mode: 0 is the video image, 1 the line scan.
    EXPECT_EQ(view.display_mode, 1);
    // The click on OK is not the end of it: the device's own edit is called as well, exactly once.
    EXPECT_EQ(camera.calls, QStringList{"edit after 0"});
}

// ---- The measurement series panel ----

class measurement_series : public operator_panels {
protected:
    void SetUp() override
    {
        operator_panels::SetUp();
        // The panel reads and changes the series through its owner, so the page gets the window
        // before the panel is added.
        page.the_boss = &window;
        panel = &add<measurement_series_view>("Measurement series", "M");
        panel->the_metafile.clear();
        // Gives the descriptions sent with the commands a known start, as in "name_1" for the
        // first measurement.
        window.sample = QStringLiteral("name");
        set_pixel_factors(10000, 10000);
    }

    // A click at the fractions of the panel (frame 1000 to 3000 pixels both ways).
    void click_at(double fx, double fy)
    {
        // Rounded, not cut off: a product such as 2000 * 0.59 may come out slightly below its
        // whole number, and a click meant for a zone border would land one pixel before it.
        panel->click(int(std::lround(1000 + 2000 * fx)), int(std::lround(1000 + 2000 * fy)), false);
    }

    series_engine_window window;
    measurement_series_view* panel = nullptr;
};

TEST_F(measurement_series, the_zones_edit_the_series_and_the_bars_do_nothing)
{
    EXPECT_EQ(panel->required_object_generation, 4.71f);
    // The top fifth and the line at three quarters do nothing.
    click_at(0.5, 0.1);
    // Pixel row 1000 + 2000 * 0.2 = 1400, the border itself, still belongs to the part that does
    // nothing.
    click_at(0.5, 0.2);
    click_at(0.7, 0.75);
    EXPECT_TRUE(scripted_dialogs().log.empty());
    EXPECT_TRUE(window.commands.isEmpty());

    // An answer has to be queued before the click, because the dialog opens and is answered within
    // the click.
    scripted_dialogs().queue_text(QStringLiteral("Glass"));
    click_at(0.5, 0.25);
    scripted_dialogs().queue_text(QStringLiteral("B7"));
    click_at(0.5, 0.35);
    EXPECT_EQ(window.product, QStringLiteral("Glass"));
    EXPECT_EQ(window.sample, QStringLiteral("B7"));
    // The number is asked again until it is a whole number above 0; Cancel keeps it.
    for (const char* answer : {"0", "-1", "2.5", "3"})
        scripted_dialogs().queue_text(QString::fromLatin1(answer));
    click_at(0.5, 0.45);
    EXPECT_EQ(window.n, 3);
    scripted_dialogs().queue_cancel();
    click_at(0.5, 0.45);
    EXPECT_EQ(window.n, 3);
    // One dialog for the product, one for the sample, four until the number is accepted and one
    // cancelled: 7. A separate error message after a refused number would raise the count.
    ASSERT_EQ(scripted_dialogs().log.size(), 7u);
    EXPECT_EQ(scripted_dialogs().log[0].caption, QStringLiteral("Measurement series"));
    EXPECT_EQ(scripted_dialogs().log[0].text, QStringLiteral("Enter name of product: "));
    EXPECT_EQ(scripted_dialogs().log[6].text, QStringLiteral("Enter number of measurements to be taken: "));

    // Below the red bar: repeat the measurement left of 60 %, the fit from there on.
    window.count = 2;
    // Column 1000 + 2000 * 0.59 = 2180 lies left of the border at 2200; the next click hits the
    // border itself, which belongs to the fit.
    click_at(0.59, 0.8);
    click_at(0.6, 0.8);
    EXPECT_EQ(window.commands, (QStringList{"measurement series measurement script: execute (B7_2)",
                                            "measurement series repeat fit: execute (B7_2)"}));

    // Another owner: nothing.
    QWidget stranger;
    panel->the_boss = &stranger;
    window.commands.clear();
    click_at(0.9, 0.8);
    EXPECT_TRUE(window.commands.isEmpty());
}

TEST_F(measurement_series, the_green_field_runs_a_series_and_a_finished_one_ends_only_when_saved)
{
    // Removes the folder and the saved workbook when the test ends.
    QTemporaryDir folder;
    // Stays installed until the end of the test, because saving the results needs it; it has to be
    // removed again so that later tests start without one.
    Treport_window* book = install_report_window();
    window.n = 3;
    // No series: a new one with the first measurement.
    click_at(0.7, 0.6);
    EXPECT_EQ(window.count, 1);
    // The brackets of the first command are empty because description is filled after the
    // preparation, just before the measurement script.
    EXPECT_EQ(window.commands, (QStringList{"measurement series prepare new series: execute ()",
                                            "measurement series measurement script: execute (name_1)"}));
    window.commands.clear();
    // Each click takes one measurement and raises the count, so two more bring it to n = 3.
    click_at(0.7, 0.6);
    click_at(0.7, 0.6);
    EXPECT_EQ(window.count, 3);
    EXPECT_EQ(window.commands.last(), QStringLiteral("measurement series measurement script: execute (name_3)"));

    // Finished: Yes with the save dialog cancelled keeps the series, a completed save ends it.
    window.commands.clear();
    // Empties the log as well, so that entry 0 is the question asked by the next click.
    scripted_dialogs().clear();
    scripted_dialogs().queue_button(dialog_answer::yes);
    // Answers the save dialog, not the question: the queue is used up in the order of the dialogs.
    scripted_dialogs().queue_cancel();
    click_at(0.7, 0.6);
    EXPECT_EQ(window.count, 3);
    EXPECT_EQ(scripted_dialogs().log.at(0).text,
              QStringLiteral("Series is finished, Want to save results before starting a new series?"));
    const QString saved = folder.filePath(QStringLiteral("series.xlsx"));
    scripted_dialogs().queue_button(dialog_answer::yes);
    scripted_dialogs().queue_file(saved, 1);
    click_at(0.7, 0.6);
    // The click that saves just ends the series. It sends no command, and a further click is
    // needed to start the next one.
    EXPECT_EQ(window.count, 0);
    EXPECT_TRUE(QFileInfo::exists(saved));
    EXPECT_TRUE(window.commands.isEmpty());
    // The next click starts a new series; No to the question does so at once.
    click_at(0.7, 0.6);
    EXPECT_EQ(window.count, 1);
    // Sets the series to finished without clicking through the other two measurements.
    window.count = 3;
    window.commands.clear();
    scripted_dialogs().queue_button(dialog_answer::no);
    click_at(0.7, 0.6);
    EXPECT_EQ(window.count, 1);
    // The preparation now carries "name_1", left in description by the measurement before. This
    // shows again that description is set after the preparation command.
    EXPECT_EQ(window.commands, (QStringList{"measurement series prepare new series: execute (name_1)",
                                            "measurement series measurement script: execute (name_1)"}));
    EXPECT_EQ(book, engine_report_window());
    remove_report_window();
}

TEST_F(measurement_series, the_face_without_picture_and_the_texts_with_the_values_of_the_engine)
{
    using kind = recorded_primitive::kind;
    window.product = QStringLiteral("Glass");
    window.n = 3;
    window.count = 1;
    // Unlike the spectrometer view, this panel draws its fields and texts even when it is not
    // visible.
    panel->visible = false;
    std::vector<recorded_primitive> log = drawn(*panel);
    const std::vector<recorded_primitive> fields = of_kind(log, kind::rectangle);
    ASSERT_EQ(fields.size(), 4u);
    // In drawing order, each field over the ones before it: the white ground, the yellow bar at
    // the top, the red bar from three quarters down (100 + 0.75 * 200 = 250) and the green field
    // in the right half above it. The ground has to come first, or it would cover the others.
    const std::vector<std::pair<QPolygon, color_ref>> expected{
        {QPolygon({QPoint(100, 100), QPoint(300, 300)}), 0xFFFFFF},
        {QPolygon({QPoint(100, 100), QPoint(300, 128)}), 0x00FFFF},
        {QPolygon({QPoint(100, 250), QPoint(300, 300)}), 0x0000FF},
        {QPolygon({QPoint(200, 210), QPoint(300, 250)}), 0x008000}};
    for (size_t i = 0; i < fields.size(); ++i) {
        EXPECT_EQ(fields[i].points, expected[i].first) << i;
        EXPECT_EQ(fields[i].brush.color, expected[i].second) << i;
        EXPECT_FALSE(fields[i].brush.hollow) << i;
    }
    const std::vector<recorded_primitive> texts = of_kind(log, kind::text);
    QStringList red;
    // Red marks the texts that come from the owner; the fixed labels are black and are counted
    // further down.
    for (const recorded_primitive& text : texts)
        if (text.text_color == 0x0000FF)
            red << text.text;
    EXPECT_EQ(red, (QStringList{"Acquire next", "Glass", "name", "3", "1 / 3"}));
    // Five red texts and seven black ones.
    EXPECT_EQ(texts.size(), 12u);
    // A twentieth of the width in from the left, 100 + 200 / 20 = 110, and a fifth down, 100 + 200
    // / 5 = 140. The font is a tenth of the height.
    EXPECT_EQ(texts.at(1).points[0], QPoint(110, 140));
    EXPECT_EQ(texts.at(1).font.height, 20);

    // Another owner: only the black texts; with a picture no fields.
    QWidget stranger;
    panel->the_boss = &stranger;
    panel->the_metafile.bytes = panel_picture();
    log = drawn(*panel);
    // The seven labels remain; the five red texts need an owner that has a series.
    EXPECT_EQ(of_kind(log, kind::text).size(), 7u);
    EXPECT_TRUE(of_kind(log, kind::rectangle).empty());
    EXPECT_EQ(of_kind(log, kind::picture).size(), 1u);

    // The stream: the base, then the metafile block.
    auto& back = add<measurement_series_view>("Measurement series", "B");
    load_bytes(back, stored_bytes(*panel), current_program_object_version);
    EXPECT_EQ(back.the_metafile.bytes, panel_picture());
    // Opens no dialog for input; it just shows the message.
    back.edit();
    EXPECT_EQ(scripted_dialogs().messages().last(), QStringLiteral("Nothing to edit yet ..."));
    // With no device to name, column 1 gives the type of the element and column 6 stays empty,
    // where the spectrometer view puts its type.
    EXPECT_EQ(back.column_name(1), QStringLiteral("Measurement series"));
    EXPECT_EQ(back.column_name(6), QString());
}

}  // namespace
