/*
 * Drives the parameter dialog of the U-value without a user: clicks go straight to the picture's
 * mouse handler and typed answers are queued in advance. The dialog works on copies of the
 * emissivity settings, filled by fill_from, and edit() writes them back to the quantity when the
 * dialog is accepted. The picture stacks one band for each surface, pane group and gap, so
 * heights, colours and click positions all depend on the layer stack. The last test covers the
 * U-value that a spectrum owns itself, for which some controls are hidden.
 */
#include "integral_quantities/tests/glazing_fixture.h"
#include "integral_quantities/u_parameter_dialog.h"
#include "integral_quantities/u_value.h"

#include "foundation/modal_dialog.h"
#include "test_support/scripted_user_dialogs.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>

using namespace glazing_fixture;

TEST_F(glazing_test, the_dialog_of_a_single_pane)
{
    glazing({pane()});
    auto quantity = bound<u>();
    quantity->compute();
    Tu_parameter_dialog dialog;
    dialog.fill_from(*quantity);
    // Bands are 20 pixels high with one closing row: surface, pane, surface gives 3 * 20 + 1 = 61.
    // Two panes and a gap make seven bands, hence the 141 in the next test.
    EXPECT_EQ(dialog.Image1->height(), 61);
    EXPECT_EQ(dialog.toutside->text(), QStringLiteral("Temperature outside: 275.5 K"));
    EXPECT_EQ(dialog.tinside->text(), QStringLiteral("Temperature inside: 290.5 K"));
    EXPECT_EQ(dialog.height(), dialog.OKBtn->y() + dialog.OKBtn->height() + 35);
    // Surface 0, pane group 1, surface 1 from the top; colours are the system's $BBGGRR values.
    const QImage& picture = dialog.Image1->picture;
    EXPECT_EQ(picture.pixelColor(3, 10), QColor(0xFF, 0x96, 0x96));
    EXPECT_EQ(picture.pixelColor(3, 30), QColor(0x96, 0xFF, 0x96));
    EXPECT_EQ(picture.pixelColor(3, 50), QColor(0xFF, 0x96, 0x96));

    scripted_dialogs().clear();
    // The picture has four columns. A click in the third asks for a fixed emissivity, one in the
    // second returns the position to computing, and the outer two do nothing. Surfaces lie 40
    // pixels apart, so y = 5 is position 0, y = 45 position 1 and y = 85 position 2.
    const int32_t quarter = dialog.Image1->width() / 4;
    dialog.Image1MouseDown(2 * quarter + 3, 25);  // the lower half of a band
    EXPECT_TRUE(scripted_dialogs().log.empty());
    EXPECT_TRUE(dialog.my_compute_eps[0]);

    scripted_dialogs().queue_text(QStringLiteral("0.2"));
    dialog.Image1MouseDown(2 * quarter + 3, 5);
    ASSERT_EQ(scripted_dialogs().log.size(), 1u);
    EXPECT_EQ(scripted_dialogs().log[0].caption, QStringLiteral("Emissivity"));
    EXPECT_EQ(scripted_dialogs().log[0].text, QStringLiteral("Enter effective emissivity at position 0"));
    EXPECT_FALSE(dialog.my_compute_eps[0]);
    EXPECT_FLOAT_EQ(dialog.my_eps[0], 0.2f);

    // Unreadable text still fixes the position, but at the number it already had.
    scripted_dialogs().queue_text(QStringLiteral("not a number"));
    dialog.Image1MouseDown(2 * quarter + 3, 45);
    EXPECT_FALSE(dialog.my_compute_eps[1]);
    EXPECT_NEAR(dialog.my_eps[1], 0.8366f, 1e-4);

    dialog.Image1MouseDown(5, 45);
    dialog.Image1MouseDown(3 * quarter + 5, 45);
    EXPECT_FALSE(dialog.my_compute_eps[1]);
    dialog.Image1MouseDown(quarter + 5, 45);
    EXPECT_TRUE(dialog.my_compute_eps[1]);

    // The quantity keeps its own values until they are taken over.
    EXPECT_TRUE(quantity->compute_eps[0]);
    dialog.take_emissivity_values->setChecked(true);
    dialog.do_plot();
    EXPECT_FALSE(dialog.Image1->isEnabled());
    // The handler is called directly, past the disabled widget, so it must refuse by itself.
    // Otherwise this click in the second column would set the flag back to true.
    dialog.Image1MouseDown(quarter + 5, 5);
    EXPECT_FALSE(dialog.my_compute_eps[0]);
}

