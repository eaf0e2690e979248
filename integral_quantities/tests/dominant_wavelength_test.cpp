#include "integral_quantities/dominant_wavelength.h"

#include "foundation/basic_dialog.h"
#include "foundation/tests/dialog_test_support.h"
#include "integral_quantities/tests/colour_fixture.h"

#include <QComboBox>

namespace dominant_wavelength_test {

class DominantWavelengthTest : public colour_quantity_test {
protected:
    void SetUp() override
    {
        colour_quantity_test::SetUp();
        dw = std::make_unique<dominant_wavelength>();
        pu = std::make_unique<purity>();
        for (dominant_wavelength* q : {dw.get(), static_cast<dominant_wavelength*>(pu.get())}) {
            q->the_spectrum_object = &spectrum;
            q->spectrum_internal = integral_quantity::spectrum_simulation;
        }
    }

    // 1 at the grid points from..to (nm), else the given level.
    void set_band(float from, float to, float elsewhere)
    {
        for (int32_t i = 0; i < spectrum.no_points; ++i) {
            const float nm = 380.0f + 5.0f * static_cast<float>(i);
            spectrum.y_data[static_cast<size_t>(i)] = nm >= from && nm <= to ? 1.0f : elsewhere;
        }
    }

    std::unique_ptr<dominant_wavelength> dw;
    std::unique_ptr<purity> pu;
};

TEST_F(DominantWavelengthTest, LocusAnglesAroundTheWhitePoints)
{
    EXPECT_NEAR(dw->dw_angles[1][0], 23.16, 0.01);
    EXPECT_NEAR(dw->dw_angles[1][64], 278.59, 0.01);
    for (size_t k = 0; k < 3; ++k) {
        for (size_t j = 1; j < 65; ++j)
            EXPECT_GT(dw->dw_angles[k][j], dw->dw_angles[k][j - 1]) << k << " " << j;
        for (size_t j = 65; j < 71; ++j)
            EXPECT_EQ(dw->dw_angles[k][j], 0);
    }
    EXPECT_NE(dw->dw_angles[0][0], dw->dw_angles[1][0]);

    // Clockwise from straight below the white point.
    const struct {
        float x, y;
        float low, high;
    } directions[] = {{0.25f, 0.2f, 0, 90}, {0.2f, 0.4f, 90, 180}, {0.4f, 0.45f, 180, 270}, {0.45f, 0.25f, 270, 360}};
    EXPECT_EQ(dw->get_angle(0.3f, 0.1f, 0.3f, 0.3f), 0);
    EXPECT_NEAR(dw->get_angle(0.4f, 0.2f, 0.3f, 0.3f), 315, 1e-4);
    for (const auto& d : directions) {
        const float a = dw->get_angle(d.x, d.y, 0.3f, 0.3f);
        EXPECT_GT(a, d.low) << d.x << "," << d.y;
        EXPECT_LT(a, d.high) << d.x << "," << d.y;
    }
}

TEST_F(DominantWavelengthTest, PurpleSampleGivesTheComplementaryWavelengthAndItsPurity)
{
    set_band(380, 455, 0.1f);
    for (int32_t i = 0; i < spectrum.no_points; ++i)
        if (380 + 5 * i >= 625)
            spectrum.y_data[static_cast<size_t>(i)] = 1.0f;
    dw->compute();
    pu->compute();
    ASSERT_TRUE(dw->valid_result);
    ASSERT_TRUE(pu->valid_result);
    EXPECT_NEAR(dw->thevalue, -556.4, 0.1);
    EXPECT_NEAR(pu->thevalue, 0.592, 0.002);
}

TEST_F(DominantWavelengthTest, MonochromaticSampleLiesOnTheLocus)
{
    set_band(550, 550, 0);
    dw->compute();
    pu->compute();
    EXPECT_NEAR(dw->thevalue, 550, 0.2);
    EXPECT_NEAR(pu->thevalue, 1, 2e-3);

    // A hue exactly on a locus angle gives that locus point's wavelength.
    const tristimulus_values sums = spectrum.color_tristimulus(tables, 1, 0);
    const float sum = sums.sx + sums.sy + sums.sz;
    const float xw = tables.xn_at(1, 0) / (tables.xn_at(1, 0) + tables.yn_at(1, 0) + tables.zn_at(1, 0));
    const float yw = tables.yn_at(1, 0) / (tables.xn_at(1, 0) + tables.yn_at(1, 0) + tables.zn_at(1, 0));
    const float hue = dw->get_angle(sums.sx / sum, sums.sy / sum, xw, yw);
    ASSERT_GT(hue, dw->dw_angles[1][33]);
    ASSERT_LT(hue, dw->dw_angles[1][35]);
    dw->dw_angles[1][34] = hue;
    dw->compute();
    EXPECT_EQ(dw->thevalue, 550);
}

TEST_F(DominantWavelengthTest, IlluminantChoiceMovesBothMarkers)
{
    set_band(580, 640, 0.3f);
    EXPECT_EQ(dw->the_window->illu_choice->currentIndex(), 1);
    dw->compute();
    ASSERT_TRUE(dw->valid_result);
    const tcircle film = dw->the_window->c_film;
    const tcircle white = dw->the_window->c_white;
    const float under_d65 = dw->thevalue;
    const QPointF expected_white = dw->the_window->page_position(0.3127f, 0.3290f);
    EXPECT_NEAR(white.x, expected_white.x(), 0.05);
    EXPECT_NEAR(white.y, expected_white.y(), 0.05);

    dw->the_window->illu_choice->setCurrentIndex(0);
    dw->compute();
    ASSERT_TRUE(dw->valid_result);
    EXPECT_NE(dw->the_window->c_film.x, film.x);
    EXPECT_NE(dw->the_window->c_film.y, film.y);
    EXPECT_NE(dw->the_window->c_white.x, white.x);
    EXPECT_NE(dw->the_window->c_white.y, white.y);
    EXPECT_NE(dw->thevalue, under_d65);
    EXPECT_GT(dw->thevalue, 570);
    EXPECT_LT(dw->thevalue, 620);
}

TEST_F(DominantWavelengthTest, SamplesWithoutDirectionLeaveValueAndMarkers)
{
    set_band(580, 640, 0.3f);
    dw->compute();
    pu->compute();
    const float value = dw->thevalue;
    const float purity_value = pu->thevalue;
    const tcircle film = dw->the_window->c_film;
    const struct {
        const char* what;
        float level;
        bool spectrum;
    } cases[] = {{"black", 0.0f, true}, {"on the white point", 0.4f, true}, {"no spectrum", 0.4f, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        set_constant(spectrum, c.level);
        for (dominant_wavelength* q : {dw.get(), static_cast<dominant_wavelength*>(pu.get())}) {
            q->the_spectrum_object = c.spectrum ? &spectrum : nullptr;
            q->valid_result = true;
            q->compute();
            EXPECT_FALSE(q->valid_result);
        }
        EXPECT_EQ(dw->thevalue, value);
        EXPECT_EQ(pu->thevalue, purity_value);
        EXPECT_EQ(dw->the_window->c_film.x, film.x);
        EXPECT_EQ(dw->the_window->c_film.y, film.y);
    }
}

TEST_F(DominantWavelengthTest, StreamHoldsNoIlluminantAndEditShowsThePlot)
{
    dw->the_window->illu_choice->setCurrentIndex(2);
    integral_quantity base;
    const QByteArray bytes = stored_at(*dw, program_object_version);
    EXPECT_EQ(bytes.size(), stored_at(base, program_object_version).size());
    dominant_wavelength loaded;
    ASSERT_TRUE(read_at(loaded, bytes, program_object_version));
    EXPECT_EQ(loaded.the_window->illu_choice->currentText(), QStringLiteral("D65"));
    EXPECT_EQ(loaded.the_window->height(), 400);
    EXPECT_FALSE(loaded.the_window->isVisible());
    EXPECT_EQ(pu->type_spec.text(), QStringLiteral("Purity"));
    EXPECT_EQ(dw->type_spec.text(), QStringLiteral("Dominant wavelength"));

    scripted_modal_runner runner;
    runner.queue([](QDialog& dialog) { click(static_cast<TBasic_dialog&>(dialog).Cancel_button); });
    dw->edit();
    EXPECT_FALSE(dw->the_window->isVisible());
    runner.queue([](QDialog& dialog) { click(static_cast<TBasic_dialog&>(dialog).OK_button); });
    dw->edit();
    EXPECT_TRUE(dw->the_window->isVisible());
}

}  // namespace dominant_wavelength_test
