/*
 * Checks the temperatures of single panes in a sunlit glazing against heat balances worked out by
 * hand, then the climate dialog and the stream. The expected values rest on 275.5 K outside, 290.5
 * K inside and film coefficients of 23 and 8. Intermediate results such as the gap coefficient and
 * the absorbed fractions are read from the quantity after compute, so compute has to come first.
 */
#include "integral_quantities/tests/solar_glazing.h"
#include "integral_quantities/pane_temperature.h"

#include "foundation/modal_dialog.h"
#include "integral_quantities/u_parameter_dialog.h"
#include "test_support/scripted_user_dialogs.h"

#include <QLineEdit>
#include <QRadioButton>

using namespace glazing_fixture;
using namespace solar_glazing;

namespace {

// Makes the quantity for one pane and ties it to the spectrum. Panes count from 1 and the type
// names from 0, so pane must be at least 1. The spectrum is held by a plain pointer here and has
// to outlive the quantity.
std::unique_ptr<first_pane_temperature> pane_quantity(int pane, TSpectrum_simulation* spectrum)
{
    auto quantity = std::make_unique<first_pane_temperature>(pane_temperature_type_names()[pane - 1], pane);
    quantity->the_spectrum_object = spectrum;
    return quantity;
}

}  // namespace

TEST_F(solar_glazing_test, a_single_pane_takes_the_mean_weighted_by_the_coefficients)
{
    glazing({green()});
    auto quantity = pane_quantity(1, &spectrum);
    quantity->input_power = 0.0f;
    quantity->compute();
    EXPECT_TRUE(quantity->valid_result);
    // Without sun this is (23 * 275.5 + 8 * 290.5) / 31 = 8660.5 / 31, about 279.37 K.
    EXPECT_NEAR(quantity->thevalue, 279.37f, 0.005);
    EXPECT_FLOAT_EQ(quantity->hi, 8.0f);
    EXPECT_FLOAT_EQ(quantity->he, 23.0f);

    quantity->input_power = 800.0f;
    quantity->flag_kelvin = false;
    quantity->compute();
    // The absorbed power adds alpha * 800 / 31 to that mean, and the cleared flag_kelvin takes off
    // 273.15.
    const double alpha = green_glazing(tables.s_wavenumber_en410, tables.sol_en410, 1).alpha_1;
    EXPECT_NEAR(quantity->thevalue, (alpha * 800 + 23 * 275.5 + 8 * 290.5) / 31 - 273.15, 2e-3);
}

TEST_F(solar_glazing_test, a_double_glazing_divides_the_difference_by_the_resistances)
{
    glazing({green(), gap(QStringLiteral("Air"), 12), green()});
    auto first = pane_quantity(1, &spectrum);
    auto second = pane_quantity(2, &spectrum);
    auto third = pane_quantity(3, &spectrum);
    for (auto* quantity : {first.get(), second.get(), third.get()}) {
        quantity->input_power = 0.0f;
        quantity->compute();
    }
    const double h1 = first->h_gas_u[1];
    // The outer film, the gap and the inner film lie in series, and the panes themselves add no
    // resistance. Each temperature rises from 275.5 by its share of the 15 K between outside and
    // inside.
    const double resistance = 1 / 23.0 + 1 / h1 + 1 / 8.0;
    const double t1 = 275.5 + 15 * (1 / 23.0) / resistance;
    const double t2 = t1 + 15 * (1 / h1) / resistance;
    EXPECT_TRUE(first->valid_result);
    EXPECT_NEAR(first->thevalue, t1, 1e-3);
    EXPECT_TRUE(second->valid_result);
    EXPECT_NEAR(second->thevalue, t2, 1e-3);
    // The glazing has two panes, so the third is invalid and reads 0.
    EXPECT_FALSE(third->valid_result);
    EXPECT_FLOAT_EQ(third->thevalue, 0.0f);

    // With sun: the balance of each pane by hand.
    first->input_power = 500.0f;
    first->compute();
    const double a1 = first->ae_u[1];
    const double a2 = first->ae_u[2];
    const double p1 = first->v[1];
    const double p2 = first->v[2];
    // Absorbed sun, exchange with the outside air and exchange with the other pane must cancel; v
    // holds the temperatures in kelvin.
    EXPECT_NEAR(a1 * 500 + 23 * (275.5 - p1) + h1 * (p2 - p1), 0, 1e-6 * 500);
    EXPECT_NEAR(a2 * 500 + 8 * (290.5 - p2) + h1 * (p1 - p2), 0, 1e-6 * 500);
    EXPECT_GT(p1, t1);
}

