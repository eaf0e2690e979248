#include "frontend/tests/frontend_fixture.h"

#include "coating_line/manual_value_insertion_dialog.h"
#include "coating_line/results_tab.h"

#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>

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
    QStringList waiting() const { return QDir(exchange_folder()).entryList({"*.txt"}, QDir::Files, QDir::Name); }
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
    w.results->value_button->click();

    EXPECT_EQ(shown, rounds.size());
    EXPECT_EQ(heads, QStringList{"VN1"});
    EXPECT_EQ(messages(), QStringList({"Error: \n\r1,5 is not a floating point number.",
                                       "Error: \n\r1.5 is not an integer number."}));
    EXPECT_EQ(waiting(), QStringList({"manual___VN1___17______10.txt", "manual___VN1___17______10_1.txt"}));
    const QStringList lines = temporary_base_folder::read_lines(exchange_folder() + "manual___VN1___17______10.txt");
    ASSERT_EQ(lines.size(), 11);
    EXPECT_EQ(lines[1], "2.5");
    EXPECT_EQ(lines.mid(6), QStringList({"VN1", "17", "10", "", "30"}));
}

}  // namespace
