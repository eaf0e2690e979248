// The virtual tower: the perspective set-up and pixel rule, the 400 panes of the default picture
// with one random draw each and the model restored, the grey of foreign sources, the pane colour
// of a spectrum at its viewing angle, the parameter dialog's rules and the bitmap file.
#include "integral_quantities/virtual_tower.h"

#include "integral_quantities/tests/colour_fixture.h"
#include "integral_quantities/tests/quantity_fixture.h"
#include "test_support/recording_drawing_target.h"
#include "test_support/scripted_user_dialogs.h"

#include <QImage>
#include <QLineEdit>
#include <QTemporaryDir>

namespace virtual_tower_test {

// A spectrum whose colour depends on its angle of incidence: grey at 0 degrees, darker beyond.
class angled_spectrum : public TSpectrum_simulation {
public:
    // Filled by recalc in call order, so a test can tell both which angles were asked for and how
    // often.
    std::vector<float> angles;

    // The angle comes back from the control text first, so a caller must write a new angle to the
    // controls before it calls this; a change to the field alone would be overwritten.
    void recalc() override
    {
        controls_to_parameters();
        angles.push_back(incidence_angle);
        // The level is the same at every wavelength, which keeps the colour grey: 0.8 at 0 degrees
        // and about 0.27 at 70.
        std::fill(y_data.begin(), y_data.end(), 0.8f * std::cos(incidence_angle * 3.14159265f / 180));
    }
};

class VirtualTowerTest : public colour_quantity_test {
protected:
    // The 8 degrees go into the controls because recalc reads them from there. The record of
    // angles is cleared last, so nothing that happens during set-up counts as a request of the
    // test.
    void SetUp() override
    {
        colour_quantity_test::SetUp();
        angled.set_range(380, 780, 81, spec_unit_type::nanometer);
        angled.incidence_angle = 8;
        angled.parameters_to_controls();
        angled.change_name(QStringLiteral("Facade glass"));
        angled.angles.clear();
    }