TEST_F(solar_glazing_test, the_climate_dialog_takes_degrees_and_refuses_a_power_of_zero)
{
    glazing({green()});
    auto quantity = pane_quantity(1, &spectrum);
    // Only the climate dialog should open: the dynamic_cast in the runner throws for a dialog of
    // another class.
    quantity->skip_inherited_edit_actions = true;
    QString shown_power;
    install_modal_runner([&shown_power](QDialog& dialog) {
        auto& climate = dynamic_cast<Tu_parameter_dialog_2&>(dialog);
        shown_power = climate.power_editor->text();
        EXPECT_EQ(climate.te_edit->text(), QStringLiteral("275.5"));
        // With Celsius chosen, the 0 and 20 entered below are stored as 273.15 and 293.15 K.
        climate.celsius_button->setChecked(true);
        climate.te_edit->setText(QStringLiteral("0"));
        climate.ti_Edit->setText(QStringLiteral("20"));
        climate.he_Edit->setText(QStringLiteral("twenty"));
        climate.hi_Edit->setText(QStringLiteral("7.5"));
        climate.power_editor->setText(QStringLiteral("0"));
        climate.tilt_angle_editor->setText(QStringLiteral("45"));
        return int(QDialog::Accepted);
    });
    scripted_dialogs().clear();
    quantity->edit_extended();
    // The runner refers to the local shown_power, so it is removed before that variable goes.
    install_modal_runner({});
    EXPECT_EQ(shown_power, QStringLiteral("1200"));
    EXPECT_FALSE(quantity->flag_kelvin);
    EXPECT_NEAR(quantity->ta, 273.15f, 1e-4);
    EXPECT_NEAR(quantity->ti, 293.15f, 1e-4);
    // A refused entry keeps its old value, 23 here and 1200 for the power, while the valid entries
    // beside it are still taken over.
    EXPECT_FLOAT_EQ(quantity->he, 23.0f);
    EXPECT_FLOAT_EQ(quantity->hi, 7.5f);
    EXPECT_FLOAT_EQ(quantity->input_power, 1200.0f);
    EXPECT_FLOAT_EQ(quantity->tilt_angle, 45.0f);
    EXPECT_EQ(scripted_dialogs().messages(),
              (QStringList{QStringLiteral("Error in value for external heat transfer!\nTry again."),
                           QStringLiteral("0 is not a valid number for the Input power!")}));
    // The value is now in degrees Celsius.
    EXPECT_NEAR(quantity->thevalue, (23 * 0.0 + 7.5 * 20.0) / 30.5 + quantity->ae_u[1] * 1200 / 30.5, 2e-3);
}

TEST_F(solar_glazing_test, the_pane_temperature_stream_ends_with_the_power)
{
    first_pane_temperature written;
    written.input_power = 640.0f;
    written.ti = 300.0f;
    first_pane_temperature read;
    ASSERT_TRUE(read_at(read, stored_at(written, program_object_version), program_object_version));
    EXPECT_FLOAT_EQ(read.input_power, 640.0f);
    EXPECT_FLOAT_EQ(read.ti, 300.0f);
    u plain;
    // The 4 extra bytes are the power, stored as one single.
    EXPECT_EQ(stored_at(written, program_object_version).size() - stored_at(plain, program_object_version).size(), 4);
    EXPECT_FLOAT_EQ(written.required_object_generation, 2.99f);
}
