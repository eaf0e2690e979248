/*
 * Exercises the main window as a whole: its object tree and name lookup, storing and loading of
 * configurations, refused files, recent files, rating and recomputation. A configuration is stored
 * from one window and loaded into another, so a value seen in the reader came through the stream
 * or from the reader's defaults. Dialogs are answered by scripted_dialogs(): answers are queued
 * before the call that asks, and the messages are read after it. Several settings are globals that
 * windows share, so some tests end by putting them back. Impossible values such as -7 in a
 * spectrum's y_data show whether a recomputation has overwritten them.
 */
#include "engine/tests/engine_window_fixture.h"

#include "engine/config_db_window.h"
#include "engine/demo_configuration.h"
#include "engine/password_files.h"
#include "fitting/fit_parameter_list.h"
#include "fitting/fp_set_list.h"
#include "fitting/function_list.h"
#include "fitting/final_number_list.h"
#include "fitting/master_parameters.h"
#include "fitting/special_computations_list.h"
#include "foundation/database_folder.h"
#include "foundation/default_values.h"
#include "foundation/foundation_startup.h"
#include "foundation/message_board.h"
#include "foundation/numerics/equation.h"
#include "foundation/plot/page_transform.h"
#include "foundation/running_work.h"
#include "foundation/timing.h"
#include "layers/layer_controller.h"
#include "layers/layer_stack_list.h"
#include "materials/df_list.h"
#include "objects/nv_generic_list.h"
#include "spectra/distribution_list.h"
#include "spectra/spectra_list.h"
#include "test_support/drop_events.h"
#include "views/report_w.h"
#include "views/value_views.h"
#include "views/action_views.h"
#include "views/view_list.h"
#include "views/views_list.h"

#include <QAction>
#include <QCloseEvent>
#include <QLabel>
#include <QMimeData>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>
#include <QUrl>

#include <cstring>

namespace {

// The file dragged from a file manager and dropped on the middle of the window.
bool drop_file_on(QWidget& window, const QString& file)
{
    // The result tells only whether the window took the drop, not whether the file was loaded.
    // Loading comes later from the event loop, so callers wait for its effect.
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(file)});
    return takes_drop(window, data, window.rect().center());
}

// Names of the nodes directly below the tree's first root, in display order; deeper levels are
// left out.
QStringList top_level_nodes(const TKELDO_98_main& window)
{
    QStringList names;
    const QTreeWidgetItem* root = window.object_treeview->topLevelItem(0);
    // Without a root item the pointer is null and the loop ends at once, so an empty tree gives an
    // empty list.
    for (int i = 0; root && i < root->childCount(); ++i)
        names << root->child(i)->text(0);
    return names;
}

// The tree is compared twice because its order changes: right after creation the nodes stand in
// the order in which the objects were made, and update_object_tree() sorts the same 16 nodes into
// another fixed order.
TEST_F(engine_window_test, form_create_builds_the_lists_and_the_tree_in_creation_order)
{
    // An ASSERT, as the next line dereferences the root item.
    ASSERT_EQ(window->object_treeview->topLevelItemCount(), 1);
    EXPECT_EQ(window->object_treeview->topLevelItem(0)->text(0), QStringLiteral("Objects"));
    EXPECT_EQ(window->stacks->count(), 1);
    EXPECT_EQ(window->stacks->stack(0)->count(), 2);
    ASSERT_EQ(window->the_spectra->count(), 1);
    EXPECT_EQ(window->the_spectra->item(0)->type_spec.text(), QStringLiteral("R,T,ATR"));
    // Three globals point to this one window, each through a different base class. The casts name
    // the base that each global is declared with, since the base subobjects may lie at different
    // addresses.
    EXPECT_EQ(the_boss, static_cast<engine_main_window_service*>(window.get()));
    EXPECT_EQ(function_server, static_cast<engine_services*>(window.get()));
    EXPECT_EQ(the_main_window, static_cast<main_window_service*>(window.get()));

    const QStringList creation_order{window->the_df_list->name(),
                                     window->stacks->name(),
                                     window->the_spectra->name(),
                                     window->masters->name(),
                                     window->fit_parameters->name(),
                                     window->fp_sets->name(),
                                     window->the_functions->name(),
                                     window->final_numbers->name(),
                                     window->distributions->name(),
                                     window->the_special_computations->name(),
                                     window->the_spectrometers_list->name(),
                                     window->views->name(),
                                     engine_report_window()->windowTitle(),
                                     QStringLiteral("Batch control"),
                                     message_board->windowTitle(),
                                     QStringLiteral("SQL database connection")};
    EXPECT_EQ(top_level_nodes(*window), creation_order);

    // The rebuild moves nodes without adding or dropping one: the views go from 12th to 6th place,
    // the fit parameters step in front of the master parameters, and the SQL connection goes from
    // last to 13th.
    window->update_object_tree();
    const QStringList tree_order{window->the_df_list->name(),
                                 window->stacks->name(),
                                 window->the_spectra->name(),
                                 window->fit_parameters->name(),
                                 window->masters->name(),
                                 window->views->name(),
                                 window->fp_sets->name(),
                                 window->distributions->name(),
                                 window->the_spectrometers_list->name(),
                                 window->the_functions->name(),
                                 window->final_numbers->name(),
                                 window->the_special_computations->name(),
                                 QStringLiteral("SQL database connection"),
                                 engine_report_window()->windowTitle(),
                                 QStringLiteral("Batch control"),
                                 message_board->windowTitle()};
    EXPECT_EQ(top_level_nodes(*window), tree_order);
}

// The steps build on each other: once the stack is renamed, "Spectra" no longer finds the spectra
// list, so lookups of the lists have to come before the renaming.
TEST_F(engine_window_test, objects_by_name_and_window_commands)
{
    // Surrounding blanks and letter case do not count in the lookup. An unknown name gives a null
    // pointer and no error.
    EXPECT_EQ(window->object_from_name(QStringLiteral("  MaTeRiAlS ")), window->the_df_list.get());
    EXPECT_EQ(window->object_from_name(QStringLiteral("layer stacks")), window->stacks.get());
    EXPECT_EQ(window->object_from_name(QStringLiteral("Spectra")), window->the_spectra.get());
    EXPECT_EQ(window->object_from_name(QStringLiteral("final numbers")), window->final_numbers.get());
    EXPECT_EQ(window->object_from_name(QStringLiteral("nothing")), nullptr);
    EXPECT_EQ(window->name_from_object(window->masters.get()), QStringLiteral("Master parameters"));

    // A layer stack named like a list wins over the list.
    window->stacks->stack(0)->change_name(QStringLiteral("Spectra"));
    EXPECT_EQ(window->object_from_name(QStringLiteral("Spectra")), window->stacks->stack(0));
    EXPECT_EQ(window->name_from_object(window->stacks->stack(0)), QStringLiteral("Spectra"));

    window->execute_command(QStringLiteral("Show_spectra"));
    // A spectrum may have no window at all, so the pointer is tested first; a missing window
    // passes just like a hidden one.
    EXPECT_FALSE(window->the_spectra->item(0)->object_window() &&
                 window->the_spectra->item(0)->object_window()->isVisible());
    window->execute_command(QStringLiteral("show_fit_parameters"));
    EXPECT_TRUE(window->fit_parameters->isVisible());
    window->execute_command(QStringLiteral("hide_fit_parameters"));
    EXPECT_FALSE(window->fit_parameters->isVisible());
}

