// The database folder, the configuration commands of the File menu, closing the window and the
// client panel's events, on real folders and files.

#include "engine/tests/engine_window_fixture.h"

#include "engine/config_db_window.h"
#include "engine/password_files.h"
#include "fitting/master_parameters.h"
#include "foundation/default_values.h"
#include "layers/layer_stack_list.h"
#include "materials/df_list.h"
#include "materials/material_database.h"
#include "materials/material_folder_database.h"
#include "spectra/spectra_list.h"
#include "spectra/spectrum_simulation.h"

#include <QAction>
#include <QCoreApplication>
#include <QMenu>
#include <QMouseEvent>
#include <QResizeEvent>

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
        EXPECT_EQ(scripted_dialogs().messages(),
                  QStringList{QStringLiteral("Incorrect database structure\n\rSubfolder ") + folder + u'/' +
                              QString::fromLatin1(c.missing) + QStringLiteral(" not found.")});
        EXPECT_TRUE(database_path.isEmpty());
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

    // Cancelled: still no database configuration, and a folder that is no database goes.
    window->database_configuration_idx = 12;
    database_path = folder_with(QStringLiteral("plain"), {});
    window->Open1->trigger();
    EXPECT_EQ(window->database_configuration_idx, -1);
    EXPECT_TRUE(database_path.isEmpty());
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

}  // namespace
