/*
 * Calls the services behind the script words directly on a window: checking values, finding
 * layers, passing object commands, running and exporting scripts, writing workbooks and editing
 * the sample description. Plain prompts take their answers from the queue in scripted_dialogs,
 * while answer_with hands each modal dialog to a step that checks it, fills it in and decides how
 * it closes. The tests share globals such as the collected error messages, so these are cleared
 * around each test, and changed settings are put back. The sample dialog tests at the end also
 * check the repeat after bad input and the list of sample states.
 */
#include "engine/tests/engine_window_fixture.h"

#include "engine/config_db_window.h"
#include "engine/sample_dialog.h"
#include "fitting/fit_parameter_list.h"
#include "foundation/default_values.h"
#include "foundation/error_messages.h"
#include "foundation/modal_dialog.h"
#include "foundation/number_text.h"
#include "foundation/string_list_file.h"
#include "foundation/touch_keyboard.h"
#include "layers/layer_controller.h"
#include "layers/layer_stack_list.h"
#include "materials/df_list.h"
#include "materials/material_database_browser.h"
#include "materials/material_folder_database.h"
#include "spectra/spectra_list.h"
#include "spectra/spectrum_simulation.h"
#include "views/generic_view.h"
#include "views/view_element_factory.h"
#include "views/view_element_roles.h"
#include "views/view_list.h"
#include "views/views_list.h"

#include <QClipboard>
#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QPushButton>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QScreen>

#include <functional>