// A view holds an owner and an index, and update_pointers() turns the two into a pointer to the
// quantity. The owner and the index must therefore be set before the call, and the call repeated
// after each change of the index.
TEST_F(engine_window_test, value_views_bind_to_the_windows_functions_final_numbers_and_stacks)
{
    window->the_functions->new_user_function();
    window->final_numbers->new_user_function();
    window->final_numbers->new_user_function();

    final_number_view number;
    number.the_boss = window.get();
    // Indices count from 0, so 1 is the second of the two final numbers created above.
    number.list_index = 1;
    number.update_pointers();
    EXPECT_EQ(number.the_quantity, window->final_numbers->items[1].get());

    optical_function_view function;
    function.the_boss = window.get();
    function.list_index = 0;
    function.update_pointers();
    EXPECT_EQ(function.the_quantity, window->the_functions->items[0].get());

    // There is one function, so index 1 lies just past the end. The view must then drop the
    // pointer it got for index 0 and hold null, not keep showing the earlier function.
    function.list_index = 1;
    function.update_pointers();
    EXPECT_EQ(function.the_quantity, nullptr);

    // The layer-stack sketches find their stacks through the same owner.
    EXPECT_EQ(window->source_list(view_source_list::layer_stacks), window->stacks.get());
}

// With a host widget as parent, closing hides the window: the close event comes back not accepted,
// and no question is put to the user. The second half calls FormCloseQuery() directly to check the
// exit question and the option that suppresses it.
TEST_F(engine_window_test, a_window_inside_a_host_program_hides_on_close)
{
    QWidget host;
    host.setWindowTitle(QStringLiteral("Parlune 5"));
    TKELDO_98_main inside(&host);
    inside.FormCreate({QStringLiteral("-Embedding")});
    inside.show();
    QCloseEvent close;
    // sendEvent delivers the event before it returns, so its accepted state and the window's
    // visibility can be read at once.
    QApplication::sendEvent(&inside, &close);
    EXPECT_FALSE(close.isAccepted());
    EXPECT_FALSE(inside.isVisible());
    EXPECT_TRUE(scripted_dialogs().messages().isEmpty());

    host.setWindowTitle(QStringLiteral("parlune"));
    // Each click toggles the global flag and its check mark. The first one sets it, and
    // FormCloseQuery() agrees with no answer queued; the second one clears it, and the answer "no"
    // then makes the query return false.
    inside.exit_question_checkClick();
    EXPECT_TRUE(do_not_ask_if_exit);
    EXPECT_TRUE(inside.exit_question_check->isChecked());
    EXPECT_TRUE(inside.FormCloseQuery());
    inside.exit_question_checkClick();
    EXPECT_FALSE(do_not_ask_if_exit);
    // The log is emptied so that the comparison below sees just the message of the following
    // query.
    scripted_dialogs().clear();
    scripted_dialogs().queue_button(dialog_answer::no);
    EXPECT_FALSE(inside.FormCloseQuery());
    EXPECT_EQ(scripted_dialogs().messages(),
              QStringList{QStringLiteral("Are you sure to close the program? (All changes will be lost!)")});
}

// Spectra of the current generation carry their U-value computation in the stream.
TEST_F(engine_window_test, a_stream_reads_back_every_item_and_nothing_more)
{
    // The new spectrum is appended, so it has the last index. The same index is used in the
    // reader, which works only if the stream keeps the order.
    window->the_spectra->new_item(QStringLiteral("R,T,ATR"));
    const int32_t last = window->the_spectra->count() - 1;
    auto* own = dynamic_cast<u*>(window->the_spectra->spectrum(last)->my_u_value.get());
    ASSERT_NE(own, nullptr);
    // The setter counts from 1 while the arrays count from 0: number 2 is checked as eps[1] and
    // compute_eps[1] after reading.
    own->set_emissivity(2, 0.04f);
    window->tolerance = 0.25f;
    window->sample_description_text = QStringLiteral("Sample 7");
    window->rating_table[2].text = QStringLiteral("Fine");
    window->series_product = QStringLiteral("Product");
    window->after_loading_script = QStringLiteral("after");
    window->keldo_password = QStringLiteral("pass");
    window->fp_set_interval_ms = 1234;
    // Receives the number of bytes the reader left unread. It starts at -1 so that a round trip
    // that does not set it cannot pass for a complete read. An item written but not read back
    // would leave a number above 0.
    qint64 left = -1;
    const auto read = round_trip(current_program_object_version, &left);
    EXPECT_EQ(left, 0);
    EXPECT_FLOAT_EQ(read->tolerance, 0.25f);
    EXPECT_EQ(read->sample_description_text, QStringLiteral("Sample 7"));
    EXPECT_EQ(read->rating_table[2].text, QStringLiteral("Fine"));
    EXPECT_EQ(read->series_product, QStringLiteral("Product"));
    EXPECT_EQ(read->after_loading_script, QStringLiteral("after"));
    EXPECT_EQ(read->keldo_password, QStringLiteral("pass"));
    EXPECT_EQ(read->fp_set_interval_ms, 1234);
    // An ASSERT, since the next line takes the spectrum at index last, which exists only if the
    // reader has last + 1 of them.
    ASSERT_EQ(read->the_spectra->count(), last + 1);
    const auto* read_own = dynamic_cast<const u*>(read->the_spectra->spectrum(last)->my_u_value.get());
    ASSERT_NE(read_own, nullptr);
    EXPECT_FLOAT_EQ(read_own->eps[1], 0.04f);
    EXPECT_FALSE(read_own->compute_eps[1]);
}

