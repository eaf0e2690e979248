/*
 * Checks a dialog that holds two independent sets of climate values, a basic one and one for ISO
 * 52022, each with a combo box and five editors. Choosing a named climate writes its numbers into
 * the editors of that set and locks them; the user climate unlocks them and keeps what they show.
 * The tests work on the widgets directly, without showing the dialog, except for the OK and Cancel
 * test, which goes through the modal runner. Both sets start as user climates with different
 * numbers, so a mix-up between them shows.
 */
#include "integral_quantities/temperature_settings_dialog.h"

#include "foundation/modal_dialog.h"
#include "foundation/plot/font_faces.h"
#include "foundation/sprachen.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>

#include <gtest/gtest.h>

namespace {

QStringList texts(std::initializer_list<const QLineEdit*> editors)
{
    QStringList all;
    for (const QLineEdit* editor : editors)
        all << editor->text().trimmed();
    return all;
}

}  // namespace

class temperature_settings_test : public testing::Test {
protected:
    // Values go in as ti, ta, hi, he, power, once per set, while the text helpers below list ti,
    // hi, ta, he, power. Swapping the two orders would exchange -5.0 and 7.7.
    void SetUp() override { dialog.set_values(21.0f, -5.0f, 7.7f, 25.0f, 300.0f, 22.0f, -6.0f, 3.6f, 18.0f, 500.0f); }
    QStringList basic_texts() const
    {
        return texts({dialog.ti_editor, dialog.hi_editor, dialog.ta_editor, dialog.he_editor, dialog.power_editor});
    }
    QStringList iso_texts() const
    {
        return texts({dialog.ISO52022_ti_editor, dialog.ISO52022_hi_editor, dialog.ISO52022_ta_editor,
                      dialog.ISO52022_he_editor, dialog.ISO52022_power_editor});
    }

    Ttemperature_settings_dialog dialog;
};

TEST_F(temperature_settings_test, the_form_and_the_filled_values)
{
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Temperature settings"));
    EXPECT_EQ(dialog.size(), QSize(624, 285));
    EXPECT_EQ(dialog.font().family(), debian_font_family(QStringLiteral("Tahoma"), 0));
    EXPECT_EQ(dialog.font().pointSize(), 8);
    EXPECT_EQ(dialog.ComboBox1->currentText(), QStringLiteral("User climate"));
    EXPECT_EQ(dialog.ComboBox1->count(), 5);
    EXPECT_EQ(dialog.ti_editor->text(), QStringLiteral("  21.0"));
    EXPECT_EQ(dialog.ta_editor->text(), QStringLiteral("  -5.0"));
    // Power is padded to four characters without decimals, the other values to six with one
    // decimal.
    EXPECT_EQ(dialog.power_editor->text(), QStringLiteral(" 300"));
    EXPECT_EQ(dialog.ISO52022_hi_editor->text(), QStringLiteral("   3.6"));
    EXPECT_TRUE(dialog.values_ok());
    EXPECT_EQ(dialog.selected_parameters(), QStringLiteral("(21.0  7.7  -5.0  25.0  300)"));
    EXPECT_EQ(dialog.iso52022_selected_parameters(), QStringLiteral("(22.0  3.6  -6.0  18.0  500)"));
}

TEST_F(temperature_settings_test, a_named_climate_shows_and_locks_its_numbers)
{
    // Kept to prove that a choice in the ISO 52022 box leaves the basic editors alone.
    const QStringList basic_before = basic_texts();
    dialog.iso52022_ComboBox1->setCurrentIndex(4);
    EXPECT_EQ(dialog.iso52022_selected_climate(), QStringLiteral("Winter 2"));
    EXPECT_EQ(iso_texts(), (QStringList{"20", "8", "-20", "20", "100"}));
    EXPECT_FALSE(dialog.ISO52022_ti_editor->isEnabled());
    EXPECT_FALSE(dialog.ISO52022_power_editor->isEnabled());
    EXPECT_EQ(basic_texts(), basic_before);
    EXPECT_TRUE(dialog.ti_editor->isEnabled());

    dialog.iso52022_ComboBox1->setCurrentIndex(0);
    EXPECT_TRUE(dialog.ISO52022_ti_editor->isEnabled());
    // Returning to the user climate does not bring back the 22.0 typed before: the Winter 2
    // numbers stay as a starting point and may now be edited.
    EXPECT_EQ(iso_texts(), (QStringList{"20", "8", "-20", "20", "100"}));
    EXPECT_EQ(dialog.iso52022_selected_parameters(), QStringLiteral("(20  8  -20  20  100)"));
}

