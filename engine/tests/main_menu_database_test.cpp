// The database folder, the configuration commands of the File menu, closing the window and the
// client panel's events, on real folders and files. The material database as a user meets it: made
// in the user's data folder on first use and shown, the materials list's Export writing into it and
// saying where, a chosen folder kept over a restart whatever the start configuration names.

#include "engine/tests/engine_window_fixture.h"

#include "engine/config_db_window.h"
#include "engine/password_files.h"
#include "fitting/master_parameters.h"
#include "foundation/database_folder.h"
#include "foundation/default_values.h"
#include "foundation/message_board.h"
#include "foundation/modal_dialog.h"
#include "layers/layer_stack_list.h"
#include "materials/df_list.h"
#include "materials/material_database.h"
#include "materials/material_database_browser.h"
#include "materials/material_folder_database.h"
#include "spectra/spectra_list.h"
#include "spectra/spectrum_simulation.h"
#include "test_support/layout_check.h"
#include "views/jump_to_configuration_dialog.h"
#include "views/jump_views.h"
#include "views/view_list.h"
#include "views/views_list.h"

#include <QAction>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QResizeEvent>
#include <QTest>
#include <QTableWidget>

namespace {

class main_menu_database_test : public engine_window_test {
protected:
    void SetUp() override
    {
        // The materials browse the database folder as in the program.
        register_material_database();
        engine_window_test::SetUp();
        kept_database = database_path;
        kept_maximized = show_program_maximized;
        kept_store = store_default_values;
        kept_ask = do_not_ask_if_exit;
    }
    void TearDown() override
    {
        database_path = kept_database;
        show_program_maximized = kept_maximized;
        store_default_values = kept_store;
        do_not_ask_if_exit = kept_ask;
        engine_window_test::TearDown();
        make_material_database = nullptr;
    }
    // The item of that caption of the menu bar's File menu or its "&New" submenu, chosen.
    static void choose(TKELDO_98_main& shown, const QString& caption)
    {
        const QString file = QStringLiteral("&File");
        for (const QStringList& path : {QStringList{file, caption}, QStringList{file, QStringLiteral("&New"), caption}})
            if (QAction* item = menu_bar_item(shown, path)) {
                item->trigger();
                return;
            }
        ADD_FAILURE() << "No item " << caption.toStdString();
    }
    // A folder of the test's with the subfolders given.
    QString folder_with(const QString& name, const QStringList& subfolders) const
    {
        const QString made = path(name);
        QDir().mkpath(made);
        for (const QString& subfolder : subfolders)
            QDir(made).mkpath(subfolder);
        return made;
    }
    // The window in an empty program folder of its own.
    std::unique_ptr<program_folder_window> window_in_program_folder()
    {
        const QString program = path(QStringLiteral("program")) + u'/';
        QDir().mkpath(program);
        auto made = std::make_unique<program_folder_window>(program);
        made->FormCreate();
        scripted_dialogs().clear();
        return made;
    }
    void close_asking_nothing(TKELDO_98_main& shown)
    {
        do_not_ask_if_exit = true;
        shown.close();
    }
    static QStringList connection_files()
    {
        QStringList files;
        for (const char* name : {"mysql_1.bin", "mysql_2.bin", "mysql_3.bin", "mysql_4.bin", "mysql2_1.bin",
                                 "mysql2_2.bin", "mysql2_3.bin", "mysql2_4.bin", "ado1.bin", "ado2.bin", "ado3.bin"})
            files << local_path(file_in_application_directory(QString::fromLatin1(name)));
        return files;
    }
    static void remove_connection_files()
    {
        for (const QString& file : connection_files()) {
            QFile::remove(file);
            QDir(file).removeRecursively();
        }
    }