// The SQL window's connection string and default database travel with the configuration: read
// into its editors, written from them.
TEST_F(engine_window_test, the_sql_settings_of_a_configuration_are_the_sql_window_s)
{
    // Writes a window's configuration to memory. The generation scope has to stand before
    // store_config(), which writes under the generation set by it, and it ends with the lambda.
    const auto stored = [](TKELDO_98_main& from) {
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        const program_generation_scope written(current_program_object_version);
        from.store_config(buffer);
        return bytes;
    };
    // Counterpart for reading, with file_generation_scope naming the generation the bytes were
    // written in. The bytes are taken by value because QBuffer works on a non-const array through
    // a pointer, and this copy lives as long as the buffer.
    const auto load = [](TKELDO_98_main& into, QByteArray bytes) {
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::ReadOnly);
        const file_generation_scope read(current_program_object_version);
        into.load_config(buffer);
    };
    Tconfig_db_window& writer = window->generate_sql_database_window();
    writer.ado_connection_string_editor->set_connection_string(QStringLiteral("Provider=X;User ID=u;Password=geheim"));
    writer.ado_default_database_editor->setText(QStringLiteral("DB1"));
    const QByteArray first = stored(*window);
    // A configuration travels: its string goes without the password, which a reader holding the
    // same string keeps.
    const QString password = QStringLiteral("geheim");
    // The password is looked for in both forms in which text could stand in the stream: one byte
    // per character, and the raw UTF-16 units. In the second form its 6 characters take 12 bytes,
    // hence size() * 2.
    EXPECT_FALSE(first.contains(password.toLatin1()));
    EXPECT_FALSE(first.contains(QByteArray(reinterpret_cast<const char*>(password.utf16()), password.size() * 2)));

    auto reader = make_window();
    Tconfig_db_window& shown = reader->generate_sql_database_window();
    // This query is not edited in the test, so it must still be the third text of the last window
    // after a further store and load.
    const QString results_query = shown.ADO_results_query.statement();
    // The reader's string equals the stored one except for the password. Its different password
    // shows whose is kept: after loading it must still be the reader's own, while the database
    // name comes from the stream.
    shown.ado_connection_string_editor->set_connection_string(QStringLiteral("Provider=X;User ID=u;Password=held"));
    load(*reader, first);
    EXPECT_EQ(shown.ado_connection_string_editor->connection_string(), QStringLiteral("Provider=X;User ID=u;Password=held"));
    EXPECT_EQ(shown.ado_default_database_editor->text(), QStringLiteral("DB1"));

    // Edits made after loading must win over the loaded texts: the next store takes what the
    // editors hold now, "Provider=Y" and "DB2".
    shown.ado_connection_string_editor->set_connection_string(QStringLiteral("Provider=Y"));
    shown.ado_default_database_editor->setText(QStringLiteral("DB2"));
    const QByteArray edited = stored(*reader);
    auto fresh = make_window();
    // Here the configuration is loaded before the test asks for the SQL window, the reverse of the
    // order used for the reader above. The loaded texts must reach the editors in either order.
    load(*fresh, edited);
    Tconfig_db_window& made = fresh->generate_sql_database_window();
    EXPECT_EQ(made.ado_connection_string_editor->connection_string(), QStringLiteral("Provider=Y"));
    EXPECT_EQ(made.ado_default_database_editor->text(), QStringLiteral("DB2"));
    EXPECT_EQ(fresh->sql_window_texts().value(2), results_query);
}

// The configuration keeps the password in one-byte characters: a password it cannot keep as typed
// is refused, one it can opens the lock after saving and loading.
TEST_F(engine_window_test, a_password_the_configuration_cannot_keep_is_refused)
{
    // Plays one password change. The three queued texts answer the prompts in turn: the password
    // in force, the new one, and the new one once more. The first is read from the window at each
    // call, so the helper also works after a successful change.
    const auto change_to = [this](const QString& password) {
        scripted_dialogs().clear();
        for (const QString& typed : {window->keldo_password, password, password})
            scripted_dialogs().queue_text(typed);
        window->Password1Click();
    };
    // U+0142 has no place among the one-byte Latin-1 characters, so the change is refused and the
    // password stays empty.
    change_to(QStringLiteral("\u0142"));
    EXPECT_EQ(window->keldo_password, QString());
    EXPECT_TRUE(scripted_dialogs().messages().last().endsWith(QStringLiteral("Password is not changed!")));
    // U+00E9 does fit into one byte, so this password is accepted although it is not plain ASCII.
    change_to(QStringLiteral("abcd\u00e9"));
    ASSERT_EQ(window->keldo_password, QStringLiteral("abcd\u00e9"));
    const auto read = round_trip(current_program_object_version);
    // check_password() asks for the password in a dialog, so the typed text must be queued before
    // the call.
    scripted_dialogs().queue_text(QStringLiteral("abcd\u00e9"));
    EXPECT_TRUE(check_password(read->keldo_password));
}

// Each item of the stream belongs to the generations from which it exists. Writer and reader must
// skip the same items: left at 0 shows that they agree, and the fields show which items travelled
// and which were set to defaults.
TEST_F(engine_window_test, generation_gates_of_the_stream)
{
    // The values set here differ from the reader's defaults, so a default found after a round trip
    // means that the item was not in the stream.
    window->tolerance = 0.25f;
    window->parameter_animation_interval_ms = 700;
    window->fp_set_interval_ms = 1234;
    window->synchronize_batch_right = true;
    window->save_acquired_spectra = true;
    // These two are globals, not members of the window: the reader sets the same variables that
    // the writer took its values from. The first round trip below thus also changes them for the
    // rest of the test.
    font_string = QStringLiteral("Arial");
    database_path = QStringLiteral("/somewhere");

    // 2.0: nothing from item 15 on; the reader sets the defaults.
    qint64 left = -1;
    auto read = round_trip(2.0f, &left);
    EXPECT_EQ(left, 0);
    EXPECT_FLOAT_EQ(read->tolerance, 1e-5f);
    EXPECT_EQ(read->parameter_animation_interval_ms, 200);
    EXPECT_EQ(font_string, QStringLiteral("Times New Roman"));
    EXPECT_TRUE(database_path.isEmpty());
    EXPECT_FALSE(read->save_acquired_spectra);
    EXPECT_EQ(read->series_product, QStringLiteral("---"));
    // The fit-parameter set interval belongs to an earlier item than those cut off at 2.0, so it
    // still arrives as 1234.
    EXPECT_EQ(read->fp_set_interval_ms, 1234);

    // Item 10 (fit-parameter sets) lies above 1.6399: the single just below lacks it.
    read = round_trip(1.6399f, &left);
    EXPECT_EQ(left, 0);
    // 1000 is the reader's default; the 1234 of the writer was not stored.
    EXPECT_EQ(read->fp_set_interval_ms, 1000);
    read = round_trip(1.64f, &left);
    EXPECT_EQ(left, 0);
    EXPECT_EQ(read->fp_set_interval_ms, 1234);

    // 2.20001: gates at least 2.2 open, at least 2.21 closed.
    read = round_trip(2.20001f, &left);
    EXPECT_EQ(left, 0);
    // The first flag is stored from 2.2 on and arrives as true. The second needs 2.21, so the
    // reader has false although the writer had true.
    EXPECT_TRUE(read->save_acquired_spectra);
    EXPECT_FALSE(read->synchronize_batch_right);
    // Puts the global font back to its default for the tests that follow.
    font_string = QStringLiteral("Times New Roman");
}

