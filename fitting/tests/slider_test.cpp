// Sliders of fit parameters: positions from value and limits, the bar sending values into the
// model, the limit buttons and their messages, and the list's slider commands; the selection
// window's two layouts.

#include "fitting/fit_parameter_selector.h"
#include "fitting/slider.h"
#include "fitting/tests/fitting_fixture.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QCheckBox>
#include <QScrollBar>

namespace slider_test {

using fitting_test_support::fitting_test;

class SliderTest : public fitting_test {
protected:
    // A fit parameter on master parameter A with the value and limits, and its slider.
    Tslider& slider_for(float value, float minimum, float maximum)
    {
        fit_parameter& fp = add(target_master, 0, -1, 1);
        fp.best_value = value;
        fp.range_min = minimum;
        fp.range_max = maximum;
        fp.decimals = 2;
        EXPECT_TRUE(fp.create_slider(&fits));
        return *fp.the_slider;
    }
    static QString label(const Tslider& s) { return s.value_label->text().trimmed(); }
};

TEST_F(SliderTest, PositionsFollowValueAndLimits)
{
    Tslider& free = slider_for(10, 0, 0);
    EXPECT_EQ(free.windowTitle(), last().name());
    EXPECT_EQ(free.t_min, 8.0f);
    EXPECT_EQ(free.t_max, 12.0f);
    EXPECT_EQ(free.position(), 200);
    EXPECT_EQ(last().best_value, 10.0f);
    EXPECT_EQ(label(free), QStringLiteral("10.00"));
    // The bar moved from 0 to the middle: the value went into the model, which was recomputed.
    EXPECT_EQ(masters.item_at(0)->the_value, 10.0f);
    EXPECT_EQ(boss.data_updates, 1);

    Tslider& limited = slider_for(5, 0, 20);
    EXPECT_EQ(limited.position(), 100);
    EXPECT_EQ(limited.min_editor->text().trimmed(), QStringLiteral("0.00"));
    EXPECT_EQ(limited.max_editor->text().trimmed(), QStringLiteral("20.00"));

    // A value between positions is rounded to the nearest one.
    last().best_value = 5.04f;
    last().set_slider_position();
    EXPECT_EQ(limited.position(), 101);
    EXPECT_FLOAT_EQ(last().best_value, 5.05f);

    // Moving the bar sends the value and updates the list.
    const int32_t updates = boss.data_updates;
    limited.bar->setValue(400);
    EXPECT_EQ(last().best_value, 20.0f);
    EXPECT_EQ(masters.item_at(0)->the_value, 20.0f);
    EXPECT_EQ(boss.data_updates, updates + 1);
    EXPECT_EQ(label(limited), QStringLiteral("20.00"));
}

TEST_F(SliderTest, PercentAndAbsoluteLimits)
{
    Tslider& s = slider_for(50, 0, 0);
    s.show();
    s.step_editor->setText(QStringLiteral("10"));
    s.percent_button->click();
    EXPECT_TRUE(s.percent_mode);
    EXPECT_FLOAT_EQ(s.t_min, 45.0f);
    EXPECT_FLOAT_EQ(s.t_max, 55.0f);
    EXPECT_EQ(s.position(), 200);
    EXPECT_EQ(label(s), QStringLiteral("0.00 %"));
    EXPECT_FALSE(s.min_editor->isVisible());
    EXPECT_FALSE(s.left_button->isVisible());
    s.bar->setValue(400);
    EXPECT_EQ(label(s), QStringLiteral("10.00 %"));
    EXPECT_FLOAT_EQ(last().best_value, 55.0f);

    // Absolute limits: the lower one is not below 0; editors and buttons come back.
    last().best_value = 3;
    s.step_editor->setText(QStringLiteral("5"));
    s.absolute_button->click();
    EXPECT_FALSE(s.percent_mode);
    EXPECT_EQ(s.t_min, 0.0f);
    EXPECT_EQ(s.t_max, 8.0f);
    EXPECT_TRUE(s.min_editor->isVisible());
    EXPECT_TRUE(s.narrow_button->isVisible());

    // A step that is no number changes nothing.
    s.step_editor->setText(QStringLiteral("abc"));
    s.percent_button->click();
    EXPECT_EQ(scripted_dialogs().messages(), QStringList{"abc could not be converted to a number - try again!"});
    EXPECT_FALSE(s.percent_mode);
    EXPECT_EQ(s.t_max, 8.0f);

    // Percent mode on a reference of 0 shows the plain value.
    Tslider& zero = slider_for(0, 0, 2);
    zero.step_limits(QStringLiteral("10"), true);
    zero.bar->setValue(100);
    EXPECT_TRUE(zero.percent_mode);
    EXPECT_EQ(label(zero), QStringLiteral("0.00"));
}

TEST_F(SliderTest, ShiftWidenAndNarrow)
{
    Tslider& s = slider_for(10, 0, 0);
    s.bar->setValue(100);
    EXPECT_EQ(last().best_value, 9.0f);
    s.left_button->click();
    EXPECT_EQ(s.t_min, 7.0f);
    EXPECT_EQ(s.t_max, 11.0f);
    EXPECT_EQ(s.position(), 200);
    EXPECT_EQ(last().best_value, 9.0f);
    // At or right of the middle "<" does nothing.
    s.left_button->click();
    EXPECT_EQ(s.t_min, 7.0f);
    s.bar->setValue(300);
    EXPECT_EQ(last().best_value, 10.0f);
    s.right_button->click();
    EXPECT_EQ(s.t_min, 8.0f);
    EXPECT_EQ(s.t_max, 12.0f);
    EXPECT_EQ(last().best_value, 10.0f);

    const int32_t updates = boss.data_updates;
    s.widen_button->click();
    EXPECT_EQ(s.t_min, 6.0f);
    EXPECT_EQ(s.t_max, 14.0f);
    EXPECT_EQ(s.position(), 200);
    EXPECT_EQ(boss.data_updates, updates + 1);
    s.narrow_button->click();
    EXPECT_EQ(s.t_min, 8.0f);
    EXPECT_EQ(s.t_max, 12.0f);
    EXPECT_EQ(boss.data_updates, updates + 2);
    // Widening clamps the lower limit at 0.
    last().best_value = 1;
    s.widen_button->click();
    EXPECT_EQ(s.t_min, 0.0f);
    EXPECT_EQ(s.t_max, 5.0f);
    EXPECT_EQ(s.position(), 80);
}

TEST_F(SliderTest, ListCommandsActOnEveryOpenSlider)
{
    Tslider& first = slider_for(10, 0, 0);
    Tslider& second = slider_for(20, 0, 0);
    first.show();
    second.show();
    first.step_editor->setText(QStringLiteral("50"));
    first.apply_to_all->setChecked(true);
    first.percent_button->click();
    EXPECT_TRUE(second.percent_mode);
    EXPECT_EQ(second.step_editor->text(), QStringLiteral("50"));
    EXPECT_EQ(second.t_min, 10.0f);
    EXPECT_EQ(second.t_max, 30.0f);

    fits.limits_from_sliders();
    EXPECT_EQ(fits.items[0]->range_min, 5.0f);
    EXPECT_EQ(fits.items[0]->range_max, 15.0f);
    EXPECT_EQ(fits.items[1]->range_max, 30.0f);

    first.move(100, 100);
    first.follow_button->click();
    EXPECT_EQ(second.frameGeometry().left(), first.frameGeometry().left());
    EXPECT_EQ(second.frameGeometry().top(), first.frameGeometry().bottom() + 1);

    // The last row's slider through the service; none for a formula-mode parameter.
    add(target_master, 1, -1, 1);
    QWidget* opened = fits.open_slider_for_last();
    ASSERT_NE(opened, nullptr);
    EXPECT_EQ(opened, last().the_slider.get());
    EXPECT_TRUE(opened->isVisible());
    EXPECT_EQ(fits.grid_row, 3);
    add(target_master, 1, -1, 1).var_mode = var_formula;
    EXPECT_EQ(fits.open_slider_for_last(), nullptr);
    EXPECT_FALSE(last().the_slider);
    fits.hide();
}

TEST_F(SliderTest, SelectionWindowLayouts)
{
    Tfit_parameter_selector selector;
    EXPECT_EQ(selector.windowTitle(), QStringLiteral("Fit parameter selection"));
    EXPECT_EQ(selector.minimum_editor->text(), QStringLiteral("0"));
    EXPECT_EQ(selector.maximum_editor->text(), QStringLiteral("1"));
    EXPECT_EQ(selector.points_editor->text(), QStringLiteral("11"));
    selector.show();
    EXPECT_EQ(selector.panel->height(), 30);
    EXPECT_EQ(selector.ok_button->y(), 5);
    EXPECT_FALSE(selector.points_editor->isVisible());
    selector.variation_flag = true;
    selector.re_scale();
    EXPECT_EQ(selector.panel->height(), 82);
    EXPECT_EQ(selector.cancel_button->y(), 57);
    EXPECT_TRUE(selector.range_label->isVisible());
    selector.set_lines({QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")});
    selector.list_box->item(2)->setSelected(true);
    selector.list_box->item(0)->setSelected(true);
    EXPECT_EQ(selector.selected_lines(), (std::vector<int>{0, 2}));
}

}  // namespace slider_test