    QString kept_database;
    int32_t kept_maximized = 0;
    bool kept_store = false;
    bool kept_ask = false;
};

TEST_F(main_menu_database_test, a_chosen_folder_becomes_the_database_only_with_materials_and_coatings)
{
    struct folder_case {
        const char* name;
        QStringList subfolders;
        const char* missing;  // the subfolder reported; null for a database
    };
    const folder_case cases[] = {
        {"complete", {QStringLiteral("materials"), QStringLiteral("coatings")}, nullptr},
        {"no_coatings", {QStringLiteral("materials")}, "coatings"},
        {"no_materials", {QStringLiteral("coatings")}, "materials"},
        {"empty", {}, "materials"},
    };
    for (const folder_case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString folder = folder_with(QString::fromLatin1(c.name), c.subfolders);
        database_path = QStringLiteral("/former/database");
        scripted_dialogs().clear();
        scripted_dialogs().queue_file(folder);
        choose(*window, QStringLiteral("Select database"));
        ASSERT_EQ(scripted_dialogs().log.size(), c.missing ? 2u : 1u);
        EXPECT_EQ(scripted_dialogs().log[0].kind, QStringLiteral("folder"));
        EXPECT_EQ(scripted_dialogs().log[0].caption, QStringLiteral("Select database"));
        EXPECT_EQ(scripted_dialogs().log[0].text, QStringLiteral("/former/database"));
        if (!c.missing) {
            EXPECT_EQ(database_path, folder);
            EXPECT_EQ(window->the_df_list->my_DF_Database->path_to_database().toStdString(), (folder + QStringLiteral("/materials/")).toStdString());
            continue;
        }
        // Asked whether to make the subfolders; not made, the database stays as it was.
        EXPECT_EQ(scripted_dialogs().messages(),
                  QStringList{QStringLiteral("Incorrect database structure\n\rSubfolder ") + folder + u'/' +
                              QString::fromLatin1(c.missing) +
                              QStringLiteral(" not found.\n\rCreate the subfolders materials and coatings in ") +
                              folder + u'?'});
        EXPECT_EQ(database_path, QStringLiteral("/former/database"));
        EXPECT_FALSE(is_database_folder(folder));
        // The materials keep the folder they had.
        EXPECT_EQ(window->the_df_list->my_DF_Database->path_to_database().toStdString(),
                  path(QStringLiteral("complete/materials/")).toStdString());
    }

    // A cancelled browser changes nothing and says nothing.
    database_path = path(QStringLiteral("complete"));
    scripted_dialogs().clear();
    choose(*window, QStringLiteral("Select database"));
    EXPECT_EQ(database_path, path(QStringLiteral("complete")));
    EXPECT_TRUE(scripted_dialogs().messages().isEmpty());
}

TEST_F(main_menu_database_test, open_takes_the_configuration_out_of_the_sql_database_and_checks_the_folder)
{
    const QString file = path(QStringLiteral("opened.kq2"));
    write_file_bytes(file, file_bytes(shipped_demo_path()));
    database_path = folder_with(QStringLiteral("database"), {QStringLiteral("materials"), QStringLiteral("coatings")});
    do_not_change_database_when_loading_configuration = true;
    window->database_configuration_idx = 12;
    const qsizetype history = window->configuration_history_list.size();
    scripted_dialogs().queue_file(file);
    window->Open1->trigger();
    do_not_change_database_when_loading_configuration = false;
    EXPECT_EQ(window->database_configuration_idx, -1);
    EXPECT_EQ(window->OpenDialog1.file_name, file);
    EXPECT_GT(window->the_spectra->count(), 0);
    EXPECT_EQ(window->configuration_history_list.size(), history + 1);
    EXPECT_EQ(database_path, path(QStringLiteral("database")));

    // Cancelled: still no database configuration, and a folder that is no database gives way to the
    // user's own.
    window->database_configuration_idx = 12;
    database_path = folder_with(QStringLiteral("plain"), {});
    window->Open1->trigger();
    EXPECT_EQ(window->database_configuration_idx, -1);
    EXPECT_EQ(database_path, user_database_folder());
    EXPECT_EQ(window->configuration_history_list.size(), history + 1);
}

TEST_F(main_menu_database_test, the_empty_configuration_is_loaded_after_the_question_and_only_when_it_exists)
{
    window.reset();
    std::unique_ptr<program_folder_window> shown = window_in_program_folder();
    const QString empty_file = path(QStringLiteral("program/new.kq2"));
    const qsizetype history = shown->configuration_history_list.size();
    choose(*shown, QStringLiteral("Empty configuration"));
    EXPECT_TRUE(scripted_dialogs().log.empty());
    EXPECT_NE(shown->OpenDialog1.file_name, empty_file);

    write_file_bytes(empty_file, file_bytes(shipped_demo_path()));
    scripted_dialogs().queue_button(dialog_answer::no);
    choose(*shown, QStringLiteral("Empty configuration"));
    EXPECT_EQ(scripted_dialogs().messages(), QStringList{new_configuration_question});
    EXPECT_NE(shown->OpenDialog1.file_name, empty_file);
    EXPECT_EQ(shown->configuration_history_list.size(), history);

    scripted_dialogs().queue_button(dialog_answer::yes);
    choose(*shown, QStringLiteral("Empty configuration"));
    EXPECT_EQ(shown->OpenDialog1.file_name, empty_file);
    EXPECT_TRUE(shown->windowTitle().endsWith(empty_file));
    EXPECT_EQ(shown->configuration_history_list.size(), history + 1);
}

TEST_F(main_menu_database_test, reload_reads_the_current_file_again_and_keeps_the_model_when_it_is_gone)
{
    const QString file = path(QStringLiteral("current.kq2"));
    write_file_bytes(file, file_bytes(shipped_demo_path()));
    ASSERT_TRUE(window->load_old_configuration(file));
    const int32_t spectra = window->the_spectra->count();
    const int32_t masters = window->masters->no_items();
    window->create_master_parameter_by_name(QStringLiteral("added"), 1.0f, 2);
    const qsizetype history = window->configuration_history_list.size();
    choose(*window, QStringLiteral("Reload configuration"));
    EXPECT_EQ(window->masters->no_items(), masters);
    EXPECT_EQ(window->the_spectra->count(), spectra);
    EXPECT_EQ(window->configuration_history_list.size(), history + 1);

    // A file removed since: said, and the model stays as it is.
    window->create_master_parameter_by_name(QStringLiteral("added"), 1.0f, 2);
    QFile::remove(file);
    scripted_dialogs().clear();
    choose(*window, QStringLiteral("Reload configuration"));
    ASSERT_EQ(scripted_dialogs().messages().size(), 1);
    EXPECT_TRUE(scripted_dialogs().messages().front().contains(QStringLiteral("File ") + file +
                                                                QStringLiteral(" could not be found!")));
    EXPECT_EQ(window->masters->no_items(), masters + 1);
    EXPECT_EQ(window->the_spectra->count(), spectra);
}

TEST_F(main_menu_database_test, every_spectrum_drops_its_measured_data)
{
    build_demo_configuration(*window);
    ASSERT_GT(window->the_spectra->count(), 1);
    for (int32_t i = 0; i < window->the_spectra->count(); ++i) {
        Tgeneric_y_field& measured = *window->the_spectra->spectrum(i)->experiment;
        measured.set_range(400.0f, 800.0f, 5, spec_unit_type::nanometer);
        measured.y_data = {0.1f, 0.2f, 0.3f, 0.4f, 0.5f};
    }
    choose(*window, QStringLiteral("Delete all measurements"));
    for (int32_t i = 0; i < window->the_spectra->count(); ++i) {
        const TSpectrum_simulation& spectrum = *window->the_spectra->spectrum(i);
        EXPECT_EQ(spectrum.experiment->no_points, 1) << i;
        EXPECT_EQ(spectrum.experiment->y_data, std::vector<float>{0.0f}) << i;
        EXPECT_EQ(spectrum.experiment->min, spectrum.min) << i;
        EXPECT_EQ(spectrum.experiment->max, spectrum.max) << i;
    }
}

TEST_F(main_menu_database_test, the_translation_table_of_spectrum_names_goes_with_its_file)
{
    const QString file = local_path(TKELDO_98_main::devuriraded_translation_file());
    window->set_thin_process_spectrum_nickname(QStringLiteral("R2"), QStringLiteral("Reflection"));
    ASSERT_TRUE(QFileInfo::exists(file));
    ASSERT_NE(window->devuriraded_spectrum_nicknames(), nullptr);
    choose(*window, QStringLiteral("Delete translation table for spectrum names"));
    EXPECT_FALSE(QFileInfo::exists(file));
    EXPECT_EQ(window->devuriraded_spectrum_nicknames(), nullptr);
    // Without a file there is nothing to say; a new name starts a new table.
    choose(*window, QStringLiteral("Delete translation table for spectrum names"));
    EXPECT_TRUE(scripted_dialogs().messages().isEmpty());
    window->set_thin_process_spectrum_nickname(QStringLiteral("T"), QStringLiteral("Trans"));
    EXPECT_EQ(window->devuriraded_spectrum_nicknames()->nickname(QStringLiteral("Reflection"), 1), QString());
    EXPECT_EQ(window->devuriraded_spectrum_nicknames()->nickname(QStringLiteral("Trans"), 1), QStringLiteral("T"));
    QFile::remove(file);
}

TEST_F(main_menu_database_test, closing_empties_the_window_and_keeps_its_state_in_the_default_values)
{
    const QString defaults = local_path(file_in_application_directory(QStringLiteral("default_values.ini")));
    QFile::remove(defaults);
    remove_connection_files();
    build_demo_configuration(*window);
    window->automation_timer.start(1000);
    show_program_maximized = 1;
    store_default_values = true;
    close_asking_nothing(*window);
    EXPECT_FALSE(window->automation_timer.isActive());
    EXPECT_TRUE(display_blocked);
    EXPECT_EQ(window->last_object, nullptr);
    EXPECT_EQ(window->the_spectra->count(), 0);
    EXPECT_EQ(window->stacks->count(), 0);
    EXPECT_EQ(show_program_maximized, 0);
    // The SQL window made at start-up hands its fields to the connection files.
    for (const QString& file : connection_files())
        EXPECT_TRUE(QFileInfo::exists(file)) << file.toStdString();
    show_program_maximized = 7;
    load_default_values();
    EXPECT_EQ(show_program_maximized, 0);

    // A maximized window is kept so; without store_default_values no file is written.
    std::unique_ptr<TKELDO_98_main> maximized = make_window();
    maximized->showMaximized();
    QFile::remove(defaults);
    store_default_values = false;
    close_asking_nothing(*maximized);
    EXPECT_EQ(show_program_maximized, 1);
    EXPECT_FALSE(QFileInfo::exists(defaults));
    EXPECT_TRUE(scripted_dialogs().messages().isEmpty());
}

TEST_F(main_menu_database_test, connection_files_that_cannot_be_replaced_are_said_once_and_the_others_written)
{
    remove_connection_files();
    const QStringList files = connection_files();
    // A folder in the place of a file cannot be replaced by one.
    QDir().mkpath(files[1]);
    QDir().mkpath(files[9]);
    Tconfig_db_window& database = window->generate_sql_database_window();
    database.server_editor->setText(QStringLiteral("db.example"));
    database.ado_default_database_editor->setText(QStringLiteral("results"));
    close_asking_nothing(*window);
    const QStringList said = scripted_dialogs().messages();
    ASSERT_EQ(said.size(), 1);
    EXPECT_TRUE(said.front().contains(file_in_application_directory(QStringLiteral("mysql_2.bin"))));
    EXPECT_TRUE(said.front().contains(file_in_application_directory(QStringLiteral("ado2.bin"))));
    EXPECT_FALSE(said.front().contains(QStringLiteral("mysql_1.bin")));
    EXPECT_TRUE(QFileInfo(files[1]).isDir());
    EXPECT_TRUE(QFileInfo(files[9]).isDir());
    QString text;
    ASSERT_TRUE(read_password_from_file(text, files[0]));
    EXPECT_EQ(text, QStringLiteral("db.example"));
    for (qsizetype k = 0; k < files.size(); ++k) {
        if (k == 1 || k == 9)
            continue;
        EXPECT_TRUE(QFileInfo(files[k]).isFile()) << files[k].toStdString();
    }
    // No temporary file is left behind.
    EXPECT_TRUE(QDir(application_directory()).entryList({QStringLiteral("*.tmp")}, QDir::Files).isEmpty());
    remove_connection_files();
}

TEST_F(main_menu_database_test, the_client_panel_shows_the_last_object_window_again)
{
    window->show();
    window->show_object_tree();
    window->process_treeview_click(window->the_df_list.get());
    ASSERT_EQ(window->last_object, window->the_df_list.get());
    ASSERT_FALSE(window->the_df_list->isHidden());

    window->hide_last_object();
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(5, 5), QPointF(5, 5), Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    QCoreApplication::sendEvent(window->Panel3, &release);
    EXPECT_FALSE(window->the_df_list->isHidden());

    window->hide_last_object();
    QResizeEvent resized(QSize(400, 300), window->Panel3->size());
    QCoreApplication::sendEvent(window->Panel3, &resized);
    EXPECT_FALSE(window->the_df_list->isHidden());
}

// As on a fresh account: no database set, none remembered, none in the user's data folder, and
// nothing on the message board.
class material_database_folder_test : public main_menu_database_test {
protected:
    void SetUp() override
    {
        forget_every_database();
        main_menu_database_test::SetUp();
    }
    void TearDown() override
    {
        main_menu_database_test::TearDown();
        forget_every_database();
    }
    static void forget_every_database()
    {
        database_path.clear();
        QFile::remove(local_path(remembered_database_file()));
        QDir(local_path(user_database_folder())).removeRecursively();
        QFile::remove(local_path(user_database_folder()));
        if (message_board)
            message_board->clear();
    }
    // The program started again: a new window, made as the program makes it, loading the
    // demonstration (which names no database folder) as its start configuration.
    void restart()
    {
        window.reset();
        database_path.clear();
        window = make_window();
        window->OpenDialog1.file_name = shipped_demo_path();
        EXPECT_TRUE(window->load_configuration());
        scripted_dialogs().clear();
    }
    // File > Select database with the folder chosen and the question, when one comes, answered.
    void choose_database(const QString& folder, dialog_answer answer)
    {
        scripted_dialogs().clear();
        scripted_dialogs().queue_file(folder);
        scripted_dialogs().queue_button(answer);
        choose(*window, QStringLiteral("Select database"));
    }
    // Materials list > Database: the browser as the user opens it.
    TDF_Database& open_browser()
    {
        window->the_df_list->Database1->trigger();
        return dynamic_cast<material_folder_database&>(*window->the_df_list->my_DF_Database).browser();
    }
    // The material's row clicked in the shown materials list, then its menu item "Export", every
    // question answered as offered.
    void export_by_hand(const QString& material)
    {
        Tdf_list& list = *window->the_df_list;
        list.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&list));
        int32_t position = -1;
        for (int32_t i = 0; i < list.count(); ++i)
            if (list.item(i)->name() == material)
                position = i;
        ASSERT_GE(position, 0) << material.toStdString();
        // A row other than the first, so that the click is what selects it.
        ASSERT_GT(position, 0);
        const QRect cell = list.grid->visualRect(list.grid->model()->index(position, 1));
        QTest::mouseClick(list.grid->viewport(), Qt::LeftButton, {}, cell.center());
        ASSERT_EQ(list.grid_row, position + 1);
        scripted_dialogs().inputs_keep_their_values = true;
        list.Export1->trigger();
    }
    static QStringList board_lines_with(const QString& text)
    {
        return message_board ? message_board->lines().filter(text) : QStringList();
    }
};