// The stream is written without a single view. The reader supplies one itself, so a loaded window
// has a page to show.
TEST_F(engine_window_test, a_configuration_without_views_gets_a_spectra_page)
{
    window->views->clear();
    const auto read = round_trip(demo_generation);
    EXPECT_EQ(read->views->count(), 1);
}

// A load that ends in an exception must still leave a usable window. Besides the throw, each case
// checks that the default view was made, a step that comes after reading in a normal load.
TEST_F(engine_window_test, a_cut_stream_fails_and_still_sets_pointers_and_the_default_view)
{
    QByteArray bytes;
    {
        // The inner block closes the buffer and ends the writing generation before the bytes are
        // read.
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        const program_generation_scope written(demo_generation);
        window->store_config(buffer);
    }
    // The cuts fall near the start, in the middle, and one byte before the end, where nearly all
    // items have been read. The last one shows that even a single missing byte is noticed.
    for (const qsizetype cut : {qsizetype(10), bytes.size() / 2, bytes.size() - 1}) {
        auto read = make_window();
        // QBuffer keeps a pointer to its array, so the shortened copy needs a name and must
        // outlive the buffer.
        QByteArray part = bytes.left(cut);
        QBuffer buffer(&part);
        buffer.open(QIODevice::ReadOnly);
        const file_generation_scope stored(demo_generation);
        EXPECT_ANY_THROW(read->load_config(buffer)) << cut;
        EXPECT_EQ(read->views->count(), 1) << cut;
    }
}

// The filter chosen in the save dialog decides which generation is written. The first four bytes
// of the file hold that generation as a float, and the loader takes it from there.
TEST_F(engine_window_test, saves_choose_the_generation_by_file_type)
{
    const QString file = path(QStringLiteral("two.kq2"));
    window->the_spectra->clear();
    window->save_acquired_spectra = true;
    window->synchronize_batch_right = true;
    window->ObjectSaveDialog.take(file);
    window->ObjectSaveDialog.filter_index = 2;
    ASSERT_TRUE(window->save_configuration());
    // The float stands with its low byte first: f7 cc 0c 40 is 0x400cccf7, about 2.20001. That is
    // slightly above 2.2, so gates at 2.2 are open.
    EXPECT_EQ(file_bytes(file).left(4).toHex(), QByteArray("f7cc0c40"));
    // The older generation holds only during the save; afterwards the program's own must be in
    // force again, or later streams would be written in the old form.
    EXPECT_EQ(program_object_version, current_program_object_version);
    EXPECT_EQ(window->windowTitle(), QStringLiteral("KELDO ") + file);

    const auto read = make_window();
    ASSERT_TRUE(read->load_old_configuration(file));
    EXPECT_TRUE(read->save_acquired_spectra);
    // This flag needs 2.21 and the file has 2.20001, so it was not stored and the new window keeps
    // false.
    EXPECT_FALSE(read->synchronize_batch_right);
    EXPECT_TRUE(read->windowTitle().endsWith(u' ' + file));

    // User-defined: asked until a number above 0, written 1e-5 above it.
    window->ObjectSaveDialog.filter_index = 4;
    // The prompt comes back after "0", "-1" and "x", each of which is not a number above 0. The
    // fourth entry is accepted, so the save uses up all four texts.
    for (const char* entry : {"0", "-1", "x", "3.5"})
        scripted_dialogs().queue_text(QLatin1String(entry));
    ASSERT_TRUE(window->save_configuration());
    const QByteArray head = file_bytes(file).left(4);
    float stored = 0;
    // Copying the bytes reads the float without any demand on the alignment of the array.
    std::memcpy(&stored, head.constData(), 4);
    // The comparison is exact because the same sum is formed in single precision. Near 3.5
    // neighbouring floats are about 2.4e-7 apart, so the added 1e-5 is not lost in rounding.
    EXPECT_EQ(stored, 3.5f + 1e-5f);
    // Below 3.2 the workbook blocks go as flags 0, with the workbook's message.
    window->save_workbook = true;
    scripted_dialogs().clear();
    // 3.0 is written as about 3.00001, still below 3.2. The save succeeds, tells the user about
    // the workbook, and the file reads back with save_workbook off.
    scripted_dialogs().queue_text(QStringLiteral("3.0"));
    ASSERT_TRUE(window->save_configuration());
    EXPECT_EQ(scripted_dialogs().messages(), QStringList{workbook_old_generation_message()});
    const auto old = make_window();
    ASSERT_TRUE(old->load_old_configuration(file));
    EXPECT_FALSE(old->save_workbook);
}

// The legacy export needs a layer stack. Without one the save has to fail before it touches the
// target, since the user may be saving over an older file.
TEST_F(engine_window_test, a_legacy_save_without_layer_stack_leaves_the_file_alone)
{
    const QString file = path(QStringLiteral("old.q98"));
    // The known content would be gone if the save had emptied or rewritten the file before it
    // failed.
    write_file_bytes(file, QByteArray("before"));
    window->stacks->clear();
    window->ObjectSaveDialog.take(file);
    EXPECT_FALSE(window->save_configuration());
    EXPECT_EQ(file_bytes(file), QByteArray("before"));
    EXPECT_EQ(scripted_dialogs().messages(),
              QStringList{QStringLiteral("Error exporting old file: No default layer stack found")});
}

// The generation in the file's head decides alone whether the file is accepted. The same bytes are
// used with two different heads, so the difference in outcome cannot come from the content.
TEST_F(engine_window_test, younger_files_are_refused_before_anything_is_read)
{
    const QString file = path(QStringLiteral("young.kq2"));
    window->the_spectra->clear();
    window->ObjectSaveDialog.take(file);
    window->sample_description_text = QStringLiteral("written");
    ASSERT_TRUE(window->save_configuration());
    QByteArray bytes = file_bytes(file);
    // Overwrites only the first four bytes, the generation, and writes the file anew under the
    // same name. The array is captured by reference, so a second call replaces the head set by the
    // first.
    const auto with_generation = [&](float generation) {
        std::memcpy(bytes.data(), &generation, 4);
        write_file_bytes(file, bytes);
    };
    // The limit lies between the two values tried: 5.24001 still loads, while 5.2401, only 0.00009
    // more, is refused as younger.
    with_generation(5.24001f);
    auto read = make_window();
    EXPECT_TRUE(read->load_old_configuration(file));
    EXPECT_EQ(read->sample_description_text, QStringLiteral("written"));

    with_generation(5.2401f);
    read = make_window();
    read->after_loading_script.clear();
    const QString title = read->windowTitle();
    scripted_dialogs().clear();
    EXPECT_FALSE(read->load_old_configuration(file));
    // With no message, front() in the next check would have no element to refer to, hence the
    // ASSERT.
    ASSERT_EQ(scripted_dialogs().messages().size(), 1);
    EXPECT_TRUE(scripted_dialogs().messages().front().startsWith(
        QStringLiteral("Error: Object version in file younger than program version!")));
    // The window keeps the model it had: the first layer stack and spectrum of a new window.
    EXPECT_EQ(read->sample_description_text, QStringLiteral("No sample ID"));
    EXPECT_EQ(read->stacks->count(), 1);
    EXPECT_EQ(read->the_spectra->count(), 1);
    EXPECT_EQ(read->windowTitle(), title);
}

