/*
 * Checks how a window turns "_function" texts into values, names spectra after kind, orientation
 * and angle, and composes a temporary string from a formula. The tests start from the demo
 * configuration, in which the fixture gives spectra 0 and 1 fixed angles, so that names such as R8
 * and T0 can be foretold. The default names and the temporary string live outside the window, so
 * the fixture puts them back after each test.
 */
#include "engine/tests/engine_window_fixture.h"

#include "foundation/default_values.h"
#include "foundation/input_dialogs.h"
#include "foundation/number_text.h"
#include "spectra/spectra_list.h"
#include "spectra/spectrum_simulation.h"
#include "views/report_w.h"

namespace {

class text_functions_test : public engine_window_test {
protected:
    void SetUp() override
    {
        engine_window_test::SetUp();
        // Needs the window that the base set-up leaves behind, so it cannot come before it.
        build_demo_configuration(*window);
        reflectance().incidence_angle = 8.0f;
        transmittance().incidence_angle = 0.0f;
    }
    void TearDown() override
    {
        // Tests give the two sides names of their own, which would otherwise reach the next test.
        // With equal names on both sides, only the angle tells the orientation.
        default_name_reflectance_normal_orientation = QStringLiteral("R");
        default_name_reflectance_reversed_orientation = QStringLiteral("R");
        default_name_transmittance_normal_orientation = QStringLiteral("T");
        default_name_transmittance_reversed_orientation = QStringLiteral("T");
        view_dialog_temporary_string.clear();
        engine_window_test::TearDown();
    }
    TSpectrum_simulation& reflectance() { return *window->the_spectra->spectrum(0); }
    TSpectrum_simulation& transmittance() { return *window->the_spectra->spectrum(1); }
};

TEST_F(text_functions_test, function_texts_give_their_values_and_other_texts_stay)
{
    window->set_sample_description(QStringLiteral("Pane 17"));
    view_dialog_temporary_string = QStringLiteral("scratch");
    Treport_window& book = *engine_report_window();
    book.write_cell_number(book.active_sheet_name(), 1, 1, 2.0L);
    book.write_cell_number(book.active_sheet_name(), 2, 1, 4.0L);
    // The block spans the two cells just written, so its average is (2 + 4) / 2 = 3.
    const QString block = book.active_sheet_name() + QStringLiteral(",1,1,2,1");

    // The key word is matched without regard to case, and the rest is trimmed. A rest that names
    // no function comes back in lower case: "_functions" leaves "s". "_functio" is one letter
    // short, so it stays as it is. The workbook's first argument sets the decimals, and both
    // results are padded to ten characters.
    const std::pair<QString, QString> cases[] = {
        {"_FUNCTION Sample", "Pane 17"},
        {"_functions", "s"},
        {"_function  View Dialog Temporary String ", "scratch"},
        {"_function workbook 2,average," + block, "      3.00"},
        {"_function workbook x,average," + block, "         3"},
        {"_function default name,r", "R8"},
        {"_function default name, T ", "T0"},
        {"_function default name,nothing", ""},
        {"_function Something Else", "something else"},
        {"Keep This Case", "Keep This Case"},
        {"_functio", "_functio"},
    };
    for (const auto& [text, expected] : cases)
        EXPECT_EQ(window->text_function(text), expected) << text.toStdString();
    EXPECT_EQ(window->text_function(QStringLiteral("_function date")), make_date_string());
}

TEST_F(text_functions_test, default_spectrum_names_follow_kind_orientation_and_angle)
{
    EXPECT_EQ(window->default_name_of_spectrum_object(reflectance()), QStringLiteral("R8"));
    EXPECT_EQ(window->default_name_of_spectrum_object(transmittance()), QStringLiteral("T0"));
    window->sample_reversed_orientation = true;
    // With one name for both sides, the reversed side counts the angle from the other direction:
    // 180 - 8 = 172, and 180 - 0 = 180.
    EXPECT_EQ(window->default_name_of_spectrum_object(reflectance()), QStringLiteral("R172"));
    EXPECT_EQ(window->default_name_of_spectrum_object(transmittance()), QStringLiteral("T180"));

    // Names that differ by orientation: the angle itself on both sides.
    default_name_reflectance_normal_orientation = QStringLiteral("Rf");
    default_name_reflectance_reversed_orientation = QStringLiteral("Rb");
    EXPECT_EQ(window->default_name_of_spectrum_object(reflectance()), QStringLiteral("Rb8"));
    window->sample_reversed_orientation = false;
    EXPECT_EQ(window->default_name_of_spectrum_object(reflectance()), QStringLiteral("Rf8"));

    // Halves go to the even neighbour.
    reflectance().incidence_angle = 8.5f;
    // 8.5 and 9.5 are exact in a float, so both are true ties. Rounding halves up would give 9
    // here.
    EXPECT_EQ(window->default_name_of_spectrum_object(reflectance()), QStringLiteral("Rf8"));
    reflectance().incidence_angle = 9.5f;
    EXPECT_EQ(window->default_name_of_spectrum_object(reflectance()), QStringLiteral("Rf10"));

    transmittance().spectrum_type = spectrum_kind::atr;
    // This kind has no default name, so the object's own name is returned.
    EXPECT_EQ(window->default_name_of_spectrum_object(transmittance()), transmittance().name());
    EXPECT_EQ(window->default_name_of_spectrum_object(static_cast<generic_keldo_object*>(&reflectance())),
              QStringLiteral("Rf10"));
}

TEST_F(text_functions_test, temporary_script_string_from_a_formula)
{
    EXPECT_TRUE(window->compose_temporary_script_string(QStringLiteral("scan_"), QStringLiteral("2*3.4"),
                                                        QStringLiteral("txt")));
    // 2*3.4 is 6.8, which is rounded to 7 before the dot and the extension are added.
    EXPECT_EQ(view_dialog_temporary_string, QStringLiteral("scan_7.txt"));
    EXPECT_FALSE(window->compose_temporary_script_string(QStringLiteral("scan_"), QStringLiteral("2*("),
                                                         QStringLiteral("txt")));
    // A formula that cannot be evaluated leaves the earlier string in place.
    EXPECT_EQ(view_dialog_temporary_string, QStringLiteral("scan_7.txt"));
}

}  // namespace