TEST_F(glazing_test, the_picture_grows_with_the_gaps)
{
    glazing({pane(), gap(QStringLiteral("Air"), 12), pane()});
    auto quantity = bound<u>();
    quantity->compute();
    Tu_parameter_dialog dialog;
    dialog.fill_from(*quantity);
    EXPECT_EQ(dialog.Image1->height(), 141);
    EXPECT_EQ(dialog.Image1->picture.pixelColor(3, 70), QColor(0xC8, 0xC8, 0xC8));
    EXPECT_EQ(dialog.Image1->picture.pixelColor(3, 110), QColor(0x96, 0xFF, 0x96));
    EXPECT_EQ(dialog.tinside->y(), dialog.Image1->y() + 141 + 10);
}

TEST_F(glazing_test, editing_a_u_value_takes_the_dialog_over_on_ok)
{
    glazing({pane(), gap(QStringLiteral("Air"), 12), pane()});
    auto quantity = bound<u>();
    quantity->skip_inherited_edit_actions = true;
    const QString caption = QStringLiteral("Modify ") + quantity->full_name();
    const auto answer = [&caption](const QString& tilt, bool ok) {
        // The runner is called after answer() has returned, so it holds tilt and ok by value. The
        // caption may be a reference because it lives until the test ends.
        return [tilt, ok, &caption](QDialog& dialog) {
            auto& options = dynamic_cast<Tu_parameter_dialog&>(dialog);
            EXPECT_EQ(options.windowTitle(), caption);
            scripted_dialogs().queue_text(QStringLiteral("0.04"));
            options.Image1MouseDown(options.Image1->width() / 2 + 3, 85);
            options.tilt_angle_editor->setText(tilt);
            options.tilt_angle_formula_editor->setText(QStringLiteral("C1"));
            options.ignore_2011_changes->setChecked(true);
            return int(ok ? QDialog::Accepted : QDialog::Rejected);
        };
    };
    scripted_dialogs().clear();
    install_modal_runner(answer(QStringLiteral("200"), false));
    quantity->edit();
    EXPECT_TRUE(quantity->compute_eps[2]);
    EXPECT_TRUE(quantity->hi_he_2011);
    EXPECT_TRUE(quantity->tilt_angle_formula.isEmpty());

    // The tilt of 200 is reported, yet the other settings are still taken over. One message in
    // total also shows that the cancelled run before did not check the tilt.
    install_modal_runner(answer(QStringLiteral("200"), true));
    quantity->edit();
    install_modal_runner({});
    EXPECT_FALSE(quantity->compute_eps[2]);
    EXPECT_FLOAT_EQ(quantity->eps[2], 0.04f);
    EXPECT_FALSE(quantity->hi_he_2011);
    EXPECT_FLOAT_EQ(quantity->he, 23.0f);
    EXPECT_EQ(quantity->tilt_angle_formula, QStringLiteral("C1"));
    EXPECT_EQ(scripted_dialogs().messages(),
              QStringList{QStringLiteral("Error in value for tilt angle!\nTry again. Value must be in the range 0 ... 180°.")});
}

TEST_F(glazing_test, the_spectrums_own_u_value_hides_what_belongs_to_a_quantity)
{
    register_u_value_factory();
    TSpectrum_simulation owner;
    // The factory is needed only while the owner is constructed. It is reset ahead of the first
    // ASSERT, which could leave the test early and pass the factory on to later tests.
    the_u_value_factory = nullptr;
    auto* own = dynamic_cast<u*>(owner.my_u_value.get());
    ASSERT_NE(own, nullptr);
    EXPECT_EQ(own->the_spectrum_object, &owner);
    EXPECT_FALSE(own->show_take_emi_button);
    // Positions count from 1 and the array from 0, so "2" lands in eps[1].
    own->set_emissivity(QStringLiteral("2"), 0.1f);
    EXPECT_FLOAT_EQ(own->eps[1], 0.1f);
    Tu_parameter_dialog dialog;
    dialog.fill_from(*own);
    EXPECT_TRUE(dialog.take_emissivity_values->isHidden());
    EXPECT_TRUE(dialog.tilt_angle_editor->isHidden());
    EXPECT_FALSE(dialog.tilt_angle_formula_editor->isHidden());
}
