/*
 * Checks how a measuring head's spectra reach the design window, starting from text files on disk
 * and ending at the measured values the window holds. The fixture writes the head's settings, then
 * reads them into a line and activates the ring buffers, in that order. Each test makes its
 * windows from the shipped configuration, takes a snapshot of the values and compares it with the
 * state after a transfer or a computation. The last test works with two windows at once and also
 * follows the process-wide window pointer.
 */
#include "coating_line/coating_line.h"
#include "coating_line/tests/coating_design_fixture.h"
#include "coating_line/tests/product_folders_fixture.h"
#include "coating_line/tovra_zuna.h"
#include "engine/keldo_98_main.h"
#include "fitting/fit_parameter_list.h"
#include "spectra/spectra_list.h"
#include "spectra/spectrum_simulation.h"


#include <QApplication>

#include <memory>
#include <vector>

namespace {

// A line with the head "VN5" (spectra R and T) and the engine's coating-design window registered.
class tovra_zuna_test : public product_folders_test {
protected:
    void SetUp() override
    {
        product_folders_test::SetUp();
        ASSERT_TRUE(start_coating_design_services());
        register_movrel_designer_factory();
        // A key line and a value line alternate. These 14 lines would allow up to 7 spectra when
        // the head is read, so the declared 2 are both taken.
        folders.write_in_product("VN5/info.txt", {"Number of spectra", "2", "Spectrum 1", "R", "Spectrum option 1",
                                                  "2", "Spectrum 2", "T", "Spectrum option 2", "2",
                                                  "Default extension", "dat", "Buffer size", "1"});
        folders.make_head_folders("VN5");
        folders.write_objects({"DD1", "VN5"});
        line.initialize(product);
        // The ring buffers hang on the spectra of the head, which exist only once its info.txt has
        // been read.
        line.activate_ring_buffers();
    }
    void TearDown() override
    {
        // The registration does not belong to the fixture object, so it is taken back here with an
        // empty factory.
        register_coating_design_window_factory({});
        product_folders_test::TearDown();
    }

    std::unique_ptr<Ttovra_zuna> window_with_configuration()
    {
        auto window = Ttovra_zuna::create(nullptr);
        // An ASSERT cannot stand in a function that returns a value, so this only records the
        // failure and each test asserts the pointer again.
        EXPECT_TRUE(window);
        if (window)
            window->loadfromfile(shipped_configuration());
        return window;
    }
    // A measured spectrum file of three points, first, first + 1, first + 2 (in per cent).
    void write_spectrum(const QString& name, float first)
    {
        QByteArray text;
        // With first = 10 the lines are "400 10", "600 11" and "800 12".
        for (int i = 0; i < 3; ++i)
            text += QByteArray::number(400 + 200 * i) + ' ' + QByteArray::number(double(first) + i) + "\r\n";
        folders.write_bytes(folders.measurement_folder("VN5", "analyzed") + name, text);
    }
    // The head keeps the spectra of pane 7 at y 1000 for the prediction.
    void measure_prediction_spectra()
    {
        // Pane, spectrum and the three positions, joined by three underscores, form the most
        // specific name that the head looks for with the extension "dat".
        write_spectrum("7___R___-100000___1000___-100000.dat", 10);
        write_spectrum("7___T___-100000___1000___-100000.dat", 80);
        // The position is passed twice, as the measured one and as the prediction one. The head
        // fills its prediction buffers only when both agree.
        line.load_measured_data("VN5", "7", "-100000", "1000", "-100000", "VN5", "-100000", "1000", "-100000");
    }

    static std::vector<float> measured(Ttovra_zuna& window, int32_t index)
    {
        // Returned by value, so a snapshot stays as it was when a later transfer replaces the
        // data. The index must be that of an existing spectrum.
        return window.the_spectra().spectrum(index)->experiment->y_data;
    }