TEST_F(material_database_folder_test, first_use_makes_the_database_in_the_users_data_folder_and_shows_it)
{
    const QString folder = user_database_folder();
    EXPECT_EQ(database_path, folder);
    EXPECT_TRUE(folder.startsWith(GetRoamingUserAppDataPath() + u'/'));
    EXPECT_TRUE(is_database_folder(folder));
    const QString said = QStringLiteral("Material database created in ") + folder;
    EXPECT_EQ(board_lines_with(said).size(), 1);

    TDF_Database& browser = open_browser();
    EXPECT_TRUE(browser.isVisible());
    EXPECT_EQ(browser.folder_label->text(), folder);
    EXPECT_EQ(window->the_df_list->filepath_database(), folder + QStringLiteral("/materials/"));

    // The next start, whose configuration names no folder, finds it and says nothing more; so does
    // a folder that is no database.
    restart();
    EXPECT_EQ(database_path, folder);
    database_path = path(QStringLiteral("gone"));
    window->update_database_path();
    EXPECT_EQ(database_path, folder);
    EXPECT_EQ(board_lines_with(said).size(), 1);
}

TEST_F(material_database_folder_test, export_on_the_demonstration_writes_into_the_database_says_where_and_is_shown)
{
    restart();
    TDF_Database& browser = open_browser();
    ASSERT_EQ(browser.count(), 0);
    const QString materials = user_database_folder() + QStringLiteral("/materials/");

    export_by_hand(demo_ito_name);
    ASSERT_FALSE(scripted_dialogs().messages().isEmpty());
    EXPECT_EQ(scripted_dialogs().messages().last(), QStringLiteral("ITO exported into the material database ") + materials);
    for (const char* extension : {".b", ".oc"}) {
        SCOPED_TRACE(extension);
        EXPECT_TRUE(QFileInfo::exists(materials + QStringLiteral("ITO") + QLatin1String(extension)));
        // Never beside the program or in the working folder.
        EXPECT_FALSE(QFileInfo::exists(QStringLiteral("ITO") + QLatin1String(extension)));
        EXPECT_FALSE(QFileInfo::exists(executable_directory() + QStringLiteral("ITO") + QLatin1String(extension)));
    }
    // The open browser lists it at once.
    ASSERT_EQ(browser.count(), 1);
    EXPECT_EQ(browser.grid->item(0, 0)->text(), demo_ito_name);

    // Exported again and the overwrite refused: the files stay, and no export is claimed.
    const QByteArray header = file_bytes(materials + QStringLiteral("ITO.oc"));
    scripted_dialogs().clear();
    scripted_dialogs().queue_text(QString::number(program_object_version));
    scripted_dialogs().queue_button(dialog_answer::no);
    export_by_hand(demo_ito_name);
    EXPECT_EQ(scripted_dialogs().messages(), QStringList{QStringLiteral("Overwrite existing database item?")});
    EXPECT_EQ(file_bytes(materials + QStringLiteral("ITO.oc")), header);
}

