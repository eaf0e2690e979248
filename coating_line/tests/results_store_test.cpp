/*
 * Drives the result store through its grid model, its tab and its table files, using a product
 * folder supplied by the fixture. Records enter by add, by conversion of an older table or by the
 * intake, and are read back as cell texts, record ids or rows of a reopened table. The line comes
 * first where parameters matter, because it decides which value columns a record has. The model
 * reads the store but shows a change after update_database_display, so a test refreshes between
 * changing and checking. Dialog answers are queued before the call that asks, and messages() gives
 * the texts shown since the last clear.
 */
#include "coating_line/coating_line.h"
#include "coating_line/operator_vocabulary.h"
#include "coating_line/result_intake.h"
#include "coating_line/results_grid_model.h"
#include "coating_line/results_store.h"
#include "coating_line/results_tab.h"
#include "coating_line/results_table.h"
#include "coating_line/tests/product_folders_fixture.h"
#include "coating_line/tests/result_files.h"
#include "foundation/date_time_value.h"
#include "foundation/grid_column_fit.h"

#include <QComboBox>
#include <QTableView>
#include <QTest>

#include <cmath>

namespace {

// googletest builds a new fixture object for each test, so the store starts empty and the ids
// start at 0 whatever ran before.
class results_store_test : public product_folders_test {
protected:
    results_store store;
    coating_line line;