// A window that counts how often its model is put away and recomputed.
class model_counting_window : public TKELDO_98_main {
public:
    int clean_ups = 0;
    int recomputations = 0;
    // Counts before passing the call on, so a call is recorded even if the base class throws. As
    // the method is virtual, calls made inside the base class's loading code arrive here too.
    void clean_up() override
    {
        ++clean_ups;
        TKELDO_98_main::clean_up();
    }
    // Counts the calls, not the completed work: one in which the base class returns early is
    // counted as well.
    void update_data() override
    {
        ++recomputations;
        TKELDO_98_main::update_data();
    }
};

// What a load can tell from the file's head (no configuration, another kind, a younger generation)
// it refuses before it puts the model away: nothing is freed, read back or recomputed. A file refused
// once its stream was being read brings the configuration back and recomputes it. Either way the
// configuration's content and the caption are as before and one message says why.
TEST_F(engine_window_test, a_refused_load_puts_the_model_away_only_when_reading_began)
{
    // One good configuration is saved first, and three of the refused files are made from it: one
    // with a changed head, one cut short, and one that borrows its first four bytes.
    const QString saved = path(QStringLiteral("saved.kq2"));
    window->ObjectSaveDialog.take(saved);
    ASSERT_TRUE(window->save_configuration());
    const QByteArray configuration = file_bytes(saved);
    QByteArray younger = configuration;
    const float generation_6 = 6.0f;
    std::memcpy(younger.data(), &generation_6, 4);
    // A head with a valid generation, followed by the stream of a layer stack list: a well-formed
    // file of the wrong kind, which has to be recognised before the model is put away.
    const QByteArray stack_list = configuration.left(4) + configuration_stream(*window->stacks);
    const qsizetype cut = configuration.size() / 2;
    // Each row gives a file name, its content, a part of the expected message, and whether the
    // refusal comes after reading has begun. That last flag determines the counts expected below.
    const struct {
        const char* name;
        QByteArray bytes;
        QString message;
        bool reading_began;
    } refused[] = {
        {"notes.kq2", "Notes on the ITO samples of Tuesday.\n",
         QStringLiteral(" is not a \"KELDO configuration\" file."), false},
        {"empty.kq2", {}, QStringLiteral(" is empty."), false},
        {"stacks.kq2", stack_list, QStringLiteral(" is a \"Layer stack list\", not a \"KELDO configuration\"."), false},
        {"younger.kq2", younger, QStringLiteral("You need object generation 6.00000 to read the file."), false},
        {"cut.kq2", configuration.left(cut), QStringLiteral(" is cut short at byte ") + QString::number(cut) + u'.',
         true},
    };

    model_counting_window loading;
    loading.FormCreate();
    loading.sample_description_text = QStringLiteral("unsaved work");
    // Taken after the sample text was changed, so the unsaved text is part of what must survive.
    const QByteArray stream_before = configuration_stream(loading);
    const QString title_before = loading.windowTitle();
    const int32_t stacks_before = loading.stacks->count();
    const int32_t spectra_before = loading.the_spectra->count();
    // All files are tried on the same window, one after another, so each starts from what the
    // previous refusal left. The file that is read halfway stands last.
    for (const auto& each : refused) {
        SCOPED_TRACE(each.name);
        const QString file = path(QString::fromLatin1(each.name));
        write_file_bytes(file, each.bytes);
        scripted_dialogs().clear();
        // Creating the window and the previous file may have raised the counters, so both start at
        // 0 for each load.
        loading.clean_ups = 0;
        loading.recomputations = 0;
        EXPECT_FALSE(loading.load_old_configuration(file));

        ASSERT_EQ(scripted_dialogs().messages().size(), 1) << scripted_dialogs().messages().join('|').toStdString();
        EXPECT_TRUE(scripted_dialogs().messages().front().contains(each.message))
            << scripted_dialogs().messages().front().toStdString();
        // Putting away may take more than one call, so only "some" or "none" is checked. The
        // recomputation is held to exactly one after a restored configuration, and none if the
        // model was left untouched.
        EXPECT_EQ(loading.clean_ups > 0, each.reading_began);
        EXPECT_EQ(loading.recomputations, each.reading_began ? 1 : 0);
        // The exact comparison of streams is made only where the model was never put away. After a
        // restore, the text, the counts and the caption below are checked instead.
        if (!each.reading_began) {
            EXPECT_EQ(configuration_stream(loading), stream_before) << "the model is as it was, bit for bit";
        }
        EXPECT_EQ(loading.sample_description_text, QStringLiteral("unsaved work"));
        EXPECT_EQ(loading.stacks->count(), stacks_before);
        EXPECT_EQ(loading.the_spectra->count(), spectra_before);
        EXPECT_EQ(loading.windowTitle(), title_before);
        EXPECT_TRUE(loading.last_file_refused);
    }
}

// The load returns false with one message that names the full path, and the text set beforehand
// shows that the open configuration was not replaced.
TEST_F(engine_window_test, a_missing_recent_file_is_reported_and_nothing_is_loaded)
{
    window->sample_description_text = QStringLiteral("kept");
    const QString gone = path(QStringLiteral("gone.kq2"));
    EXPECT_FALSE(window->load_old_configuration(gone));
    EXPECT_EQ(window->sample_description_text, QStringLiteral("kept"));
    ASSERT_EQ(scripted_dialogs().messages().size(), 1);
    EXPECT_TRUE(scripted_dialogs().messages().front().contains(QStringLiteral("File ") + gone +
        QStringLiteral(
            " could not be found!   Very likely the file has been moved or deleted since the time it was saved.")));
}

