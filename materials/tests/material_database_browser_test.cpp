// The material database browser over a real database folder: the listing and its shortened
// ranges, the info panel, comments written back into the headers, delete and rename with their
// backups, the exports, the keys and the drags.

#include "foundation/byte_stream.h"
#include "foundation/default_values.h"
#include "foundation/folders.h"
#include "foundation/foundation_startup.h"
#include "foundation/message_board.h"
#include "foundation/modal_dialog.h"
#include "foundation/number_text.h"
#include "foundation/object_generation.h"
#include "foundation/string_list_file.h"
#include "foundation/tests/file_fixture.h"
#include "materials/df_list.h"
#include "materials/material_database_browser.h"
#include "materials/material_drop_targets.h"
#include "materials/material_folder_database.h"
#include "materials/mixture_binding.h"
#include "materials/tests/engine_main_window_double.h"
#include "materials/tests/test_helpers.h"
#include "objects/fields/generic_complex_field.h"
#include "test_support/scripted_user_dialogs.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QPlainTextEdit>
#include <QTableWidget>
#include <QTest>
#include <QTreeWidget>

#include <algorithm>
#include <cmath>

#include <gtest/gtest.h>

namespace material_database_browser_test {

// Gives each test a scratch database folder and a materials list that points to it. The helpers
// export materials through the list, as a user would, then open the browser on the resulting
// files, so tests start from real files on disk rather than from prepared objects.
class material_database_browser_test : public ::testing::Test {
protected:
    void SetUp() override
    {
        create_message_board();
        scripted_dialogs().clear();
        // Comes before the list is made: the list's database is later cast to the folder database
        // that this call makes available.
        register_material_database();
        ASSERT_TRUE(create_startup_folders());
        ASSERT_TRUE(folder.valid());
        ASSERT_TRUE(QDir(folder.path()).mkpath(QStringLiteral("materials")));
        // The global path has to be set before update_database_path() below, through which the
        // list takes it over.
        database_path = folder.path();
        list = std::make_unique<Tdf_list>();
        list->update_database_path();
    }
    void TearDown() override
    {
        // The list goes first, while the path and the factory it was set up with are still in
        // place.
        list.reset();
        database_path.clear();
        make_material_database = nullptr;
    }

    // The name includes its extension: each material has a .oc text header and a .b object file
    // side by side in the materials subfolder.
    QString material_file(const QString& name) const { return folder.file(QStringLiteral("materials/") + name); }
    QStringList header_of(const QString& name) const
    {
        QStringList lines;
        EXPECT_TRUE(load_string_list(material_file(name + QStringLiteral(".oc")), lines));
        return lines;
    }
    void export_material(generic_keldo_object& material)
    {
        // The export acts on the list's current grid row. Rows count from 1 and index_of() from 0,
        // so the first material is exported from row 1.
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
        // The constituents are given by number first, and update_after_loading() then binds them.
        // Both have to happen before the export, because the header names Glass and TiO2 as
        // constituents.
        binding.set_temporary_indexes(1, 2);
        mixture.update_after_loading();
        export_material(mixture);
        // Drops whatever the exports reported, so that tests see only the messages they cause
        // themselves.
        scripted_dialogs().clear();
    }
    TDF_Database& browser()
    {
        auto& database = dynamic_cast<material_folder_database&>(*list->my_DF_Database);
        TDF_Database& shown = database.browser();
        // Reads the folder again, so files exported or written by hand before this call are
        // listed. Create them first, then call browser().
        shown.update_database_path();
        return shown;
    }
    QStringList names(const TDF_Database& shown) const
    {
        QStringList all;
        // Entries count from 1 but grid rows from 0, so entry 1 is read from grid row 0. The text
        // comes from the widget itself, which shows whether the display follows the entries.
        for (int32_t row = 1; row <= shown.count(); ++row)
            all << shown.grid->item(row - 1, 0)->text();
        return all;
    }

    // Declared before the list, so the folder still exists when the list is destroyed.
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
    // A header of only two lines: the browser has to list it although range, unit and comment are
    // absent.
    ASSERT_TRUE(save_string_list({QStringLiteral("Glow"), QStringLiteral("Fluorescent material")},
                                 material_file(QStringLiteral("Glow.oc"))));
    QFile object(material_file(QStringLiteral("Glow.b")));
    ASSERT_TRUE(object.open(QIODevice::WriteOnly));
    // The same opening as in current_stream(): four bytes for the version, here zero, then the
    // type name in a fixed field of 31 bytes. The name has 20 characters, so 11 zero bytes fill it
    // up.
    object.write(QByteArray(4, '\0') + QByteArray("Fluorescent material").leftJustified(31, '\0'));
    // Closing flushes the bytes to disk before the browser reads the folder.
    object.close();

