// The material database browser over a real database folder: the listing and its shortened
// ranges, the info panel, comments written back into the headers, delete and rename with their
// backups, the exports, the keys and the drags.

#include "foundation/default_values.h"
#include "foundation/folders.h"
#include "foundation/foundation_startup.h"
#include "foundation/message_board.h"
#include "foundation/modal_dialog.h"
#include "foundation/string_list_file.h"
#include "foundation/tests/file_fixture.h"
#include "materials/df_list.h"
#include "materials/material_database_browser.h"
#include "materials/material_drop_targets.h"
#include "materials/material_folder_database.h"
#include "materials/mixture_binding.h"
#include "materials/tests/test_helpers.h"
#include "test_support/scripted_user_dialogs.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPlainTextEdit>
#include <QTableWidget>
#include <QTest>

#include <cmath>

#include <gtest/gtest.h>

namespace material_database_browser_test {

class material_database_browser_test : public ::testing::Test {
protected:
    void SetUp() override
    {
        create_message_board();
        scripted_dialogs().clear();
        register_material_database();
        ASSERT_TRUE(create_startup_folders());
        ASSERT_TRUE(folder.valid());
        ASSERT_TRUE(QDir(folder.path()).mkpath(QStringLiteral("materials")));
        database_path = folder.path();
        list = std::make_unique<Tdf_list>();
        list->update_database_path();
    }
    void TearDown() override
    {
        list.reset();
        database_path.clear();
        make_material_database = nullptr;
    }

    QString material_file(const QString& name) const { return folder.file(QStringLiteral("materials/") + name); }
    QStringList header_of(const QString& name) const
    {
        QStringList lines;
        EXPECT_TRUE(load_string_list(material_file(name + QStringLiteral(".oc")), lines));
        return lines;
    }
    void export_material(generic_keldo_object& material)
    {
        list->grid_row = list->index_of(&material) + 1;
        list->database_export_action(true);
    }
    // Glass, TiO2 and their Bruggeman mixture "Cermet", all exported.
    void three_materials()
    {
        export_material(constant_material(*list, QStringLiteral("Glass"), {2.25f, 0}));
        export_material(constant_material(*list, QStringLiteral("TiO2"), {5.8f, 0.1f}));
        generic_keldo_object& mixture =
            add_material(*list, QStringLiteral("Bruggeman model"), QStringLiteral("Cermet"));
        auto& binding = dynamic_cast<mixture_binding&>(mixture);
        binding.set_temporary_indexes(1, 2);
        mixture.update_after_loading();
        export_material(mixture);
        scripted_dialogs().clear();
    }
    TDF_Database& browser()
    {
        auto& database = dynamic_cast<material_folder_database&>(*list->my_DF_Database);
        TDF_Database& shown = database.browser();
        shown.update_database_path();
        return shown;
    }
    QStringList names(const TDF_Database& shown) const
    {
        QStringList all;
        for (int32_t row = 1; row <= shown.count(); ++row)
            all << shown.grid->item(row - 1, 0)->text();
        return all;
    }