// A file dropped on the window opens as from File > Open: while work runs it is refused, a file that
// does not read leaves the configuration as it was, and a drag that is not one file is not taken.
TEST_F(engine_window_test, a_dropped_configuration_loads_as_one_the_user_chose)
{
    // The text tells which configuration the window holds: "saved" is in the file, "shown" is set
    // afterwards and exists only in the window. After a refused drop it must read "shown", after a
    // successful one "saved".
    window->sample_description_text = QStringLiteral("saved");
    const QString saved = path(QStringLiteral("saved.kq2"));
    window->ObjectSaveDialog.take(saved);
    ASSERT_TRUE(window->save_configuration());
    const QString damaged = path(QStringLiteral("damaged.kq2"));
    write_file_bytes(damaged, QByteArray("not a configuration"));
    window->sample_description_text = QStringLiteral("shown");
    const QString title = window->windowTitle();
    const QString opened = window->OpenDialog1.file_name;
    // Shared check after each refusal. The open dialog's file name is part of it, so a file that
    // failed to load does not become the dialog's current file.
    const auto left_as_it_was = [&] {
        EXPECT_EQ(window->sample_description_text, QStringLiteral("shown"));
        EXPECT_EQ(window->windowTitle(), title);
        EXPECT_EQ(window->OpenDialog1.file_name, opened);
    };

    // During a wait: the drop comes from the event loop that the wait runs.
    scripted_dialogs().clear();
    // The timer is due at once but fires only when events are processed, which Delay() does. The
    // drop thus arrives in the middle of the wait. It is taken as a drop, and it is the load that
    // is refused with a message.
    QTimer::singleShot(0, window.get(), [&] { EXPECT_TRUE(drop_file_on(*window, saved)); });
    Delay(500);
    EXPECT_EQ(scripted_dialogs().messages(),
              QStringList{refused_while_running_text(QStringLiteral("Loading a configuration"), QStringLiteral("a wait"))});
    left_as_it_was();

    scripted_dialogs().clear();
    // The window takes the damaged file, as the drop is judged by being one file, not by its
    // content. The content fails later in the event loop, so the test waits up to 10 seconds for
    // the message.
    ASSERT_TRUE(drop_file_on(*window, damaged));
    EXPECT_TRUE(QTest::qWaitFor([] { return !scripted_dialogs().messages().isEmpty(); }, 10000))
        << "the refused file is reported";
    left_as_it_was();

    QMimeData two_files;
    // Neither of these is a single file: one drag carries two URLs, the other carries a path
    // merely as text. Both must be turned down by the window itself.
    two_files.setUrls({QUrl::fromLocalFile(saved), QUrl::fromLocalFile(damaged)});
    QMimeData text;
    text.setText(saved);
    for (const QMimeData* not_one_file : {&two_files, &text})
        EXPECT_FALSE(takes_drop(*window, *not_one_file, QPoint(100, 100)));

    // The good file comes last because it replaces the configuration that the earlier checks
    // compare with.
    ASSERT_TRUE(drop_file_on(*window, saved));
    EXPECT_TRUE(QTest::qWaitFor([&] { return window->sample_description_text == QStringLiteral("saved"); }, 10000));
}

TEST_F(engine_window_test, recent_files_keep_six_in_insertion_order)
{
    // Seven names go into a list that holds six: the oldest, file1, drops out at the front and the
    // newest stands at the back.
    for (int k = 1; k <= 7; ++k)
        window->insert_old_filename(QStringLiteral("/c/file") + QString::number(k) + QStringLiteral(".kq2"));
    ASSERT_EQ(window->filenames.size(), 6);
    EXPECT_EQ(window->filenames.front(), QStringLiteral("/c/file2.kq2"));
    EXPECT_EQ(window->filenames.back(), QStringLiteral("/c/file7.kq2"));
    const QStringList before = window->filenames;
    // The same path in other letters counts as already present. The list stays as it is: no second
    // entry, and file3 is not moved to the end.
    window->insert_old_filename(QStringLiteral("/C/FILE3.KQ2"));
    EXPECT_EQ(window->filenames, before);
    EXPECT_EQ(window->recent_file_items[0]->text(), QStringLiteral("&1 /c/file2.kq2"));

    // A second window shows the same six names, so the list is stored as soon as it changes and
    // read when a window is made.
    const auto other = make_window();
    EXPECT_EQ(other->filenames, before);
    // Without the stored list the next window starts empty. One inserted name then fills the first
    // menu entry, and the other entries show "---" under their numbers and are disabled.
    QFile::remove(file_in_application_directory(QStringLiteral("recent filenames.txt")));
    const auto fresh = make_window();
    fresh->insert_old_filename(QStringLiteral("/c/only.kq2"));
    EXPECT_EQ(fresh->recent_file_items[0]->text(), QStringLiteral("&1 /c/only.kq2"));
    EXPECT_EQ(fresh->recent_file_items[1]->text(), QStringLiteral("&2 ---"));
    EXPECT_EQ(fresh->recent_file_items[5]->text(), QStringLiteral("&6 ---"));
    EXPECT_TRUE(fresh->recent_file_items[0]->isEnabled());
    EXPECT_FALSE(fresh->recent_file_items[1]->isEnabled()) << "an entry without a file cannot be chosen";
}

// A window whose deviation is set by the test.
class fixed_deviation_window : public TKELDO_98_main {
public:
    float deviation = 0;
    // Replaces the deviation computed from the spectra, so compute_rating() can be tried with
    // chosen values.
    float fit_deviation() override { return deviation; }
};

TEST_F(engine_window_test, rating_follows_the_table)
{
    fixed_deviation_window rated;
    rated.FormCreate();
    // One value for each grade, about a factor of 10 apart from 0.005 downwards. The last pair
    // checks a boundary: 0.01 itself is already "Rejected", while 0.005 is still "Bad".
    const std::pair<float, const char*> cases[] = {{0.5f, "Rejected"},   {0.005f, "Bad"},   {5e-4f, "Acceptible"},
                                                   {5e-5f, "Good"},      {5e-6f, "Excellent"}, {0.01f, "Rejected"}};
    for (const auto& [deviation, text] : cases) {
        rated.deviation = deviation;
        rated.compute_rating();
        EXPECT_EQ(rated.rating(), QLatin1String(text)) << deviation;
        EXPECT_EQ(rated.rating_label->text(), QLatin1String(text));
    }
    // With the display of the rating switched off the text is empty, whatever the deviation.
    rated.show_rating_flag = false;
    rated.compute_rating();
    EXPECT_TRUE(rated.rating().isEmpty());
    // Invalid measured data takes precedence: the message appears although the display of the
    // rating is still switched off.
    rated.the_spectra->spectrum(0)->measured_data_validation_ok = false;
    rated.compute_rating();
    EXPECT_EQ(rated.rating(), QStringLiteral("Invalid data"));
}