    angled_spectrum angled;
    stand_in_spectra spectra{{QStringLiteral("Sim A")}};
    tvirtual_tower_object tower;
};

TEST_F(VirtualTowerTest, ScreenCentreLandsAboveTheBottomOfTheRectangle)
{
    Tvirtual_tower& window = *tower.the_tower;
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Virtual tower"));
    EXPECT_EQ(window.para->x_steps, 481);
    EXPECT_EQ(window.para->y_steps, 736);
    EXPECT_EQ(window.spectrum_selector->currentText(), QStringLiteral("D65"));
    int32_t column = 0;
    int32_t row = 0;
    // One unit is half the picture in either direction. Across, 240.5 + 240.5 gives 481, one past
    // the last column; upwards, row 699 less 368 gives 331.
    window.screen_pixel(0, 0, column, row);
    EXPECT_EQ(column, 240);
    EXPECT_EQ(row, 699);
    window.screen_pixel(1, 1, column, row);
    EXPECT_EQ(column, 481);
    EXPECT_EQ(row, 736 - 405);

    // The target point lies on the line of sight: it projects onto the screen's centre.
    window.calc_screen_vectors();
    // Starting from 1 makes the zeros below prove that the call wrote both values.
    long double fx = 1;
    long double fy = 1;
    EXPECT_TRUE(window.hit_on_screen(window.para->target_point, fx, fy));
    EXPECT_NEAR(static_cast<double>(fx), 0, 1e-12);
    EXPECT_NEAR(static_cast<double>(fy), 0, 1e-12);
    EXPECT_NEAR(static_cast<double>(vector_length(window.para->vec1)), 5, 1e-12);
    // A point between the observer and the screen never meets it.
    EXPECT_FALSE(window.hit_on_screen({-152.8L, -339, 19.6L}, fx, fy));
    // A miss returns exact zeros and clears the hit point too, so only the return value tells it
    // from a hit at the centre.
    EXPECT_EQ(fx, 0);
    EXPECT_EQ(window.hit_point.x, 0);
}

TEST_F(VirtualTowerTest, DefaultPictureHas400PanesAndRestoresTheModel)
{
    main_window_double window(&spectra.list);
    // This tower was not made by a list, so its engine window has to be set by hand before
    // plotting.
    tower.the_tower->the_keldo = &window;
    recording_drawing_target canvas;
    tower.the_tower->lets_plot(canvas, 0, 0, 481, 736);
    const auto panes = canvas.entries(recorded_primitive::kind::polygon);
    // Fatal on purpose: panes[199] and front() below need the full count.
    ASSERT_EQ(panes.size(), 400u);
    EXPECT_EQ(window.random_draws, 400);
    // The exact list fixes the order: values are backed up once, restored once after the draws,
    // and only then is the model updated.
    EXPECT_EQ(window.calls, (QStringList{"fl_backup_values", "fl_restore_values", "update_data"}));
    for (const recorded_primitive& pane : panes) {
        EXPECT_EQ(pane.points.size(), 4);
        EXPECT_FALSE(pane.brush.hollow);
        // Without a spectrum, the grey of the viewing angle.
        const color_ref c = pane.brush.color;
        // The three low bytes hold the colour channels; equal bytes mean grey.
        EXPECT_EQ(c & 0xFF, (c >> 8) & 0xFF);
        EXPECT_EQ(c & 0xFF, (c >> 16) & 0xFF);
    }
    // Two panes seen at different angles must differ, which would fail if one angle served the
    // whole picture.
    EXPECT_NE(panes.front().brush.color, panes[199].brush.color);
}

TEST_F(VirtualTowerTest, WithoutTheEngineWindowNothingIsDrawn)
{
    // the_keldo stays unset here, so plotting has to stop before its first primitive and report
    // once.
    recording_drawing_target canvas;
    tower.the_tower->lets_plot(canvas, 0, 0, 100, 100);
    EXPECT_TRUE(canvas.log.empty());
    EXPECT_EQ(scripted_dialogs().messages(), QStringList{QStringLiteral("Error! KELDO not found as main program!")});
}

TEST_F(VirtualTowerTest, ForeignSourcesGiveTheGreyOfTheAngle)
{
    probe_quantity other;
    // The grey is 255 times the cosine of the angle, rounded: 60 degrees gives 127.5 and so 128.
    for (const auto& [angle, grey] : {std::pair{90.0f, 0}, {0.0f, 255}, {60.0f, 128}}) {
        // Three different starting values expose a channel that is left unwritten.
        uint8_t r = 1, g = 2, b = 3;
        Tvirtual_tower::getRGB(&other, angle, r, g, b);
        EXPECT_EQ(QList<int>({r, g, b}), QList<int>({grey, grey, grey})) << angle;
        // A tower object that has no spectrum yet gets the same grey as a foreign quantity.
        Tvirtual_tower::getRGB(&tower, angle, r, g, b);
        EXPECT_EQ(r, grey) << angle;
    }
}

TEST_F(VirtualTowerTest, PaneColourOfTheSpectrumAtTheViewingAngle)
{
    tower.the_spectrum_object = &angled;
    tower.spectrum_internal = integral_quantity::spectrum_simulation;
    uint8_t r = 0, g = 0, b = 0;
    tower.getRGB(0, r, g, b);
    const int at_normal = r;
    EXPECT_EQ(r, g);
    EXPECT_NEAR(r, b, 2);
    tower.getRGB(70, r, g, b);
    EXPECT_LT(r, at_normal);
    // Exactly two calculations, one per colour request: putting the angle back must not cost a
    // third. The next two checks show that both the field and its control text return to 8.
    EXPECT_EQ(angled.angles, (std::vector<float>{0, 70}));
    EXPECT_EQ(angled.incidence_angle, 8);
    EXPECT_EQ(angled.angle_text, QStringLiteral("  8.00"));
    EXPECT_EQ(tower.the_tower->windowTitle(), QStringLiteral("Facade glass"));
    EXPECT_FALSE(tower.gives_numerical_value());
    EXPECT_EQ(tower.type_spec.text(), QStringLiteral("Virtual tower"));
}

TEST_F(VirtualTowerTest, ParameterDialogRules)
{
    Tpara_virtual_tower& para = *tower.the_tower->para;
    EXPECT_EQ(para.windowTitle(), QStringLiteral("Parameters"));
    EXPECT_TRUE(para.eangle->isHidden());
    EXPECT_EQ(para.obsx->text(), QStringLiteral("-160.00000000"));
    EXPECT_EQ(para.el1->text(), QStringLiteral("5.00000000"));
    // Three values out of range and one good one. The bad ones are replaced without a message:
    // length 0 becomes 1, 10 steps become 20 and an angle of 400 becomes 0.
    para.el1->setText(QStringLiteral("0"));
    para.eresx->setText(QStringLiteral("10"));
    para.eangle->setText(QStringLiteral("400"));
    para.obsz->setText(QStringLiteral("35.5"));
    para.OKBtnClick();
    EXPECT_EQ(para.l1, 1.0f);
    EXPECT_EQ(para.x_steps, 20);
    EXPECT_EQ(para.alpha, 0.0f);
    EXPECT_EQ(para.observer.z, 35.5L);
    // The replacement is also written back to the field, so the dialog shows what is in force.
    EXPECT_EQ(para.el1->text(), QStringLiteral("1.00000000"));
    EXPECT_TRUE(scripted_dialogs().messages().isEmpty());

    // One unreadable length rejects the whole input: the valid 300 beside it is not taken over
    // either, and the fields return to the values held.
    para.el2->setText(QStringLiteral("wide"));
    para.eresy->setText(QStringLiteral("300"));
    para.OKBtnClick();
    EXPECT_EQ(scripted_dialogs().messages(), QStringList{QStringLiteral("Error in vector parameters !")});
    EXPECT_EQ(para.y_steps, 736);
    EXPECT_EQ(para.el2->text(), QStringLiteral("5.00000000"));
    EXPECT_EQ(para.eresy->text(), QStringLiteral("736"));
}

TEST_F(VirtualTowerTest, BuildDrawsIntoTheWindowAndSavesABitmap)
{
    main_window_double window(&spectra.list);
    Tvirtual_tower& shown = *tower.the_tower;
    shown.the_keldo = &window;
    shown.resize(300, 400);
    shown.Update1Click();
    EXPECT_FALSE(shown.picture.isNull());
    // The picture follows the size of the image control in the resized window, not the 481 by 736
    // steps of the parameters.
    EXPECT_EQ(shown.picture.size(), shown.Image1->size());
    const QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("tower.bmp"));
    // The file name must be queued before the click, as the save dialog is answered from the queue
    // while the click runs.
    scripted_dialogs().queue_file(file);
    shown.SaveBitmapAs1Click();
    const QImage saved(file);
    ASSERT_FALSE(saved.isNull());
    EXPECT_EQ(saved.size(), shown.picture.size());
    EXPECT_EQ(shown.Update1->text(), QStringLiteral("&Build  tower"));
}

TEST_F(VirtualTowerTest, TheListMakesTowersBoundToItsEngineWindow)
{
    Tint_quant_list list;
    list.the_spectra = &spectra.list;
    {
        // The inner scope ends the life of the engine window, so the second tower below is made
        // when none exists and must hold null, not the old address.
        main_window_double window(&spectra.list);
        list.new_item(QStringLiteral("Virtual tower"));
        auto* made = dynamic_cast<tvirtual_tower_object*>(list.item(0));
        ASSERT_NE(made, nullptr);
        EXPECT_EQ(made->the_tower->the_keldo, &window);
        EXPECT_EQ(made->the_tower->mother, made);
    }
    list.grid_row = 0;
    list.new_item(QStringLiteral("Virtual tower"));
    EXPECT_EQ(dynamic_cast<tvirtual_tower_object&>(*list.item(1)).the_tower->the_keldo, nullptr);
}

}  // namespace virtual_tower_test