TEST_F(temperature_settings_test, selecting_a_climate_by_name)
{
    // The name is matched without regard to case, and the box then shows the item's own spelling.
    dialog.select_climate(QStringLiteral("winter 1"));
    EXPECT_EQ(dialog.selected_climate(), QStringLiteral("Winter 1"));
    EXPECT_EQ(basic_texts(), (QStringList{"20", "8", "-10", "20", "200"}));
    EXPECT_FALSE(dialog.he_editor->isEnabled());

    // A name that is no item changes nothing.
    dialog.iso52022_select_climate(QStringLiteral("Tropics"));
    EXPECT_EQ(dialog.iso52022_selected_climate(), QStringLiteral("User climate"));
    EXPECT_TRUE(dialog.ISO52022_ti_editor->isEnabled());
    EXPECT_EQ(iso_texts().first(), QStringLiteral("22.0"));

    dialog.select_climate(QStringLiteral("USER CLIMATE"));
    dialog.ti_editor->setText(QStringLiteral("21.5"));
    // The 8 is left over from Winter 1; the first number alone was typed after the unlocking.
    EXPECT_TRUE(dialog.selected_parameters().startsWith(QStringLiteral("(21.5  8  ")));
}

TEST_F(temperature_settings_test, values_that_are_no_numbers)
{
    // A decimal comma does not count as a number here, so one such editor makes the whole form
    // fail values_ok().
    dialog.he_editor->setText(QStringLiteral("25,0"));
    EXPECT_FALSE(dialog.values_ok());
    // he starts at 99 to show that get_values() leaves a variable untouched when its editor cannot
    // be read and still fills the others.
    float ti = 0, ta = 0, hi = 0, he = 99, power = 0, iti = 0, ita = 0, ihi = 0, ihe = 0, ipower = 0;
    dialog.get_values(ti, ta, hi, he, power, iti, ita, ihi, ihe, ipower);
    EXPECT_FLOAT_EQ(ti, 21.0f);
    EXPECT_FLOAT_EQ(ta, -5.0f);
    EXPECT_FLOAT_EQ(hi, 7.7f);
    EXPECT_FLOAT_EQ(he, 99.0f);
    EXPECT_FLOAT_EQ(power, 300.0f);
    EXPECT_FLOAT_EQ(iti, 22.0f);
    EXPECT_FLOAT_EQ(ipower, 500.0f);
}

TEST_F(temperature_settings_test, german_texts_and_climate_names)
{
    const uint8_t former = language;
    create_translations();
    // The new word is the last entry of the list; column 1 takes the English text and column 2 the
    // German one, which language = 2 selects.
    const auto word = [](const QString& nickname, const QString& english, const QString& german) {
        translations->new_word(nickname);
        translations->meine_liste.back()[1] = english;
        translations->meine_liste.back()[2] = german;
    };
    word(QStringLiteral("Temperatureinstellungen"), QStringLiteral("Temperature settings"),
         QStringLiteral("Temperatureinstellungen"));
    word(QStringLiteral("Summer 1"), QStringLiteral("Summer 1"), QStringLiteral("Hochsommer"));
    language = 2;
    dialog.translate();
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Temperatureinstellungen"));
    // No entry was added for this text, so it must stay in English and not turn empty.
    EXPECT_EQ(dialog.Label2->text(), QStringLiteral("Climate:"));
    EXPECT_EQ(dialog.iso52022_Label2->text(), QStringLiteral("Climate:"));
    EXPECT_EQ(dialog.Label1->text(), QStringLiteral("Parameters for temperature computations (Basic)"));
    EXPECT_EQ(dialog.ISO52022_label1->text(), QStringLiteral("Parameters for temperature computations (ISO52022)"));
    EXPECT_EQ(dialog.ComboBox1->itemText(1), QStringLiteral("Hochsommer"));
    // The translated name is known by its nickname; the German names by themselves.
    dialog.ComboBox1->setCurrentIndex(1);
    EXPECT_EQ(basic_texts(), (QStringList{"24", "8", "30", "12", "600"}));
    // This name has no translation entry and is typed in lower case, yet it must still bring the
    // numbers of the second summer climate.
    dialog.ComboBox1->setEditText(QStringLiteral("sommer 2"));
    EXPECT_EQ(basic_texts(), (QStringList{"26", "8", "38", "12", "1000"}));
    dialog.ComboBox1->setEditText(QStringLiteral("Benutzerdefiniert"));
    EXPECT_TRUE(dialog.ti_editor->isEnabled());
    // Translations and language are global, so both are put back for the tests that follow.
    release_translations();
    language = former;
}

TEST_F(temperature_settings_test, ok_and_cancel)
{
    install_modal_runner([](QDialog& shown) {
        // The runner stands in for the user: it clicks the button and returns the result which
        // that click left in the dialog. The cast holds because no other dialog is run here.
        static_cast<Ttemperature_settings_dialog&>(shown).ok_button->click();
        return shown.result();
    });
    EXPECT_TRUE(dialog.show_modally());
    install_modal_runner([](QDialog& shown) {
        static_cast<Ttemperature_settings_dialog&>(shown).Cancel_button->click();
        return shown.result();
    });
    EXPECT_FALSE(dialog.show_modally());
    // The empty runner replaces the one that clicks Cancel, which would otherwise stay installed
    // after this test.
    install_modal_runner({});
}