    coating_line line;
};

TEST_F(tovra_zuna_test, the_head_is_found_by_its_exact_name_only)
{
    const auto window = window_with_configuration();
    ASSERT_TRUE(window);
    ASSERT_EQ(window->the_spectra().count(), 2);
    measure_prediction_spectra();
    const std::vector<float> before = measured(*window, 0);
    // The configuration brings 221 points and a transfer leaves 3, so a replaced spectrum cannot
    // be mistaken for the old one.
    ASSERT_EQ(before.size(), 221u);

    // The name differs from "VN5" in case alone.
    window->get_spectra_from_coating_line(line, "vn5", -100000, 1000, -100000);
    EXPECT_EQ(measured(*window, 0), before);
    EXPECT_EQ(window->sample_position_y(), 0.0f) << "nothing at all for an unknown head";

    window->get_spectra_from_coating_line(line, "VN5", -100000, 1000, -100000);
    EXPECT_EQ(measured(*window, 0), (std::vector<float>{10, 11, 12}));
    EXPECT_EQ(measured(*window, 1), (std::vector<float>{80, 81, 82}));
    EXPECT_EQ(window->sample_position_x(), -100000.0f);
    EXPECT_EQ(window->sample_position_y(), 1000.0f);
    EXPECT_EQ(window->sample_position_z(), -100000.0f);
}

TEST_F(tovra_zuna_test, an_inspection_keeps_a_spectrum_without_import_and_a_prediction_overwrites_it)
{
    const auto window = window_with_configuration();
    ASSERT_TRUE(window);
    TSpectrum_simulation& t = *window->the_spectra().spectrum(1);
    // Only the second spectrum is switched off; the first shows that the import itself works.
    t.import_measured_data = false;
    const std::vector<float> model_t = measured(*window, 1);
    // Spectra stored for pane 9 at x 0, y 250, z 0, as the head names them.
    const QString analyzed = folders.measurement_folder("VN5", "analyzed");
    folders.write_bytes(analyzed + "9___R___0___250___0.xy", "400 20\r\n600 21\r\n800 22\r\n");
    // A readable file for T lies ready, so if T keeps its values the reason is the option and not
    // a missing file.
    folders.write_bytes(analyzed + "9___T___0___250___0.xy", "400 90\r\n600 91\r\n800 92\r\n");

    window->get_historic_spectra_from_coating_line(line, "VN5", "9", 0, 250, 0);
    EXPECT_EQ(measured(*window, 0), (std::vector<float>{20, 21, 22}));
    EXPECT_EQ(measured(*window, 1), model_t) << "the option is off";
    // The position is recorded even though one spectrum was skipped.
    EXPECT_EQ(window->sample_position_y(), 250.0f);

    measure_prediction_spectra();
    window->get_spectra_from_coating_line(line, "VN5", -100000, 1000, -100000);
    EXPECT_EQ(measured(*window, 1), (std::vector<float>{80, 81, 82})) << "a prediction takes every spectrum";
}

// Two windows in one process, each with a model of its own: loading, computing and drawing in one
// leave the other's model as it was, and the last window made stays the process-wide one.
TEST_F(tovra_zuna_test, each_window_computes_its_own_model)
{
    const auto first = window_with_configuration();
    const auto second = window_with_configuration();
    ASSERT_TRUE(first && second);
    TKELDO_98_main* const newest = KELDO_98_main;
    Tfit_parameter_list& first_parameters = first->the_fit_parameters();
    Tfit_parameter_list& second_parameters = second->the_fit_parameters();
    ASSERT_EQ(first_parameters.no_fit_parameters(), 2);
    const QString thickness = first_parameters.fit_parameter_name(0);

    // The list holds name and value in turn. The thicknesses 60 and 110 differ so that the two
    // models must give different reflectance curves.
    first_parameters.fpv_import_from_stringlist({thickness, "60"});
    second_parameters.fpv_import_from_stringlist({thickness, "110"});
    first->update_data();
    second->update_data();
    // Read back after the computation, so the later comparison does not rest on 60 being kept
    // exactly.
    const float first_thickness = first_parameters.fit_parameter_value(0);
    const std::vector<float> first_r = first->the_spectra().spectrum(0)->y_data;
    const std::vector<float> second_r = second->the_spectra().spectrum(0)->y_data;
    EXPECT_NE(first_r, second_r);

    second_parameters.fpv_import_from_stringlist({thickness, "90"});
    second->update_data();
    QImage picture(200, 150, QImage::Format_RGB32);
    // Drawing goes into an image in memory, so neither window has to be visible for this step.
    second->external_view_update(picture);
    EXPECT_EQ(first->the_spectra().spectrum(0)->y_data, first_r) << "the other window's model is untouched";
    EXPECT_NE(second->the_spectra().spectrum(0)->y_data, second_r);
    // State shared by the models might show only when the first one computes again, hence the
    // second comparison after this call.
    first->update_data();
    EXPECT_EQ(first->the_spectra().spectrum(0)->y_data, first_r) << "recomputing gives the same";
    EXPECT_EQ(first_parameters.fit_parameter_value(0), first_thickness);
    EXPECT_EQ(KELDO_98_main, newest);

    // The window the user turns to becomes the process-wide one.
    first->show();
    QWidget* first_window = first->Image1()->window();
    QApplication::setActiveWindow(first_window);
    // If the platform did not activate the window, the next comparison would say nothing about the
    // pointer, so the test stops here.
    ASSERT_TRUE(first_window->isActiveWindow());
    EXPECT_EQ(static_cast<QWidget*>(KELDO_98_main), first_window);
    first->hide();
}

}  // namespace
