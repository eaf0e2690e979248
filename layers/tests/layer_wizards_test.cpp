// The layer wizards: the pane, coating, foil and screen-print formulas at one point, the steps of
// the shared frame, the imports onto the result grid, the boxes that ask again, and the glass
// coating wizard run from the stack window.
#include "layers/layer_wizards.h"

#include "foundation/foundation_startup.h"
#include "foundation/modal_dialog.h"
#include "foundation/spectral_unit.h"
#include "foundation/string_list_file.h"
#include "layers/measured_coating_data.h"
#include "layers/measured_layers.h"
#include "foundation/default_values.h"
#include "layers/tests/controller_fixture.h"
#include "layers/wizard_formulas.h"
#include "materials/df_list.h"
#include "materials/dielectric_function.h"
#include "materials/material_database_browser.h"
#include "materials/material_folder_database.h"
#include "materials/direct_nk_window.h"
#include "objects/fields/generic_y_field.h"
#include "objects/y_field.h"
#include "test_support/scripted_user_dialogs.h"

#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QSet>
#include <QTemporaryDir>
#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QToolButton>

#include <cmath>

#include <gtest/gtest.h>

namespace {

TEST(wizard_formulas, a_float_pane_and_a_coating_that_measures_like_it)
{
    const pane_optics pane = single_pane(0.08, 0.9, 10000, false);
    EXPECT_NEAR(pane.r, 0.04251, 1e-5);
    EXPECT_NEAR(pane.kappa, 4.02e-7, 0.01e-7);
    EXPECT_NEAR(pane.n, 1.519, 1e-3);
    EXPECT_NEAR(pane.r_face, 0.04251, 1e-5);
    EXPECT_NEAR(pane.x, 0.980, 1e-3);

    // The coated pane is given the same R and T as the bare one, so the coating must come out as a
    // plain glass face: it reflects r = 0.04251 from either side and passes the rest, 1 - 0.04251
    // = 0.95749.
    const coating_spectra bare = glass_coating_point(0.08, 0.9, 0.08, 0.08, 0.9, 10000);
    EXPECT_NEAR(bare.reflectance_top, 0.04251, 1e-5);
    EXPECT_NEAR(bare.reflectance_bottom, 0.04251, 1e-5);
    EXPECT_NEAR(bare.transmittance, 0.95749, 1e-5);
    // Above 1 is stored as 1, below 0 and no number as 0.
    const coating_spectra wild = glass_coating_point(0.08, 0.9, 1.5, 0.0, 1.5, 10000);
    EXPECT_EQ(wild.reflectance_top, 1.0f);
    EXPECT_EQ(wild.reflectance_bottom, 0.0f);
    EXPECT_EQ(wild.transmittance, 1.0f);
    EXPECT_EQ(glass_coating_point(0.0, 0.0, 0.1, 0.1, 0.1, 10000).transmittance, 0.0f);

    // The glass coating keeps a negative extinction, foil and print clip it.
    EXPECT_LT(single_pane(0.08, 0.95, 10000, false).kappa, 0);
    // R + T = 1.03 exceeds 1, which pushes x above 1 and its logarithm, and so kappa, past zero.
    // The last argument decides whether that sign survives.
    EXPECT_EQ(single_pane(0.08, 0.95, 10000, true).kappa, 0);
}

TEST(wizard_formulas, foil_and_print_of_the_panes_own_glass_give_its_index)
{
    // A laminate that measures like one pane of the same glass: a foil of the glass's index, no loss.
    const pane_optics pane = single_pane(0.08, 0.92, 10000, true);
    // Two panes in series give the path x·x, and only the first pass through both outer faces is
    // counted. The reflectance below adds the front face and the back face seen after a double
    // pass, again without further reflections. Here R + T = 1 for the pane, so x = 1, r = 0.08 /
    // 1.92 = 0.04167, T = 0.9184 and R = 0.0833.
    const double t_laminate = (1 - pane.r_face) * (1 - pane.r_face) * pane.x * pane.x;
    const double r_laminate = pane.r_face + std::pow(pane.x * pane.x, 2) * pane.r_face;
    const dielectric_point foil = foil_point(0.08, 0.92, 0.08, 0.92, r_laminate, t_laminate, 10000, 0.076);
    // The pane index is about 1.513. Taking the square root of eps1 as the index is valid only
    // because eps2 is close to zero. The tolerance is wide since the laminate values above are
    // approximations.
    EXPECT_NEAR(std::sqrt(foil.eps1), pane.n, 0.02);
    EXPECT_GE(foil.eps2, 0.0f);
    // A print that lets through what the bare substrate does absorbs nothing.
    const double z = 1 - pane.r_face;
    // The third argument is the substrate's own single-pass transmittance, so no loss is left for
    // the print to explain. eps1 is then the squared glass index, about 2.289.
    const dielectric_point print = screenprint_point(0.08, 0.92, z * z * pane.x, 0.5, 10000, 0.02);
    EXPECT_NEAR(print.eps1, float(pane.n * pane.n), 1e-4);
    EXPECT_NEAR(print.eps2, 0.0f, 1e-6);
}

class layer_wizards_test : public controller_test {
protected:
    void SetUp() override
    {
        controller_test::SetUp();
        // The script of answers and its log are shared by the tests, so leftovers of an earlier
        // test would answer the boxes of this one or show up in its messages.
        scripted_dialogs().clear();
    }
    // The import field as a file import leaves it: a constant on its own grid.
    static void imported(Tgeneric_y_field& field, float value)
    {
        // 41 points from 8000 to 12000 are 100 apart. The range encloses the 9000 to 11000 result
        // grid, and a constant keeps its value when it is read at other points. The count here
        // must match the length assigned to y_data.
        field.set_range(8000, 12000, 41, spec_unit_type::wavenumber);
        field.y_data.assign(41, value);
    }
};

TEST_F(layer_wizards_test, glass_coating_wizard_walks_its_steps_and_computes_the_coating)
{
    auto stack = stack_of({QStringLiteral("Halfspace"), QStringLiteral("Glass coating (measured)"),
                           QStringLiteral("Halfspace")});
    auto& coating = dynamic_cast<Glass_coating&>(*stack->entry(1));
    ASSERT_NE(coating.my_data, nullptr);
    // Three points at 9000, 10000 and 11000. Index 1 is therefore the 10000 used in the formula
    // test, and the same expected numbers apply.
    coating.my_data->set_range(9000, 11000, 3, spec_unit_type::wavenumber);

    Tglass_coating_wizard wizard;
    wizard.my_coating = &coating;
    EXPECT_EQ(wizard.windowTitle(), QStringLiteral("Glass coating wizard"));
    EXPECT_EQ(wizard.explanation->text(), QStringLiteral("Please read the information above."));
    EXPECT_FALSE(wizard.left_button->isEnabled());
    // Qt ignores click() on a disabled button, so the step must stay at 1.
    wizard.left_button->click();
    EXPECT_EQ(wizard.current_step, 1);
    wizard.right_button->click();
    EXPECT_EQ(wizard.action_button->text(), QStringLiteral("Set the spectral range"));
    EXPECT_TRUE(wizard.action2_button->isHidden());

    // Uncoated pane: R in percent, divided; then T; the coated pane measures the same.
    const float values[] = {8.0f, 0.9f, 0.08f, 0.08f, 0.9f};
    // Each click first moves to the next import page, and only then is the field filled; the
    // following click takes the values over. Filling before the click would feed the previous
    // page. The five rounds lead from step 2 to step 7.
    for (float value : values) {
        wizard.right_button->click();
        imported(*wizard.my_import_field, value);
        // Only the first value, 8.0, is in percent; the second button brings it to 0.08. The
        // others are already fractions.
        if (value > 1)
            wizard.action2_button->click();
    }
    // The 41 imported points have become three, one for each point of the coating's grid.
    EXPECT_EQ(wizard.rho_s, std::vector<float>(3, 0.08f));
    // The page text counts one less than current_step: this is step 7, since the opening page is
    // step 1 and carries no import.
    EXPECT_EQ(wizard.explanation->text(),
              QStringLiteral("Step 6: Import the transmittance spectrum of the coated pane.\n\rThe spectrum must be "
                             "scaled from 0 to 1."));
    wizard.right_button->click();
    EXPECT_EQ(wizard.current_step, 8);
    EXPECT_EQ(wizard.right_button->text(), QStringLiteral("Finish!"));
    EXPECT_TRUE(wizard.action_button->isHidden());
    // The last click finishes the wizard. Only after it are the flag and the spectra in the
    // coating's own data checked.
    wizard.right_button->click();
    EXPECT_TRUE(wizard.valid_result);
    EXPECT_NEAR(coating.my_data->reflectance_top[1], 0.04251f, 1e-5);
    EXPECT_NEAR(coating.my_data->reflectance_bottom[1], 0.04251f, 1e-5);
    EXPECT_NEAR(coating.my_data->transmittance[1], 0.95749f, 1e-5);
}

// The answers are used in the order they are queued: the bad text, the OK that closes the
// complaint, then the good text. Leaving out the OK would put the script out of step with the
// boxes.
TEST_F(layer_wizards_test, foil_thickness_box_asks_again_until_a_number)
{
    Tfoil_wizard wizard;
    EXPECT_EQ(wizard.my_imported_df->name(), QStringLiteral("New foil"));
    EXPECT_EQ(wizard.my_imported_df->no_points, 500);
    scripted_dialogs().queue_text(QStringLiteral("abc"));
    scripted_dialogs().queue_button(dialog_answer::ok);
    scripted_dialogs().queue_text(QStringLiteral("380"));
    EXPECT_TRUE(wizard.ask_thickness());
    EXPECT_EQ(scripted_dialogs().messages(),
              QStringList{QStringLiteral("abc cannot be converted to a valid thickness value. Please try again!")});
    // The log also keeps the input boxes, so its first entry is the thickness question and not the
    // complaint.
    EXPECT_EQ(scripted_dialogs().log.front().caption, QStringLiteral("Foil thickness"));
    EXPECT_FLOAT_EQ(wizard.thickness, 380);

    Tscreenprint_wizard print;
    // Without this the foil message would still be in the log, and the comparison with a single
    // message below would fail.
    scripted_dialogs().clear();
    scripted_dialogs().queue_text(QStringLiteral("x"));
    scripted_dialogs().queue_button(dialog_answer::ok);
    scripted_dialogs().queue_text(QStringLiteral("0.25"));
    EXPECT_TRUE(print.ask_area_fraction());
    EXPECT_EQ(scripted_dialogs().messages(),
              QStringList{QStringLiteral("x cannot be converted to a valid area fraction. Please try again!")});
    EXPECT_FLOAT_EQ(print.area_fraction, 0.25f);
}

TEST_F(layer_wizards_test, pane_wizard_result_holds_only_after_step_four)
{
    Tpane_wizard wizard;
    // These are the values of a lossless pane of index 1.5: r = (0.5 / 2.5)² = 0.04, R = 2·0.04 /
    // 1.04 = 0.076923 and T = 0.96 / 1.04 = 0.923077. The wizard must therefore find eps1 = 1.5² =
    // 2.25.
    imported(*wizard.my_permivo->refl, 0.076923f);
    imported(*wizard.my_permivo->trans, 0.923077f);
    wizard.right_button->click();
    wizard.right_button->click();
    ASSERT_EQ(wizard.current_step, 3);
    scripted_dialogs().queue_text(QStringLiteral("4000"));
    // The runner stands in for the event loop of modal dialogs, so nothing waits for a user.
    // Installing one returns the previous one, which has to be put back at the end because it is
    // shared by the whole program.
    const modal_runner saved = install_modal_runner([](QDialog&) { return int(QDialog::Accepted); });
    wizard.action_button->click();
    EXPECT_DOUBLE_EQ(wizard.my_permivo->thickness, 4000);
    // The redrawn page of step 3 cleared the flag again.
    EXPECT_FALSE(wizard.valid_result);
    EXPECT_NEAR(wizard.my_permivo->real_data[0], 2.25f, 2e-4);
    wizard.right_button->click();
    ASSERT_EQ(wizard.current_step, 4);
    install_modal_runner([](QDialog&) { return int(QDialog::Rejected); });
    // The flag is set here even though the runner answers Rejected, so it does not depend on how
    // the dialog was closed.
    wizard.action_button->click();
    EXPECT_TRUE(wizard.valid_result);
    install_modal_runner(saved);

    // Without a database folder the last step stays.
    database_path.clear();
    wizard.right_button->click();
    EXPECT_EQ(wizard.current_step, 4);
}

TEST_F(layer_wizards_test, glass_coating_wizard_from_the_stack_window)
{
    auto stack = stack_of({QStringLiteral("Halfspace"), QStringLiteral("Glass coating (measured)"),
                           QStringLiteral("Halfspace")});
    auto& coating = dynamic_cast<Glass_coating&>(*stack->entry(1));
    coating.my_data->set_range(9000, 11000, 3, spec_unit_type::wavenumber);
    // Grid rows run one ahead of the entries: row 2 selects entry 1, the coating.
    stack->grid_row = 2;
    // The whole wizard is operated inside trigger(), which returns only after this function does.
    // The cast to a reference throws if the menu item opens any other dialog.
    const modal_runner saved = install_modal_runner([](QDialog& dialog) {
        auto& wizard = dynamic_cast<Tglass_coating_wizard&>(dialog);
        wizard.right_button->click();
        for (float value : {0.08f, 0.9f, 0.08f, 0.08f, 0.9f}) {
            wizard.right_button->click();
            imported(*wizard.my_import_field, value);
        }
        wizard.right_button->click();
        wizard.right_button->click();
        return dialog.result();
    });
    stack->Glasscoatingwizard1->trigger();
    install_modal_runner(saved);
    // The stack keeps its wizard after the dialog has closed, which is what lets the flag be read
    // here.
    ASSERT_NE(stack->the_glass_coating_wizard, nullptr);
    EXPECT_TRUE(stack->the_glass_coating_wizard->valid_result);
    EXPECT_NEAR(coating.my_data->transmittance[0], 0.95749f, 1e-4);
}

}  // namespace

