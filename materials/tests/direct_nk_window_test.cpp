// The n,k inversion of a single plate from its R and T: the point formula, the pass with its bad
// points and dialogs, the reflectance correction, the database connection and exports into a real
// folder, and the configuration stream.

#include "foundation/default_values.h"
#include "foundation/foundation_startup.h"
#include "foundation/message_board.h"
#include "foundation/string_list_file.h"
#include "foundation/tests/file_fixture.h"
#include "materials/dielectric_function.h"
#include "materials/direct_nk_window.h"
#include "objects/y_field.h"
#include "test_support/scripted_user_dialogs.h"

#include <QBuffer>
#include <QDir>
#include <QFile>

#include <cmath>

#include <gtest/gtest.h>

namespace direct_nk_window_test {

// n and k from eps1 and eps2.
std::pair<double, double> n_k(float eps1, float eps2)
{
    const double modulus = std::hypot(double(eps1), double(eps2));
    return {std::sqrt((modulus + eps1) / 2), std::sqrt((modulus - eps1) / 2)};
}

class direct_nk_window_test : public ::testing::Test {
protected:
    void SetUp() override
    {
        create_message_board();
        scripted_dialogs().clear();
        ASSERT_TRUE(create_startup_folders());
    }
    void TearDown() override { database_path.clear(); }

    // Both spectra constant over the window's grid (nm), each on its own grid of points.
    void set_spectra(float r, float t)
    {
        for (auto* spectrum : {static_cast<Tgeneric_y_field*>(window.refl), static_cast<Tgeneric_y_field*>(window.trans)}) {
            spectrum->set_range(300, 2600, 24, spec_unit_type::nanometer);
            spectrum->y_data.assign(24, spectrum == window.refl ? r : t);
        }
    }