    TDF_Database& shown = browser();
    EXPECT_EQ(shown.windowTitle(), QStringLiteral("Optical constant database"));
    // The entries are sorted by name, not by order of export. This fixes the rows used below:
    // Cermet 0, Glass 1, Glow 2, Sum 3, TiO2 4 in the grid, and one more in cell_name().
    EXPECT_EQ(names(shown), (QStringList{QStringLiteral("Cermet"), QStringLiteral("Glass"), QStringLiteral("Glow"),
                                         QStringLiteral("Sum"), QStringLiteral("TiO2")}));
    EXPECT_EQ(shown.cell_name(2, 1), QStringLiteral("1000"));
    EXPECT_EQ(shown.cell_name(2, 2), QStringLiteral("2000"));
    // The header holds "  2.5e3 x": leading blanks and trailing text are dropped and the number is
    // written out as 2500.
    EXPECT_EQ(shown.cell_name(4, 1), QStringLiteral("2500"));
    // Row 6 lies past the five entries and gives an empty text rather than an error.
    EXPECT_EQ(shown.cell_name(6, 0), QString());
    EXPECT_EQ(shown.column_name(5), QStringLiteral("Date"));

    // The mixture shows its constituents; the sum of susceptibilities does not.
    EXPECT_EQ(shown.name_label->text(), QStringLiteral("Cermet"));
    EXPECT_FALSE(shown.matrix_label->isHidden());
    EXPECT_EQ(shown.matrix_label->text(), QStringLiteral("Glass"));
    shown.grid->setCurrentCell(3, 0);
    EXPECT_EQ(shown.name_label->text(), QStringLiteral("Sum"));
    // Sum has lines in the same places as a mixture's constituents, so the browser must decide by
    // the type, not by the presence of those lines.
    EXPECT_TRUE(shown.matrix_label->isHidden());
    EXPECT_TRUE(shown.particle_caption->isHidden());

