/*
 * Checks three quantities that combine the spectrum with a second curve held in the_window: a
 * plain integral of the product, a photocurrent and a weighted mean. The fixture gives a flat
 * spectrum with a point at each nanometre, and input() lays a flat curve over a chosen range, so
 * the expected numbers can be worked out in the head. Each test binds the spectrum itself before
 * compute(). Stream tests read into a fresh object, so what it holds afterwards came from the
 * stream.
 */
#include "integral_quantities/my_standard.h"
#include "integral_quantities/photocurrent.h"
#include "integral_quantities/spectrum_product.h"

#include "foundation/basic_dialog.h"
#include "foundation/tests/dialog_test_support.h"
#include "integral_quantities/tests/quantity_fixture.h"
#include "objects/fields/generic_xy_field.h"
#include "objects/y_field.h"
#include "spectra/spectrum_simulation.h"
#include "test_support/scripted_user_dialogs.h"

#include <QTimer>

#include <algorithm>

namespace spectrum_product_test {

class SpectrumProductTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        create_message_board();
        scripted_dialogs().clear();
        spectrum.set_range(300, 1000, 701, spec_unit_type::nanometer);
        set(spectrum.y_data, 0.5f);
    }
    // The file version and the message board are global; both are put back so that no test hands
    // its state to the next.
    void TearDown() override
    {
        file_object_version = program_object_version;
        destroy_message_board();
    }
    static void set(std::vector<float>& values, float value) { std::fill(values.begin(), values.end(), value); }
    static void input(nv_y_field& field, float first_nm, float last_nm, int32_t points, float value)
    {
        field.set_range(first_nm, last_nm, points, spec_unit_type::nanometer);
        set(field.y_data, value);
    }

    TSpectrum_simulation spectrum;
};

TEST_F(SpectrumProductTest, TrapezoidOverTheInputAxis)
{
    spectrum_product q;
    q.the_spectrum_object = &spectrum;
    input(*q.the_window, 400, 700, 301, 1.0f);
    q.compute();
    EXPECT_TRUE(q.valid_result);
    // The product is 0.5 x 1 throughout, over 300 nm: 150.
    EXPECT_NEAR(q.thevalue, 150, 1e-3);

    // Two points: the step times the mean of the end products.
    input(*q.the_window, 400, 700, 2, 1.0f);
    // The end products become 0.5 x 1 and 0.5 x 3, so the result is 300 x 1 = 300.
    q.the_window->y_data[1] = 3.0f;
    q.compute();
    EXPECT_NEAR(q.thevalue, 300 * (0.5 + 1.5) / 2, 1e-3);

    // One point: nothing to integrate over.
    input(*q.the_window, 400, 400, 1, 1.0f);
    // A value other than 0 set beforehand shows that an invalid run leaves thevalue alone and does
    // not clear it.
    q.thevalue = 7.0f;
    q.compute();
    EXPECT_FALSE(q.valid_result);
    EXPECT_EQ(q.thevalue, 7.0f);
}

TEST_F(SpectrumProductTest, InputFieldFollowsTheStream)
{
    spectrum_product q;
    input(*q.the_window, 400, 700, 4, 2.0f);
    spectrum_product back;
    EXPECT_TRUE(read_at(back, stored_at(q, program_object_version), program_object_version));
    EXPECT_EQ(back.the_window->y_data, q.the_window->y_data);
    EXPECT_EQ(back.the_window->max, 700.0f);
}

TEST_F(SpectrumProductTest, PhotocurrentScalesWithPowerAndNormalisation)
{
    photocurrent q;
    q.the_spectrum_object = &spectrum;
    set(spectrum.y_data, 1.0f);
    // A single point is a valid input here, unlike for the plain product above; the expected value
    // comes to 80.6116.
    input(*q.the_window, 500, 500, 1, 2.0f);
    q.compute();
    ASSERT_TRUE(q.valid_result);
    // One point at 500 nm: 2 x 500 nm x 1000 x 806116e-9 / 10.
    EXPECT_NEAR(q.thevalue, 2 * 500 * 1000 * 806116e-9 / 10, 1e-4);
    const float single = q.thevalue;
    q.illumination_power = 2000;
    q.compute();
    EXPECT_FLOAT_EQ(q.thevalue, 2 * single);

    // The edit asks for the power until it is a number and takes the input's sum; the input window
    // shown modally twice is closed as soon as it shows.
    QTimer closer;
    // The window is looked up at each tick because it may not exist until edit() makes it. The
    // timer fires inside the event loop of the modal window, which would otherwise wait for a
    // user.
    QObject::connect(&closer, &QTimer::timeout, [&q] {
        if (QWidget* window = q.the_window->object_window(); window && window->isVisible())
            window->close();
    });
    closer.start(5);
    scripted_modal_runner runner;
    runner.queue([](QDialog& dialog) { click(static_cast<TBasic_dialog&>(dialog).OK_button); });
    // One value of 4 makes the sum 4, which edit() must store as the normalisation constant.
    q.the_window->y_data = {4.0f};
    // The queue follows the order of the dialogs: a text that is refused, the OK to the message
    // about it, then the number accepted.
    scripted_dialogs().queue_text(QStringLiteral("lots"));
    scripted_dialogs().queue_button(dialog_answer::ok);
    scripted_dialogs().queue_text(QStringLiteral("500"));
    q.edit();
    EXPECT_EQ(q.illumination_power, 500.0f);
    EXPECT_EQ(q.normalization_constant, 4.0f);
    EXPECT_EQ(scripted_dialogs().messages(),
              QStringList{QStringLiteral("lots is not a valid number for the illumination power!")});
    EXPECT_EQ(scripted_dialogs().log[0].text, QStringLiteral("Illumination power: "));

    photocurrent back;
    EXPECT_TRUE(read_at(back, stored_at(q, program_object_version), program_object_version));
    EXPECT_EQ(back.illumination_power, 500.0f);
    EXPECT_EQ(back.normalization_constant, 4.0f);
}

TEST_F(SpectrumProductTest, MyStandardWeighsWithTheCurve)
{
    my_standard q;
    q.the_spectrum_object = &spectrum;
    // The spectrum becomes a ramp, 0.4 at 400 nm and 0.6 at 600 nm, so the result tells which
    // wavelengths were weighed.
    for (int32_t i = 0; i < spectrum.no_points; ++i)
        spectrum.y_data[static_cast<size_t>(i)] = spectrum.xval(i) / 1000;
    q.the_window->x_data = {400, 600, 800};
    // The weight is 0 at both ends, so the mean settles on the middle point: 0.6 x 1 / 1 = 0.6.
    q.the_window->y_data = {0, 1, 0};
    q.the_window->no_points = 3;
    q.the_window->spectral_unit = spec_unit_type::nanometer;
    q.compute();
    EXPECT_TRUE(q.valid_result);
    EXPECT_NEAR(q.thevalue, 0.6, 1e-5);
    // Weights that sum to 0 leave nothing to divide by: the result turns invalid and the earlier
    // 0.6 is replaced by 0.
    q.the_window->y_data = {0, 0, 0};
    q.compute();
    EXPECT_FALSE(q.valid_result);
    EXPECT_EQ(q.thevalue, 0.0f);
}

}  // namespace spectrum_product_test
