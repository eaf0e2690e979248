/*
 * Changes the current product in an operator window and checks what is left behind: the global
 * product name, the product folders, the messages and the window's controls. A change comes from a
 * direct call, from a file in the current-product folder found at a timer tick, from the selection
 * dialog or from cloning. Folders are laid out before the window is created, because its start-up
 * already makes a switch. Messages and recorded steps of that start-up have to be cleared before a
 * test counts its own. Dialogs get queued answers or a handler, so nothing waits for a user.
 */
#include "frontend/tests/frontend_fixture.h"

#include "coating_line/coating_line_globals.h"
#include "coating_line/pane_list.h"
#include "coating_line/product_folders.h"
#include "coating_line/product_selection_dialog.h"
#include "coating_line/results_tab.h"
#include "foundation/running_work.h"
#include "foundation/sprachen.h"

#include <QComboBox>
#include <QDir>
#include <QListWidget>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QTabWidget>

namespace {

class product_switch_test : public operator_window_test {
protected:
    // Products "P1" (current) and "P2" with empty lines, and the product list.
    void SetUp() override
    {
        // The base set-up goes first, and the products must be on disk before a test creates its
        // window: the start-up then finds P1 as the current product.
        operator_window_test::SetUp();
        lay_out_products({"P1", "P2"});
    }
    // Ends with a slash, so a product name can be appended directly to give the path of its file.
    QString current_product_folder() const { return folders.base() + "database/current_product/"; }
    // Lists plain files only: a subfolder with a product's name does not show up here. A folder
    // that does not exist gives an empty list.
    QStringList current_product_files() const { return QDir(current_product_folder()).entryList(QDir::Files); }
    static QStringList memo_lines(const Tfrontend_tovra& w)
    {
        // Splitting gives at least one entry even for an empty memo, so back() on the result is
        // valid.
        return w.tovra_messageboard->toPlainText().split(u'\n');
    }
};

// Records every step of a switch with the product current while it runs.
class switch_recording_window : public Tfrontend_tovra {
public:
    using Tfrontend_tovra::Tfrontend_tovra;
    // Runs parallel to products: the entries at one index belong to the same step, so both lists
    // have to be cleared together.
    QStringList steps;
    QStringList products;

protected:
    void run_product_switch_step(const product_switch_step& step) override
    {
        // Both entries are made before the step runs. The step that sets the product is therefore
        // still recorded with the old name, and a step that fails is recorded too.
        steps << QString::fromLatin1(step.name);
        products << product;
        Tfrontend_tovra::run_product_switch_step(step);
    }
};

TEST_F(product_switch_test, a_switch_runs_its_steps_in_order_and_saves_the_old_product_before_it_changes)
{
    auto& w = create_window<switch_recording_window>();
    ASSERT_EQ(product, "P1");
    // The start-up has already recorded a switch; without clearing, its steps would stand in front
    // of the ones compared below.
    w.steps.clear();
    w.products.clear();
    // Marks the settings of the old product with a value that can be found again in its file after
    // the switch.
    cursor_mode = 1;

    w.change_product("P2");
    // The order matters: what belongs to the old product is saved before "set_product", and the
    // product id is reset before "read_ini_file", which supplies the id that "generate_first_pane"
    // then uses. A new step has to be entered here at its exact place, and the counts below change
    // with it.
    const QStringList expected = {
        "show_results_tab", "go_offline", "clear_filtered_results", "save_statistics_all_vn", "post_pending_edits",
        "save_product_settings", "shut_down_sql_mirror", "set_product", "announce_product_change",
        "rebuild_coating_line", "read_decimal_lookup", "show_coating_line_info", "center_panes", "reset_product_id",
        "read_ini_file", "generate_first_pane", "connect_database", "load_product_settings", "set_results_path",
        "update_vn_selection", "create_current_product_folder", "empty_current_product_folder", "generate_new_file",
        "show_product_label", "initialize_statistics", "read_sql_access_files", "read_sql_export_items",
        "remove_main_menu", "enable_profiles_tab", "read_lyrics", "initiate_sql_connection",
        "set_sql_export_basename", "get_prediction_and_inspection_settings",
        "resume_result_intake"};
    EXPECT_EQ(w.steps, expected);
    // "set_product" is the eighth step and is recorded before it takes effect, so 8 entries carry
    // P1 and the other 26 carry P2, 34 together.
    ASSERT_EQ(w.products.size(), 34);
    EXPECT_EQ(w.products.mid(0, 8), QStringList(8, "P1")) << "steps 1 to 8 run for the old product";
    EXPECT_EQ(w.products.mid(8), QStringList(26, "P2"));
    // The old product's settings went into its own folder.
    const QStringList old_settings =
        temporary_base_folder::read_lines(folders.base() + "database/products/P1/tovra_settings.ini");
    ASSERT_GE(old_settings.size(), 6);
    // The fifth line holds the number of lines that follow it, and the checked setting comes right
    // after those. With a count of 0 it is at index 5, with a count of 2 at index 7.
    EXPECT_EQ(old_settings[5 + old_settings[4].toInt()], "1");
    // Settings saved after the product had changed would have created this file.
    EXPECT_FALSE(QFile::exists(folders.base() + "database/products/P2/tovra_settings.ini"));
}

TEST_F(product_switch_test, a_file_put_into_the_current_product_folder_switches_at_the_next_tick)
{
    // "Start online" is 0, so the window has to end offline although it is put online before the
    // switch. The id 41 shows up again as the product id and as the name of the first pane.
    folders.write_settings("tovra.ini", {{"Start online", "0"}, {"Last product ID", "41"}, {"Operator page only", "1"}});
    // The two tables differ on purpose: P2 writes "rs" in lower case, which must still be found as
    // "Rs", and has no entry for "Only_P1", which must then fall back to 8 decimals.
    folders.write("database/products/P1/tovra_decimals.ini", {"Rs\t3", "Only_P1\t5"});
    folders.write("database/products/P2/tovra_decimals.ini", {"rs\t1"});
    // Only P2 gets a channels file, so its names must appear in the selection after the switch,
    // behind those from objects.txt.
    folders.write("database/products/P2/tovra_sr_scanner_channels.ini", {"SR_1", "SR_2"});
    folders.write("database/products/P1/objects.txt", {"VN_P1"});
    folders.write("database/products/P2/objects.txt", {"VN_P2"});
    sprachen export_items;
    export_items.new_word("Rs");
    ASSERT_TRUE(export_items.save_to_file(folders.base() + "database/products/P2/sql_export_items.bin"));
    Tfrontend_tovra& w = create_window();
    // P1 has no file of export items, so the flag starts false and can turn true only through the
    // switch.
    EXPECT_FALSE(w.sql_export_customized);
    EXPECT_EQ(get_decimals_from_parameter_name("Rs"), 3);
    QStringList items;
    for (int i = 0; i < w.results->vn_selection->count(); ++i)
        items << w.results->vn_selection->itemText(i);
    EXPECT_EQ(items, QStringList({"All", "VN_P1"})) << "without a channels file";

    // The file in this folder names the product to load. P1's file goes first so that P2 is the
    // single candidate at the tick.
    QFile::remove(current_product_folder() + "P1");
    folders.write("database/current_product/P2", {"P2"});
    // Going online and leaving the results tab put the window into a state that the switch has to
    // undo; otherwise the checks for offline and for the results tab would hold without it.
    w.go_online();
    w.PageControl->setCurrentWidget(w.History);
    w.Timer1Timer();

    EXPECT_EQ(product, "P2");
    EXPECT_FALSE(w.is_online());
    // The switch empties the folder and writes the file anew, so exactly one file remains, with
    // the product's name as its content.
    EXPECT_EQ(current_product_files(), QStringList{"P2"});
    EXPECT_EQ(temporary_base_folder::read_lines(current_product_folder() + "P2"), QStringList{"P2"});
    EXPECT_EQ(w.PageControl->currentWidget(), w.results);
    EXPECT_EQ(w.product_id, 41) << "tovra.ini is read again after the id is reset";
    // The first pane is generated after tovra.ini has been read, so it gets the id from the file
    // and not the reset one.
    EXPECT_TRUE(w.the_pane_list->pane_exists("41"));
    EXPECT_EQ(get_decimals_from_parameter_name("Rs"), 1);
    EXPECT_EQ(get_decimals_from_parameter_name("Only_P1"), 8) << "the old table is gone";
    items.clear();
    for (int i = 0; i < w.results->vn_selection->count(); ++i)
        items << w.results->vn_selection->itemText(i);
    EXPECT_EQ(items, QStringList({"All", "VN_P2", "SR_1", "SR_2"}));
    EXPECT_EQ(w.results->vn_selection->currentText(), "All");
    EXPECT_EQ(w.product_label->text(), "Current product: P2");
    EXPECT_EQ(w.sql_export_basename, "SE_POS91");
    ASSERT_TRUE(w.sql_export_customized);
    EXPECT_EQ(w.sql_export_items->anzahl_vokabeln, 2);
    EXPECT_TRUE(w.menuBar()->isHidden()) << "Operator page only";
    EXPECT_FALSE(w.PageControl->isTabEnabled(w.PageControl->indexOf(w.profiles))) << "no profile groups";

    const QStringList memo = memo_lines(w);
    // Searching from the end finds the ruler of the newest entry, whatever was written to the memo
    // earlier. The lines after it are checked by their distance: one blank, the title and the
    // product.
    const qsizetype start = memo.lastIndexOf(QString(39, u'_'));
    ASSERT_GE(start, 0);
    EXPECT_EQ(memo[start + 1], "");
    EXPECT_TRUE(memo[start + 2].endsWith(": Product change"));
    EXPECT_EQ(memo[start + 3], "New product: P2");
}

TEST_F(product_switch_test, a_missing_current_product_folder_is_created_with_a_message)
{
    Tfrontend_tovra& w = create_window();
    // Removed after the start-up, so it is the switch itself that must create the folder before it
    // writes the file.
    QDir(current_product_folder()).removeRecursively();
    // The name is neither in the product list nor laid out on disk, and the switch still goes
    // through. It also gives another export base name than P2 does: SE_POS93 in place of SE_POS91.
    w.change_product("P2_postBAKE_line");
    EXPECT_EQ(messages().back(), folders.base() + "database/current_product/ created");
    EXPECT_EQ(current_product_files(), QStringList{"P2_postBAKE_line"});
    EXPECT_EQ(w.sql_export_basename, "SE_POS93");
}

// A folder of the product's name takes the place of its file just before the file is written.
class blocked_switch_window : public switch_recording_window {
public:
    using switch_recording_window::switch_recording_window;

protected:
    void run_product_switch_step(const product_switch_step& step) override
    {
        // The hook sits after the step that empties the folder, so the obstacle is still there
        // when the file is written, and a file cannot be opened for writing where a folder has its
        // name. The product has changed by then, so the folder carries the new name.
        if (QString::fromLatin1(step.name) == "generate_new_file")
            QDir().mkpath(tovra_path + "database/current_product/" + product);
        switch_recording_window::run_product_switch_step(step);
    }
};

TEST_F(product_switch_test, a_current_product_file_that_cannot_be_written_ends_the_switch_there)
{
    // With "Start online" at 1 a completed switch would end online, which makes the offline state
    // below a sign that the last step was not reached.
    folders.write_settings("tovra.ini", {{"Start online", "1"}});
    auto& w = create_window<blocked_switch_window>();
    ASSERT_EQ(product, "P1");
    ASSERT_FALSE(w.is_online()) << "the start-up switch stopped as well";
    // The blocked start-up left a folder called P1 here. It is cleared away so that only the file
    // P2 remains.
    QDir(current_product_folder() + "P1").removeRecursively();
    folders.write("database/current_product/P2", {"P2"});
    w.go_online();
    w.steps.clear();
    w.Timer1Timer();
    // A switch that stops is not rolled back: the product was set long before the failing step and
    // stays P2.
    EXPECT_EQ(product, "P2");
    EXPECT_EQ(w.steps.back(), "generate_new_file");
    EXPECT_FALSE(w.is_online()) << "Start online does not apply to a switch that stopped";
    EXPECT_TRUE(memo_lines(w).back().contains("could not be written")) << memo_lines(w).back().toStdString();
    EXPECT_EQ(w.product_label->text(), "---") << "the steps after the file did not run";
}

TEST_F(product_switch_test, names_that_cannot_name_a_product_folder_are_refused_without_a_switch)
{
    Tfrontend_tovra& w = create_window();
    // Covers an empty and a blank name, path separators, two dots in a row, a control character, a
    // wildcard and a colon. The script is cleared for each name, so exactly one message must come
    // from each call.
    for (const QString name : {"", " ", "../P2", "a/b", "a\\b", "x..y", "tab\there", "P?", "a:b"}) {
        scripted_dialogs().clear();
        w.change_product(name);
        EXPECT_EQ(product, "P1") << name.toStdString();
        ASSERT_EQ(messages().size(), 1) << name.toStdString();
        EXPECT_TRUE(messages()[0].startsWith("The product name \"" + name + "\" cannot be used: "));
    }
    // An empty string means that there is no objection. Blanks, hyphens, underscores and
    // parentheses are accepted.
    EXPECT_EQ(product_name_refusal("P 2-final_(b)"), QString());

    // From the current-product folder: reported once, not at every tick.
    scripted_dialogs().clear();
    QFile::remove(current_product_folder() + "P1");
    folders.write("database/current_product/x..y", {"x..y"});
    EXPECT_FALSE(w.new_product());
    EXPECT_FALSE(w.new_product());
    EXPECT_EQ(messages().size(), 1);
    EXPECT_EQ(product, "P1");
}

// Work that holds the line (an analysis method's database step waits inside one): a switch asked
// for is refused with one message; one named by the current-product folder waits without a word
// and is made at the first tick after the work.
TEST_F(product_switch_test, a_switch_waits_for_the_work_that_holds_the_line)
{
    Tfrontend_tovra& w = create_window();
    ASSERT_EQ(product, "P1");
    {
        // The work lasts as long as this object: the line is held until the block closes. Its
        // description is inserted into the refusal message word for word.
        const running_work save(QStringLiteral("the SQL save of analysis method 7"), {w.the_coating_line.get()});
        scripted_dialogs().clear();
        w.change_product("P2");
        EXPECT_EQ(product, "P1");
        EXPECT_EQ(messages(), QStringList{"Loading the product P2 is not possible while the SQL save of analysis "
                                          "method 7 is running. Wait until it ends or stop it first."});
        scripted_dialogs().clear();
        QFile::remove(current_product_folder() + "P1");
        folders.write("database/current_product/P2", {"P2"});
        EXPECT_FALSE(w.new_product());
        EXPECT_FALSE(w.new_product());
        EXPECT_EQ(product, "P1");
        EXPECT_EQ(messages(), QStringList());
    }
    // The refused attempts left the file in place, so this call finds the same request again and
    // makes the switch.
    EXPECT_TRUE(w.new_product());
    EXPECT_EQ(product, "P2");
}

TEST_F(product_switch_test, the_selection_dialog_offers_the_product_list_and_switches_only_on_ok_with_a_line)
{
    Tfrontend_tovra& w = create_window();
    QStringList offered;
    int row = -1;
    int answer = QDialog::Accepted;
    // The handler runs for each modal dialog and reads row and answer by reference, so the test
    // steers the next dialog by changing them. The cast to a reference throws if some other dialog
    // appears.
    const scoped_modal_answers answers([&](QDialog& dialog) {
        auto& selection = dynamic_cast<Tproduct_selection_dialog&>(dialog);
        EXPECT_EQ(selection.windowTitle(), "TOVRA product selection");
        EXPECT_EQ(selection.size(), QSize(286, 219));
        offered.clear();
        for (int i = 0; i < selection.product_list->count(); ++i)
            offered << selection.product_list->item(i)->text();
        if (row >= 0)
            selection.product_list->setCurrentRow(row);
        return answer;
    });

    w.select_product();
    EXPECT_EQ(offered, QStringList({"P1", "P2"}));
    EXPECT_EQ(product, "P1") << "OK without a marked line";
    row = 1;
    answer = QDialog::Rejected;
    w.select_product();
    EXPECT_EQ(product, "P1") << "Cancel";
    answer = QDialog::Accepted;
    w.select_product();
    EXPECT_EQ(product, "P2");

    // Without the list file the dialog still opens, only empty. The handler refills offered at
    // each run, so an empty list here also proves that it ran.
    QFile::remove(folders.base() + "database/products/products.ini");
    row = -1;
    w.select_product();
    EXPECT_TRUE(offered.isEmpty());
}

TEST_F(product_switch_test, a_double_click_in_the_list_acts_as_ok)
{
    Tproduct_selection_dialog dialog;
    dialog.fill_the_list(folders.base() + "database/products");
    ASSERT_EQ(dialog.product_list->count(), 2);
    dialog.product_list->setCurrentRow(1);
    // The signal is emitted by hand on a dialog that was never shown, so what is tested is its
    // connection to acceptance and not the mouse handling.
    emit dialog.product_list->itemDoubleClicked(dialog.product_list->item(1));
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(dialog.selected_product(), "P2");
}

TEST_F(product_switch_test, cloning_refuses_listed_names_in_any_case_and_copies_lists_and_switches_a_new_one)
{
    folders.write("database/products/P1/objects.txt", {"XX1"});
    folders.write("database/products/P1/measurements/new_results/old.txt", {"x"});
    Tfrontend_tovra& w = create_window();
    scripted_dialogs().clear();  // the start-up's messages
    const QString list_file = folders.base() + "database/products/products.ini";

    // A failed password check does nothing.
    w.Cloneselectedproduct1Click();
    EXPECT_TRUE(messages().isEmpty());
    ASSERT_EQ(scripted_dialogs().log.size(), 1u);
    EXPECT_EQ(scripted_dialogs().log[0].text, "Enter password:");

    // An empty stored password asks nothing; a cancelled box proposes the current name.
    w.tovra_password.clear();
    scripted_dialogs().clear();
    w.Cloneselectedproduct1Click();
    EXPECT_EQ(messages(), QStringList{"Sorry - this product exists already! Try again ..."});
    scripted_dialogs().clear();
    scripted_dialogs().queue_text("p2");
    w.clone_current_product();
    EXPECT_EQ(messages(), QStringList{"Sorry - this product exists already! Try again ..."});
    scripted_dialogs().clear();
    // A name that leads through a folder P3 must be refused before anything is written: the list
    // keeps two lines and no such folder appears.
    scripted_dialogs().queue_text("P3/../x");
    w.clone_current_product();
    ASSERT_EQ(messages().size(), 1);
    EXPECT_TRUE(messages()[0].startsWith("The product name \"P3/../x\" cannot be used"));
    EXPECT_EQ(temporary_base_folder::read_lines(list_file), QStringList({"P1", "P2"}));
    EXPECT_FALSE(QFileInfo::exists(folders.base() + "database/products/P3"));

    // The name, then the two questions.
    scripted_dialogs().clear();
    // Answers are used in the order in which they are queued: the name first, then one button for
    // each question. Both are No, and the clone is made and switched to all the same.
    scripted_dialogs().queue_text("P3");
    scripted_dialogs().queue_button(dialog_answer::no);
    scripted_dialogs().queue_button(dialog_answer::no);
    w.Cloneselectedproduct1Click();
    EXPECT_EQ(product, "P3");
    EXPECT_EQ(temporary_base_folder::read_lines(list_file), QStringList({"P1", "P2", "P3"}));
    EXPECT_EQ(temporary_base_folder::read_lines(folders.base() + "database/products/P3/objects.txt"),
              QStringList{"XX1"});
    EXPECT_TRUE(QFile::exists(folders.base() + "database/products/P3/measurements/new_results/old.txt"))
        << "the Clean folders question was answered No";
    // The working folder of the copy must be gone once the clone is complete.
    EXPECT_FALSE(QFileInfo::exists(folders.base() + "database/products/___temp"));
    EXPECT_EQ(current_product_files(), QStringList{"P3"});
    const auto& log = scripted_dialogs().log;
    ASSERT_GE(log.size(), 3u);
    EXPECT_EQ(log[0].caption, "New product");
    EXPECT_EQ(log[0].text, "Enter new product name: ");
    EXPECT_EQ(log[1].caption, "Cleaning up ...");
    EXPECT_EQ(log[1].text, "Cleaning up: Delete all measurements and results files?");
}

TEST_F(product_switch_test, cloning_never_merges_into_a_folder_the_list_does_not_name)
{
    // The folder is on disk but not in products.ini, and it differs from the typed name only in
    // case. Comparing with the list alone would miss it, and a file system that distinguishes case
    // would not report it either.
    folders.write("database/products/p4/objects.txt", {"VN_other"});
    Tfrontend_tovra& w = create_window();
    scripted_dialogs().clear();  // the start-up's messages
    w.tovra_password.clear();
    scripted_dialogs().queue_text("P4");
    w.Cloneselectedproduct1Click();
    EXPECT_EQ(messages(), QStringList{"Sorry - this product exists already! Try again ..."});
    EXPECT_EQ(product, "P1");
    EXPECT_EQ(temporary_base_folder::read_lines(folders.base() + "database/products/p4/objects.txt"),
              QStringList{"VN_other"});
}

TEST_F(product_switch_test, the_panes_tab_lists_every_pane)
{
    folders.write_settings("tovra.ini", {{"Last product ID", "7"}});
    Tfrontend_tovra& w = create_window();
    w.the_pane_list->generate_new_object("8", *w.the_coating_line);
    w.show_pane_info();
    QStringList expected;
    w.the_pane_list->give_info(expected);
    EXPECT_EQ(w.pane_info->toPlainText().split(u'\n'), expected);
    // The comparison above takes its expected text from the same list, so it cannot notice a wrong
    // order. This line fixes it: the pane added last comes first.
    EXPECT_TRUE(w.pane_info->toPlainText().startsWith("8")) << w.pane_info->toPlainText().toStdString();
}

}  // namespace
