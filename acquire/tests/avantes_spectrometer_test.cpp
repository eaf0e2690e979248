// The AS161 driver window and the older Avantes device kinds: initialisation with and without a
// device, the evaluation of the last-spectrum file, the busy fill, the parameter boxes, the stream
// and the adapters.

#include "acquire/avantes_spectrometer.h"
#include "acquire/tests/as161_fixture.h"
#include "foundation/object_generation.h"

#include <QBuffer>
#include <QLineEdit>

#include <algorithm>

namespace {

// Adds helpers that put a chosen spectrum into the last-spectrum file and onto a field's grid, so
// the evaluation can be checked without a measurement. The destructor sets both generation numbers
// back, because they are global and the stream test changes them; this also happens when a test
// stops early at a failed ASSERT.
class avantes_spectrometer_test : public as161_test {
protected:
    ~avantes_spectrometer_test() override
    {
        program_object_version = current_program_object_version;
        file_object_version = current_program_object_version;
    }
    // Five counts from 400 to 440 nm as the last-spectrum file.
    static void write_last_spectrum(const std::vector<float>& counts)
    {
        QStringList lines;
        for (size_t i = 0; i < counts.size(); ++i)
            lines.append(QString::number(400 + 10 * i) + QLatin1Char(' ') + QString::number(counts[i]));
        // A failed ASSERT leaves only this helper, not the test that called it; the test is marked
        // as failed but goes on.
        ASSERT_TRUE(save_string_list(lines, last_spectrum_file()));
    }
    static void set_grid(Tgeneric_y_field& field, const std::vector<float>& values)
    {
        // The number of points comes from the values, so range and data always agree. Five values
        // give steps of 10 nm, the grid that write_last_spectrum uses for five counts.
        field.set_range(400.0f, 440.0f, int32_t(values.size()), spec_unit_type::nanometer);
        field.y_data = values;
    }
};

TEST_F(avantes_spectrometer_test, the_device_range_comes_from_the_master_channel_or_the_fallback)
{
    // The master's first and last pixel set the device range: 299 - 100 + 1 = 200 points, from 350
    // + 50 = 400 nm to 350 + 149.5 = 499.5 nm.
    device->eeprom.channel[0].start_pixel = 100;
    device->eeprom.channel[0].stop_pixel = 299;
    Tavantes_spectrometer window;
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Avantes spectrometer"));
    EXPECT_TRUE(window.spectrometer_ready);
    EXPECT_EQ(window.dev_nop, 200);
    EXPECT_EQ(window.dev_min, 400.0f);
    EXPECT_EQ(window.dev_max, 499.5f);
    EXPECT_EQ(window.no_points, 200);
    EXPECT_TRUE(scripted_dialogs().messages().isEmpty());

    // Without a device the range falls back to 1024 points from 400 to 1000 nm. The dialogs are
    // compared in order: the parameter window reports first, then the hardware check, then the
    // initialisation.
    device->init_results = {-1, -1};
    scripted_dialogs().clear();
    Tavantes_spectrometer without;
    EXPECT_TRUE(without.spectrometer_ready);
    EXPECT_FALSE(without.Initialize_spectrometer());
    EXPECT_EQ(without.dev_nop, 1024);
    EXPECT_EQ(without.dev_min, 400.0f);
    EXPECT_EQ(without.dev_max, 1000.0f);
    const QStringList shown = scripted_dialogs().messages();
    ASSERT_GE(shown.size(), 3);
    EXPECT_TRUE(shown[0].startsWith(QStringLiteral("No Avantes spectrometer found.")));
    EXPECT_EQ(shown[1], QStringLiteral("Hardware check failed!"));
    EXPECT_EQ(shown[2], QStringLiteral("Initialization of spectrometer failed!"));
    EXPECT_TRUE(error_messages_text.contains(QStringLiteral("Initialization of spectrometer failed!")));
}

TEST_F(avantes_spectrometer_test, the_evaluation_floors_the_reference_and_uses_the_correction_for_reflectance)
{
    Tavantes_spectrometer window;
    // After the dark of 10 the net counts are 90, 190, 290, 390 and 490. The third reference
    // value, 0.005, lies below the floor of 0.01, so transmittance there is 290 / 0.01 = 29000.
    // Reflectance is also multiplied by the correction 2, which gives 58000.
    write_last_spectrum({100, 200, 300, 400, 500});
    set_grid(*window.dark, {10, 10, 10, 10, 10});
    set_grid(*window.ref, {100, 100, 0.005f, 195, 490});
    set_grid(*window.corr, {2, 2, 2, 2, 2});
    struct kind_case {
        int32_t typ;
        Tgeneric_y_field* target;
        std::vector<float> expected;
    };
    // The order of the rows matters, because the last two overwrite the references. Background
    // replaces ref and still needs the dark of 10; dark replaces dark with the plain counts and
    // therefore comes last.
    const std::vector<kind_case> cases{
        {measurement_kind::reflectance, &window, {1.8f, 3.8f, 58000.0f, 4.0f, 2.0f}},
        {measurement_kind::transmittance, &window, {0.9f, 1.9f, 29000.0f, 2.0f, 1.0f}},
        {measurement_kind::emission, &window, {90, 190, 290, 390, 490}},
        {measurement_kind::background, window.ref.get(), {90, 190, 290, 390, 490}},
        {measurement_kind::dark, window.dark.get(), {100, 200, 300, 400, 500}},
    };
    for (const kind_case& c : cases) {
        window.typ = c.typ;
        window.take_avantes_data();
        ASSERT_EQ(c.target->no_points, 5) << c.typ;
        // The tolerance is relative above 1 and absolute below: 58 for the value 58000, but 0.001
        // for 0.9. Single precision could not meet a fixed small limit at the large values.
        for (size_t i = 0; i < 5; ++i)
            EXPECT_NEAR(c.target->y_data[i], c.expected[i], 1e-3f * std::max(1.0f, c.expected[i])) << c.typ << " " << i;
        EXPECT_TRUE(window.data_ready);
        EXPECT_FALSE(window.busy);
    }
    EXPECT_TRUE(scripted_dialogs().messages().isEmpty());
}

TEST_F(avantes_spectrometer_test, references_on_another_grid_refuse_the_evaluation)
{
    Tavantes_spectrometer window;
    write_last_spectrum({100, 200, 300, 400, 500});
    // dark and ref still hold the 1024 points of the device range.
    window.typ = measurement_kind::reflectance;
    // Dividing fields of different lengths is refused as a whole: the old spectrum stays as it was
    // and one dialog gives the reason.
    const std::vector<float> before = window.y_data;
    window.take_avantes_data();
    EXPECT_EQ(window.y_data, before);
    ASSERT_EQ(scripted_dialogs().messages().size(), 1);
    EXPECT_TRUE(scripted_dialogs().messages().front().startsWith(QStringLiteral("Dark and background spectra")));
    // Recording dark and then background from the same file brings both onto its five points. Dark
    // comes first because the background is reduced by it; the correction has to be put on the
    // same grid by hand.
    window.typ = measurement_kind::dark;
    window.take_avantes_data();
    window.typ = measurement_kind::background;
    window.take_avantes_data();
    set_grid(*window.corr, {1, 1, 1, 1, 1});
    window.typ = measurement_kind::transmittance;
    window.take_avantes_data();
    // The count is still 1, so neither the two recordings nor the transmittance raised another
    // refusal.
    EXPECT_EQ(scripted_dialogs().messages().size(), 1);
    EXPECT_EQ(window.no_points, 5);
}

TEST_F(avantes_spectrometer_test, a_recording_measures_evaluates_and_smooths_and_a_second_call_meanwhile_fills)
{
    Tavantes_spectrometer window;
    window.typ = measurement_kind::background;
    std::vector<float> filled;
    // The second call is made from inside the wait of the first, while the window is busy. The
    // test on the empty vector limits this to one nested call; later time steps pass without
    // effect.
    ticks.source().moved = [&] {
        if (filled.empty()) {
            window.record_data();
            filled = window.y_data;
        }
    };
    window.record_data();
    ticks.source().moved = nullptr;
    ASSERT_EQ(filled.size(), 1024u);
    EXPECT_TRUE(std::all_of(filled.begin(), filled.end(), [](float v) { return v == 1.0f; }));
    // A single AVS_Measure shows that the nested call only filled the spectrum and did not start
    // the device again.
    EXPECT_EQ(device->call_log.filter(QStringLiteral("AVS_Measure")).size(), 1);
    EXPECT_EQ(last_spectrum_lines().size(), 1024);
    EXPECT_FALSE(window.busy);
    EXPECT_TRUE(window.data_ready);
    // The background is the counts less the (zero) dark: well above the dark offset of the detector.
    EXPECT_GT(window.ref->y_data[512], 1000.0f);

    // The fill depends on the kind: ones for a background, as seen above, and zeros for dark.
    // Setting busy by hand is enough to reach this path without a running measurement.
    window.typ = measurement_kind::dark;
    window.busy = true;
    window.record_data();
    EXPECT_TRUE(std::all_of(window.y_data.begin(), window.y_data.end(), [](float v) { return v == 0.0f; }));
}

TEST_F(avantes_spectrometer_test, the_parameter_boxes_take_whole_numbers_above_zero)
{
    Tavantes_spectrometer window;
    // Clearing the flag beforehand shows that edit_parameters sets it again.
    window.spectrometer_ready = false;
    // The answers are used in the order of the boxes, integration time first and number of scans
    // second. The 250 is taken over into the value and its edit field; the 0 is refused and the
    // number of scans stays at 1.
    scripted_dialogs().queue_text(QStringLiteral("250"));
    scripted_dialogs().queue_text(QStringLiteral("0"));
    window.edit_parameters();
    EXPECT_TRUE(window.spectrometer_ready);
    EXPECT_EQ(window.the_parameters->inttime, 250);
    EXPECT_EQ(window.the_parameters->edtInttime->text(), QStringLiteral("250"));
    EXPECT_EQ(window.the_parameters->avg, 1);
    EXPECT_EQ(scripted_dialogs().log[0].caption, QStringLiteral("Avantes Vis: Integration time"));
    EXPECT_EQ(scripted_dialogs().log[0].text, QStringLiteral("Change integration time [ms]: "));
    EXPECT_EQ(scripted_dialogs().log[1].caption, QStringLiteral("Avantes Vis: Number of scans"));
    EXPECT_EQ(scripted_dialogs().messages(),
              QStringList{QStringLiteral("Error! The new value 0 has not been accepted. Please try again!")});
}

TEST_F(avantes_spectrometer_test, the_stream_holds_the_times_from_generation_2_47_on)
{
    // The two generations lie on either side of the change: at 2.47 the times are part of the
    // stream, at 2.46 they are not.
    for (float generation : {2.47f, 2.46f}) {
        Tavantes_spectrometer written;
        written.the_parameters->inttime = 40;
        written.the_parameters->avg = 7;
        QBuffer stream;
        stream.open(QIODevice::ReadWrite);
        // Writing follows the program's generation and reading the file's, so both have to be set
        // to the same value. The program's is set back directly after writing, before the second
        // window is built.
        program_object_version = generation;
        written.store_config(stream);
        program_object_version = current_program_object_version;
        stream.seek(0);
        Tavantes_spectrometer read;
        // A value different from the stored 40 tells the two cases apart: 40 means it was read,
        // 250 that the older stream left it alone.
        read.the_parameters->inttime = 250;
        file_object_version = generation;
        read.load_config(stream);
        // The reader has to use up exactly what was written; a wrong decision about the generation
        // would leave bytes over, and whatever follows in the stream would be read from the wrong
        // place.
        EXPECT_TRUE(stream.atEnd()) << generation;
        const bool stored = generation >= 2.47f;
        EXPECT_EQ(read.the_parameters->inttime, stored ? 40 : 250) << generation;
        EXPECT_EQ(read.the_parameters->edtAvg->text(), stored ? QStringLiteral("7") : QStringLiteral("1"));
    }
}

TEST_F(avantes_spectrometer_test, the_adapters_forward_and_export_zeros_for_other_recordings)
{
    avantes_vis vis;
    EXPECT_EQ(vis.type_spec.text(), QStringLiteral("Avantes Vis"));
    EXPECT_EQ(vis.name(), QStringLiteral("Dummy name"));
    EXPECT_EQ(vis.name_of_spectrum(1), QStringLiteral("Reflectance"));
    // Item 1 is the name and ends up as the title of the spectrometer window; other items, such as
    // 2 here, are refused.
    EXPECT_TRUE(vis.accept_value(1, QStringLiteral("vis 1")));
    EXPECT_EQ(vis.the_avantes_spectrometer->windowTitle(), QStringLiteral("vis 1"));
    EXPECT_FALSE(vis.accept_value(2, QStringLiteral("x")));
    // Threes in the window's spectrum make the two exports distinguishable: recording 1 returns
    // them, while recording 2 returns zeros on the same 1024 points, so the caller still gets a
    // complete grid.
    vis.the_avantes_spectrometer->y_data.assign(size_t(vis.the_avantes_spectrometer->no_points), 3.0f);
    float first = 0, last = 0;
    int32_t points = 0;
    spec_unit_type unit{};
    std::vector<float> values;
    vis.export_spectrum(first, last, points, unit, values, 2);
    EXPECT_EQ(points, 1024);
    EXPECT_EQ(values, std::vector<float>(1024, 0.0f));
    vis.export_spectrum(first, last, points, unit, values, 1);
    EXPECT_EQ(values, std::vector<float>(1024, 3.0f));
    EXPECT_EQ(first, 350.0f);
    EXPECT_EQ(unit, spec_unit_type::nanometer);

    avantes_ethernet ethernet;
    EXPECT_EQ(ethernet.type_spec.text(), QStringLiteral("Avantes Ethernet"));
    EXPECT_EQ(ethernet.get_subobject(), nullptr);
}

}  // namespace