namespace {

// The number of distinct colours of a window drawn into a picture, saved into the folder named by
// TOVRA_SCREENSHOTS when it is set, for a look at the layout.
int colours_of(QWidget& window, const QString& name)
{
    window.resize(window.size().expandedTo(QSize(900, 600)));
    window.show();
    // Pending layout and paint events have to run before the window is grabbed.
    QApplication::processEvents();
    const QImage picture = window.grab().toImage();
    if (const QString folder = qEnvironmentVariable("TOVRA_SCREENSHOTS"); !folder.isEmpty())
        picture.save(folder + u'/' + name + QStringLiteral(".png"));
    QSet<QRgb> colours;
    // Every third pixel in both directions is enough for a count, about 60,000 samples at 900 by
    // 600. An empty window would give one colour or very few, hence the thresholds of 10 and 20 in
    // the test.
    for (int y = 0; y < picture.height(); y += 3)
        for (int x = 0; x < picture.width(); x += 3)
            colours.insert(picture.pixel(x, y));
    window.hide();
    return int(colours.size());
}

TEST_F(layer_wizards_test, windows_and_a_wizard_page_draw_their_contents)
{
    auto stack = stack_of({QStringLiteral("Halfspace"), QStringLiteral("Thin film"), QStringLiteral("Halfspace")});
    stack->update_database_path();
    EXPECT_GT(colours_of(*stack, QStringLiteral("layer_stack")), 20);
    TMainWindow inversion;
    EXPECT_GT(colours_of(inversion, QStringLiteral("inversion")), 10);
    Tdf_list materials_list;
    TDF_Database browser(materials_list);
    EXPECT_GT(colours_of(browser, QStringLiteral("database_browser")), 10);
    Tfoil_wizard wizard;
    EXPECT_GT(colours_of(wizard, QStringLiteral("foil_wizard")), 10);
    // A pixel near the corner shows that the page's picture was filled; a blank white page would
    // fail.
    ASSERT_NE(wizard.wizzard_display->pixmap().toImage().pixel(5, 5), QColor(Qt::white).rgb());
}

}  // namespace

