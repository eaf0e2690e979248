// The automatic substrate update: tables written by the new-substrate wizard from the bare glass
// of the demonstration model, their numbering and deletion, loading the newest at the start of
// global fits, and the wizard's refusals.

#include "engine/tests/engine_window_fixture.h"

#include "fitting/fit_parameter_list.h"
#include "foundation/default_values.h"
#include "foundation/string_list_file.h"
#include "layers/layer.h"
#include "layers/layer_controller.h"
#include "layers/layer_stack_list.h"
#include "materials/constant_terms.h"
#include "materials/df_list.h"
#include "materials/df_model.h"
#include "materials/dielectric_function.h"
#include "spectra/spectra_list.h"
#include "spectra/spectrum_simulation.h"

#include <QRegularExpression>

namespace substrate_update_test {

class substrate_update_test : public engine_window_test {
protected:
    void SetUp() override
    {
        engine_window_test::SetUp();
        kept_database_path = database_path;
        QDir(folder.path()).mkdir(QStringLiteral("db"));
        database_path = path(QStringLiteral("db"));
        build_demo_configuration(*window);
        // The bare glass, a little absorbing, without film, measured at normal incidence at 400
        // to 900 nm.
        auto& glass = dynamic_cast<nv_df_model&>(*window->the_df_list->object_from_name(demo_glass_name));
        dynamic_cast<dielectric_background&>(*glass.suscept_list->term(0)).imag_p = 1e-5f;
        glass.recalc();
        dynamic_cast<simple_layer&>(*window->stacks->stack(0)->entry(1)).thickness = 0;
        window->the_spectra->spectrum(0)->incidence_angle = 0;
        window->the_spectra->spectrum(0)->parameters_to_controls();
        take_simulated_as_measured(*window, 400.0f, 900.0f, 11, spec_unit_type::nanometer);
    }
    void TearDown() override
    {
        database_path = kept_database_path;
        engine_window_test::TearDown();
    }

    QString substrate_folder() const { return local_path(window->path_for_automatic_substrate_update); }
    QString table(int32_t index) const { return substrate_folder() + u'/' + QString::number(index) + QStringLiteral(".nk"); }
    // The wizard on the bare glass, 4 mm thick, 11 points from 400 to 900 nm.
    bool wizard(const QString& reflectance = QStringLiteral("R"), const QString& points = QStringLiteral("11"))
    {
        return window->generate_new_substrate(reflectance, QStringLiteral("t"), QStringLiteral("4000"),
                                              QStringLiteral("400"), QStringLiteral("900"), points,
                                              QStringLiteral("nm"));
    }
    void make_tables(int32_t first, int32_t last)
    {
        window->automatic_substrate_update_last_index();
        for (int32_t i = first; i <= last; ++i)
            write_file_bytes(table(i), "1 1 0\r\n");
        ASSERT_TRUE(window->automatic_substrate_update_set_last_index(last));
    }
    std::vector<int32_t> existing_tables(int32_t up_to) const
    {
        std::vector<int32_t> found;
        for (int32_t i = 1; i <= up_to; ++i)
            if (QFileInfo::exists(table(i)))
                found.push_back(i);
        return found;
    }

