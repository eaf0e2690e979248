#include "acquire/tests/main_unit_fixture.h"

#include "acquire/virtual_r_t.h"
#include "acquire/virtual_r_t_parameters.h"
#include "foundation/object_generation.h"
#include "foundation/tests/dialog_test_support.h"

#include <QBuffer>
#include <QLineEdit>
#include <QMenu>
#include <QToolButton>

#include <algorithm>
#include <cmath>

namespace {

using virtual_r_t_test = main_unit_test;

float mean_of_values(const std::vector<float>& values)
{
    double sum = 0;
    for (float v : values)
        sum += v;
    return values.empty() ? 0.0f : float(sum / double(values.size()));
}

void sample_of(Tvirtual_r_t& window, float value)
{
    std::fill(window.sample_spectrum->y_data.begin(), window.sample_spectrum->y_data.end(), value);
}

TEST_F(virtual_r_t_test, default_formulas_measure_the_sample_and_the_draws_scatter_unless_sigma_is_zero)
{
    Tvirtual_r_t window;
    sample_of(window, 0.5f);
    window.record_data();
    EXPECT_NEAR(mean_of_values(window.dark->y_data), 50.0f, 20.0f);
    EXPECT_NEAR(mean_of_values(window.ref->y_data), 2000.0f, 60.0f);
    for (float y : window.y_data)
        EXPECT_NEAR(y, 0.5f, 0.05f);
    const std::vector<float> first = window.y_data;
    window.record_data();
    EXPECT_NE(window.y_data, first);
    EXPECT_TRUE(scripted_dialogs().messages().isEmpty());

    for (float* sigma : {&window.dark_parameter_sigma, &window.light_source_parameter_sigma,
                         &window.detector_parameter_sigma, &window.alignment_parameter_sigma})
        *sigma = 0;
    window.record_data();
    const std::vector<float> fixed = window.y_data;
    window.record_data();
    EXPECT_EQ(window.y_data, fixed);
    EXPECT_NEAR(fixed.front(), 0.5f, 1e-5f);
}

TEST_F(virtual_r_t_test, formulas_of_the_wavelength_and_a_background_of_zero)
{
    Tvirtual_r_t window;
    window.dark_parameter_sigma = 0;
    window.dark_formula = QStringLiteral("X/100");
    window.acquire_dark();
    EXPECT_NEAR(window.dark->y_data.front(), 4.0f, 1e-3f);
    EXPECT_NEAR(window.dark->y_data.back(), 9.0f, 1e-3f);

    // A light source of 0 makes the background (D - dark) zero: every result is 0.
    window.light_source_formula = QStringLiteral("0*C1");
    sample_of(window, 0.7f);
    window.acquire_background();
    window.acquire_sample();
    EXPECT_TRUE(window.data_ready);
    EXPECT_FALSE(window.busy);
    EXPECT_TRUE(std::all_of(window.y_data.begin(), window.y_data.end(), [](float y) { return y == 0.0f; }));
}

TEST_F(virtual_r_t_test, an_incorrect_formula_stops_the_acquisition_with_one_message_each)
{
    Tvirtual_r_t window;
    sample_of(window, 0.5f);
    window.record_data();
    const std::vector<float> before = window.y_data;
    const std::vector<float> dark_before = window.dark->y_data;
    window.dark_formula = QStringLiteral("C1+*");
    window.alignment_formula = QStringLiteral("(");
    window.record_data();
    window.acquire_sample();
    window.acquire_dark();
    EXPECT_EQ(window.y_data, before);
    EXPECT_EQ(window.dark->y_data, dark_before);
    EXPECT_FALSE(window.data_ready);
    EXPECT_FALSE(window.busy);
    const QString dark_message = QStringLiteral("Dark spectrum formula incorrect: \n\rC1+*");
    const QString alignment_message = QStringLiteral("Alignment formula incorrect: \n\r(");
    EXPECT_EQ(scripted_dialogs().messages(),
              QStringList({dark_message, alignment_message, dark_message, alignment_message, dark_message}));
}

TEST_F(virtual_r_t_test, the_parameters_dialog_asks_again_until_every_value_passes)
{
    Tvirtual_r_t window;
    scripted_modal_runner runner;
    runner.queue([](QDialog& dialog) {
        auto& form = dynamic_cast<Tvirtual_r_t_parameters&>(dialog);
        EXPECT_EQ(form.formula_edits[0]->text(), QStringLiteral("C1"));
        EXPECT_EQ(form.mean_edits[1]->text(), QStringLiteral("2000"));
        EXPECT_EQ(form.sigma_edits[2]->text(), QStringLiteral("0.01"));
        form.formula_edits[1]->setText(QStringLiteral("C1*"));
        form.mean_edits[0]->setText(QStringLiteral("many"));
        form.sigma_edits[3]->setText(QString());
        form.accept();
    });
    runner.queue([](QDialog& dialog) {
        auto& form = dynamic_cast<Tvirtual_r_t_parameters&>(dialog);
        form.formula_edits[1]->setText(QStringLiteral("C1*X"));
        form.mean_edits[0]->setText(QStringLiteral("60"));
        form.sigma_edits[3]->setText(QStringLiteral("0.5"));
        form.accept();
    });
    window.edit_parameters();
    EXPECT_TRUE(runner.all_steps_taken());
    EXPECT_EQ(runner.shown, QStringList({QStringLiteral("Virtual spectrometer parameters"),
                                         QStringLiteral("Virtual spectrometer parameters")}));
    EXPECT_EQ(scripted_dialogs().messages(),
              QStringList({QStringLiteral("Error: Check formula for light source spectrum!"),
                           QStringLiteral("Error: Check mean value of dark spectrum parameter C1"),
                           QStringLiteral("Error: Check standard deviation value of alignment parameter C1")}));
    EXPECT_EQ(window.light_source_formula, QStringLiteral("C1*X"));
    EXPECT_EQ(window.dark_parameter, 60.0f);
    EXPECT_EQ(window.alignment_parameter_sigma, 0.5f);

    // Cancel keeps everything.
    runner.queue([](QDialog& dialog) {
        dynamic_cast<Tvirtual_r_t_parameters&>(dialog).formula_edits[0]->setText(QStringLiteral("7"));
        dialog.reject();
    });
    window.edit_parameters();
    EXPECT_EQ(window.dark_formula, QStringLiteral("C1"));
}

TEST_F(virtual_r_t_test, settings_and_sample_spectrum_read_back_and_the_window_is_set_up)
{
    Tvirtual_r_t window;
    window.detector_formula = QStringLiteral("1+X/1000");
    window.alignment_parameter = 0.75f;
    window.light_source_parameter_sigma = 3;
    window.sample_spectrum->set_range(300, 1000, 8, spec_unit_type::nanometer);
    sample_of(window, 0.25f);
    QBuffer buffer;
    buffer.open(QIODevice::ReadWrite);
    window.store_config(buffer);
    buffer.seek(0);
    file_object_version = program_object_version;
    Tvirtual_r_t read;
    read.load_config(buffer);
    EXPECT_EQ(buffer.pos(), buffer.size());
    EXPECT_EQ(read.detector_formula, window.detector_formula);
    EXPECT_EQ(read.dark_formula, QStringLiteral("C1"));
    EXPECT_EQ(read.alignment_parameter, 0.75f);
    EXPECT_EQ(read.light_source_parameter_sigma, 3.0f);
    EXPECT_EQ(read.sample_spectrum->no_points, 8);
    EXPECT_EQ(read.sample_spectrum->y_data, window.sample_spectrum->y_data);

    // A stream cut inside the formulas is refused.
    QBuffer cut;
    cut.setData(buffer.data().left(buffer.data().size() - 200));
    cut.open(QIODevice::ReadOnly);
    Tvirtual_r_t damaged;
    EXPECT_ANY_THROW(damaged.load_config(cut));

    EXPECT_EQ(window.windowTitle(), QStringLiteral("Virtual spectrometer"));
    EXPECT_EQ(window.Reflectance->text(), QStringLiteral("Acquire"));
    EXPECT_TRUE(window.Transmittance->isHidden());
    EXPECT_TRUE(window.Range1->isEnabled());
    EXPECT_EQ(window.Show1->actions().back()->text(), QStringLiteral("Sample spectrum"));
    sample_of(window, 0.5f);
    window.Reflectance->click();
    EXPECT_TRUE(window.data_ready);
    window.sample_specClick();
    EXPECT_EQ(window.sample_spectrum->windowTitle(), QStringLiteral("Virtual spectrometer Sample spectrum"));
}

}  // namespace
