#include "integral_quantities/el_emission.h"

#include "foundation/basic_dialog.h"
#include "foundation/number_text.h"
#include "foundation/tests/dialog_test_support.h"
#include "integral_quantities/tests/quantity_fixture.h"
#include "integral_quantities/user_function_display.h"
#include "objects/y_field.h"
#include "spectra/el_spectrum_access.h"
#include "spectra/spectrum_simulation.h"
#include "test_support/scripted_user_dialogs.h"

#include <QApplication>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace el_emission_test {

// An EL spectrum as the quantity sees it: recomputing writes cos(emission angle) at every point;
// the internal efficiency is a plain field.
class el_spectrum_stand_in : public TSpectrum_simulation, public el_spectrum_access {
public:
    el_spectrum_stand_in()
    {
        set_range(400, 800, 41, spec_unit_type::nanometer);
        efficiency.set_range(400, 800, 41, spec_unit_type::nanometer);
        std::fill(efficiency.y_data.begin(), efficiency.y_data.end(), 0.5f);
        angle_text = QStringLiteral("  10.000");
        angles_computed.clear();
    }
    QString emission_angle_text() const override { return angle_text; }
    void set_emission_angle_text(const QString& text) override { angle_text = text; }
    const Tgeneric_y_field& internal_efficiency() const override { return efficiency; }
    void recalc() override
    {
        angles_computed << angle_text;
        const float theta = single_from_string_nan(angle_text.trimmed());
        std::fill(y_data.begin(), y_data.end(), std::cos(theta * std::numbers::pi_v<float> / 180));
    }

    QString angle_text;
    QStringList angles_computed;
    Ty_field efficiency;
};

class ElEmissionTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        create_message_board();
        scripted_dialogs().clear();
        q.the_window->set_range(500, 700, 3, spec_unit_type::nanometer);
        std::fill(q.the_window->y_data.begin(), q.the_window->y_data.end(), 1.0f);
        q.the_spectrum_object = &spectrum;
    }
    void TearDown() override { destroy_message_board(); }

    el_spectrum_stand_in spectrum;
    el_emission q;
};

TEST_F(ElEmissionTest, IntegratesOverTheAngleGridAndRestoresTheAngle)
{
    q.compute();
    ASSERT_TRUE(q.valid_result);
    // 3 points of E / eta = 2 cos(theta), over d(sin theta): 6 x integral of cos^2 = 6 pi / 4.
    EXPECT_NEAR(q.thevalue, 2 * std::numbers::pi * 6 * std::numbers::pi / 4, 2e-3);
    EXPECT_EQ(spectrum.angles_computed.size(), 91);
    EXPECT_EQ(spectrum.angles_computed.front(), QStringLiteral(" 0.500"));
    EXPECT_EQ(spectrum.angles_computed.back(), QStringLiteral("  10.000"));
    EXPECT_EQ(spectrum.angle_text, QStringLiteral("  10.000"));
}

TEST_F(ElEmissionTest, TwoAnglesEvaluateTheMiddleOnce)
{
    q.the_angle_distribution.np = 2;
    q.compute();
    EXPECT_EQ(spectrum.angles_computed, (QStringList{QStringLiteral("45.000"), QStringLiteral("  10.000")}));
    EXPECT_NEAR(q.thevalue, 2 * std::numbers::pi * 6 * std::cos(std::numbers::pi / 4), 1e-4);

    q.the_angle_distribution.np = 1;
    q.thevalue = 3.0f;
    q.compute();
    EXPECT_FALSE(q.valid_result);
    EXPECT_EQ(q.thevalue, 3.0f);
}

TEST_F(ElEmissionTest, OtherSpectraAndNone)
{
    TSpectrum_simulation plain;
    q.the_spectrum_object = &plain;
    q.thevalue = 5.0f;
    q.compute();
    EXPECT_TRUE(q.valid_result);
    EXPECT_EQ(q.thevalue, 0.0f);
    EXPECT_EQ(scripted_dialogs().messages(),
              QStringList{QStringLiteral("Error: No EL spectrum is assigned to the EL emission object!")});
    q.the_spectrum_object = nullptr;
    q.thevalue = 5.0f;
    q.compute();
    EXPECT_FALSE(q.valid_result);
    EXPECT_EQ(q.thevalue, 0.0f);
}

TEST_F(ElEmissionTest, AngleDistributionAndInputFollowTheStream)
{
    q.the_angle_distribution.np = 31;
    q.the_angle_distribution.max = 60;
    el_emission back;
    EXPECT_TRUE(read_at(back, stored_at(q, program_object_version), program_object_version));
    EXPECT_EQ(back.the_angle_distribution.np, 31);
    EXPECT_EQ(back.the_angle_distribution.max, 60.0f);
    EXPECT_EQ(back.the_window->y_data, q.the_window->y_data);
}

TEST_F(ElEmissionTest, EditShowsTheAngleDistributionThenTheInput)
{
    scripted_modal_runner runner;
    runner.queue([](QDialog& dialog) { click(static_cast<TBasic_dialog&>(dialog).OK_button); });
    QStringList shown;
    QTimer closer;
    closer.setInterval(0);
    QObject::connect(&closer, &QTimer::timeout, [&] {
        QWidget* window = QApplication::activeModalWidget();
        if (!window)
            return;
        shown << window->windowTitle();
        if (auto* angles = dynamic_cast<Tuser_function_display*>(window))
            angles->set_formula(QStringLiteral("COS(X)"));
        window->close();
        if (shown.size() == 2)
            closer.stop();
    });
    closer.start();
    q.edit();
    EXPECT_EQ(shown, (QStringList{QStringLiteral("User function"), QStringLiteral("Input spectrum")}));
    EXPECT_EQ(q.the_angle_distribution.the_function, QStringLiteral("COS(X)"));
    EXPECT_EQ(q.the_angle_distribution.ladder.size(), 91u);
    EXPECT_TRUE(scripted_dialogs().messages().isEmpty());
}

}  // namespace el_emission_test