namespace {

TEST_F(layer_wizards_test, foil_wizard_result_becomes_a_database_material_of_the_layer)
{
    ASSERT_TRUE(create_startup_folders());
    QTemporaryDir folder;
    ASSERT_TRUE(QDir(folder.path()).mkpath(QStringLiteral("materials")));
    const QString saved_path = database_path;
    database_path = folder.path();
    register_material_database();
    Tdf_list list;
    list.update_database_path();
    // The stack holds a plain pointer to the list, so it is created after the list and destroyed
    // before it.
    auto stack = std::make_unique<Tlayer_controller>();
    stack->the_df_list = &list;
    for (const char* kind : {"Halfspace", "Thick layer", "Halfspace"}) {
        stack->grid_row = 0;
        stack->new_item(QString::fromLatin1(kind));
    }
    layer_at(*stack, 1).coherent = false;
    stack->grid_row = 2;
    const pane_optics pane = single_pane(0.08, 0.92, 10000, true);
    const modal_runner saved = install_modal_runner([&](QDialog& dialog) {
        auto& wizard = dynamic_cast<Tfoil_wizard&>(dialog);
        wizard.right_button->click();
        const float laminate_t = float((1 - pane.r_face) * (1 - pane.r_face) * pane.x * pane.x);
        // Two panes with R and T each, then R and T of the laminate: six imports where the glass
        // coating has five. The panes are lossless, so laminate_t is 0.9583² = 0.9184.
        for (float value : {0.08f, 0.92f, 0.08f, 0.92f, 0.08f, laminate_t}) {
            wizard.right_button->click();
            imported(*wizard.my_import_field, value);
        }
        wizard.right_button->click();
        wizard.right_button->click();
        return dialog.result();
    });
    // The name for the new material has to be queued before the trigger, because the question
    // comes up while the trigger is still running. It also becomes the base name of the files
    // checked below.
    scripted_dialogs().queue_text(QStringLiteral("Interlayer"));
    stack->Foilwizard1->trigger();
    // The runner, the database hook and the path are restored before the first ASSERT that
    // follows, since a failing ASSERT leaves the test at once and would hand the changed globals
    // to later tests.
    install_modal_runner(saved);
    make_material_database = nullptr;
    database_path = saved_path;

    ASSERT_TRUE(stack->the_foil_wizard && stack->the_foil_wizard->valid_result);
    EXPECT_FLOAT_EQ(layer_at(*stack, 1).thickness, 0.01f);
    ASSERT_NE(layer_at(*stack, 1).df_ptr, nullptr);
    EXPECT_EQ(layer_at(*stack, 1).df_ptr->name(), QStringLiteral("Interlayer"));
    EXPECT_TRUE(layer_at(*stack, 1).df_ptr->direct_plot_on_paint);
    EXPECT_TRUE(QFile::exists(folder.filePath(QStringLiteral("materials/Interlayer.oc"))));
    EXPECT_TRUE(QFile::exists(folder.filePath(QStringLiteral("materials/Interlayer.b"))));
    QStringList header;
    ASSERT_TRUE(load_string_list(folder.filePath(QStringLiteral("materials/Interlayer.oc")), header));
    // value() gives an empty string when the file has fewer than eight lines, so a short file
    // fails the comparison instead of reading out of range.
    EXPECT_EQ(header.value(7), QStringLiteral("New foil material"));
    EXPECT_EQ(list.count(), 2);
}

}  // namespace