    file_fixture::scratch_folder folder;
    std::unique_ptr<Tdf_list> list;
};

TEST_F(material_database_browser_test, lists_headers_with_shortened_ranges_and_shows_the_selection)
{
    three_materials();
    // A sum of susceptibilities whose file carries two more lines, and a fluorescent material.
    ASSERT_TRUE(save_string_list({QStringLiteral("Sum"), QStringLiteral("Add susceptibilities"), QStringLiteral("  2.5e3 x"),
                                  QStringLiteral("7"), QStringLiteral("1/cm"), QString(), QString(), QString(),
                                  QStringLiteral("Glass"), QStringLiteral("TiO2")},
                                 material_file(QStringLiteral("Sum.oc"))));
    ASSERT_TRUE(save_string_list({QStringLiteral("Glow"), QStringLiteral("Fluorescent material")},
                                 material_file(QStringLiteral("Glow.oc"))));
    QFile object(material_file(QStringLiteral("Glow.b")));
    ASSERT_TRUE(object.open(QIODevice::WriteOnly));
    object.write(QByteArray(4, '\0') + QByteArray("Fluorescent material").leftJustified(31, '\0'));
    object.close();

    TDF_Database& shown = browser();
    EXPECT_EQ(shown.windowTitle(), QStringLiteral("Optical constant database"));
    EXPECT_EQ(names(shown), (QStringList{QStringLiteral("Cermet"), QStringLiteral("Glass"), QStringLiteral("Glow"),
                                         QStringLiteral("Sum"), QStringLiteral("TiO2")}));
    EXPECT_EQ(shown.cell_name(2, 1), QStringLiteral("1000"));
    EXPECT_EQ(shown.cell_name(2, 2), QStringLiteral("2000"));
    EXPECT_EQ(shown.cell_name(4, 1), QStringLiteral("2500"));
    EXPECT_EQ(shown.cell_name(6, 0), QString());
    EXPECT_EQ(shown.column_name(5), QStringLiteral("Date"));

    // The mixture shows its constituents; the sum of susceptibilities does not.
    EXPECT_EQ(shown.name_label->text(), QStringLiteral("Cermet"));
    EXPECT_FALSE(shown.matrix_label->isHidden());
    EXPECT_EQ(shown.matrix_label->text(), QStringLiteral("Glass"));
    shown.grid->setCurrentCell(3, 0);
    EXPECT_EQ(shown.name_label->text(), QStringLiteral("Sum"));
    EXPECT_TRUE(shown.matrix_label->isHidden());
    EXPECT_TRUE(shown.particle_caption->isHidden());

    // Glass is previewed: n = 1.5 over the plot range; the fluorescent material is listed only.
    shown.grid->setCurrentCell(1, 0);
    EXPECT_EQ(shown.range_label->text(), QStringLiteral("1000 - 2000 1/cm"));
    shown.show_original_graph->setChecked(false);
    const TDF_Database::curves curves = shown.plot_curves();
    ASSERT_EQ(curves.x.size(), 500u);
    EXPECT_NEAR(curves.real[250], 1.5f, 1e-4);
    EXPECT_NEAR(curves.imag[250], 0.0f, 1e-6);
    scripted_dialogs().clear();
    shown.grid->setCurrentCell(2, 0);
    EXPECT_EQ(scripted_dialogs().messages(), QStringList{QStringLiteral("File format not recognized by view object")});
    EXPECT_EQ(shown.this_df->name(), QStringLiteral("Glass"));
}

TEST_F(material_database_browser_test, an_edited_comment_is_written_with_three_blanks_per_save)
{
    three_materials();
    TDF_Database& shown = browser();
    shown.grid->setCurrentCell(1, 0);
    shown.comment_memo->setPlainText(QStringLiteral("clear float"));
    shown.grid->setCurrentCell(2, 0);
    EXPECT_EQ(header_of(QStringLiteral("Glass")).value(7), QStringLiteral("   clear float"));
    EXPECT_EQ(header_of(QStringLiteral("Glass")).size(), 8);
    shown.grid->setCurrentCell(1, 0);
    EXPECT_EQ(shown.comment_memo->toPlainText(), QStringLiteral("   clear float"));
    shown.comment_memo->setPlainText(shown.comment_memo->toPlainText());
    shown.grid->setCurrentCell(0, 0);
    EXPECT_EQ(header_of(QStringLiteral("Glass")).value(7), QStringLiteral("      clear float"));
    // The mixture keeps its constituents' lines.
    shown.comment_memo->setPlainText(QStringLiteral("mixed"));
    shown.grid->setCurrentCell(1, 0);
    EXPECT_EQ(header_of(QStringLiteral("Cermet")).mid(7), (QStringList{QStringLiteral("   mixed"), QStringLiteral("Glass"),
                                                                        QStringLiteral("TiO2")}));
}

TEST_F(material_database_browser_test, rename_and_delete_keep_their_files_consistent)
{
    three_materials();
    TDF_Database& shown = browser();
    shown.grid->setCurrentCell(1, 0);
    scripted_dialogs().queue_button(dialog_answer::yes);
    scripted_dialogs().queue_text(QStringLiteral("Float"));
    shown.rename_button->click();
    EXPECT_TRUE(QFile::exists(material_file(QStringLiteral("Float.b"))));
    EXPECT_FALSE(QFile::exists(material_file(QStringLiteral("Glass.b"))));
    EXPECT_FALSE(QFile::exists(material_file(QStringLiteral("Glass.oc"))));
    EXPECT_EQ(names(shown), (QStringList{QStringLiteral("Cermet"), QStringLiteral("Float"), QStringLiteral("TiO2")}));
    EXPECT_EQ(shown.cell_name(2, 1), QStringLiteral("1000"));
    EXPECT_EQ(header_of(QStringLiteral("Float")).value(0), QStringLiteral("Float"));
    // The renamed material imports under its new name.
    EXPECT_TRUE(list->database_import_flexible(QStringLiteral("Float")));

    scripted_dialogs().clear();
    shown.grid->setCurrentCell(1, 0);
    scripted_dialogs().queue_button(dialog_answer::yes);
    scripted_dialogs().queue_text(QStringLiteral("tio2"));
    shown.rename_button->click();
    EXPECT_EQ(scripted_dialogs().messages().last(),
              QStringLiteral("Sorry - a material with this name exists in the database. Please select another name."));
    EXPECT_TRUE(QFile::exists(material_file(QStringLiteral("Float.oc"))));
    scripted_dialogs().clear();
    shown.grid->setCurrentCell(1, 0);
    scripted_dialogs().queue_button(dialog_answer::yes);
    scripted_dialogs().queue_text(QStringLiteral(".."));
    shown.rename_button->click();
    EXPECT_EQ(scripted_dialogs().messages().last(), QStringLiteral(".. is no legal filename!"));

    scripted_dialogs().clear();
    shown.grid->setCurrentCell(2, 0);
    scripted_dialogs().queue_button(dialog_answer::yes);
    shown.delete_button->click();
    ASSERT_FALSE(scripted_dialogs().log.empty());
    EXPECT_EQ(scripted_dialogs().log.front().caption, QStringLiteral("Warning"));
    EXPECT_EQ(scripted_dialogs().log.front().text, QStringLiteral("Delete TiO2?"));
    EXPECT_FALSE(QFile::exists(material_file(QStringLiteral("TiO2.oc"))));
    EXPECT_TRUE(QFile::exists(material_file(QStringLiteral("TiO2.oc.bu"))));
    EXPECT_TRUE(QFile::exists(material_file(QStringLiteral("TiO2.b.bu"))));
    EXPECT_EQ(shown.count(), 2);
}

TEST_F(material_database_browser_test, keys_move_the_selection)
{
    three_materials();
    TDF_Database& shown = browser();
    shown.show();
    const auto press = [&](Qt::Key key) { QTest::keyClick(shown.grid, key); };
    press(Qt::Key_M);
    EXPECT_EQ(shown.name_label->text(), QStringLiteral("TiO2"));
    press(Qt::Key_D);
    EXPECT_EQ(shown.name_label->text(), QStringLiteral("Glass"));
    press(Qt::Key_Z);
    EXPECT_EQ(shown.name_label->text(), QStringLiteral("TiO2"));
    press(Qt::Key_PageUp);
    EXPECT_EQ(shown.grid->currentRow(), 0);
    press(Qt::Key_PageDown);
    EXPECT_EQ(shown.grid->currentRow(), 2);
    press(Qt::Key_Up);
    EXPECT_EQ(shown.grid->currentRow(), 1);
    press(Qt::Key_Right);
    EXPECT_EQ(shown.grid->currentColumn(), 1);

    QTest::mouseClick(shown.plot, Qt::LeftButton);
    EXPECT_TRUE(shown.graph_has_focus);
    QTest::mouseClick(shown.type_label, Qt::LeftButton);
    EXPECT_FALSE(shown.graph_has_focus);
}

TEST_F(material_database_browser_test, exports_write_tables_and_the_list)
{
    export_material(constant_material(*list, QStringLiteral("Glass"), {2.25f, 0}));
    TDF_Database& shown = browser();
    file_fixture::scratch_folder out;
    scripted_dialogs().answers.push_back({dialog_answer::ok, {out.path()}, 0});
    shown.export_all_button->click();
    EXPECT_EQ(QDir(out.path()).entryList(QDir::Files), QStringList{QStringLiteral("Glass.txt")});
    EXPECT_EQ(shown.the_export_path, out.path());

    const QString written = shown.export_list();
    ASSERT_FALSE(written.isEmpty());
    QStringList lines;
    ASSERT_TRUE(load_string_list(written, lines));
    QFile::remove(written);
    EXPECT_EQ(lines, (QStringList{QStringLiteral("Material name\tSpectral range minimum\tSpectral range maximum\tSpectral unit"),
                                  QStringLiteral("Glass\t1000\t2000\t1/cm")}));
}

struct stack_grid : QObject, layer_stack_grid_drop_target {
    generic_keldo_object* material = nullptr;
    int repaints = 0;
    void set_simple_layer_material_at(int32_t, int32_t, generic_keldo_object& dropped) override { material = &dropped; }
    void repaint_stack_grid() override { ++repaints; }
};

TEST_F(material_database_browser_test, drags_import_into_the_list_and_stacks)
{
    export_material(constant_material(*list, QStringLiteral("Glass"), {2.25f, 0}));
    list->delete_last_item_no_question();
    TDF_Database& shown = browser();
    stack_grid stack;
    shown.gridEndDrag(&stack, 0, 0);
    ASSERT_NE(stack.material, nullptr);
    EXPECT_EQ(stack.material->name(), QStringLiteral("Glass"));
    EXPECT_EQ(stack.repaints, 1);
    EXPECT_TRUE(list->object_exists(QStringLiteral("Glass")));

    // The picker gives the selected name, or nothing when cancelled.
    const modal_runner saved = install_modal_runner([](QDialog&) { return int(QDialog::Accepted); });
    EXPECT_EQ(shown.material_selected_from_database(), QStringLiteral("Glass"));
    install_modal_runner([&](QDialog&) {
        EXPECT_TRUE(shown.dialog_is_model);
        EXPECT_FALSE(shown.picker_panel->isHidden());
        return int(QDialog::Rejected);
    });
    EXPECT_EQ(shown.material_selected_from_database(), QString());
    install_modal_runner(saved);
    EXPECT_FALSE(shown.dialog_is_model);
    EXPECT_TRUE(shown.picker_panel->isHidden());
}

}  // namespace material_database_browser_test