TEST_F(material_database_folder_test, without_a_database_folder_export_is_refused_with_the_reason)
{
    // The user's data folder holds a file where the database would go.
    window.reset();
    forget_every_database();
    write_file_bytes(local_path(user_database_folder()), "not a folder");
    restart();
    EXPECT_TRUE(database_path.isEmpty());
    EXPECT_FALSE(board_lines_with(QStringLiteral("The material database could not be created in ")
                                  + user_database_folder())
                     .isEmpty());

    export_by_hand(demo_ito_name);
    EXPECT_EQ(scripted_dialogs().messages(),
              QStringList{QStringLiteral(
                  "There is no material database folder to export into: choose one with File > Select database.")});
    for (const QString& file : {QStringLiteral("ITO.b"), QStringLiteral("ITO.oc"), executable_directory() + QStringLiteral("ITO.b")})
        EXPECT_FALSE(QFileInfo::exists(file)) << file.toStdString();
}

TEST_F(material_database_folder_test, a_chosen_folder_outlives_a_restart_and_one_without_subfolders_asks_first)
{
    const QString chosen = folder_with(QStringLiteral("coating line data"), {});
    const QString question = QStringLiteral("Incorrect database structure\n\rSubfolder ") + chosen
                             + QStringLiteral("/materials not found.\n\rCreate the subfolders materials and coatings in ")
                             + chosen + u'?';

    // No: nothing is made and the database stays.
    choose_database(chosen, dialog_answer::no);
    EXPECT_EQ(scripted_dialogs().messages(), QStringList{question});
    EXPECT_EQ(database_path, user_database_folder());
    EXPECT_FALSE(QFileInfo::exists(chosen + QStringLiteral("/materials")));

    // A folder that cannot hold the subfolders (a file lies in its way): said, and the database stays.
    write_file_bytes(path(QStringLiteral("a file")), "x");
    const QString blocked = path(QStringLiteral("a file/database"));
    scripted_dialogs().clear();
    scripted_dialogs().queue_file(blocked);
    scripted_dialogs().queue_button(dialog_answer::yes);
    EXPECT_FALSE(window->select_database());
    ASSERT_EQ(scripted_dialogs().messages().size(), 2);
    EXPECT_EQ(scripted_dialogs().messages().last(),
              QStringLiteral("The subfolders materials and coatings could not be created in ") + blocked + u'.');
    EXPECT_EQ(database_path, user_database_folder());

    // Yes: the folder becomes the database with both subfolders, the materials and the browser on it.
    choose_database(chosen, dialog_answer::yes);
    EXPECT_EQ(scripted_dialogs().messages(), QStringList{question});
    EXPECT_EQ(database_path, chosen);
    EXPECT_TRUE(is_database_folder(chosen));
    EXPECT_EQ(window->the_df_list->filepath_database(), chosen + QStringLiteral("/materials/"));

    // The next start loads a configuration naming no folder and keeps the chosen one, though the
    // configuration was never saved.
    restart();
    EXPECT_EQ(database_path, chosen);
    EXPECT_EQ(open_browser().folder_label->text(), chosen);

    // A configuration saved on the user's own database names none, so that its reader keeps its own.
    database_path = user_database_folder();
    auto read = round_trip(program_object_version);
    EXPECT_TRUE(database_path.isEmpty());
    read->update_database_path();
    EXPECT_EQ(database_path, chosen);
}

