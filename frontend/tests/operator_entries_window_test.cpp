/*
 * Drives the operator window through what reaches its results by hand or by file. An operator
 * comment and a typed-in value each leave a text file in the product's exchange folder, and a pass
 * over that folder turns such files into records of the store, which the Results page shows. The
 * fixture prepares the folder and either lists what waits there or drops files and waits for the
 * window to take them in. Answers to dialogs have to be scripted before the action that opens
 * them.
 */
#include "frontend/tests/frontend_fixture.h"

#include "coating_line/manual_value_insertion_dialog.h"
#include "coating_line/results_tab.h"
#include "coating_line/tests/result_files.h"

#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QTest>

namespace {

class operator_entries_window_test : public operator_window_test {
protected:
    void SetUp() override
    {
        operator_window_test::SetUp();
        folders.write_objects({"VN1"});
        folders.write("database/current_product/glass_a", {"glass_a"});
        QDir().mkpath(exchange_folder());
    }
    QString exchange_folder() const { return folders.product_folder() + "measurements/new_results/"; }
    // Sorted by name, so that a test can compare the whole list; a missing folder gives an empty
    // one.
    QStringList waiting() const { return QDir(exchange_folder()).entryList({"*.txt"}, QDir::Files, QDir::Name); }
    // Result files of VN1 for the panes from..to, taken in by the running window.
    bool arrive(Tfrontend_tovra& w, int from, int to) const
    {
        for (int pane = from; pane <= to; ++pane) {
            QStringList lines = result_lines(float(pane));
            lines[7] = QString::number(pane);
            write_result_file(exchange_folder() + QStringLiteral("r%1.txt").arg(pane), lines, 2);
        }
        // Counted before the wait lets the event loop run: with 3 records stored, panes 4 to 13
        // give 3 + 10 = 13. No pass is started here, the window's own intake has to do it.
        const size_t expected = w.store.poi_results.results.size() + size_t(to - from + 1);
        return QTest::qWaitFor([&] { return w.store.poi_results.results.size() == expected; }, 30000);
    }
};

TEST_F(operator_entries_window_test, a_comment_becomes_a_grey_row_with_status_ok_at_the_next_pass)
{
    Tfrontend_tovra& w = create_window();
    ASSERT_EQ(w.results_path, exchange_folder());

    w.results->comment_button->click();  // the box cancelled
    EXPECT_TRUE(waiting().isEmpty());
    scripted_dialogs().queue_text("rolls cleaned");
    w.enter_comment();
    ASSERT_EQ(waiting(), QStringList{"0.txt"});
    EXPECT_EQ(scripted_dialogs().log.back().caption, "Operator comment");
    EXPECT_EQ(scripted_dialogs().log.back().text, "Enter comment:");

    let_result_files_settle();
    w.process_new_results();
    ASSERT_EQ(w.store.poi_results.results.size(), 1u);
    // A comment has no pane: its text takes the place of the pane index, under the head name
    // "COM".
    const auto& record = *w.store.poi_results.results[0];
    EXPECT_EQ(record.vn, "COM");
    EXPECT_EQ(record.pane_index, "rolls cleaned");
    EXPECT_EQ(record.status, "OK");
    w.results->update_database_display();
    EXPECT_EQ(w.results->model.results_grid_cell_name(1, 3), "rolls cleaned");
    EXPECT_EQ(w.results->model.results_grid_cell_color(1, 5), rgb_color(220, 220, 220));
}

TEST_F(operator_entries_window_test, the_value_dialog_is_shown_again_until_cancel_and_sends_what_passes)
{
    Tfrontend_tovra& w = create_window();
    scripted_dialogs().clear();  // the start-up's messages
    struct round {
        QString value, x, y, z;
    };
    // The first round fails on the value, the second on the x position. The last two pass and
    // differ only in their value.
    const std::vector<round> rounds = {{"1,5", "", "", ""}, {"2.5", "1.5", "", ""}, {"2.5", "10", "", "30"},
                                       {"3.5", "10", "", "30"}};
    size_t shown = 0;
    QStringList heads;
    const scoped_modal_answers answers([&](QDialog& dialog) {
        auto& d = dynamic_cast<Tmanual_value_insertion_dialog&>(dialog);
        EXPECT_EQ(d.windowTitle(), "Insert result");
        if (shown == 0) {
            for (int i = 0; i < d.vn_editor->count(); ++i)
                heads << d.vn_editor->itemText(i);
            EXPECT_FALSE(d.time_editor->text().isEmpty());
        }
        // The fifth showing is cancelled; this ends the repetition and keeps the index below
        // within the four rounds.
        if (shown == rounds.size())
            return int(QDialog::Rejected);
        const round& r = rounds[shown++];
        d.pane_id_editor->setText("17");
        d.parameter_value_editor->setText(r.value);
        d.position_x_editor->setText(r.x);
        d.position_y_editor->setText(r.y);
        d.position_z_editor->setText(r.z);
        return int(QDialog::Accepted);
    });
    // Returns only after the cancel, so all rounds are over when the checks begin.
    w.results->value_button->click();

    EXPECT_EQ(shown, rounds.size());
    EXPECT_EQ(heads, QStringList{"VN1"});
    EXPECT_EQ(messages(), QStringList({"Error: \n\r1,5 is not a floating point number.",
                                       "Error: \n\r1.5 is not an integer number."}));
    // The name carries head, pane and position but not the value, so the fourth round meets the
    // name of the third and gets "_1".
    EXPECT_EQ(waiting(), QStringList({"manual___VN1___17______10.txt", "manual___VN1___17______10_1.txt"}));
    const QStringList lines = temporary_base_folder::read_lines(exchange_folder() + "manual___VN1___17______10.txt");
    ASSERT_EQ(lines.size(), 11);
    EXPECT_EQ(lines[1], "2.5");
    EXPECT_EQ(lines.mid(6), QStringList({"VN1", "17", "10", "", "30"}));
}

}  // namespace