    // A line of one device with the parameters Rs and Thickness.
    void two_parameters()
    {
        // Labels and values alternate, and three ascending numbers follow each parameter name, 8,
        // 10, 12 for Rs. The order Rs, Thickness comes back in parameter_name, in parameter_value
        // and in the grid columns 12 and 13.
        folders.write_in_product("DD1/info.txt", {"Left", "1", "Top", "1", "Height", "1", "Width", "1",
                                                  "Number of parameters", "2", "Parameter 1", "Rs", "8", "10", "12",
                                                  "Parameter 2", "Thickness", "90", "100", "110", "My VN", "VN1"});
        // Both files have to be in the folder before initialize, which builds the line from them.
        folders.write_objects({"DD1"});
        line.initialize(product);
    }
    // append_result makes the new record the current one, and the two setters then act on that
    // record. The reference leads to the record inside the store, so a test fills in further
    // fields through it without a second lookup.
    poi_tovra_result& add(const QString& vn, const QString& pane)
    {
        store.poi_results.append_result();
        store.poi_results.set_VN(vn);
        store.poi_results.set_Pane_index(pane);
        return *store.poi_results.current_record;
    }
    // Column 1 of rows 1 .. n.
    static QStringList ids_shown(const results_grid_model& model)
    {
        // grid_row_count is one more than the number of records: three records give 4, and rows 1
        // to 3 are read. The Qt side counts records alone, so model row 0 is grid row 1.
        QStringList ids;
        for (int row = 1; row < model.grid_row_count(); ++row)
            ids << model.results_grid_cell_name(row, 1);
        return ids;
    }
    // An older table file of this layer with the rows (time, vn, pane, Rs).
    void older_table(const QString& name, const std::vector<results_table::row>& rows)
    {
        // The fields are defined from the line, so two_parameters has to run first. A failed
        // ASSERT leaves just this helper; the calling test goes on and fails at its own checks.
        results_table table;
        table.define_results_table(line);
        ASSERT_TRUE(table.create(folders.product_folder() + name));
        ASSERT_TRUE(table.open(folders.product_folder() + name));
        ASSERT_TRUE(table.post(rows));
    }
    // The twelve values stand in the field order of a table with two parameters. The empty
    // QVariant is a null Thickness, which the conversion has to turn into NaN.
    results_table::row table_row(double time, const QString& vn, float rs) const
    {
        return {time, vn, "3", "OK", 0.5, "fine", QVariant(rs), QVariant(), 10, 20, 30, 2};
    }
};

TEST_F(results_store_test, grid_shows_the_last_record_first_and_the_filtered_list_oldest_first)
{
    two_parameters();
    store.generate_results_object_structure(line);
    results_grid_model model(store, &line);
    for (int i = 0; i < 3; ++i)
        add("VN2", "1");
    EXPECT_EQ(model.grid_row_count(), 4);
    // Twelve fixed columns, 0 to 11, and one for each parameter, here 12 and 13.
    EXPECT_EQ(model.grid_column_count(), 14);
    EXPECT_EQ(ids_shown(model), (QStringList{"2", "1", "0"}));
    // Column 0 carries the grid row and not the id: row 2 says 2 although it shows record 1.
    EXPECT_EQ(model.results_grid_cell_name(2, 0), "2");

    store.poi_results.clear();
    // A new record gets highest_result_id plus one, so -1 lets the ids begin at 0 again and match
    // the loop counter below.
    store.poi_results.highest_result_id = -1;
    for (int id = 0; id < 10; ++id)
        add(id == 5 || id == 9 ? "VN1" : "VN2", "1");
    // The filter settings take effect with the next update_database_display, so they are all set
    // before it.
    model.filter = true;
    model.vn_selection = "VN1";
    model.update_database_display();
    EXPECT_EQ(model.rowCount(), 2);
    EXPECT_EQ(ids_shown(model), (QStringList{"5", "9"}));
    model.vn_selection = "vn1";
    model.update_database_display();
    EXPECT_EQ(model.rowCount(), 0) << "comparisons are exact";
}

TEST_F(results_store_test, cell_texts_colours_and_titles)
{
    two_parameters();
    store.generate_results_object_structure(line);
    // Replaces one title and passes the rest through, so a translated title and an untranslated
    // one can both be checked.
    install_operator_vocabulary([](const QString& text) { return text == "Status" ? QString("Zustand") : text; });
    results_grid_model model(store, &line);
    poi_tovra_result& record = add("VN1", "7");
    // NaN stands for a value that was not measured, as no_position does for a coordinate. Both
    // must give an empty cell rather than a number.
    record.parameter_value = {10.0f, NAN};
    record.quality_number = 0.25f;
    record.position_x = no_position;
    record.position_y = 150;
    record.time = 43831.25;
    record.status = "OK";
    // The VN "COM" makes a record a comment, and its text sits in the pane index. It is added
    // last, so it takes grid row 1 and pushes the result to row 2.
    poi_tovra_result& comment = add("COM", "coater stopped");
    comment.time = 43831.5;
    model.update_database_display();

    EXPECT_EQ(model.headerData(5, Qt::Horizontal).toString(), "Zustand");
    EXPECT_EQ(model.results_grid_column_name(12), "Rs");
    EXPECT_EQ(model.results_grid_column_name(13), "Thickness");
    // row 2: the result
    EXPECT_EQ(model.results_grid_cell_name(2, 6), " 0.2500000");
    EXPECT_EQ(model.results_grid_cell_name(2, 8), "") << "no position";
    EXPECT_EQ(model.results_grid_cell_name(2, 9), "150");
    EXPECT_EQ(model.results_grid_cell_name(2, 12).trimmed(), "10.00000000");
    EXPECT_EQ(model.results_grid_cell_name(2, 13), "") << "NaN";
    EXPECT_EQ(model.results_grid_cell_color(2, 3), rgb_color(160, 160, 255));
    EXPECT_EQ(model.results_grid_cell_color(2, 6), rgb_color(255, 100, 100));
    // The expected colour is asked from the line, so the check holds for whatever colours the line
    // gives to 8, 10, 12.
    EXPECT_EQ(model.results_grid_cell_color(2, 12), line.parameter_color("Rs", 10.0f));
    // row 1: the comment, grey, time and text only
    EXPECT_EQ(model.results_grid_cell_name(1, 2), date_time_to_string(43831.5));
    EXPECT_EQ(model.results_grid_cell_name(1, 3), "coater stopped");
    for (int column : {1, 4, 5, 6, 12})
        EXPECT_EQ(model.results_grid_cell_name(1, column), "") << column;
    for (int column = 1; column < 14; ++column)
        EXPECT_EQ(model.results_grid_cell_color(1, column), rgb_color(220, 220, 220)) << column;
    // Model row 0 is grid row 1, so data has to give the same text as the cell checked above.
    EXPECT_EQ(model.data(model.index(0, 3)).toString(), "coater stopped");
    // The vocabulary is not part of the fixture and would stay for later tests. The checks above
    // are EXPECTs, which do not leave the test, so this line is reached even when one fails.
    install_operator_vocabulary({});
}

TEST_F(results_store_test, pane_stepping)
{
    results_grid_model model(store, nullptr);
    // A selection that is not a number, such as "All" or "abc", is left as it is, while "-1" is a
    // number and steps to "0".
    model.increase_pane_index();
    EXPECT_EQ(model.pane_selection, "All");
    for (const auto& [start, after_increase] : {std::pair{"17", "18"}, {"-1", "0"}, {"abc", "abc"}}) {
        model.pane_selection = start;
        model.increase_pane_index();
        EXPECT_EQ(model.pane_selection, after_increase);
    }
    model.pane_selection = "17";
    model.decrease_pane_index();
    EXPECT_EQ(model.pane_selection, "16");
}

TEST_F(results_store_test, results_tab_deletes_the_selected_record_after_password_and_question)
{
    results_tab tab(store, nullptr);
    for (int i = 0; i < 3; ++i)
        add("VN1", "1");
    tab.update_database_display();
    // Nothing selected: said as the inspection says it, no password asked, nothing deleted.
    tab.delete_selected_record("pw");
    EXPECT_EQ(messages(), QStringList{"Select the row of a result in the Results grid first."});
    EXPECT_EQ(store.poi_results.no_results(), 3);
    // Empties the log, so that the list checked at the end holds the questions alone.
    scripted_dialogs().clear();
    tab.results_grid->setCurrentIndex(tab.model.index(1, 1));  // grid row 2: id 1
    // A wrong password ends the deletion before the question. That is why three attempts leave two
    // questions in the log.
    scripted_dialogs().queue_text("wrong");
    tab.delete_selected_record("pw");
    EXPECT_EQ(store.poi_results.no_results(), 3);
    // The text is for the password and the button for the question that follows it.
    scripted_dialogs().queue_text("pw");
    scripted_dialogs().queue_button(dialog_answer::no);
    tab.delete_selected_record("pw");
    EXPECT_EQ(store.poi_results.no_results(), 3);
    scripted_dialogs().queue_text("pw");
    scripted_dialogs().queue_button(dialog_answer::yes);
    tab.delete_selected_record("pw");
    EXPECT_EQ(messages(), (QStringList{"Do you really want to delete record # 1?", "Do you really want to delete record # 1?"}));
    EXPECT_EQ(scripted_dialogs().log.back().caption, "Delete record");
    // The ids of the remaining records stay as they were; the gap at 1 is not closed.
    EXPECT_EQ(ids_shown(tab.model), (QStringList{"2", "0"}));

    // No quality string was set, so the title is the widest text in column 7.
    tab.autosize_columns();
    const QFontMetrics metrics(tab.results_grid->font());
    // 10 pixels beside the widest text, or more where the header needs more for the whole title.
    EXPECT_EQ(tab.results_grid->columnWidth(7), std::max(10 + metrics.horizontalAdvance("Quality_string"),
                                                         grid_column_fit::needed_width(*tab.results_grid, 7)));

    scripted_dialogs().clear();
    tab.poi_info();
    ASSERT_EQ(messages().size(), 1);
    EXPECT_TRUE(messages()[0].contains("Number of results: 2"));
}

TEST_F(results_store_test, the_selected_record_stays_selected_while_rows_arrive_and_is_the_one_deleted)
{
    results_tab tab(store, nullptr);
    tab.resize(800, 400);
    // The tab has to be shown and sized, or the grid has no laid out cells for the mouse click to
    // hit.
    tab.show();
    for (int i = 0; i < 3; ++i)
        add("VN1", QString::number(i));
    tab.update_database_display();
    // The operator clicks grid row 2: id 1.
    const QModelIndex cell = tab.model.index(1, 4);
    QTest::mouseClick(tab.results_grid->viewport(), Qt::LeftButton, {}, tab.results_grid->visualRect(cell).center());
    ASSERT_EQ(tab.selected_result_id(), std::optional<int64_t>(1));

    // Ten results arrive, each followed by a refresh, as the intake's passes do.
    for (int i = 0; i < 10; ++i) {
        add("VN2", QString::number(10 + i));
        tab.update_database_display();
    }
    EXPECT_EQ(tab.selected_result_id(), std::optional<int64_t>(1));
    // Row 2 plus ten arrivals is grid row 12, which is model row 11.
    EXPECT_EQ(tab.selected_row(), 12);
    EXPECT_EQ(tab.results_grid->currentIndex().row(), 11);
    EXPECT_EQ(tab.results_grid->currentIndex().column(), 4) << "the column clicked";
    EXPECT_EQ(tab.model.results_grid_cell_name(tab.selected_row(), 1), "1");

    // Filtered to VN1 the record keeps its selection at its new row.
    tab.filter_box->setChecked(true);
    tab.vn_selection->setCurrentText("VN1");
    EXPECT_EQ(tab.selected_result_id(), std::optional<int64_t>(1));
    EXPECT_EQ(tab.model.results_grid_cell_name(tab.selected_row(), 1), "1");
    tab.filter_box->setChecked(false);

    scripted_dialogs().queue_text("pw");
    scripted_dialogs().queue_button(dialog_answer::yes);
    tab.delete_selected_record("pw");
    EXPECT_EQ(messages(), QStringList{"Do you really want to delete record # 1?"});
    // Looks for the id itself, since the count of 12 below would also be right if a neighbouring
    // record had been deleted.
    EXPECT_FALSE(std::any_of(store.poi_results.results.begin(), store.poi_results.results.end(),
                             [](const auto& record) { return record->result_id == 1; }));
    EXPECT_EQ(store.poi_results.no_results(), 12);
    EXPECT_EQ(tab.selected_result_id(), std::nullopt) << "a deleted record is selected no more";
    // Grid row 0 means that nothing is selected.
    EXPECT_EQ(tab.selected_row(), 0);
}

TEST_F(results_store_test, conversion_of_the_older_table_gives_ids_from_the_oldest)
{
    two_parameters();
    // The rows are posted out of order, and the Rs value tells the rank by time: 43831 has 1,
    // 43834 has 4. Reading 1, 2, 3, 4 back proves the sorting.
    older_table("tovra_results_3.cds", {table_row(43833.0, "VN1", 3.0f), table_row(43831.0, "VN1", 1.0f),
                                        table_row(43834.0, "VN2", 4.0f), table_row(43832.0, "VN1", 2.0f)});
    // A leftover number that the conversion has to ignore: the ids must run from 0 and not from
    // 41.
    store.poi_results.highest_result_id = 40;
    store.connect_database(line);
    EXPECT_EQ(messages(), QStringList{"Converting old database to current format. This may take a while. Press OK to start!"});
    ASSERT_EQ(store.poi_results.no_results(), 4);
    EXPECT_EQ(recorded_values(store), (std::vector<float>{1, 2, 3, 4}));
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(store.poi_results.results[size_t(i)]->result_id, i);
    const poi_tovra_result& oldest = *store.poi_results.results[0];
    EXPECT_EQ(oldest.time, 43831.0);
    EXPECT_EQ(oldest.quality_string, "fine");
    EXPECT_EQ(oldest.position_z, 30);
    EXPECT_EQ(oldest.analysis_method, 2);
    EXPECT_TRUE(std::isnan(oldest.parameter_value[1]));
    EXPECT_TRUE(QFileInfo::exists(results_file()));

    // The next result continues at 4.
    result_intake intake(store, nullptr, nullptr);
    write_result_file(result_intake::results_path() + "r.txt", result_lines(5.0f), 2);
    intake.process_new_results();
    EXPECT_EQ(store.poi_results.results.back()->result_id, 4);

    // Saved as at the end of the run, connecting again reads "results.brs".
    ASSERT_TRUE(intake.save_and_release());
    results_store again;
    again.connect_database(line);
    // The four converted records and the one the intake added.
    EXPECT_EQ(again.poi_results.no_results(), 5);
}

TEST_F(results_store_test, an_older_table_is_carried_over_and_filtered_by_bound_values)
{
    two_parameters();
    // The second VN holds both kinds of quotes and a semicolon. Pasted into a filter expression it
    // would end the string early; as a bound value it is compared character by character.
    older_table("tovra_results_2.cds", {table_row(43831.0, "VN1", 1.0f), table_row(43832.0, "VN'2\"; DROP", 2.0f)});
    store.connect_database(line);
    EXPECT_EQ(messages().size(), 3);
    EXPECT_TRUE(messages()[1].startsWith("Re-structuring the database:\n\rThe content of the database file tovra_results_2.cds"));
    EXPECT_EQ(messages()[2], "Please note: Creating new results database table. Press OK to continue.");
    EXPECT_EQ(recorded_values(store), (std::vector<float>{1, 2}));
    EXPECT_EQ(store.poi_results.results[1]->vn, "VN'2\"; DROP");
    // The message names a csv file for the carry-over, and no temporary file may remain once the
    // rows are in the new table.
    EXPECT_EQ(QDir(folders.product_folder()).entryList({"*.tmp"}, QDir::Files), QStringList()) << "csv removed";

    results_table table;
    ASSERT_TRUE(table.open(folders.product_folder() + "tovra_results_3.cds"));
    table.set_index("bytime");
    // One row has this VN. "aLL" shows that the word for no restriction is accepted in any case,
    // unlike a VN in the grid, which is compared exactly.
    table.set_filter("VN'2\"; DROP", "aLL");
    ASSERT_EQ(table.rows().size(), 1u);
    // Both rows were made by table_row with pane "3", so both pass.
    table.set_filter("all", "3");
    EXPECT_EQ(table.rows().size(), 2u);
    EXPECT_FALSE(table.post({{QVariant(), "VN1"}})) << "required fields";
    // The VN field takes 30 characters, so 31 are refused rather than cut.
    EXPECT_FALSE(table.post({table_row(1.0, QString(31, 'x'), 1.0f)})) << "size of a string field";
    table.clear_filter();
    // Still two rows, so the refused posts left nothing behind.
    EXPECT_EQ(table.rows().size(), 2u);
}

TEST_F(results_store_test, without_any_table_an_empty_one_and_an_empty_store_are_made)
{
    two_parameters();
    store.connect_database(line);
    EXPECT_EQ(messages(), (QStringList{"Converting old database to current format. This may take a while. Press OK to start!",
                                       "Please note: Creating new results database table. Press OK to continue."}));
    EXPECT_EQ(store.poi_results.no_results(), 0);
    // The parameter names come from the line, so they are there even without a record.
    EXPECT_EQ(store.poi_results.parameter_name, (QStringList{"Rs", "Thickness"}));
    // -1 means that no id has been given yet; the first result gets 0.
    EXPECT_EQ(store.poi_results.highest_result_id, -1);
    EXPECT_TRUE(QFileInfo::exists(results_file()));
    results_table table;
    ASSERT_TRUE(table.open(folders.product_folder() + "tovra_results_3.cds"));
    // Ten fixed fields and the two parameters. The fields from index 6 on start with Rs, which may
    // be null, while the VN at index 1 may not.
    EXPECT_EQ(table.fields().size(), 12u);
    EXPECT_EQ(table.fields()[1].size, 30);
    EXPECT_TRUE(table.fields()[1].required);
    EXPECT_FALSE(table.fields()[6].required);
    EXPECT_EQ(table.indexes().size(), 3u);
    EXPECT_EQ(table.indexes()[1].fields, (QStringList{"VN", "Pane_index", "Time"}));
    EXPECT_EQ(table.row_count(), 0);
}

TEST_F(results_store_test, a_table_of_another_program_is_left_alone)
{
    two_parameters();
    // Kept in a variable because the file is compared with it at the end; one changed byte fails
    // the test.
    const QByteArray foreign = QByteArray::fromHex("9619e0bd01000000") + "client dataset";
    folders.write_bytes(folders.product_folder() + "tovra_results_3.cds", foreign);
    // A record from before the connection, to show that the store is emptied even when the table
    // is refused.
    store.poi_results.append_result();
    store.connect_database(line);
    EXPECT_EQ(store.poi_results.no_results(), 0);
    EXPECT_EQ(store.poi_results.no_parameters(), 2);
    // filter keeps the messages containing this text, so other messages may be shown besides it.
    EXPECT_EQ(messages().filter("tovra_results_3.cds is not a table of this program").size(), 1);
    QFile file(folders.product_folder() + "tovra_results_3.cds");
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), foreign);
    EXPECT_FALSE(QFileInfo::exists(results_file()));
}

}  // namespace