// update_data() has two guards, the window's busy flag and the global loading flag. Each is tried
// alone, and then a call with both clear shows that the recomputation does work.
TEST_F(engine_window_test, update_data_does_nothing_nested_or_while_loading)
{
    TSpectrum_simulation& spectrum = *window->the_spectra->spectrum(0);
    // The values are replaced but the number of points is kept. A -7 still in place means that the
    // spectrum was not computed.
    spectrum.y_data.assign(spectrum.y_data.size(), -7.0f);
    window->busy_computing = true;
    window->update_data();
    EXPECT_EQ(spectrum.y_data.front(), -7.0f);
    window->busy_computing = false;
    // The flag is global, so it is taken back right after the call, before anything else can meet
    // it.
    loading_configuration = true;
    window->update_data();
    loading_configuration = false;
    EXPECT_EQ(spectrum.y_data.front(), -7.0f);
    window->update_data();
    EXPECT_NE(spectrum.y_data.front(), -7.0f);
    // The busy flag is set during the computation and must be clear afterwards, or each later call
    // would return without doing anything.
    EXPECT_FALSE(window->busy_computing);
}

TEST_F(engine_window_test, debug_information_follows_each_step_of_both_recomputations)
{
    build_demo_configuration(*window);
    create_message_board();
    const QStringList debug_menu{QStringLiteral("Options"), QStringLiteral("Debug information")};
    // Other messages may stand on the board too; only lines beginning with "KELDO " come from the
    // recomputation steps.
    const auto chain_lines = [] {
        QStringList lines;
        for (const QString& line : message_board->lines())
            if (line.startsWith(QStringLiteral("KELDO ")))
                lines << line;
        return lines;
    };
    // Lines already on the board are counted here and skipped in the final comparison.
    const QStringList before = chain_lines();
    menu_bar_item(*window, debug_menu + QStringList{QStringLiteral("On")})->trigger();
    window->update_data();
    window->update_data_without_integral_quantities_and_special_computations();
    menu_bar_item(*window, debug_menu + QStringList{QStringLiteral("Off")})->trigger();
    // This recomputation runs with the debug information off. A line from it would make the list
    // longer than expected, so the final comparison covers the switching off as well.
    window->update_data();
    QStringList expected;
    // Two prefixes times seven steps give 14 lines: first the full recomputation, then the one
    // without integral quantities and special computations, both with their steps in the same
    // order.
    for (const char* prefix : {"KELDO ", "KELDO no iq no sc "})
        for (const char* step : {"prepare formulas ok", "compute slaves ok", "update df ok", "spectra ok",
                                 "distributions ok", "functions ok", "final numbers ok"})
            expected << QString::fromLatin1(prefix) + QString::fromLatin1(step);
    EXPECT_EQ(chain_lines().mid(before.size()), expected);
}

TEST_F(engine_window_test, recomputations_show_the_memory_used_read_again_after_a_second)
{
    QLabel& label = *window->memory_usage_label;
    window->update_data();
    const QString shown = label.text();
    ASSERT_TRUE(shown.startsWith(QStringLiteral("Memory used: "))) << shown.toStdString();
    // "Memory used: " has 13 characters, so mid(13) is the rest of the text. It must be a plain
    // number: toLongLong() gives 0 for anything else, which fails the comparison.
    EXPECT_GT(shown.mid(13).toLongLong(), 1000000);
    // The emptied label shows when the memory is read anew. A recomputation soon after the last
    // reading may leave it empty, so update_data() is repeated until the text returns, for at most
    // 30 seconds.
    label.clear();
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            window->update_data();
            return label.text().startsWith(QStringLiteral("Memory used: "));
        },
        30000));
}

TEST_F(engine_window_test, a_fit_step_on_the_film_thickness_reaches_every_output_of_the_recomputation)
{
    build_demo_configuration(*window);
    // A function reads the reflectance at 1000 nm; a final number and an automatically updated
    // two-parameter map (over two master parameters that the reflectance does not depend on) read
    // that function.
    const QString reflectance = window->the_spectra->spectrum(0)->name() + QStringLiteral("(value at 1000 nm)");
    window->the_functions->new_function(reflectance);
    window->final_numbers->new_user_function();
    final_number& number = *window->final_numbers->item_at(0);
    number.formula = QStringLiteral("OF(1)");
    // The function does not change with the two varied parameters, so the map has the same value
    // at all of its 2 x 2 points. Its maximum must therefore equal the function's value.
    auto& map = add_map_over_two_masters(*window);
    map.z_function = QStringLiteral("OF(1)");
    map.sc_parameter_variation_1_np = 2;
    map.sc_parameter_variation_2_np = 2;
    map.automatic_update = true;
    window->update_data();

    // A copy of the four values, so that the state before the fit step survives the recomputation.
    struct outputs {
        float function, final_number, map_maximum, deviation;
    };
    const auto current = [&] {
        return outputs{window->the_functions->items.back()->the_value, number.the_value, map.max,
                       float(master_deviation)};
    };
    const outputs before = current();
    EXPECT_FLOAT_EQ(before.final_number, before.function);
    EXPECT_FLOAT_EQ(before.map_maximum, before.function);

    fit_parameter& thickness = *window->fit_parameters->items.at(0);
    thickness.best_value = 60.0f;
    // Setting best_value changes only the fit parameter; this call passes it on to the model. The
    // outputs follow with update_data(), so the three steps have to come in this order.
    thickness.send_best_value();
    window->update_data();
    const outputs after = current();
    // A change in the function shows that the thickness arrived in the spectrum. The equalities
    // after it show that the final number and the map were computed from the new function value,
    // not from the previous one.
    EXPECT_NE(after.function, before.function);
    EXPECT_FLOAT_EQ(after.final_number, after.function);
    EXPECT_FLOAT_EQ(after.map_maximum, after.function);
    EXPECT_NE(after.deviation, before.deviation);
    EXPECT_FLOAT_EQ(after.deviation, window->fit_deviation());
}

TEST_F(engine_window_test, a_changed_spectrum_evaluates_its_functions_again_and_nothing_else)
{
    build_demo_configuration(*window);
    window->update_data();
    TSpectrum_simulation& spectrum = *window->the_spectra->spectrum(0);
    // Two functions are added in a known order: the first reads the spectrum, the second reads a
    // global quantity that does not name it. They are found below as the last but one and the
    // last.
    window->the_functions->new_function(spectrum.name() + QStringLiteral("(1000)"));
    window->the_functions->new_function(QStringLiteral("global(fit deviation)"));
    auto& functions = window->the_functions->items;
    ASSERT_GE(functions.size(), 2u);
    // An impossible result is written into every function, so one that still holds 12345 was not
    // evaluated again.
    for (const auto& function : functions)
        function->the_value = 12345.0f;
    // The altered spectrum must stay at -7: the call evaluates the functions on the data as they
    // are and does not compute the spectrum.
    spectrum.y_data.assign(spectrum.y_data.size(), -7.0f);
    window->update_objects_depending_on_spectrum(&spectrum, nullptr);
    EXPECT_NE(functions[functions.size() - 2]->the_value, 12345.0f);
    EXPECT_EQ(functions.back()->the_value, 12345.0f);
    EXPECT_EQ(spectrum.y_data.front(), -7.0f) << "the model is not recomputed";
}