    TMainWindow window;
};

TEST_F(direct_nk_window_test, a_lossless_plate_gives_its_index_whatever_the_thickness)
{
    for (double thickness : {1.0, 4000.0}) {
        float eps1 = -1;
        float eps2 = -1;
        ASSERT_TRUE(invert_plate_point(0.08L / 1.04L, 1 - 0.08L / 1.04L, 10000, thickness, eps1, eps2));
        EXPECT_NEAR(eps1, 2.25f, 1e-5);
        EXPECT_NEAR(eps2, 0.0f, 1e-6);
    }
    float eps1 = 0;
    float eps2 = 0;
    ASSERT_TRUE(invert_plate_point(0.08L, 0.90L, 10000, 4000, eps1, eps2));
    const auto [n, k] = n_k(eps1, eps2);
    EXPECT_NEAR(n, 1.5194, 5e-5);
    EXPECT_NEAR(k, 4.02e-7, 0.01e-7);
    // A nearly opaque plate of low reflectance: the last square root has no real value.
    EXPECT_FALSE(invert_plate_point(0.05L, 1e-4L, 10000, 1, eps1, eps2));
    EXPECT_EQ(eps1, 0.0f);
}

TEST_F(direct_nk_window_test, the_pass_over_the_grid)
{
    set_spectra(0.076923f, 0.923077f);
    window.Update1Click();
    EXPECT_TRUE(scripted_dialogs().messages().isEmpty());
    for (int32_t i : {0, 250, 499}) {
        EXPECT_NEAR(window.real_data[size_t(i)], 2.25f, 2e-4) << i;
        EXPECT_NEAR(window.imag_data[size_t(i)], 0.0f, 1e-6) << i;
    }
    EXPECT_EQ(window.the_df->no_points, 500);
    EXPECT_EQ(window.the_df->real_data, window.real_data);
    EXPECT_FLOAT_EQ(window.the_df->max, 2500);

    // T of 0 at the first point: zeros there only, one dialog.
    window.trans->y_data[0] = 0;
    window.trans->y_data[1] = 0;
    scripted_dialogs().clear();
    window.Calculate_df();
    EXPECT_EQ(scripted_dialogs().messages(), QStringList{QStringLiteral("Reflectance or transmittance too close to zero!")});
    EXPECT_EQ(window.real_data[0], 0.0f);
    EXPECT_EQ(window.imag_data[0], 0.0f);
    EXPECT_NEAR(window.real_data[499], 2.25f, 2e-4);
    EXPECT_NEAR(window.real_data[250], 2.25f, 2e-4);

    // R + T above 1 is processed, with its dialog.
    set_spectra(0.2f, 0.9f);
    scripted_dialogs().clear();
    window.Calculate_df();
    ASSERT_FALSE(scripted_dialogs().messages().isEmpty());
    EXPECT_EQ(scripted_dialogs().messages().last(),
              QStringLiteral("Inconsistent data: R+T>1 !\n\rNevertheless the data were processed. Negative imaginary "
                             "parts set to 0."));
    for (float value : window.imag_data)
        EXPECT_GE(value, 0.0f);
}

TEST_F(direct_nk_window_test, the_reflectance_correction)
{
    set_spectra(0.076923f, 0.923077f);
    window.set_reflectance_correction(1000, 1200);
    window.Calculate_df();
    EXPECT_EQ(scripted_dialogs().messages(), QStringList{QStringLiteral("Correction factor: 1")});
    EXPECT_NEAR(window.real_data[0], 2.25f, 2e-4);

    // R + T = 1.1 inside the range: R is scaled to 1 - T everywhere.
    set_spectra(0.176923f, 0.923077f);
    scripted_dialogs().clear();
    window.Calculate_df();
    ASSERT_FALSE(scripted_dialogs().messages().isEmpty());
    EXPECT_TRUE(scripted_dialogs().messages().front().startsWith(QStringLiteral("Correction factor: 0.4347")));
    EXPECT_NEAR(window.real_data[0], 2.25f, 2e-3);
    window.reset_reflectance_correction();
    EXPECT_FALSE(window.correct_reflectance_in_selected_range);
}

TEST_F(direct_nk_window_test, thickness_box_keeps_the_value_for_a_text_that_is_no_number)
{
    scripted_dialogs().queue_text(QStringLiteral("4000"));
    window.Thickness2->trigger();
    EXPECT_DOUBLE_EQ(window.thickness, 4000);
    EXPECT_EQ(scripted_dialogs().log.front().caption, QStringLiteral("Thickness"));
    EXPECT_EQ(scripted_dialogs().log.front().text, QStringLiteral(" Unit : Micrometer"));
    scripted_dialogs().queue_text(QStringLiteral("abc"));
    window.Thickness2->trigger();
    EXPECT_DOUBLE_EQ(window.thickness, 4000);
}

TEST_F(direct_nk_window_test, connection_and_exports_into_the_folder)
{
    file_fixture::scratch_folder folder;
    EXPECT_FALSE(window.connect_database(folder.path()));
    EXPECT_EQ(scripted_dialogs().messages(),
              QStringList{QStringLiteral("Incorrect database structure\n\rSubfolder ") + folder.path()
                          + QStringLiteral("\\materials not found.\n\r\n\rTry to connect again!")});
    ASSERT_TRUE(QDir(folder.path()).mkpath(QStringLiteral("materials")));
    scripted_dialogs().clear();
    scripted_dialogs().queue_file(folder.path());
    window.Connect1->trigger();
    EXPECT_TRUE(window.database_connected);
    EXPECT_EQ(database_path, folder.path());

    set_spectra(0.076923f, 0.923077f);
    window.Calculate_df();
    // The name is asked again after an illegal one and an existing one.
    ASSERT_TRUE(save_string_list({QStringLiteral("Taken")}, folder.file(QStringLiteral("materials/Taken.oc"))));
    scripted_dialogs().clear();
    // Each refusal's message box takes an answer of its own.
    for (const char* refused : {"a\\b", "", "..", "Taken"}) {
        scripted_dialogs().queue_text(QString::fromLatin1(refused));
        scripted_dialogs().queue_button(dialog_answer::ok);
    }
    for (const char* answer : {"Float glass", "Author A", "plate 4 mm"})
        scripted_dialogs().queue_text(QString::fromLatin1(answer));
    window.SpeedButton2->click();
    const QString illegal = QStringLiteral(
        "The specified name contains illegal characters (like /,\\,*,<,>). Please use a different name!");
    EXPECT_EQ(scripted_dialogs().messages(),
              (QStringList{illegal, illegal, illegal,
                           QStringLiteral("This material already exists in the database. Please use a different name!")}));
    QStringList header;
    ASSERT_TRUE(load_string_list(folder.file(QStringLiteral("materials/Float glass.oc")), header));
    EXPECT_EQ(header.value(0), QStringLiteral("Float glass"));
    EXPECT_EQ(header.value(5), QStringLiteral("Author A"));
    EXPECT_EQ(header.value(7), QStringLiteral("plate 4 mm"));
    EXPECT_EQ(window.username, QStringLiteral("Author A"));

    TDielectric_function read_back;
    ASSERT_TRUE(read_back.loadfromfile(folder.file(QStringLiteral("materials/Float glass.b"))));
    EXPECT_EQ(read_back.no_points, 500);
    EXPECT_NEAR(read_back.real_data[100], 2.25f, 2e-4);

    scripted_dialogs().clear();
    EXPECT_TRUE(window.export_results(QStringLiteral("Float glass"), 5.0f, QStringLiteral("B"), QStringLiteral("again")));
    ASSERT_TRUE(load_string_list(folder.file(QStringLiteral("materials/Float glass.oc")), header));
    EXPECT_EQ(header.value(5), QStringLiteral("B"));
    EXPECT_FALSE(window.export_results(QStringLiteral("x/y"), 5.0f, QString(), QString()));
    EXPECT_EQ(scripted_dialogs().messages(), QStringList{illegal});
}

TEST_F(direct_nk_window_test, configuration_stream_round_trip)
{
    set_spectra(0.08f, 0.9f);
    window.thickness = 4000;
    QBuffer buffer;
    buffer.open(QIODevice::ReadWrite);
    window.store_config(buffer);
    buffer.seek(0);
    TMainWindow loaded;
    loaded.load_config(buffer);
    EXPECT_EQ(buffer.pos(), buffer.size());
    EXPECT_DOUBLE_EQ(loaded.thickness, 4000);
    EXPECT_EQ(loaded.refl->y_data, window.refl->y_data);
    EXPECT_EQ(loaded.trans->y_data, window.trans->y_data);
    loaded.Calculate_df();
    const auto [n, k] = n_k(loaded.real_data[0], loaded.imag_data[0]);
    EXPECT_NEAR(n, 1.519, 2e-3);
}

}  // namespace direct_nk_window_test