    // Glass is previewed: n = 1.5 over the plot range; the fluorescent material is listed only.
    shown.grid->setCurrentCell(1, 0);
    EXPECT_EQ(shown.range_label->text(), QStringLiteral("1000 - 2000 1/cm"));
    shown.show_original_graph->setChecked(false);
    const TDF_Database::curves curves = shown.plot_curves();
    // 500 is the point count of the browser's own grid, used because the original graph was
    // switched off above.
    ASSERT_EQ(curves.x.size(), 500u);
    // Glass was made with a dielectric constant of 2.25, and the curve shows the refractive index,
    // the square root 1.5. Point 250 is in the middle, away from the ends.
    EXPECT_NEAR(curves.real[250], 1.5f, 1e-4);
    EXPECT_NEAR(curves.imag[250], 0.0f, 1e-6);
    scripted_dialogs().clear();
    shown.grid->setCurrentCell(2, 0);
    EXPECT_EQ(scripted_dialogs().messages(), QStringList{QStringLiteral("File format not recognized by view object")});
    // The load failed, so the material previewed before stays in place instead of being replaced
    // by an empty one.
    EXPECT_EQ(shown.this_df->name(), QStringLiteral("Glass"));
}

TEST_F(material_database_browser_test, an_edited_comment_is_written_with_three_blanks_per_save)
{
    three_materials();
    TDF_Database& shown = browser();
    shown.grid->setCurrentCell(1, 0);
    shown.comment_memo->setPlainText(QStringLiteral("clear float"));
    // Leaving the entry is what saves the comment; there is no explicit save step.
    shown.grid->setCurrentCell(2, 0);
    EXPECT_EQ(header_of(QStringLiteral("Glass")).value(7), QStringLiteral("   clear float"));
    EXPECT_EQ(header_of(QStringLiteral("Glass")).size(), 8);
    shown.grid->setCurrentCell(1, 0);
    EXPECT_EQ(shown.comment_memo->toPlainText(), QStringLiteral("   clear float"));
    // Putting back the same text still counts as an edit. The three blanks already there are kept
    // and three more are added, which gives the six expected below.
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
    // The answers are queued in the order the dialogs appear: first the confirmation, then the new
    // name.
    scripted_dialogs().queue_button(dialog_answer::yes);
    scripted_dialogs().queue_text(QStringLiteral("Float"));
    shown.rename_button->click();
    EXPECT_TRUE(QFile::exists(material_file(QStringLiteral("Float.b"))));
    EXPECT_FALSE(QFile::exists(material_file(QStringLiteral("Glass.b"))));
    EXPECT_FALSE(QFile::exists(material_file(QStringLiteral("Glass.oc"))));
    // Float takes the sorted place that Glass had, so row numbers stay the same in the checks that
    // follow.
    EXPECT_EQ(names(shown), (QStringList{QStringLiteral("Cermet"), QStringLiteral("Float"), QStringLiteral("TiO2")}));
    EXPECT_EQ(shown.cell_name(2, 1), QStringLiteral("1000"));
    EXPECT_EQ(header_of(QStringLiteral("Float")).value(0), QStringLiteral("Float"));
    // The renamed material imports under its new name.
    EXPECT_TRUE(list->database_import_flexible(QStringLiteral("Float")));

    // The renamed entry stays selected.
    EXPECT_EQ(shown.selected_entry(), 1);
    EXPECT_EQ(shown.name_label->text(), QStringLiteral("Float"));

    // A refused rename keeps the entry the user chose selected, so the next Rename renames it.
    struct refusal {
        // The text typed as the new name and the message expected in reply.
        const char* typed;
        const char* message;
    };
    // "tio2" differs from the existing TiO2 only in case and is still refused, so names are
    // compared without regard to case. ".." would name the parent folder rather than a material.
    for (const refusal& r : {refusal{"tio2", "Sorry - a material with this name exists in the database. Please "
                                             "select another name."},
                             refusal{"..", ".. is no legal filename!"}}) {
        SCOPED_TRACE(r.typed);
        scripted_dialogs().clear();
        // Selects Float again in each round, so the second refusal does not depend on what the
        // first one left behind.
        shown.grid->setCurrentCell(1, 0);
        scripted_dialogs().queue_button(dialog_answer::yes);
        scripted_dialogs().queue_text(QString::fromLatin1(r.typed));
        shown.rename_button->click();
        EXPECT_EQ(scripted_dialogs().messages().last(), QString::fromLatin1(r.message));
        EXPECT_TRUE(QFile::exists(material_file(QStringLiteral("Float.oc"))));
        EXPECT_EQ(shown.selected_entry(), 1);
        EXPECT_EQ(shown.name_label->text(), QStringLiteral("Float"));
    }
    scripted_dialogs().clear();
    scripted_dialogs().queue_button(dialog_answer::yes);
    // No row is selected again before this rename, which shows that the entry survived the
    // refusals as the current one.
    scripted_dialogs().queue_text(QStringLiteral("Float glass"));
    shown.rename_button->click();
    EXPECT_EQ(names(shown),
              (QStringList{QStringLiteral("Cermet"), QStringLiteral("Float glass"), QStringLiteral("TiO2")}));
    EXPECT_EQ(shown.name_label->text(), QStringLiteral("Float glass"));

    scripted_dialogs().clear();
    shown.grid->setCurrentCell(2, 0);
    scripted_dialogs().queue_button(dialog_answer::yes);
    shown.delete_button->click();
    // Stops the test here if nothing was logged, because front() on an empty log is undefined.
    ASSERT_FALSE(scripted_dialogs().log.empty());
    EXPECT_EQ(scripted_dialogs().log.front().caption, QStringLiteral("Warning"));
    EXPECT_EQ(scripted_dialogs().log.front().text, QStringLiteral("Delete TiO2?"));
    EXPECT_FALSE(QFile::exists(material_file(QStringLiteral("TiO2.oc"))));
    // Deleting takes the material out of the listing but leaves both files under an added .bu
    // extension.
    EXPECT_TRUE(QFile::exists(material_file(QStringLiteral("TiO2.oc.bu"))));
    EXPECT_TRUE(QFile::exists(material_file(QStringLiteral("TiO2.b.bu"))));
    EXPECT_EQ(shown.count(), 2);
    // The grid keeps a row per entry, each showing its entry.
    EXPECT_EQ(shown.grid->rowCount(), 2);
    EXPECT_EQ(names(shown), (QStringList{QStringLiteral("Cermet"), QStringLiteral("Float glass")}));
    // Grid row 1 and entry 2 are the same material. Comparing them catches a grid that still shows
    // the texts from before the deletion.
    EXPECT_EQ(shown.grid->item(1, 1)->text(), shown.cell_name(2, 1));
}

TEST_F(material_database_browser_test, keys_move_the_selection)
{
    three_materials();
    TDF_Database& shown = browser();
    shown.show();
    // Keys are sent to the grid, as it has the selection to move.
    const auto press = [&](Qt::Key key) { QTest::keyClick(shown.grid, key); };
    // The selection starts on Cermet in row 0. M moves it to row 2, D back to row 1 and Z on to
    // row 2; the letters are not a search for names starting with them.
    press(Qt::Key_M);
    EXPECT_EQ(shown.name_label->text(), QStringLiteral("TiO2"));
    press(Qt::Key_D);
    EXPECT_EQ(shown.name_label->text(), QStringLiteral("Glass"));
    press(Qt::Key_Z);
    EXPECT_EQ(shown.name_label->text(), QStringLiteral("TiO2"));
    // With three rows, PageUp and PageDown end on the first and the last one, rows 0 and 2.
    press(Qt::Key_PageUp);
    EXPECT_EQ(shown.grid->currentRow(), 0);
    press(Qt::Key_PageDown);
    EXPECT_EQ(shown.grid->currentRow(), 2);
    press(Qt::Key_Up);
    EXPECT_EQ(shown.grid->currentRow(), 1);
    press(Qt::Key_Right);
    EXPECT_EQ(shown.grid->currentColumn(), 1);

    // A click on the plot sets the flag, and a click elsewhere, here on the type label, has to
    // clear it again.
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
    // The queued answer stands for a folder dialog confirmed with the scratch folder.
    scripted_dialogs().answers.push_back({dialog_answer::ok, {out.path()}, 0});
    shown.export_all_button->click();
    // Comparing the whole listing also proves that nothing besides the one table was written.
    EXPECT_EQ(QDir(out.path()).entryList(QDir::Files), QStringList{QStringLiteral("Glass.txt")});
    EXPECT_EQ(shown.the_export_path, out.path());

    // The returned text is the path of the list just written; an empty one would mean that there
    // is nothing to read.
    const QString written = shown.export_list();
    ASSERT_FALSE(written.isEmpty());
    QStringList lines;
    ASSERT_TRUE(load_string_list(written, lines));
    // The place was chosen by export_list(), not by this test, so the test removes the file itself
    // once it has been read.
    QFile::remove(written);
    // Columns are separated by tabs, one line per material below the heading, with the same
    // shortened range texts as in the grid.
    EXPECT_EQ(lines, (QStringList{QStringLiteral("Material name\tSpectral range minimum\tSpectral range maximum\tSpectral unit"),
                                  QStringLiteral("Glass\t1000\t2000\t1/cm")}));
}

// Stands in for a layer stack's grid. It is a QObject because gridEndDrag() takes the drop target
// as one, and it implements the interface through which a stack receives its material. It records
// what was dropped and counts the repaints.
struct stack_grid : QObject, layer_stack_grid_drop_target {
    generic_keldo_object* material = nullptr;
    int repaints = 0;
    // Keeps only a pointer: the material belongs to the list into which the drop imported it, so
    // it is valid only while that list holds it.
    void set_simple_layer_material_at(int32_t, int32_t, generic_keldo_object& dropped) override { material = &dropped; }
    void repaint_stack_grid() override { ++repaints; }
};

TEST_F(material_database_browser_test, drags_import_into_the_list_and_stacks)
{
    export_material(constant_material(*list, QStringLiteral("Glass"), {2.25f, 0}));
    // Removes Glass from the list while its files stay in the database, so the drop has to import
    // it.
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
    // The checks run inside the runner because the picker state exists only while the dialog is
    // open.
    install_modal_runner([&](QDialog&) {
        EXPECT_TRUE(shown.dialog_is_model);
        EXPECT_FALSE(shown.picker_panel->isHidden());
        return int(QDialog::Rejected);
    });
    // An entry is still selected in the grid at this point, so the empty name comes from the
    // cancelled dialog alone.
    EXPECT_EQ(shown.material_selected_from_database(), QString());
    install_modal_runner(saved);
    EXPECT_FALSE(shown.dialog_is_model);
    EXPECT_TRUE(shown.picker_panel->isHidden());
}

// The engine main window, holding a tree of its lists.
struct main_window : QWidget, engine_main_window_double {
    // The window is the tree's Qt parent and deletes it.
    QTreeWidget* tree = new QTreeWidget(this);
};

TEST_F(material_database_browser_test, drops_on_trees_import_into_the_materials_list_they_show)
{
    export_material(constant_material(*list, QStringLiteral("Glass"), {2.25f, 0}));
    list->delete_last_item_no_question();
    TDF_Database& shown = browser();
    // The flag is global, so its former value is kept and restored at the end of the test.
    const bool former_use_treeview = use_treeview;
    use_treeview = true;

    // Anywhere on a tree of the engine main window: its materials list, wherever it hangs.
    main_window engine;
    Tdf_list engine_materials;
    engine_materials.update_database_path();
    auto* top = new QTreeWidgetItem(engine.tree, QStringList{QStringLiteral("KELDO")});
    // Gives the list a node in the tree; without it the drop could not find the list from the
    // tree.
    engine_materials.create_treeview_item(top);
    // The target is the viewport, the child widget of a Qt item view that receives mouse and drop
    // events.
    shown.gridEndDrag(engine.tree->viewport(), 1, 1);
    EXPECT_TRUE(engine_materials.object_exists(QStringLiteral("Glass")));
    // The import goes to the list shown in the tree, not to the one the browser belongs to.
    EXPECT_FALSE(list->object_exists(QStringLiteral("Glass")));

    // On another tree: the materials list whose node is under the point; other nodes and the
    // empty space below them take nothing.
    QTreeWidget other;
    // Tall enough to leave free space below the three short rows, so that the point (5, 290) hits
    // no node.
    other.resize(300, 300);
    Tdf_list under;
    under.update_database_path();
    auto* stack_node = new QTreeWidgetItem(&other, QStringList{QStringLiteral("Stacks")});
    auto* materials_node = new QTreeWidgetItem(&other, QStringList{QStringLiteral("Materials")});
    under.create_treeview_item(materials_node);
    // Needed before positions are asked for: Qt gives no valid rectangle for an item hidden in a
    // collapsed branch.
    other.expandAll();
    // Gives positions in viewport coordinates, the same system as the drop points.
    const auto centre = [&other](QTreeWidgetItem* item) { return other.visualItemRect(item).center(); };
    shown.gridEndDrag(other.viewport(), centre(stack_node).x(), centre(stack_node).y());
    shown.gridEndDrag(other.viewport(), 5, 290);
    EXPECT_FALSE(under.object_exists(QStringLiteral("Glass")));
    const QPoint on_list = centre(under.my_tree_node);
    // Only this third drop points at the list's own node, a child of Materials; the two before it
    // had to leave the list empty.
    shown.gridEndDrag(other.viewport(), on_list.x(), on_list.y());
    EXPECT_TRUE(under.object_exists(QStringLiteral("Glass")));
    EXPECT_FALSE(list->object_exists(QStringLiteral("Glass")));
    use_treeview = former_use_treeview;
}

// The browser's streams, written byte by byte: three points 1000 to 3000 1/cm, pens 6 and 7, a y
// axis up to 7 and a window of 700 x 500 at (10, 20).
QByteArray current_stream(float generation, int32_t points)
{
    QBuffer out;
    out.open(QIODevice::WriteOnly);
    write_single(out, generation);
    // Both texts are fixed fields without a length in front, so their sizes of 31 and 101 bytes
    // are part of the layout.
    const QByteArray type(31, 'T'), text(101, 'x');
    write_bytes(out, type.data(), type.size());
    write_bytes(out, text.data(), text.size());
    for (const int16_t value : {10, 20, 700, 500})
        write_int16(out, value);
    for (const uint8_t value : {1, 1, 0})
        write_uint8(out, value);
    // The count starts at byte 4 + 31 + 101 + 8 + 3 = 147, a position that a later test overwrites
    // directly. Any field added before this one moves it.
    write_int32(out, points);
    write_int32(out, 0);
    write_bool(out, false);
    write_uint8(out, uint8_t(spec_unit_type::wavenumber));
    write_single(out, 2.5f);
    write_uint8(out, 0);
    write_single(out, 1000);
    write_single(out, 3000);
    // Real and imaginary part alternate point by point. Three points give 1.5 and 0.1, 1.6 and
    // 0.2, 1.7 and 0.3.
    for (int32_t i = 0; i < points; ++i) {
        write_single(out, 1.5f + 0.1f * float(i));
        write_single(out, 0.1f * float(i + 1));
    }
    for (const int16_t pen : {6, 7}) {
        xy_plotparameter_object para;
        para.pen_data = pen;
        para.y_axis.data_max = 7;
        para.store_config(out);
    }
    // Size and number of decimals in turn for the x, real and imaginary columns; six different
    // values, so a swapped pair would show.
    for (const int32_t value : {12, 4, 11, 6, 13, 7})
        write_int32(out, value);
    write_uint8(out, 0);
    return out.data();
}

QByteArray legacy_stream()
{
    QBuffer out;
    out.open(QIODevice::WriteOnly);
    // The older layout starts with the type and has no version in front, and its text fields are
    // 256 bytes long.
    const QByteArray type(31, 'T'), text(256, 'x');
    write_bytes(out, type.data(), type.size());
    for (const int16_t value : {10, 20, 700, 500})
        write_int16(out, value);
    // Here the point count stands before the texts, not after the window's flags as in the current
    // layout.
    write_int32(out, 2);
    write_bytes(out, text.data(), text.size());
    write_bytes(out, text.data(), text.size());
    write_single(out, 0.5f);
    write_single(out, 2.5f);
    for (const float value : {1.2f, 0.0f, 1.4f, 0.25f})
        write_single(out, value);
    for (const int16_t pen : {6, 7}) {
        xy_plotparameter record{};
        record.pen_data = pen;
        // This layout stores no unit of its own; the loader has to find it from the axis text, and
        // this one must yield micron.
        record.x_axis.unit_str = short_string::from_string(QStringLiteral("|m|m"));
        write_xy_plotparameter_record(out, record);
    }
    return out.data();
}

// The grid as the browser creates it.
void expect_default_grid(const Tgeneric_complex_field& grid)
{
    // Called before and after refused loads to show that nothing was taken over. The two test
    // streams carry other counts, ranges, units and pens, so even a partial load would fail here.
    EXPECT_EQ(grid.no_points, 500);
    EXPECT_FLOAT_EQ(grid.min, 300);
    EXPECT_FLOAT_EQ(grid.max, 2500);
    EXPECT_EQ(grid.spectral_unit, spec_unit_type::nanometer);
    EXPECT_EQ(grid.plotpara_real.pen_data, 4);
}

TEST_F(material_database_browser_test, the_stream_of_the_current_layout_fills_the_own_grid)
{
    TDF_Database& shown = browser();
    // The reference is kept across the loads, so load_config() has to fill this object and not
    // replace it.
    const Tgeneric_complex_field& grid = *shown.own_grid;
    expect_default_grid(grid);
    QByteArray bytes = current_stream(program_object_version, 3);
    QBuffer in(&bytes);
    in.open(QIODevice::ReadOnly);
    ASSERT_TRUE(shown.load_config(in));
    // The whole stream has to be consumed, down to the single byte after the column settings.
    EXPECT_TRUE(in.atEnd());
    EXPECT_EQ(grid.no_points, 3);
    EXPECT_FLOAT_EQ(grid.min, 1000);
    EXPECT_FLOAT_EQ(grid.max, 3000);
    EXPECT_EQ(grid.spectral_unit, spec_unit_type::wavenumber);
    EXPECT_EQ(grid.real_data, (std::vector<float>{1.5f, 1.6f, 1.7f}));
    EXPECT_EQ(grid.imag_data, (std::vector<float>{0.1f, 0.2f, 0.3f}));
    EXPECT_TRUE(grid.direct_plot_on_paint);
    EXPECT_FALSE(grid.zoom_x);
    EXPECT_FLOAT_EQ(grid.spectrum_weight, 2.5f);
    EXPECT_EQ(grid.plotpara_real.pen_data, 6);
    EXPECT_EQ(grid.plotpara_imag.pen_data, 7);
    EXPECT_FLOAT_EQ(grid.plotpara_real.y_axis.data_max, 7);
    EXPECT_EQ((std::array{grid.x_size, grid.x_decimals, grid.real_size, grid.real_decimals, grid.imag_size,
                          grid.imag_decimals}),
              (std::array{12, 4, 11, 6, 13, 7}));
    EXPECT_EQ(shown.geometry().size(), QSize(700, 500));
    EXPECT_TRUE(scripted_dialogs().messages().isEmpty());

    // A count of 0 or less reads no points.
    bytes = current_stream(program_object_version, 0);
    // Writes -5, as four bytes with the lowest first, over the point count at byte 147. The stream
    // was built with 0 points, so the fields that follow still line up when no points are read.
    bytes.replace(4 + 31 + 101 + 8 + 3, 4, QByteArray("\xfb\xff\xff\xff", 4));
    QBuffer negative(&bytes);
    negative.open(QIODevice::ReadOnly);
    ASSERT_TRUE(shown.load_config(negative));
    EXPECT_EQ(grid.no_points, 0);
}

TEST_F(material_database_browser_test, a_younger_or_cut_stream_leaves_the_own_grid_as_it_was)
{
    TDF_Database& shown = browser();
    // Any version above the program's own counts as younger; the exact distance does not matter.
    const float younger = program_object_version + 1;
    QByteArray bytes = current_stream(younger, 3);
    QBuffer in(&bytes);
    in.open(QIODevice::ReadOnly);
    EXPECT_FALSE(shown.load_config(in));
    EXPECT_EQ(scripted_dialogs().messages(),
              QStringList{QStringLiteral("Error: Object version in file younger than program version!\n\r"
                                         "Program object version: ") +
                          single_to_string(program_object_version, 6, 3) +
                          QStringLiteral("\n\rFile object version: ") + single_to_string(younger, 6, 3)});
    expect_default_grid(*shown.own_grid);

    // Every stream cut short, in either layout.
    const QByteArray whole[] = {current_stream(program_object_version, 3), legacy_stream()};
    // Layout 0 is the current one, layout 1 the 16-bit one, and each goes to its own loader. The
    // lengths run from 0 to one byte less than the whole, so even a stream lacking just its last
    // byte has to be refused.
    for (size_t layout = 0; layout < 2; ++layout)
        for (qsizetype length = 0; length < whole[layout].size(); ++length) {
            QByteArray cut = whole[layout].left(length);
            QBuffer part(&cut);
            part.open(QIODevice::ReadOnly);
            // The length is added to the failure text, which tells at which field a cut went
            // unnoticed.
            EXPECT_FALSE(layout == 0 ? shown.load_config(part) : shown.load_config_16bit(part)) << length;
        }
    expect_default_grid(*shown.own_grid);
}

TEST_F(material_database_browser_test, the_16_bit_stream_takes_its_unit_from_the_real_plot)
{
    TDF_Database& shown = browser();
    QByteArray bytes = legacy_stream();
    QBuffer in(&bytes);
    in.open(QIODevice::ReadOnly);
    ASSERT_TRUE(shown.load_config_16bit(in));
    EXPECT_TRUE(in.atEnd());
    const Tgeneric_complex_field& grid = *shown.own_grid;
    EXPECT_EQ(grid.no_points, 2);
    EXPECT_FLOAT_EQ(grid.min, 0.5f);
    EXPECT_FLOAT_EQ(grid.max, 2.5f);
    EXPECT_EQ(grid.real_data, (std::vector<float>{1.2f, 1.4f}));
    EXPECT_EQ(grid.imag_data, (std::vector<float>{0.0f, 0.25f}));
    EXPECT_EQ(grid.spectral_unit, spec_unit_type::micron);
    EXPECT_EQ(grid.plotpara_real.pen_data, 6);
    // The backup copies of the plot settings take the loaded pens too, not only the settings in
    // use.
    EXPECT_EQ(grid.plotpara_real_bu.pen_data, 6);
    EXPECT_EQ(grid.plotpara_imag_bu.pen_data, 7);
}

// Whether the picture holds a dark pixel inside the rectangle.
bool inked(const QImage& picture, const QRect& area)
{
    // The area is clipped to the picture, because pixels outside a QImage cannot be read. An area
    // wholly outside leaves the loops empty and gives false.
    for (int y = std::max(area.top(), 0); y <= std::min(area.bottom(), picture.height() - 1); ++y)
        for (int x = std::max(area.left(), 0); x <= std::min(area.right(), picture.width() - 1); ++x)
            if (qGray(picture.pixel(x, y)) < 128)
                return true;
    return false;
}

TEST_F(material_database_browser_test, the_preview_plot_labels_its_ticks_on_both_axes)
{
    three_materials();
    TDF_Database& shown = browser();
    shown.resize(900, 600);
    shown.show();
    // The layout depends on the plot's final size, so the test waits until the window is on
    // screen.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&shown));
    shown.select_entry(QStringLiteral("TiO2"));
    struct mode {
        const char* name;
        bool original;
        QStringList x_labels, y_labels;  // empty: any ascending numbers
    };
    // The own grid runs from 300 to 2500 nm, hence labels from 500 to 2500. For the original graph
    // only the y labels are fixed; its x labels are checked by position alone.
    const mode modes[] = {
        {"original graph", true, {}, {"1", "2", "3", "4", "5"}},
        {"own grid", false, {"500", "1000", "1500", "2000", "2500"},
         {"0.0", "0.5", "1.0", "1.5", "2.0", "2.5", "3.0", "3.5", "4.0", "4.5", "5.0"}},
    };
    const int line = shown.plot->fontMetrics().height();
    for (const mode& m : modes) {
        SCOPED_TRACE(m.name);
        // A click toggles the box, so it is made only when the state differs from the one wanted.
        if (shown.show_original_graph->isChecked() != m.original)
            shown.show_original_graph->click();
        const TDF_Database::plot_layout layout = shown.preview_layout(shown.plot_curves());
        ASSERT_TRUE(layout.curves_drawn);
        const QRect frame = layout.frame;
        ASSERT_TRUE(shown.plot->rect().contains(frame));
        const auto labels = [](const std::vector<TDF_Database::plot_tick>& ticks) {
            QStringList all;
            for (const TDF_Database::plot_tick& tick : ticks)
                all << tick.label;
            return all;
        };
        if (!m.x_labels.isEmpty()) {
            EXPECT_EQ(labels(layout.x_ticks), m.x_labels);
        }
        if (!m.y_labels.isEmpty()) {
            EXPECT_EQ(labels(layout.y_ticks), m.y_labels);
        }
        // Without a minimum number of ticks, the loops below could pass with nothing to check.
        ASSERT_GE(layout.x_ticks.size(), 3u);
        ASSERT_GE(layout.y_ticks.size(), 3u);

        // Every label is painted beside its tick, inside the picture, apart from its neighbours.
        const QImage picture = shown.plot->grab().toImage();
        for (size_t k = 0; k < layout.x_ticks.size(); ++k) {
            const TDF_Database::plot_tick& tick = layout.x_ticks[k];
            SCOPED_TRACE(tick.label.toStdString());
            EXPECT_TRUE(tick.position >= frame.left() && tick.position <= frame.right());
            // Looks for ink in a strip 7 pixels wide and one text line high, centred on the tick
            // and starting 3 pixels below the frame.
            EXPECT_TRUE(inked(picture, QRect(tick.position - 3, frame.bottom() + 3, 7, line)));
            const int width = shown.plot->fontMetrics().horizontalAdvance(tick.label);
            EXPECT_LE(tick.position + width / 2, shown.plot->width());
            if (k > 0) {
                // Labels are centred on their ticks, so a gap wider than the label keeps
                // neighbours of similar width from touching.
                EXPECT_GT(tick.position - layout.x_ticks[k - 1].position, width);
            }
        }
        for (size_t k = 0; k < layout.y_ticks.size(); ++k) {
            const TDF_Database::plot_tick& tick = layout.y_ticks[k];
            SCOPED_TRACE(tick.label.toStdString());
            EXPECT_TRUE(tick.position >= frame.top() && tick.position <= frame.bottom());
            // Looks just left of the frame, where labels end 4 pixels away. The strip is only half
            // a line high, so the ink of a neighbouring label does not count.
            EXPECT_TRUE(inked(picture, QRect(frame.left() - 12, tick.position - line / 4, 8, line / 2)));
            // To the left of the widest label at least one line height must remain free.
            EXPECT_GE(frame.left() - 4 - shown.plot->fontMetrics().horizontalAdvance(tick.label), line);
            if (k > 0) {
                // The y ticks run upwards while pixel rows count downwards, so the earlier tick
                // has the larger position. One line height between them keeps the labels apart.
                EXPECT_GE(layout.y_ticks[k - 1].position - tick.position, line);
            }
        }
    }
}

TEST_F(material_database_browser_test, the_graphics_menu_shows_while_the_original_graph_is_off)
{
    TDF_Database& shown = browser();
    QAction* graphics = shown.own_grid->menus.graphics->menuAction();
    // The graphics menu is the only entry of the bar; hiding its action therefore leaves the bar
    // without a visible menu.
    ASSERT_EQ(shown.menu_bar->actions(), QList<QAction*>{graphics});
    // The original graph is on at the start, so the first click below switches it off and the
    // second switches it on again.
    EXPECT_FALSE(graphics->isVisible());
    shown.show_original_graph->click();
    EXPECT_TRUE(graphics->isVisible());
    shown.show_original_graph->click();
    EXPECT_FALSE(graphics->isVisible());
}

}  // namespace material_database_browser_test