namespace {

// Fixture that starts each test with an empty error list and can play the user in modal dialogs
// through answer_with.
class script_services_test : public engine_window_test {
protected:
    void SetUp() override
    {
        engine_window_test::SetUp();
        error_messages_clear();
    }
    void TearDown() override
    {
        install_modal_runner({});
        // A database window made in a test is a local and has already been destroyed here, so the
        // global must not go on pointing to it. The runner above goes for a like reason: it uses
        // this fixture's counter.
        MySQL_database_window = nullptr;
        error_messages_clear();
        engine_window_test::TearDown();
    }
    // Answers the modal dialogs in turn; each step fills the dialog and gives its result.
    template <class Dialog>
    void answer_with(std::vector<std::function<int(Dialog&)>> steps)
    {
        // The steps move into the runner, which outlives this call. Each dialog takes the next
        // step; one dialog too many fails the test and is cancelled, so nothing is read past the
        // end of the steps. A dialog of another class than the expected one makes the reference
        // cast throw.
        install_modal_runner([this, steps = std::move(steps)](QDialog& dialog) {
            EXPECT_LT(shown, steps.size());
            return shown < steps.size() ? steps[shown++](dynamic_cast<Dialog&>(dialog)) : int(QDialog::Rejected);
        });
    }
    // Number of dialogs answered so far, and so the index of the next step. answer_with does not
    // reset it: a test that installs a second set of steps must set it to 0 first, or the new
    // steps would be skipped.
    size_t shown = 0;
};

// Both limits belong to the allowed range, and a value outside it makes the check fail with a
// message that is also collected. A limit that is no number gives a message too, but the check
// then passes.
TEST_F(script_services_test, verify_function_value_checks_the_value_between_both_limits)
{
    // One call and its outcome. A null box means that nothing may be shown or collected; otherwise
    // box is the text of the message and collected the same text as the error list keeps it.
    struct verify_case {
        const char* formula;
        const char* minimum;
        const char* maximum;
        bool passes;
        const char* box;
        const char* collected;
    };
    // The first two rows sit exactly on a limit. 1+1 gives 2, below 2.5, and the message names the
    // actual value first; 0.1 is above 0.05, and there it comes last. In the collected text the
    // line breaks have become spaces, with the same gap for one break as for two.
    const verify_case cases[] = {
        {"0.1", "0.1", "0.2", true, nullptr, nullptr},
        {"0.2", "0.1", "0.2", true, nullptr, nullptr},
        {"1+1", "2.5", "3", false,
         "Warning: Sum out of range!\n\r\n\rActual value: 2\n\r\n\rTolerated minimum: 2.5\n\rTolerated maximum: 3",
         "Warning: Sum out of range!     Actual value: 2     Tolerated minimum: 2.5     Tolerated maximum: 3"},
        {"0.1", "0", "0.05", false,
         "Warning: Sum out of range!\n\r\n\rTolerated minimum: 0\n\rTolerated maximum: 0.05\n\r\n\rActual value: 0.1",
         "Warning: Sum out of range!     Tolerated minimum: 0     Tolerated maximum: 0.05     Actual value: 0.1"},
        {"1", "abc", "2", true,
         "Routine \"Verify function value\" failed - abc could not be converted to a number!",
         "Routine \"Verify function value\" failed - abc could not be converted to a number!"},
        {"1", "0", "", true, "Routine \"Verify function value\" failed -  could not be converted to a number!",
         "Routine \"Verify function value\" failed -  could not be converted to a number!"},
    };
    for (const verify_case& each : cases) {
        // Both logs are emptied for each row, so the counts of 0 and 1 below belong to this row
        // alone.
        scripted_dialogs().clear();
        error_messages_clear();
        EXPECT_EQ(window->verify_function_value(QString::fromLatin1(each.formula), QString::fromLatin1(each.minimum),
                                                QString::fromLatin1(each.maximum), QStringLiteral("Sum")),
                  each.passes)
            << each.formula << ' ' << each.minimum;
        if (!each.box) {
            EXPECT_TRUE(scripted_dialogs().messages().isEmpty());
            EXPECT_EQ(error_messages_number_of, 0);
            continue;
        }
        EXPECT_EQ(scripted_dialogs().messages(), QStringList{QString::fromLatin1(each.box)});
        ASSERT_EQ(error_messages_number_of, 1);
        EXPECT_EQ(error_messages_text.first(), QString::fromLatin1(each.collected));
        // The collected type tells the two kinds of message apart: 4 for a limit that could not be
        // read, where the check still passes, and 5 for a value out of range.
        EXPECT_EQ(error_messages_type.front(), each.passes ? 4 : 5);
        EXPECT_EQ(error_messages_classification.front(), -1);
    }
}

// Looking up by index gives a null pointer outside the list, on both sides. Looking up by object
// gives -1 or a null pointer when the object is not of the wanted kind.
TEST_F(script_services_test, layer_accessors_answer_none_outside_their_lists)
{
    build_demo_configuration(*window);
    Tlayer_controller& stack = *window->stacks->stack(0);
    const int32_t layers = stack.count();
    // At least two layers are needed: the last index is then not 0, and an accessor that answered
    // 0 for everything would be noticed.
    ASSERT_GT(layers, 1);
    EXPECT_EQ(window->the_layer_controller(0), &stack);
    // The count is the first index behind the last stack, the closest value that must be refused.
    EXPECT_EQ(window->the_layer_controller(window->stacks->count()), nullptr);
    EXPECT_EQ(window->the_layer_controller(-1), nullptr);
    EXPECT_EQ(window->the_layer_controller_index(&stack), 0);
    // A spectrum is an object too, but not a stack, so it has no index among them. The stack
    // itself is used further down in the same way, as an object that is not a layer.
    EXPECT_EQ(window->the_layer_controller_index(window->the_spectra->spectrum(0)), -1);
    EXPECT_EQ(window->the_layer(0, layers), nullptr);
    EXPECT_EQ(window->the_layer(0, -1), nullptr);
    generic_layer* last = window->the_layer(0, layers - 1);
    ASSERT_NE(last, nullptr);
    EXPECT_EQ(window->the_layer_index(last), layers - 1);
    EXPECT_EQ(window->the_layer_controller_of_layer(last), &stack);
    EXPECT_EQ(window->the_layer_index(&stack), -1);
    EXPECT_EQ(window->the_layer_controller_of_layer(&stack), nullptr);
}

// The assignment happens only if both names match exactly, including capitals.
TEST_F(script_services_test, a_stack_is_assigned_to_a_spectrum_by_their_names)
{
    build_demo_configuration(*window);
    Tlayer_controller& stack = *window->stacks->stack(0);
    TSpectrum_simulation& spectrum = *window->the_spectra->spectrum(0);
    // Starting without a stack makes an assignment visible. One call has a wrong stack name, the
    // next a spectrum name in lower case; the pointer stays null through both and is set only by
    // the exact pair.
    spectrum.layer_stack = nullptr;
    window->assign_layer_stack_to_spectrum_simulation(stack.name() + u'x', spectrum.name());
    window->assign_layer_stack_to_spectrum_simulation(stack.name(), spectrum.name().toLower());
    EXPECT_EQ(spectrum.layer_stack, nullptr);
    window->assign_layer_stack_to_spectrum_simulation(stack.name(), spectrum.name());
    EXPECT_EQ(spectrum.layer_stack, &stack);
}

// An object command is offered to the lists in turn, and the first one that accepts it ends the
// search. The test gives a spectrum the name of a material to see which of them is asked first.
TEST_F(script_services_test, object_commands_go_to_the_first_list_that_accepts)
{
    build_demo_configuration(*window);
    TSpectrum_simulation& spectrum = *window->the_spectra->spectrum(0);
    const QString skip = QStringLiteral("skip range dialog after import");
    rename_object(spectrum, demo_glass_name);
    EXPECT_TRUE(window->object_command(demo_glass_name, skip));
    // The command was accepted, yet the spectrum's flag is unchanged, so the material of the same
    // name took it.
    EXPECT_FALSE(spectrum.experiment->skip_range_dialog_after_import);
    rename_object(spectrum, QStringLiteral("Measured"));
    // With a name of its own the spectrum gets the command, and the lower-case spelling finds it.
    EXPECT_TRUE(window->object_command(QStringLiteral("measured"), skip));
    EXPECT_TRUE(spectrum.experiment->skip_range_dialog_after_import);

    // The clipboard takes a spectrum's data by caption; a material of that name copies nothing.
    QGuiApplication::clipboard()->clear();
    // The spectrum has been renamed by now, so only the material still answers to this name and
    // the clipboard stays empty.
    window->export_data_to_clipboard(demo_glass_name);
    EXPECT_TRUE(QGuiApplication::clipboard()->text().isEmpty());
    window->export_data_to_clipboard(QStringLiteral("MEASURED"));
    // The copied text opens with the first x value and a comma. Comparing just this start leaves
    // the test independent of the rest of the curve.
    EXPECT_TRUE(QGuiApplication::clipboard()->text().startsWith(single_to_string(spectrum.xval(0), 12, -1) + u','));

    // This name is accepted with whatever command follows, but only in lower case, unlike the
    // names of spectra.
    EXPECT_TRUE(window->object_command(QStringLiteral("ado_sql"), QStringLiteral("anything")));
    EXPECT_FALSE(window->object_command(QStringLiteral("ADO_SQL"), QStringLiteral("anything")));
    EXPECT_FALSE(window->object_command(QStringLiteral("nobody"), skip));

    // The list must hold something beforehand, or finding it empty after "delete all" would prove
    // nothing.
    ASSERT_FALSE(window->fit_parameters->items.empty());
    EXPECT_TRUE(window->object_command(QStringLiteral("fit parameter list"), QStringLiteral("delete all")));
    EXPECT_TRUE(window->fit_parameters->items.empty());
}

// A script element that counts its runs and exports its name as its script.
class counted_script : public generic_view, public view_script_element {
public:
    void do_it() override { ++runs; }
    void export_content_to_stringlist(QStringList& lines) override { lines << name(); }
    // Returning the name makes the collected lines show which elements matched and in what order
    // the views were visited.
    QStringList script_lines() const override { return {name()}; }
    int runs = 0;
};

// A script is found by name without regard to capitals, and each match runs, not just the first.
// Every script gets a view of its own, so the search has to go through all of them.
TEST_F(script_services_test, scripts_by_name_run_in_every_view)
{
    // The class must be registered before the first create_element call, which then builds
    // counted_script objects. It is taken out again at the end, so later tests do not get them.
    register_view_element_class(QStringLiteral("script_view"), [] { return std::make_unique<counted_script>(); });
    std::vector<counted_script*> scripts;
    for (const char* name : {"Run me", "run ME", "Other"}) {
        window->views->new_item(QString());
        // A new view is appended at the end, so the count minus one is its index.
        TView_list& page = *window->views->page(window->views->count() - 1);
        auto* made = dynamic_cast<counted_script*>(page.create_element(QStringLiteral("Script")));
        ASSERT_NE(made, nullptr);
        rename_object(*made, QString::fromLatin1(name));
        scripts.push_back(made);
    }
    // "RUN me" is spelled like neither element but matches "Run me" and "run ME", so each of these
    // has run once and "Other" not at all.
    window->execute_script_by_name(QStringLiteral("RUN me"));
    EXPECT_EQ(scripts[0]->runs, 1);
    EXPECT_EQ(scripts[1]->runs, 1);
    EXPECT_EQ(scripts[2]->runs, 0);
    EXPECT_EQ(window->views->script_lines(QStringLiteral("RUN me")), QStringList({"Run me", "run ME"}));

    const QString file = path(QStringLiteral("scripts.txt"));
    // The queued name answers the file dialog that export_scripts opens. The export is not limited
    // to one name, so "Other" is in the file as well.
    scripted_dialogs().queue_file(file);
    window->export_scripts();
    QStringList lines;
    ASSERT_TRUE(load_string_list(file, lines));
    EXPECT_EQ(lines, (QStringList{"Run me", "run ME", "Other"}));
    unregister_view_element_class(QStringLiteral("script_view"));
}

// The prompt comes back until the text is an accepted mode: 4 and x are refused and 3 is taken,
// which makes three dialogs.
TEST_F(script_services_test, tec5_mode_is_asked_until_it_is_a_mode)
{
    // The mode is a global setting, so it is put back at the end. It starts at 1 here so that the
    // change to 3 can be seen.
    const int32_t kept = tec5_default_initialize_mode;
    tec5_default_initialize_mode = 1;
    scripted_dialogs().queue_text(QStringLiteral("4"));
    scripted_dialogs().queue_text(QStringLiteral("x"));
    scripted_dialogs().queue_text(QStringLiteral("3"));
    window->set_tec5_ini_mode();
    EXPECT_EQ(tec5_default_initialize_mode, 3);
    EXPECT_EQ(scripted_dialogs().log.size(), 3u);
    EXPECT_EQ(scripted_dialogs().log.front().caption, QStringLiteral("Tec5 initialization"));
    // After the refused 7 the prompt appears again, and cancelling it ends the loop with the
    // earlier 3 still in place.
    scripted_dialogs().queue_text(QStringLiteral("7"));
    scripted_dialogs().queue_cancel();
    window->set_tec5_ini_mode();
    EXPECT_EQ(tec5_default_initialize_mode, 3);
    tec5_default_initialize_mode = kept;
}

// For a pick the browser window is turned into a dialog with an extra panel. After a cancel the
// flags, the panel and the dialog mark must be as before, and no material may have been added.
TEST_F(script_services_test, cancelled_material_pick_leaves_the_database_window_normal)
{
    register_material_database();
    {
        auto picking = make_window();
        auto& database = dynamic_cast<material_folder_database&>(*picking->the_df_list->my_DF_Database);
        TDF_Database& browser = database.browser();
        // Taken before the pick, as the state the window has to return to.
        const Qt::WindowFlags normal = browser.windowFlags();
        const int32_t materials = picking->the_df_list->count();
        // These checks run while the dialog is up, the only time when the panel and the dialog
        // flag are set. isVisibleTo asks whether the panel would show with its window, so the
        // window itself need not be on the screen.
        answer_with<TDF_Database>({[](TDF_Database& shown) {
            EXPECT_TRUE(shown.picker_panel->isVisibleTo(&shown));
            EXPECT_TRUE(shown.windowFlags().testFlag(Qt::Dialog));
            return int(QDialog::Rejected);
        }});
        EXPECT_TRUE(picking->select_material_from_database().isEmpty());
        EXPECT_EQ(shown, 1u);
        EXPECT_FALSE(browser.picker_panel->isVisibleTo(&browser));
        EXPECT_FALSE(browser.dialog_is_model);
        EXPECT_EQ(browser.windowFlags(), normal);
        EXPECT_EQ(picking->the_df_list->count(), materials);
    }
    // Undone only after the block above has destroyed the window that was built with this
    // database.
    make_material_database = nullptr;
}

// The material's table is added to an existing workbook as a sheet that bears the sample
// description, and the sheets already there are kept.
TEST_F(script_services_test, material_data_go_into_a_sheet_named_after_the_sample)
{
    build_demo_configuration(*window);
    const QString file = path(QStringLiteral("nk.xlsx"));
    {
        Treport_window book;
        // This cell is the witness: if the workbook were written anew instead of extended, its
        // text would be gone at the end.
        book.write_cell_text(QStringLiteral("Sheet1"), 1, 1, QStringLiteral("kept"));
        ASSERT_TRUE(book.savetofile(file, QStringLiteral("2007")));
    }
    // The bytes are compared, not just the content, so an unknown material must not even cause the
    // file to be saved again.
    const QByteArray before = file_bytes(file);
    window->append_material_data_to_excel_file(QStringLiteral("no such material"), file);
    EXPECT_EQ(file_bytes(file), before);

    // Scripts pass the file name lower-cased; the workbook on disk keeps its own spelling.
    const QString spelled = path(QStringLiteral("NK.xlsx"));
    // The file is now NK.xlsx while the call still asks for nk.xlsx. That nk.xlsx does not exist
    // afterwards shows that the data went into the workbook found and not into a second one. This
    // relies on a file system that tells the two names apart.
    ASSERT_TRUE(QFile::rename(file, spelled));
    window->sample_description_text = QStringLiteral("Sample 7");
    window->append_material_data_to_excel_file(demo_glass_name, file);
    EXPECT_FALSE(QFileInfo::exists(file));
    ASSERT_TRUE(QFile::rename(spelled, file));
    Treport_window book;
    ASSERT_TRUE(book.loadfromfile(file, QStringLiteral("2007")));
    EXPECT_EQ(book.read_cell_text(QStringLiteral("Sheet1"), 1, 1), QStringLiteral("kept"));
    ASSERT_TRUE(book.select_sheet(QStringLiteral("Sample 7")));
    // The data start in the first row without a heading. The first column is positive, the second
    // holds the demo glass index within 0.00001, and the third is exactly 0.
    EXPECT_GT(book.read_cell_number(QStringLiteral("Sample 7"), 1, 1), 0.0L);
    EXPECT_NEAR(double(book.read_cell_number(QStringLiteral("Sample 7"), 1, 2)), demo_glass_index, 1e-5);
    EXPECT_EQ(book.read_cell_number(QStringLiteral("Sample 7"), 1, 3), 0.0L);
}

TEST_F(script_services_test, workbook_lines_and_the_after_loading_script)
{
    // The service gets the whole script line, including its leading word. The text comes before
    // the sheet, and the 2 and 3 are the same row and column that read_cell_text takes.
    window->workbook_command(QStringLiteral("workbook command, write cell text, seen, Sheet1, 2, 3"));
    EXPECT_EQ(engine_report_window()->read_cell_text(QStringLiteral("Sheet1"), 2, 3), QStringLiteral("seen"));

    window->after_loading_script = QStringLiteral("Start");
    // An accepted prompt replaces the script name, and a cancelled one leaves it alone. That is
    // why the second round still finds "Prepare".
    scripted_dialogs().queue_text(QStringLiteral("Prepare"));
    window->set_after_loading_script();
    EXPECT_EQ(window->after_loading_script, QStringLiteral("Prepare"));
    EXPECT_EQ(scripted_dialogs().log.back().caption,
              QStringLiteral("Set script to be executed after loading a configuration"));
    scripted_dialogs().queue_cancel();
    window->set_after_loading_script();
    EXPECT_EQ(window->after_loading_script, QStringLiteral("Prepare"));
}

// ---- The sample dialogs ----

TEST_F(script_services_test, sample_dialog_repeats_until_the_positions_are_numbers)
{
    // Start values for the dialog. The state index 9 stands for no entry of the list, which is
    // empty here, so it must come through unchanged.
    window->sample_description_text = QStringLiteral("Pane 4");
    window->sample_x = 1.5f;
    window->sample_state_index = 9;
    // The first step leaves "1a" and "b" in the y and z fields and accepts. Each of them gives a
    // message, and the dialog opens again with the entries as typed, so the second step has to
    // correct only these two fields.
    answer_with<Tsample_dialog>({[](Tsample_dialog& d) {
                                     EXPECT_EQ(d.windowTitle(), QStringLiteral("Sample"));
                                     EXPECT_EQ(d.name_editor->text(), QStringLiteral("Pane 4"));
                                     EXPECT_EQ(d.x_editor->text(), QStringLiteral("1.50"));
                                     EXPECT_EQ(d.set_sample_state->count(), 0);
                                     // The dialog is placed in the lower right corner of its
                                     // screen, so its position is the screen size less its own
                                     // size.
                                     const QRect screen = d.screen()->geometry();
                                     EXPECT_EQ(d.pos(), QPoint(screen.width() - d.width(), screen.height() - d.height()));
                                     d.name_editor->setText(QStringLiteral("Pane 5"));
                                     d.y_editor->setText(QStringLiteral("1a"));
                                     d.z_editor->setText(QStringLiteral("b"));
                                     d.sample_reversed_radiobutton->setChecked(true);
                                     return int(QDialog::Accepted);
                                 },
                                 [](Tsample_dialog& d) {
                                     EXPECT_EQ(d.name_editor->text(), QStringLiteral("Pane 5"));
                                     EXPECT_EQ(d.y_editor->text(), QStringLiteral("1a"));
                                     d.y_editor->clear();
                                     // The keys type into the field that has the focus, so the
                                     // focus has to be set before the clicks. The five keys make
                                     // "-2.25".
                                     d.y_editor->setFocus();
                                     for (const char* key : {"-", "2", ".", "2", "5"})
                                         d.keyboard->key(QString::fromLatin1(key))->click();
                                     d.z_editor->setText(QStringLiteral("3"));
                                     return int(QDialog::Accepted);
                                 }});
    EXPECT_TRUE(window->edit_sample_description());
    EXPECT_EQ(shown, 2u);
    EXPECT_EQ(scripted_dialogs().messages(), (QStringList{"1a could not be converted to a number!",
                                                          "b could not be converted to a number!"}));
    EXPECT_EQ(window->sample_description_text, QStringLiteral("Pane 5"));
    // x was never touched: it was shown as "1.50" and is read back from that text as 1.5.
    EXPECT_EQ(window->sample_x, 1.5f);
    EXPECT_EQ(window->sample_y, -2.25f);
    EXPECT_EQ(window->sample_z, 3.0f);
    EXPECT_TRUE(window->sample_reversed_orientation);
    EXPECT_EQ(window->sample_state_index, 9);
}

// Cancelling does not skip the number check: a field that cannot be read brings the dialog back
// even then. Once the fields are readable, nothing of them is stored.
TEST_F(script_services_test, cancel_changes_nothing_but_is_checked_too)
{
    window->sample_description_text = QStringLiteral("Pane 4");
    answer_with<Tsample_dialog>({[](Tsample_dialog& d) {
                                     d.name_editor->setText(QStringLiteral("Other"));
                                     d.x_editor->setText(QStringLiteral("x"));
                                     return int(QDialog::Rejected);
                                 },
                                 [](Tsample_dialog& d) {
                                     d.x_editor->setText(QStringLiteral("4"));
                                     return int(QDialog::Rejected);
                                 }});
    EXPECT_FALSE(window->edit_sample_description());
    EXPECT_EQ(scripted_dialogs().messages(), QStringList{QStringLiteral("x could not be converted to a number!")});
    EXPECT_EQ(window->sample_description_text, QStringLiteral("Pane 4"));
    // Neither the refused "x" nor the valid 4 of the second round has reached the sample.
    EXPECT_EQ(window->sample_x, 0.0f);

    // The script word that stops after Cancel, and the one that does not.
    shown = 0;
    answer_with<Tsample_dialog>({[](Tsample_dialog&) { return int(QDialog::Rejected); },
                                 [](Tsample_dialog&) { return int(QDialog::Rejected); }});
    EXPECT_FALSE(window->process_script_line(QStringLiteral("edit sample description exit script after cancel")));
    EXPECT_TRUE(window->process_script_line(QStringLiteral("edit sample description")));
}

// The dialog offers the states of the database window and shows its current one; a choice moves
// the window's current state, and only SQL Server takes it as the sample's.
TEST_F(script_services_test, sample_states_come_from_the_database_window)
{
    // The window is used without being shown. Its connections are opened on ":memory:", a database
    // that lives only as long as its connection, so each of them needs its own table and rows.
    Tconfig_db_window database;
    sql_connection_settings memory;
    memory.database = QStringLiteral(":memory:");
    QStringList states;
    // Notes the entries offered and then the one shown as current, so four texts come from three
    // states. It then picks index 2, "broken", whose idx is 6.
    const auto pick_broken = [&states](Tsample_dialog& d) {
        for (int i = 0; i < d.set_sample_state->count(); ++i)
            states << d.set_sample_state->itemText(i);
        states << d.set_sample_state->currentText();
        d.set_sample_state->setCurrentIndex(2);
        return int(QDialog::Accepted);
    };
    // The same steps run once with each connection. Closing the SQL Server connection at the start
    // of each round makes sure that the MySQL round runs with MySQL alone.
    for (sql_connection* connection : {&database.Ado_Connection, &database.MySQL_Connection}) {
        const bool sql_server = connection == &database.Ado_Connection;
        SCOPED_TRACE(sql_server ? "SQL Server" : "MySQL");
        database.Ado_Connection.close();
        ASSERT_TRUE(connection->open(memory));
        ASSERT_TRUE(connection->exec(QStringLiteral("create table sample_state (idx int, state int, description text)")));
        ASSERT_TRUE(connection->exec(QStringLiteral("insert into sample_state values (1, 1, 'new'), (4, 2, 'coated'), "
                                                    "(6, 3, 'broken')")));
        // The state queries are closed so that neither of them goes on offering rows it read
        // through the other connection.
        for (sql_dataset* states : {&database.SQL_sample_state_query, &database.ADO_sample_state_query})
            states->close();
        // Start values that differ from the 6 of the chosen state. After the dialog SQL Server
        // must have replaced the 3 by 6, while MySQL must have left the 2 alone.
        window->sample_state_index = sql_server ? 3 : 2;
        states.clear();
        shown = 0;
        answer_with<Tsample_dialog>({pick_broken});
        EXPECT_TRUE(window->edit_sample_description());
        EXPECT_EQ(states, (QStringList{"new", "coated", "broken", "coated"}));
        EXPECT_EQ(window->sample_state_index, sql_server ? 6 : 2);
        // The window's own current state moves to the chosen row with both connections, whatever
        // happened to the sample's index.
        EXPECT_EQ(database.current_sample_state().value(QStringLiteral("idx")).toInt(), 6);
    }
    // Accepting the dialog also refreshes the sample data shown in the database window, with
    // positions given to two decimals.
    EXPECT_EQ(database.shown_sample->text(), window->sample_description_text);
    EXPECT_EQ(database.shown_position_x->text(), QStringLiteral("0.00"));

    // The window's current state is shown, whatever the sample's index.
    states.clear();
    shown = 0;
    answer_with<Tsample_dialog>({pick_broken});
    EXPECT_TRUE(window->edit_sample_description());
    // The last text noted is the state shown on opening. It is "broken" from the round before,
    // although the sample's index is still 2.
    EXPECT_EQ(states.last(), QStringLiteral("broken"));
}

// The small dialog takes the two orientation captions and the hint from its caller. It edits just
// the name and the orientation, so the position fields stay hidden.
TEST_F(script_services_test, small_dialog_sets_name_and_orientation)
{
    window->sample_description_text = QStringLiteral("Pane 4");
    window->sample_x = 2.0f;
    answer_with<Tsmall_sample_dialog>({[](Tsmall_sample_dialog& d) {
        EXPECT_EQ(d.windowTitle(), QStringLiteral("Sample description"));
        EXPECT_EQ(d.original_orientation->text(), QStringLiteral("Coating up"));
        EXPECT_EQ(d.sample_reversed_radiobutton->text(), QStringLiteral("Coating down"));
        EXPECT_EQ(d.hint->toPlainText(), QStringLiteral("Place the pane"));
        EXPECT_TRUE(d.original_orientation->isChecked());
        EXPECT_FALSE(d.x_editor->isVisibleTo(&d));
        d.name_editor->setText(QStringLiteral("Pane 9"));
        d.sample_reversed_radiobutton->setChecked(true);
        return int(QDialog::Accepted);
    }});
    // The three texts after the word arrive with their capitals, as the step above checks, and
    // accepting the dialog lets the script go on.
    EXPECT_TRUE(window->process_script_line(
        QStringLiteral("edit sample description using small dialog, Coating up, Coating down, Place the pane")));
    EXPECT_EQ(window->sample_description_text, QStringLiteral("Pane 9"));
    EXPECT_TRUE(window->sample_reversed_orientation);
    // The position has no visible field in this dialog, so accepting it must not overwrite x with
    // anything else.
    EXPECT_EQ(window->sample_x, 2.0f);

    // The counter is set back for the new steps. The dialog opens with the orientation stored by
    // the first round already chosen, and cancelling drops the name "Lost".
    shown = 0;
    answer_with<Tsmall_sample_dialog>({[](Tsmall_sample_dialog& d) {
        EXPECT_TRUE(d.sample_reversed_radiobutton->isChecked());
        d.name_editor->setText(QStringLiteral("Lost"));
        return int(QDialog::Rejected);
    }});
    EXPECT_FALSE(window->small_sample_dialog(QStringLiteral("a"), QStringLiteral("b"), QString()));
    EXPECT_EQ(window->sample_description_text, QStringLiteral("Pane 9"));
}

}  // namespace