namespace {

TEST_F(operator_entries_window_test, the_selected_record_stays_selected_while_results_arrive_and_is_the_one_deleted)
{
    Tfrontend_tovra& w = create_window();
    w.PageControl->setCurrentWidget(w.results);
    w.go_online();
    ASSERT_TRUE(arrive(w, 1, 3));
    QTableView& grid = *w.results->results_grid;
    // One row more than there are records; the grid may follow the store later, hence a wait of
    // its own.
    ASSERT_TRUE(QTest::qWaitFor([&] { return w.results->model.grid_row_count() == 4; }, 10000));
    // The operator clicks the second row: the record of pane 2.
    const int64_t id = w.store.poi_results.results[1]->result_id;
    const QModelIndex cell = w.results->model.index(1, 3);
    // The viewport receives the clicks of an item view, and visualRect is in its coordinates.
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, grid.visualRect(cell).center());
    ASSERT_EQ(w.results->selected_result_id(), std::optional<int64_t>(id));

    ASSERT_TRUE(arrive(w, 4, 13));
    ASSERT_TRUE(QTest::qWaitFor([&] { return w.results->model.grid_row_count() == 14; }, 10000));
    w.go_offline();
    EXPECT_EQ(w.results->selected_result_id(), std::optional<int64_t>(id));
    // The page counts rows one higher than the view: view row 1 is selected row 2.
    EXPECT_EQ(grid.currentIndex().row() + 1, w.results->selected_row());
    EXPECT_EQ(w.results->model.results_grid_cell_name(grid.currentIndex().row() + 1, 4), "2") << "the pane of the record";

    scripted_dialogs().clear();
    scripted_dialogs().queue_text(w.tovra_password);
    scripted_dialogs().queue_button(dialog_answer::yes);
    w.menu_entry("Actions/Delete selected record")->trigger();
    EXPECT_EQ(messages(), QStringList{QStringLiteral("Do you really want to delete record # %1?").arg(id)});
    // 3 + 10 records less the deleted one. The count alone would not show which one went, so the
    // id is looked for too.
    EXPECT_EQ(w.store.poi_results.results.size(), 12u);
    EXPECT_TRUE(std::none_of(w.store.poi_results.results.begin(), w.store.poi_results.results.end(),
                             [&](const auto& record) { return record->result_id == id; }));
}

}  // namespace