TEST_F(engine_window_test, the_fit_menu_flips_target_and_measured_spectra_then_recomputes)
{
    build_demo_configuration(*window);
    TSpectrum_simulation& spectrum = *window->the_spectra->spectrum(0);
    // 0.25 and 0.75 are exact in binary, so the swapped values can be compared without a
    // tolerance.
    spectrum.experiment->y_data.assign(spectrum.experiment->y_data.size(), 0.25f);
    spectrum.target_spectrum->y_data.assign(spectrum.target_spectrum->y_data.size(), 0.75f);
    spectrum.y_data.assign(spectrum.y_data.size(), -7.0f);
    QAction* flip = nullptr;
    // The menu entry is found by its visible text among all actions below the window. A changed
    // caption leaves the pointer null and ends the test at the ASSERT.
    for (QAction* action : window->findChildren<QAction*>())
        if (action->text() == QStringLiteral("Flip target and measured spectra"))
            flip = action;
    ASSERT_TRUE(flip);
    flip->trigger();
    EXPECT_EQ(spectrum.experiment->y_data.front(), 0.75f);
    EXPECT_EQ(spectrum.target_spectrum->y_data.front(), 0.25f);
    // The simulated spectrum no longer holds -7, so the menu entry also started a recomputation
    // after the exchange.
    EXPECT_NE(spectrum.y_data.front(), -7.0f);
}

TEST_F(engine_window_test, control_character_options_and_export_names)
{
    // The globals changed here are saved and put back by hand at the end. The test uses only
    // EXPECT, which carries on after a failure; an ASSERT would return early and skip the
    // restoring lines.
    const bool saved_ignore = ignore_control_char_file_setting;
    const bool saved_always = always_use_control_chars;
    const bool saved_use = use_subscript_superscript_control_chars;
    ignore_control_char_file_setting = false;
    use_subscript_superscript_control_chars = true;
    window->update_use_control_characters();
    EXPECT_TRUE(window->Doitinthisconfiguration->isChecked());
    // Choosing "never" makes the program ignore the configuration's own setting, and the check
    // marks in the menu follow.
    window->control_chars_choice(false);
    EXPECT_TRUE(ignore_control_char_file_setting);
    EXPECT_FALSE(always_use_control_chars);
    EXPECT_FALSE(window->Doitinthisconfiguration->isChecked());
    EXPECT_TRUE(window->Never1->isChecked());
    // Goes back to the configuration's own setting and at the same time switches it from on to
    // off. Hence both flags are false afterwards and the message speaks of "switched off".
    window->control_chars_configurationClick();
    EXPECT_FALSE(ignore_control_char_file_setting);
    EXPECT_FALSE(use_subscript_superscript_control_chars);
    EXPECT_FALSE(window->Never1->isChecked());
    EXPECT_EQ(scripted_dialogs().messages().last(),
              QStringLiteral("Control characters for superscripts and subscripts are switched off for this "
                             "configuration."));

    const QString saved_name = default_name_reflectance_normal_orientation;
    scripted_dialogs().queue_text(QStringLiteral("Rf"));
    window->reflectancespectranormalsampleorientation1Click();
    EXPECT_EQ(default_name_reflectance_normal_orientation, QStringLiteral("Rf"));
    // A cancelled prompt keeps the name that was entered before.
    scripted_dialogs().queue_cancel();
    window->reflectancespectranormalsampleorientation1Click();
    EXPECT_EQ(default_name_reflectance_normal_orientation, QStringLiteral("Rf"));
    EXPECT_EQ(scripted_dialogs().log.back().caption, QStringLiteral("Spectrum export"));
    default_name_reflectance_normal_orientation = saved_name;
    ignore_control_char_file_setting = saved_ignore;
    always_use_control_chars = saved_always;
    use_subscript_superscript_control_chars = saved_use;
}

// A folder counts as a database only if it has both subfolders. Without them the path is replaced
// by the user's database folder; once both exist, the same path is accepted.
TEST_F(engine_window_test, the_database_folder_needs_materials_and_coatings)
{
    database_path = folder.path();
    window->update_database_path();
    EXPECT_EQ(database_path, user_database_folder());
    QDir(folder.path()).mkpath(QStringLiteral("materials"));
    QDir(folder.path()).mkpath(QStringLiteral("coatings"));
    database_path = folder.path();
    window->update_database_path();
    EXPECT_EQ(database_path, folder.path());
    // The path is global and points into this test's folder, so it is cleared for later tests.
    database_path.clear();
}

// A stack window that is already open must show the coatings of a newly chosen database without
// being closed and opened again.
TEST_F(engine_window_test, an_open_stack_window_lists_the_coatings_of_a_new_database_folder)
{
    build_demo_configuration(*window);
    Tlayer_controller& open = *window->stacks->stack(0);
    open.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&open));
    // Collects the entries under the node "Coatings" alone. It reads the tree anew at each call,
    // so it can be used before and after the change.
    const auto coatings_listed = [&open] {
        QStringList names;
        for (int i = 0; i < open.stacks->topLevelItemCount(); ++i)
            if (open.stacks->topLevelItem(i)->text(0) == QStringLiteral("Coatings"))
                for (int k = 0; k < open.stacks->topLevelItem(i)->childCount(); ++k)
                    names << open.stacks->topLevelItem(i)->child(k)->text(0);
        return names;
    };
    ASSERT_FALSE(coatings_listed().contains(QStringLiteral("Low-E")));
    QDir(folder.path()).mkpath(QStringLiteral("materials"));
    QDir(folder.path()).mkpath(QStringLiteral("coatings"));
    // An empty file is enough, since only its name matters for the list: "Low-E.ls" appears as
    // "Low-E".
    write_file_bytes(path(QStringLiteral("coatings/Low-E.ls")), "");
    const QString kept = database_path;
    // Answers the folder prompt of select_database().
    scripted_dialogs().queue_file(folder.path());
    window->select_database();
    EXPECT_EQ(database_path, folder.path());
    // The whole list is compared, so entries from the previous database folder must be gone as
    // well.
    EXPECT_EQ(coatings_listed(), QStringList{QStringLiteral("Low-E")});
    // The ASSERTs stand before the path is changed, so this restoring line is reached even if one
    // of the checks just above fails.
    database_path = kept;
}

}  // namespace