TEST_F(material_database_folder_test, the_jump_elements_dialog_names_the_whole_database_folder)
{
    restart();
    auto* page = dynamic_cast<TView_list*>(window->views->the_list.front().get());
    ASSERT_NE(page, nullptr);
    auto* jump = dynamic_cast<jump_to_configuration*>(page->create_element(QStringLiteral("Jump to configuration")));
    ASSERT_NE(jump, nullptr);
    const QString deep = folder_with(QStringLiteral("coating line data of hall 2/configurations and templates"),
                                     {QStringLiteral("materials"), QStringLiteral("coatings")});
    for (const QString& database : {user_database_folder(), deep}) {
        SCOPED_TRACE(database.toStdString());
        database_path = database;
        QString shown_text;
        QStringList faults;
        const modal_runner before = install_modal_runner([&](QDialog& shown) {
            // The element's text editor first, then its jump dialog, looked at as it stands on the screen.
            if (auto* dialog = dynamic_cast<Tjump_to_configuration_dialog*>(&shown)) {
                dialog->show();
                EXPECT_TRUE(QTest::qWaitForWindowExposed(dialog));
                shown_text = dialog->database_label->text();
                faults = layout_faults(*dialog);
                dialog->done(QDialog::Rejected);
                return int(QDialog::Rejected);
            }
            shown.done(QDialog::Accepted);
            return int(QDialog::Accepted);
        });
        jump->edit();
        install_modal_runner(before);
        EXPECT_EQ(shown_text, QStringLiteral("Folder: ") + database + QStringLiteral("/config_templates/"));
        EXPECT_EQ(faults, QStringList());
    }
}

}  // namespace