    QString kept_database_path;
};

// The first table of a folder without "last_index.txt" is table 1; its lines hold the position,
// n and k in columns of 12 with 4, 6 and 9 decimals, each followed by a blank; n and k are those
// of the demonstration glass. A reflectance named in other letter case is found.
TEST_F(substrate_update_test, the_wizard_writes_the_first_table_of_the_glass)
{
    EXPECT_EQ(window->automatic_substrate_update_last_index(), 0);
    ASSERT_TRUE(wizard(QStringLiteral("r")));
    EXPECT_EQ(window->automatic_substrate_update_last_index(), 1);
    EXPECT_EQ(file_bytes(substrate_folder() + QStringLiteral("/last_index.txt")), QByteArray("1\r\n"));
    EXPECT_TRUE(window->automatic_substrate_update_file().endsWith(QStringLiteral("1.nk")));
    QStringList lines;
    ASSERT_TRUE(load_string_list(table(1), lines));
    ASSERT_EQ(lines.size(), 11);
    const QRegularExpression layout(QStringLiteral("^([ \\d.]{12}) ([ \\d.]{12}) ([ \\d.e-]{12}) $"));
    for (qsizetype j = 0; j < lines.size(); ++j) {
        const QRegularExpressionMatch match = layout.match(lines[j]);
        ASSERT_TRUE(match.hasMatch()) << lines[j].toStdString();
        EXPECT_EQ(match.captured(1).trimmed(), QString::number(400 + 50 * j) + QStringLiteral(".0000"));
        EXPECT_EQ(match.captured(2).trimmed().section(u'.', 1).size(), 6);
        EXPECT_NEAR(match.captured(2).toDouble(), demo_glass_index, 0.01);
        EXPECT_LT(std::abs(match.captured(3).toDouble()), 1e-3);
    }
}

TEST_F(substrate_update_test, old_tables_are_deleted_only_beyond_those_kept_and_when_wanted)
{
    make_tables(1, 149);
    ASSERT_TRUE(wizard());
    std::vector<int32_t> expected;
    for (int32_t i = 51; i <= 150; ++i)
        expected.push_back(i);
    EXPECT_EQ(existing_tables(150), expected);

    // A gap stops the deletion: table 20 missing keeps 1 to 19.
    make_tables(1, 160);
    QFile::remove(table(20));
    window->automatic_substrate_update_no_files_to_keep = 130;
    ASSERT_TRUE(wizard());
    EXPECT_FALSE(QFileInfo::exists(table(31)));
    EXPECT_TRUE(QFileInfo::exists(table(19)));
    EXPECT_TRUE(QFileInfo::exists(table(32)));

    make_tables(1, 200);
    window->automatic_substrate_file_delete = false;
    ASSERT_TRUE(wizard());
    EXPECT_EQ(existing_tables(201).size(), 201u);

    // However few are to be kept, the table just written stays.
    window->automatic_substrate_file_delete = true;
    window->automatic_substrate_update_no_files_to_keep = 0;
    ASSERT_TRUE(wizard());
    EXPECT_EQ(existing_tables(202), std::vector<int32_t>{202});
}

TEST_F(substrate_update_test, table_3_deletes_nothing)
{
    make_tables(1, 2);
    ASSERT_TRUE(wizard());
    EXPECT_EQ(existing_tables(3), (std::vector<int32_t>{1, 2, 3}));
}

// A global fit loads the newest table into the material once; a wizard run before the next fit
// makes that one load the new table.
TEST_F(substrate_update_test, global_fits_load_each_new_table_once)
{
    window->the_df_list->new_item(QStringLiteral("Imported dielectric function"));
    auto& substrate = dynamic_cast<nv_dielectric_function&>(*window->the_df_list->item(window->the_df_list->count() - 1));
    rename_object(substrate, QStringLiteral("Float glass"));
    // An older-model material of the same name is left alone.
    window->the_df_list->new_item(QStringLiteral("Fluorescent material"));
    auto& older = dynamic_cast<TDielectric_function&>(*window->the_df_list->item(window->the_df_list->count() - 1));
    rename_object(older, QStringLiteral("float glass"));
    const int32_t older_points = older.no_points;
    window->automatic_substrate_update = true;
    window->automatic_substrate_update_material = QStringLiteral("FLOAT GLASS");
    ASSERT_TRUE(wizard());
    window->fit_parameters->clear();
    window->pre_fit_script = QStringLiteral("prepare");

    window->global_start();
    EXPECT_EQ(window->automatic_substrate_update_index, 1);
    EXPECT_EQ(substrate.name(), QStringLiteral("Float glass"));
    EXPECT_EQ(substrate.plotpara_real.title, QStringLiteral("1.nk"));
    EXPECT_EQ(substrate.no_points, 11);
    float n = 0, k = 0;
    substrate.get_n_kappa(1e7f / 650.0f, n, k);
    EXPECT_NEAR(n, demo_glass_index, 0.01);
    EXPECT_EQ(older.name(), QStringLiteral("float glass"));
    EXPECT_EQ(older.no_points, older_points);
    EXPECT_NE(older.no_points, 11);

    // The second fit finds nothing new: the material keeps what was done to it since.
    substrate.real_data[0] = 9.0f;
    window->global_start();
    EXPECT_EQ(substrate.real_data[0], 9.0f);

    ASSERT_TRUE(wizard());
    window->global_start();
    EXPECT_EQ(window->automatic_substrate_update_index, 2);
    EXPECT_EQ(substrate.plotpara_real.title, QStringLiteral("2.nk"));
    EXPECT_NE(substrate.real_data[0], 9.0f);

    // A table no material takes is said on the board and tried again at the next fit.
    window->automatic_substrate_update_material = QStringLiteral("Nothing of that name");
    ASSERT_TRUE(wizard());
    window->global_start();
    EXPECT_EQ(window->automatic_substrate_update_index, 2);
}

TEST_F(substrate_update_test, the_wizard_refuses_what_it_cannot_use_and_writes_nothing)
{
    struct refusal {
        QString reflectance, thickness, points, unit, message;
    };
    const std::vector<refusal> cases{
        {QStringLiteral("none"), QStringLiteral("4000"), QStringLiteral("11"), QStringLiteral("nm"),
         QStringLiteral("Reflectance spectrum could not be copied - no action!")},
        {QStringLiteral("R"), QStringLiteral("4 mm"), QStringLiteral("11"), QStringLiteral("nm"),
         QStringLiteral("4 mm could not be converted to a number.")},
        {QStringLiteral("R"), QStringLiteral("4000"), QStringLiteral("1"), QStringLiteral("nm"),
         QStringLiteral("1 could not be converted to a number.")},
        {QStringLiteral("R"), QStringLiteral("4000"), QStringLiteral("11"), QStringLiteral("furlong"),
         QStringLiteral("furlong could not be converted to a number.")},
    };
    for (const refusal& c : cases) {
        scripted_dialogs().clear();
        EXPECT_FALSE(window->generate_new_substrate(c.reflectance, QStringLiteral("T"), c.thickness,
                                                    QStringLiteral("400"), QStringLiteral("900"), c.points, c.unit));
        EXPECT_EQ(scripted_dialogs().messages(), QStringList{c.message});
    }
    scripted_dialogs().clear();
    EXPECT_FALSE(window->generate_new_substrate(QStringLiteral("R"), QStringLiteral("X"), QStringLiteral("4000"),
                                                QStringLiteral("400"), QStringLiteral("900"), QStringLiteral("11"),
                                                QStringLiteral("nm")));
    EXPECT_EQ(scripted_dialogs().messages(),
              QStringList{QStringLiteral("Transmittance spectrum could not be copied - no action!")});
    EXPECT_EQ(window->automatic_substrate_update_last_index(), 0);
    EXPECT_TRUE(existing_tables(2).empty());

    // A table or "last_index.txt" that cannot be written is named in the message; the last index
    // stays.
    for (const QString& unwritable : {QStringLiteral("1.nk"), QStringLiteral("last_index.txt")}) {
        QDir(substrate_folder()).mkdir(unwritable);
        scripted_dialogs().clear();
        EXPECT_FALSE(wizard());
        ASSERT_EQ(scripted_dialogs().messages().size(), 1) << scripted_dialogs().messages().join(u'|').toStdString();
        EXPECT_TRUE(scripted_dialogs().messages()[0].contains(unwritable));
        EXPECT_EQ(window->automatic_substrate_update_last_index(), 0);
        QDir(substrate_folder()).rmdir(unwritable);
    }
}

// Points the inversion cannot take would be written as 0: no table is written, the index stays
// and the next global fit loads the table before.
TEST_F(substrate_update_test, a_wizard_run_with_failed_points_keeps_the_last_table)
{
    window->the_df_list->new_item(QStringLiteral("Imported dielectric function"));
    auto& substrate = dynamic_cast<nv_dielectric_function&>(*window->the_df_list->item(window->the_df_list->count() - 1));
    rename_object(substrate, QStringLiteral("Float glass"));
    window->automatic_substrate_update = true;
    window->automatic_substrate_update_material = QStringLiteral("Float glass");
    ASSERT_TRUE(wizard());

    TSpectrum_simulation* reflectance = nullptr;
    for (int32_t i = 0; i < window->the_spectra->count(); ++i)
        if (window->the_spectra->spectrum(i)->name() == QStringLiteral("R"))
            reflectance = window->the_spectra->spectrum(i);
    ASSERT_NE(reflectance, nullptr);
    for (const size_t near_zero : {2u, 5u, 8u})
        reflectance->experiment->y_data[near_zero] = 1e-7f;
    scripted_dialogs().clear();
    EXPECT_FALSE(wizard());
    EXPECT_EQ(scripted_dialogs().messages().last(),
              QStringLiteral("No new substrate table written: the inversion failed at 3 points."));
    EXPECT_FALSE(QFileInfo::exists(table(2)));
    EXPECT_EQ(window->automatic_substrate_update_last_index(), 1);

    window->fit_parameters->clear();
    window->pre_fit_script = QStringLiteral("prepare");
    window->global_start();
    EXPECT_EQ(window->automatic_substrate_update_index, 1);
    EXPECT_EQ(substrate.plotpara_real.title, QStringLiteral("1.nk"));
    float n = 0, k = 0;
    substrate.get_n_kappa(1e7f / 650.0f, n, k);
    EXPECT_NEAR(n, demo_glass_index, 0.01);
}

TEST_F(substrate_update_test, the_correction_range_is_set_read_and_reset)
{
    window->generate_new_substrate_correction_range(QStringLiteral("500"), QStringLiteral("high"));
    EXPECT_TRUE(window->automatic_substrate_update_do_correction);
    EXPECT_EQ(window->automatic_substrate_update_correction_range_min, 500.0f);
    EXPECT_EQ(window->automatic_substrate_update_correction_range_max, 0.0f);
    EXPECT_EQ(scripted_dialogs().messages(),
              QStringList{QStringLiteral("Error in setting correction range: high could not be converted to a number.")});
    window->generate_new_substrate_reset_correction_range();
    EXPECT_FALSE(window->automatic_substrate_update_do_correction);
}

}  // namespace substrate_update_test
