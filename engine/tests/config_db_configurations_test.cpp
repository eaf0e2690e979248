/*
 * Tests the SQL database window against a real MariaDB server and the engine's own connection
 * files. The first fixture loads the demonstration configuration, connects to a fresh database and
 * lets the tests save, load, search and drop records, checking both the stored rows and the state
 * left in the engine. Prompts are answered from a queue of scripted dialogs, which must be filled
 * before the call that asks; the dialog log then shows what was asked. The second fixture makes
 * and closes main windows to follow connection texts, file modes and the window's registration.
 * Global flags changed by a test are put back, since later tests share them.
 */
#include "engine/tests/engine_window_fixture.h"
#include "engine/config_db_window.h"
#include "engine/password_files.h"
#include "foundation/default_values.h"
#include "foundation/foundation_startup.h"
#include "foundation/message_board.h"
#include "foundation/sql_connection_string.h"
#include "foundation/tree_node_window.h"
#include "layers/layer_controller.h"
#include "layers/layer_stack_list.h"
#include "layers/stack_binary_file.h"
#include "layers/stack_text_file.h"
#include "materials/df_list.h"
#include "materials/material_sql_tables.h"
#include "spectra/spectra_list.h"
#include "test_support/mariadb_server.h"

#include <QComboBox>
#include <QDir>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTreeWidget>

#include <cstring>

#include <sys/stat.h>

namespace {

// The Configuration, Material and Layer stack pages on the engine with the demonstration
// configuration loaded: over QMYSQL with the MySQL statements, and over ODBC (the MariaDB server
// in ANSI_QUOTES mode, on tables laid out as SQL Server has them) with the SQL Server statements.
class config_db_configurations_test : public engine_window_test {
protected:
    void SetUp() override
    {
        engine_window_test::SetUp();
        ASSERT_TRUE(window->load_old_configuration(shipped_demo_path()));
        mariadb_server& server = mariadb_server::shared();
        ASSERT_TRUE(server.running()) << server.failure().toStdString();
        profile = server.fresh_database(QStringLiteral("configurations_page"));
        database = std::make_unique<Tconfig_db_window>(window.get());
        ASSERT_TRUE(database->mysql_connect(profile)) << database->last_error().toStdString();
        // Loading and connecting come first, so the log that a test inspects starts empty and
        // holds only its own dialogs.
        scripted_dialogs().clear();
    }
    void TearDown() override
    {
        // The database window was built on the engine window, so it goes first, while that one
        // still exists.
        database.reset();
        engine_window_test::TearDown();
    }
    // The MySQL connection closed and the SQL Server one opened on SQL Server's layout of the tables.
    void use_sql_server_side()
    {
        // The same three table names are created again below with other columns, so the MySQL
        // versions must go first. The material tables stay as they are.
        ASSERT_TRUE(database->MySQL_Connection.exec(QStringLiteral("drop table zuna, zuna_blob, layer_stack")));
        database->MySQL_Connection.close();
        QString error;
        const auto odbc = settings_from_connection_string(
            QStringLiteral("Provider=MSDASQL;DRIVER={MariaDB Unicode};SOCKET=%1;UID=root").arg(profile.socket),
            profile.database, error);
        ASSERT_TRUE(odbc) << error.toStdString();
        sql_connection& ado = database->Ado_Connection;
        ASSERT_TRUE(ado.open(*odbc)) << ado.last_error().toStdString();
        // The SQL mode comes first, so that the statements after it on this connection read double
        // quotes as identifiers. The counter of zuna starts at 59, so the first record gets idx 59
        // and the next 60, the numbers the tests rely on.
        for (const char* statement :
             {"SET SESSION sql_mode = 'ANSI_QUOTES'",
              "create table zuna (idx int not null auto_increment primary key, filename varchar(100), description "
              "varchar(255), tag varchar(255), date datetime, material varchar(255), generation float not null, size "
              "int, sample_index int) auto_increment=59",
              "create table zuna_blob (idx int not null auto_increment primary key, configuration_idx int not null, "
              "data longblob)",
              "create table layer_stack (idx int not null auto_increment primary key, description varchar(255), tag "
              "varchar(255), data longblob)"})
            ASSERT_TRUE(ado.exec(QString::fromLatin1(statement))) << ado.last_error().toStdString();
        // The queries select from the tables just created, so they can be opened only now, and
        // they are open before the data sources are set.
        for (sql_dataset* query : {&database->ADO_zuna_query, &database->ADO_layer_stack_query, &database->ado_material_query})
            ASSERT_TRUE(query->open()) << query->last_error().toStdString();
        database->set_ado_datasources();
    }
    // A missing value comes back as an invalid QVariant, which toInt() reads as 0 and
    // toByteArray() as an empty array. An expected 0 therefore does not tell an empty result from
    // a failed statement.
    QVariant value(const QString& statement, const QVariantList& values = {})
    {
        return database->active_connection()->select_value(statement, values).value_or(QVariant());
    }
    // Gives the first row only. Without one the record is empty, and each field asked of it reads
    // as an invalid value.
    QSqlRecord row(const QString& statement)
    {
        auto rows = database->active_connection()->select(statement);
        return rows && rows->next() ? rows->record() : QSqlRecord();
    }
    // Each entry of the stack as its text file line.
    static QStringList entry_lines(const Tlayer_controller& stack)
    {
        QStringList lines;
        for (int32_t i = 0; i < stack.count(); ++i)
            lines << write_infoline(stack.entry(i));
        return lines;
    }
    // Saves into the current record answering the generation prompt.
    bool save(bool overwrite_tags, const QString& generation)
    {
        // The text must be queued before the call, because the prompt takes its answer while the
        // save is running. With false as first argument the save asks no yes/no question, so no
        // button is queued.
        scripted_dialogs().queue_text(generation);
        return database->save_configuration_to_current_record(false, overwrite_tags);
    }
    QStringList temporary_files() const
    {
        // Files are listed by name, so comparing two lists finds files left behind or removed, but
        // not changed contents.
        return QDir(GetRoamingUserAppDataPath()).entryList({QStringLiteral("*.tmp")}, QDir::Files);
    }
    int shown(const char* kind) const
    {
        // Each comparison adds 1 or 0, so the sum is the number of logged dialogs of that kind.
        int count = 0;
        for (const auto& entry : scripted_dialogs().log)
            count += entry.kind == QLatin1String(kind);
        return count;
    }
    // Kept beyond the first connect: the ODBC connection takes its socket and database from here,
    // and a second database window connects with it again.
    sql_connection_settings profile;
    std::unique_ptr<Tconfig_db_window> database;
};

// Follows one save from the question to the stored bytes, then saves the same record a second time
// in another generation.
TEST_F(config_db_configurations_test, a_record_saved_in_generation_2_holds_the_file_of_that_generation)
{
    ASSERT_TRUE(database->generate_new_record()) << database->last_error().toStdString();
    ASSERT_EQ(database->current_configuration().value(QStringLiteral("idx")).toInt(), 59);
    // Both kinds of quote are in the name, so it arrives unchanged only if the save does not let
    // them end a text in the statement.
    window->sql_database_name = QStringLiteral("Low-E \"A\" 'B'");
    window->sql_database_tags = QStringLiteral("silver");
    // A file name chosen by the user is put in place beforehand, so that the check below can tell
    // whether the save gave it back.
    window->ObjectSaveDialog.take(path(QStringLiteral("user.kq2")));
    const QString caption = window->windowTitle();
    const QStringList temporaries_before = temporary_files();

    // The button answers the question and the three texts answer the generation prompt: \"abc\" is
    // no number and \"0\" is refused as well, so the prompt returns until \"2.0\" is taken. That
    // makes the three inputs counted below.
    scripted_dialogs().queue_button(dialog_answer::yes);
    for (const char* answer : {"abc", "0", "2.0"})
        scripted_dialogs().queue_text(QString::fromLatin1(answer));
    ASSERT_TRUE(database->save_configuration_to_current_record(true, true)) << database->last_error().toStdString();
    ASSERT_FALSE(scripted_dialogs().log.empty());
    EXPECT_EQ(scripted_dialogs().log[0].caption, QStringLiteral("Save to database ..."));
    EXPECT_EQ(scripted_dialogs().log[0].text,
              QStringLiteral("Save configuration to database record, eventually overwriting an existing configuration?"));
    EXPECT_EQ(shown("input"), 3);

    // Everything the save changed for its duration is back.
    EXPECT_EQ(program_object_version, current_program_object_version);
    EXPECT_EQ(window->ObjectSaveDialog.file_name, path(QStringLiteral("user.kq2")));
    EXPECT_EQ(window->windowTitle(), caption);
    EXPECT_EQ(temporary_files(), temporaries_before);

    const QByteArray content = value(QStringLiteral("select data from zuna_blob where configuration_idx = 59")).toByteArray();
    // Four bytes are copied out next, so a shorter or missing content has to end the test here.
    ASSERT_GE(content.size(), 4);
    float generation = 0;
    // The content begins with its generation as a four-byte float; copying the bytes avoids any
    // demand on their alignment.
    std::memcpy(&generation, content.constData(), 4);
    EXPECT_EQ(generation, 2.0f);
    // The same window written in generation 2 by itself gives the same bytes.
    window->ObjectSaveDialog.take(path(QStringLiteral("reference.kq2")));
    window->ObjectSaveDialog.filter_index = 1;
    {
        // The scope lowers the generation only for this one save and ends with the block, before
        // anything else is written.
        const program_generation_scope older(2.0f);
        ASSERT_TRUE(window->save_configuration());
    }
    // Compared within EXPECT_TRUE, so a mismatch reports just false and does not print two whole
    // configurations.
    EXPECT_TRUE(content == file_bytes(path(QStringLiteral("reference.kq2"))));

    const QSqlRecord record = row(QStringLiteral("select * from zuna where idx = 59"));
    EXPECT_EQ(record.value(QStringLiteral("generation")).toDouble(), 2.0);
    // The size column counts the bytes of the content row, so the two must agree after each save.
    EXPECT_EQ(record.value(QStringLiteral("size")).toInt(), content.size());
    EXPECT_EQ(record.value(QStringLiteral("filename")).toString(), QStringLiteral("Low-E \"A\" 'B'"));
    EXPECT_EQ(record.value(QStringLiteral("tag")).toString(), QStringLiteral("silver"));
    EXPECT_FALSE(record.value(QStringLiteral("date")).isNull());

    // Saved again: the content row is replaced, not added.
    ASSERT_TRUE(save(true, QStringLiteral("5.24")));
    EXPECT_EQ(value(QStringLiteral("select count(*) from zuna_blob")).toInt(), 1);
    // Generation 5.24 gives other bytes than 2.0, so a difference shows that the one remaining row
    // really holds the second save.
    EXPECT_NE(value(QStringLiteral("select data from zuna_blob")).toByteArray(), content);
}

// Saves twice into one record, first without and then with overwriting, and looks at which of the
// four texts change.
TEST_F(config_db_configurations_test, tags_are_overwritten_only_when_asked_and_only_by_texts_the_engine_holds)
{
    // The values are chosen to be recognised later: size 0 and no date must change with the save,
    // while sample_idx 7 must survive it.
    ASSERT_TRUE(database->MySQL_Connection.exec(
        QStringLiteral("insert into zuna (filename, description, tag, material, generation, size, sample_idx) "
                       "values ('kept', 'd', 't', 'm', 1, 0, 7)")));
    // The row was inserted directly on the connection, so the window has to read the table again
    // before it can save into it.
    ASSERT_TRUE(database->show_all());
    window->sql_database_name = QStringLiteral("new name");
    // Description and materials are left empty on purpose, while name and tags hold new texts.
    window->sql_database_description.clear();
    window->sql_database_tags = QStringLiteral("new tags");
    window->sql_database_materials.clear();

    ASSERT_TRUE(save(false, QStringLiteral("3.5")));
    QSqlRecord record = row(QStringLiteral("select * from zuna"));
    // The lambda refers to the record variable and not to a copy, so after the second assignment
    // it reads the new row.
    const auto texts = [&] {
        return QStringList{record.value(QStringLiteral("filename")).toString(),
                           record.value(QStringLiteral("description")).toString(),
                           record.value(QStringLiteral("tag")).toString(),
                           record.value(QStringLiteral("material")).toString()};
    };
    // Without overwriting, all four texts stay, even those for which the engine holds something
    // new. Generation, size and date are written all the same.
    EXPECT_EQ(texts(), (QStringList{"kept", "d", "t", "m"}));
    EXPECT_EQ(record.value(QStringLiteral("sample_idx")).toInt(), 7);
    EXPECT_FLOAT_EQ(record.value(QStringLiteral("generation")).toFloat(), 3.5f);
    EXPECT_GT(record.value(QStringLiteral("size")).toInt(), 0);
    EXPECT_FALSE(record.value(QStringLiteral("date")).isNull());

    ASSERT_TRUE(save(true, QStringLiteral("3.5")));
    record = row(QStringLiteral("select * from zuna"));
    // With overwriting, the two texts the engine holds replace the stored ones. The empty ones
    // leave \"d\" and \"m\" in place, so an empty text never clears a column here.
    EXPECT_EQ(texts(), (QStringList{"new name", "d", "new tags", "m"}));
    // The grid shows the record as stored.
    EXPECT_EQ(database->filename_edit->text(), QStringLiteral("new name"));
}

// Takes three records in turn: one with no content, one with the demonstration file and one whose
// content cannot be read as a configuration.
TEST_F(config_db_configurations_test, a_record_loads_into_the_engine_and_one_without_content_loads_nothing)
{
    ASSERT_TRUE(database->MySQL_Connection.exec(
        QStringLiteral("insert into zuna (filename, description, tag, material, generation) values (?, 'd', 't', 'm', 3)"),
        {QStringLiteral("ITO \"demo\"")}));
    ASSERT_TRUE(database->MySQL_Connection.exec(QStringLiteral("insert into zuna_blob (configuration_idx, data) values (59, ?)"),
                                                {file_bytes(shipped_demo_path())}));
    // The new record gets idx 60 and becomes the current one. Only 59 has a content row, so the
    // load has nothing to fetch and says so.
    ASSERT_TRUE(database->generate_new_record());
    EXPECT_FALSE(database->load_from_record());
    EXPECT_EQ(scripted_dialogs().messages(), QStringList{"Problem: No configuration content found in database."});

    // Showing all rows puts the window back on record 59.
    ASSERT_TRUE(database->show_all());
    // The changed name and the index -1 are markers: they can only give way to \"Standard\" and 59
    // if the load really replaces the configuration and takes over the record.
    window->stacks->stack(0)->change_name(QStringLiteral("changed"));
    window->database_configuration_idx = -1;
    ASSERT_TRUE(database->load_from_record());
    EXPECT_EQ(window->stacks->stack(0)->name(), QStringLiteral("Standard"));
    EXPECT_EQ(window->windowTitle(), application_name() + QStringLiteral("   MySQL import: ITO \"demo\""));
    EXPECT_EQ(window->sql_database_name, QStringLiteral("ITO \"demo\""));
    EXPECT_EQ(window->sql_database_materials, QStringLiteral("m"));
    EXPECT_EQ(window->database_configuration_idx, 59);
    EXPECT_TRUE(temporary_files().isEmpty());

    // A content that is no configuration: the record is not taken over.
    ASSERT_TRUE(database->MySQL_Connection.exec(
        QStringLiteral("insert into zuna_blob (configuration_idx, data) values (60, ?)"), {QByteArray("no configuration")}));
    // Record 60 is the last row, and by now it has a content row, though an unreadable one.
    ASSERT_TRUE(database->SQL_zuna_query.last());
    EXPECT_FALSE(database->load_from_record());
    // Index and name still belong to record 59, so they are taken over only after the content has
    // been read successfully.
    EXPECT_EQ(window->database_configuration_idx, 59);
    EXPECT_EQ(window->sql_database_name, QStringLiteral("ITO \"demo\""));
    EXPECT_TRUE(temporary_files().isEmpty());
}

// The keywords contain quotes and a piece of SQL, which count as plain text to look for because
// the statement carries placeholders.
TEST_F(config_db_configurations_test, searches_bind_their_keywords)
{
    for (const char* tag : {"O'Neil \"low-e\"", "plain", "100%"})
        ASSERT_TRUE(database->MySQL_Connection.exec(
            QStringLiteral("insert into zuna (filename, tag, generation) values ('f', ?, 1)"), {QString::fromUtf8(tag)}));
    // Types the keyword, runs the search and returns the number of rows in the grid. A search
    // without hits still succeeds and gives 0.
    const auto found = [&](const char* keyword) {
        database->search_string->setEditText(QString::fromUtf8(keyword));
        EXPECT_TRUE(database->search_text());
        return database->DataSource_zuna.rowCount();
    };
    EXPECT_EQ(found("O'Neil"), 1);
    EXPECT_EQ(found("\"low-e\""), 1);
    // No tag contains this text, so nothing is found. The next search still counts three rows, so
    // the table was not dropped.
    EXPECT_EQ(found("'); drop table zuna; --"), 0);
    // An empty keyword matches each of the three tags, so it lists the whole table.
    EXPECT_EQ(found(""), 3);
    // The question mark stands where the keyword would be; its text is bound apart from the
    // statement.
    EXPECT_TRUE(database->SQL_zuna_query.statement().startsWith(QStringLiteral("select * from zuna\n\rwhere ((tag like ?)\n\r")));

    database->sql_selection->setPlainText(QStringLiteral("select * from zuna where tag = 'plain'"));
    ASSERT_TRUE(database->apply_sql_selection());
    EXPECT_EQ(database->DataSource_zuna.rowCount(), 1);
    // A statement the server rejects makes the call return false and show one message.
    database->sql_selection->setPlainText(QStringLiteral("select * from no_such_table"));
    EXPECT_FALSE(database->apply_sql_selection());
    EXPECT_EQ(scripted_dialogs().messages().size(), 1);
    // A selection without the idx column cannot take a saved configuration: nothing is written.
    database->sql_selection->setPlainText(QStringLiteral("select filename, tag from zuna"));
    ASSERT_TRUE(database->apply_sql_selection());
    // The message of the rejected statement is removed, so the next check sees only what the save
    // reports.
    scripted_dialogs().clear();
    EXPECT_FALSE(save(true, QStringLiteral("5.24")));
    EXPECT_EQ(scripted_dialogs().messages(), QStringList{QStringLiteral("The row has no idx to post a change by.")});
    EXPECT_EQ(value(QStringLiteral("select count(*) from zuna_blob")).toInt(), 0);
    ASSERT_TRUE(database->show_all());
    // The selections typed above last only until all records are shown again; the full table is
    // back with its three rows.
    EXPECT_EQ(database->DataSource_zuna.rowCount(), 3);

    // A duplicate takes the four texts.
    ASSERT_TRUE(database->SQL_zuna_query.first());
    ASSERT_TRUE(database->duplicate_record());
    EXPECT_EQ(database->DataSource_zuna.rowCount(), 4);
    EXPECT_EQ(database->current_configuration().value(QStringLiteral("tag")).toString(),
              QStringLiteral("O'Neil \"low-e\""));
}

// Runs create, save, duplicate, search and load on the SQL Server side, where loading takes two
// steps instead of one.
TEST_F(config_db_configurations_test, sql_server_records_get_a_generation_and_load_through_the_view_command)
{
    use_sql_server_side();
    ASSERT_TRUE(database->generate_new_record()) << database->last_error().toStdString();
    QSqlRecord record = row(QStringLiteral("select * from zuna"));
    // The generation column of this layout refuses null, so a new record needs a number at once:
    // 1.0, with size and sample_index at 0.
    EXPECT_EQ(record.value(QStringLiteral("generation")).toDouble(), 1.0);
    EXPECT_EQ(record.value(QStringLiteral("size")).toInt(), 0);
    EXPECT_EQ(record.value(QStringLiteral("sample_index")).toInt(), 0);

    window->sql_database_name = QStringLiteral("Probe 'B'");
    window->sql_database_description = QStringLiteral("for SQL Server");
    ASSERT_TRUE(save(true, QStringLiteral("5.24"))) << database->last_error().toStdString();
    EXPECT_GT(value(QStringLiteral("select size from zuna")).toInt(), 0);
    ASSERT_TRUE(database->duplicate_record()) << database->last_error().toStdString();
    // The duplicate got the next idx, 60. It takes over the name but starts with generation 1.0
    // and size 0, like a new record, although its source was saved in 5.24.
    record = row(QStringLiteral("select * from zuna where idx = 60"));
    EXPECT_EQ(record.value(QStringLiteral("filename")).toString(), QStringLiteral("Probe 'B'"));
    EXPECT_EQ(record.value(QStringLiteral("generation")).toDouble(), 1.0);
    EXPECT_EQ(record.value(QStringLiteral("size")).toInt(), 0);

    database->search_string->setEditText(QStringLiteral("SQL Server"));
    ASSERT_TRUE(database->search_text());
    // The words occur in the description, which the duplicate took over, so both rows are found.
    EXPECT_EQ(database->DataSource_zuna.rowCount(), 2);

    ASSERT_TRUE(database->ADO_zuna_query.first());
    window->stacks->stack(0)->change_name(QStringLiteral("changed"));
    ASSERT_TRUE(database->load_from_record());
    // On this side the load only writes the content to a file and leaves a command for the engine;
    // the configuration itself is still the old one.
    ASSERT_TRUE(window->view_command.startsWith(QStringLiteral("SQL_load ")));
    // \"SQL_load \" is nine characters long, so the rest from position 9 is the path of the file.
    const QString copy = window->view_command.mid(9);
    EXPECT_TRUE(QFileInfo::exists(copy));
    window->process_view_command();
    // Carrying out the command reads the file and also removes it, so the copy has to exist until
    // then.
    EXPECT_FALSE(QFileInfo::exists(copy));
    EXPECT_EQ(window->stacks->stack(0)->name(), QStringLiteral("Standard"));
    EXPECT_EQ(window->database_configuration_idx, 59);
    EXPECT_EQ(window->sql_database_name, QStringLiteral("Probe 'B'"));

    // By index, on either server.
    window->database_configuration_idx = -1;
    EXPECT_TRUE(window->load_sql_database_configuration_by_index(59));
    EXPECT_EQ(window->database_configuration_idx, 59);
    // Only 59 and 60 were given out, so 61 names no record and the load reports failure.
    EXPECT_FALSE(window->load_sql_database_configuration_by_index(61));
}

// Closes the connection first, then calls each command that would need it.
TEST_F(config_db_configurations_test, without_a_connection_the_save_asks_and_nothing_is_sent)
{
    database->MySQL_Connection.close();
    // The question and the generation prompt come before the connection is needed, so both have to
    // be answered even though the save then fails.
    scripted_dialogs().queue_button(dialog_answer::yes);
    scripted_dialogs().queue_text(QStringLiteral("5.24"));
    EXPECT_FALSE(database->save_configuration_to_current_record(true, true));
    // The yes/no question is logged as a message too, so a count of 1 means that the failure added
    // none of its own.
    EXPECT_EQ(shown("message"), 1);
    EXPECT_EQ(shown("input"), 1);
    // All ten calls run while the list is built, before the loop checks the first result. Each has
    // to return false.
    for (const bool done : {database->generate_new_record(), database->duplicate_record(), database->load_from_record(),
                            database->show_all(), database->search_text(), database->apply_sql_selection(),
                            database->show_all_materials(), database->search_materials_by_keyword(),
                            database->material_exists(QStringLiteral("Glass")), database->copy_this_material_to_material_list()})
        EXPECT_FALSE(done);
    // Still the two dialogs of the save: none of the ten calls opened one.
    EXPECT_EQ(scripted_dialogs().log.size(), 2u);
    EXPECT_EQ(program_object_version, current_program_object_version);
}

// ---- Materials ----

TEST_F(config_db_configurations_test, material_questions_leave_the_page_as_it_was)
{
    // The size of 8 by 4 is what identifies this picture later; the one stored for ZnO is 2 by 2.
    QImage picture(8, 4, QImage::Format_RGB32);
    picture.fill(Qt::red);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, "PNG");
    // The rows get the indices 1, 2 and 3 in this order, which the picture rows refer to. strcmp
    // gives 0 only for Ag, so its tag is null while the other two are tagged \"oxide\".
    for (const char* name : {"TiO2", "Ag", "ZnO"})
        ASSERT_TRUE(database->MySQL_Connection.exec(
            QStringLiteral("insert into material (name, type, minimum, maximum, unit, author, tag) values (?, ?, 1, 2, "
                           "'nm', 'lab', ?)"),
            {QString::fromLatin1(name), QStringLiteral("Drude"), std::strcmp(name, "Ag") ? QVariant(QStringLiteral("oxide")) : QVariant()}));
    ASSERT_TRUE(database->MySQL_Connection.exec(
        QStringLiteral("insert into material_png (material_idx, png) values (1, ?)"), {png}));
    // ZnO has a picture of its own, which a question about it does not show.
    QByteArray other_png;
    QBuffer other_buffer(&other_png);
    other_buffer.open(QIODevice::WriteOnly);
    QImage(2, 2, QImage::Format_RGB32).save(&other_buffer, "PNG");
    ASSERT_TRUE(database->MySQL_Connection.exec(
        QStringLiteral("insert into material_png (material_idx, png) values (3, ?)"), {other_png}));
    ASSERT_TRUE(database->show_all_materials());
    EXPECT_EQ(database->material_name->text(), QStringLiteral("TiO2"));
    ASSERT_FALSE(database->material_picture->pixmap().isNull());
    EXPECT_EQ(database->material_picture->pixmap().size(), QSize(8, 4));
    // A row without picture keeps the picture of the row before.
    const qint64 shown_picture = database->material_picture->pixmap().cacheKey();
    // Rows count from 0, so this is the second one, Ag, which has no picture.
    ASSERT_TRUE(database->SQL_material_query.move_to(1));
    EXPECT_EQ(database->material_name->text(), QStringLiteral("Ag"));
    EXPECT_EQ(database->material_picture->pixmap().cacheKey(), shown_picture);

    EXPECT_TRUE(database->material_exists(QStringLiteral("ZnO")));
    // A name containing a double quote is an ordinary question with the answer no.
    EXPECT_FALSE(database->material_exists(QStringLiteral("Zn\"O")));
    EXPECT_EQ(database->object_type(QStringLiteral("TiO2")), QStringLiteral("Drude"));
    // A name that is not in the table gives an empty type.
    EXPECT_EQ(database->object_type(QStringLiteral("none")), QString());
    // The questions must not run through the page's own query: its statement, row, grid and
    // editors are all as before.
    EXPECT_EQ(database->SQL_material_query.statement(), QStringLiteral("select * from material"));
    EXPECT_EQ(database->SQL_material_query.row(), 1);
    EXPECT_EQ(database->DataSource_material.rowCount(), 3);
    EXPECT_EQ(database->material_name->text(), QStringLiteral("Ag"));
    EXPECT_EQ(database->material_picture->pixmap().cacheKey(), shown_picture);

    // The keyword looks into tag and name; an empty one lists every row with either.
    database->material_search_editor->setText(QStringLiteral("oxi"));
    ASSERT_TRUE(database->search_materials_by_keyword());
    // \"oxi\" occurs in the tags of TiO2 and ZnO. Ag has neither such a tag nor such a name.
    EXPECT_EQ(database->DataSource_material.rowCount(), 2);
    database->material_search_editor->setText(QStringLiteral("A"));
    ASSERT_TRUE(database->search_materials_by_keyword());
    // \"A\" is found only in the name Ag, whose tag is null, so a null tag does not keep a row
    // from being found by its name.
    EXPECT_EQ(database->DataSource_material.rowCount(), 1);
    database->material_search_editor->clear();
    ASSERT_TRUE(database->search_materials_by_keyword());
    EXPECT_EQ(database->DataSource_material.rowCount(), 3);
}

// Exports a material from one engine into the table and takes it from there into a second engine
// with its own connection.
TEST_F(config_db_configurations_test, a_material_taken_from_the_table_joins_the_material_list)
{
    // The demonstration's ITO as the material list exports it, taken by an engine that lacks it.
    int32_t ito = -1;
    for (int32_t i = 0; i < window->the_df_list->count(); ++i)
        if (window->the_df_list->item(i)->name() == QStringLiteral("ITO"))
            ito = i;
    // The index stays -1 if the demonstration has no such material, and the export needs a valid
    // one.
    ASSERT_GE(ito, 0);
    ASSERT_TRUE(database_export_single_sql(*window->the_df_list, ito, QStringLiteral("Export"), true));
    std::unique_ptr<TKELDO_98_main> other = make_window();
    // Declared after the engine window it is built on, so it is destroyed before it.
    Tconfig_db_window other_database(other.get());
    ASSERT_TRUE(other_database.mysql_connect(profile));
    const int32_t materials_before = other->the_df_list->count();
    ASSERT_TRUE(other_database.SQL_material_query.locate(QStringLiteral("name"), QStringLiteral("ITO")));
    EXPECT_TRUE(other_database.copy_this_material_to_material_list());
    // The material is appended, so the old count is also the index of the new item.
    ASSERT_EQ(other->the_df_list->count(), materials_before + 1);
    EXPECT_EQ(other->the_df_list->item(materials_before)->name(), QStringLiteral("ITO"));
    // Dropped anywhere but on a tree of an engine window, nothing is taken.
    EXPECT_FALSE(other_database.drop_material_on(other_database.material_selection));
    EXPECT_FALSE(other_database.drop_material_on(nullptr));
}

// ---- Layer stacks ----

TEST_F(config_db_configurations_test, a_stack_row_dropped_on_the_object_tree_appends_or_replaces_a_stack)
{
    use_sql_server_side();
    // The reference is used until the end of the test, so the stack object has to stay the same
    // through all the drops, including the one that replaces its layers.
    Tlayer_controller& standard = *window->stacks->stack(0);
    const int32_t layers = standard.count();
    QByteArray stored;
    {
        QBuffer stream(&stored);
        stream.open(QIODevice::WriteOnly);
        // The stack is written in a generation slightly above the current one. The scope ends with
        // the block, so the drops below run in the normal generation.
        const program_generation_scope generation(current_program_object_version + 0.00001f);
        write_stack_stream(standard, stream, false, QString());
    }
    ASSERT_TRUE(database->Ado_Connection.exec(QStringLiteral("insert into layer_stack (description, data) values (?, ?)"),
                                              {QStringLiteral("Stored 'stack'"), stored}));
    // The insert went directly over the connection, so the open query learns of the row only by a
    // refresh.
    ASSERT_TRUE(database->ADO_layer_stack_query.refresh());

    // The engine's object tree, with a list node and the stack's node below it.
    QTreeWidget& tree = *window->object_treeview;
    ASSERT_EQ(tree.objectName(), QStringLiteral("object_treeview"));
    auto* root = new QTreeWidgetItem(&tree, {QStringLiteral("Current objects")});
    auto* list_node = new QTreeWidgetItem(root, {QStringLiteral("Layer stacks")});
    const bool tree_was_used = use_treeview;
    // The flag decides whether tree nodes are made, so it is switched on just for this call and
    // put back before the drops.
    use_treeview = true;
    standard.create_treeview_item(list_node);
    use_treeview = tree_was_used;
    ASSERT_EQ(list_node->childCount(), 1);

    const int stacks_before = window->stacks->count();
    const bool sql_materials_before = use_sql_database;
    // The root stands for neither the list nor a stack, so the drop is refused.
    EXPECT_FALSE(database->drop_layer_stack_on(&tree, root));
    ASSERT_TRUE(database->drop_layer_stack_on(&tree, list_node));
    EXPECT_EQ(use_sql_database, sql_materials_before);
    ASSERT_EQ(window->stacks->count(), stacks_before + 1);
    // The new stack is named after the description column of the row, quotes included.
    EXPECT_EQ(window->stacks->stack(stacks_before)->name(), QStringLiteral("Stored 'stack'"));
    EXPECT_EQ(window->stacks->stack(stacks_before)->count(), layers);
    EXPECT_EQ(tree.currentItem(), list_node);

    // Onto the stack's own node the stored stack replaces every entry, which the demonstration's fit
    // parameters on its layers keep: the drop is refused, saying so, and the stack stays as it was.
    const QStringList entries_before = entry_lines(standard);
    scripted_dialogs().clear();
    EXPECT_FALSE(database->drop_layer_stack_on(&tree, list_node->child(0)));
    EXPECT_EQ(entry_lines(standard), entries_before);
    EXPECT_EQ(scripted_dialogs().messages(), QStringList{QStringLiteral("Object cannot be deleted - it is used by a fit parameter!")});

    // Free of fit parameters, its layers are replaced by the stored ones.
    ASSERT_TRUE(window->fit_parameters->delete_all_fit_parameters());
    // Emptied down to its half-spaces, the stack has fewer entries than before. Getting the old
    // lines back can then only come from the drop.
    standard.delete_stack_keeping_halfspaces();
    ASSERT_LT(standard.count(), layers);
    scripted_dialogs().clear();
    ASSERT_TRUE(database->drop_layer_stack_on(&tree, list_node->child(0))) << scripted_dialogs().messages().join(u'|').toStdString();
    EXPECT_EQ(entry_lines(standard), entries_before);
    // Replacing fills the existing stack, so the count still includes only the one appended
    // earlier.
    EXPECT_EQ(window->stacks->count(), stacks_before + 1);
    EXPECT_EQ(use_sql_database, sql_materials_before);
    // This looks into the application directory, not the user data directory that
    // temporary_files() lists.
    EXPECT_TRUE(QDir(application_directory()).entryList({QStringLiteral("*.tmp")}, QDir::Files).isEmpty());
}

}  // namespace

namespace {

// The connection settings: read into the window's editors when it is made with the main window,
// written back when the main window closes.
class config_db_settings_test : public engine_window_test {
protected:
    static QString file(const char* name) { return file_in_application_directory(QString::fromLatin1(name)); }
    void close_asking_nothing(TKELDO_98_main& main)
    {
        // The flag is global: it is set so that closing does not wait for an answer, and then
        // returned to its former value.
        const bool asked_before = do_not_ask_if_exit;
        do_not_ask_if_exit = true;
        main.close();
        do_not_ask_if_exit = asked_before;
    }
};

// Goes round twice: closing writes the files, and a newly made window reads them, changes two
// texts and writes them back.
TEST_F(config_db_settings_test, connection_texts_go_to_the_editors_and_back_to_their_files)
{
    // The files are removed before the close, so whatever is read afterwards was written by it.
    for (const char* name : {"mysql_1.bin", "mysql_2.bin", "mysql2_2.bin", "ado1.bin", "ado2.bin", "ado3.bin"})
        QFile::remove(local_path(file(name)));
    close_asking_nothing(*window);
    // A non-empty start value shows that reading an empty text really overwrites the variable.
    QString text = QStringLiteral("not read");
    ASSERT_TRUE(read_password_from_file(text, file("mysql_1.bin")));
    EXPECT_TRUE(text.isEmpty());

    write_password_to_file(QStringLiteral("db.example:3307"), file("mysql_1.bin"));
    write_password_to_file(QStringLiteral("Provider=SQLOLEDB;Data Source=lab\\sql"), file("ado1.bin"));
    write_password_to_file(QStringLiteral("select * from \"KELDO_results_59\""), file("ado3.bin"));
    // The files must be written before this line, because the editors are filled when the main
    // window is made.
    std::unique_ptr<TKELDO_98_main> main = make_window();
    Tconfig_db_window& database = main->generate_sql_database_window();
    // A second call returns the existing window and makes no other.
    EXPECT_EQ(&main->generate_sql_database_window(), &database);
    EXPECT_EQ(database.server_editor->text(), QStringLiteral("db.example:3307"));
    EXPECT_EQ(database.password_editor->echoMode(), QLineEdit::Password);
    EXPECT_EQ(database.ado_connection_string_editor->connection_string(), QStringLiteral("Provider=SQLOLEDB;Data Source=lab\\sql"));
    // The text of ado3.bin has no editor in this check; it becomes the statement of the results
    // query.
    EXPECT_EQ(database.ADO_results_query.statement(), QStringLiteral("select * from \"KELDO_results_59\""));

    database.user2_editor->setText(QStringLiteral("operator 'B'"));
    database.ado_default_database_editor->setText(QStringLiteral("ZUNA_demo"));
    close_asking_nothing(*main);
    ASSERT_TRUE(read_password_from_file(text, file("mysql2_2.bin")));
    EXPECT_EQ(text, QStringLiteral("operator 'B'"));
    ASSERT_TRUE(read_password_from_file(text, file("ado2.bin")));
    EXPECT_EQ(text, QStringLiteral("ZUNA_demo"));
    // Texts that nobody edited are written back unchanged, so closing does not lose them.
    ASSERT_TRUE(read_password_from_file(text, file("mysql_1.bin")));
    EXPECT_EQ(text, QStringLiteral("db.example:3307"));
    ASSERT_TRUE(read_password_from_file(text, file("ado3.bin")));
    EXPECT_EQ(text, QStringLiteral("select * from \"KELDO_results_59\""));
}

// The connection files hold the SQL passwords: written for their owner alone whatever the umask,
// and one found readable by others is made so when the next window reads it, with a board line.
TEST_F(config_db_settings_test, connection_files_are_their_owners_alone_whatever_the_umask)
{
    // Eight MySQL files and three for ADO, eleven in all. The order matters: files[2] is
    // mysql_3.bin, which holds the text of the password editor.
    QStringList files;
    for (const char* prefix : {"mysql_", "mysql2_"})
        for (int k = 1; k <= 4; ++k)
            files << local_path(file_in_application_directory(QLatin1String(prefix) + QString::number(k) + ".bin"));
    for (int k = 1; k <= 3; ++k)
        files << local_path(file_in_application_directory(QStringLiteral("ado%1.bin").arg(k)));
    const auto mode_of = [](const QString& path) {
        struct stat status {};
        // The mask removes the file type and keeps the permission bits. A file that cannot be
        // examined yields 07777, which never equals 0600, so a missing file fails the check too.
        return ::stat(QFile::encodeName(path).constData(), &status) == 0 ? status.st_mode & 07777 : mode_t(07777);
    };
    // A file created with the usual 0666 would end up as 0644 under the first mask and as 0666
    // under the second, so neither mask leads to 0600 by itself.
    for (const mode_t mask : {mode_t(022), mode_t(0)}) {
        // Removed first, so that the modes checked below come from newly created files and not
        // from an earlier round.
        for (const QString& file : files)
            QFile::remove(file);
        std::unique_ptr<TKELDO_98_main> main = make_window();
        main->generate_sql_database_window().password_editor->setText(QStringLiteral("geheim"));
        // The umask applies to the whole process, so it is changed only around the close that
        // writes the files.
        const mode_t kept = ::umask(mask);
        close_asking_nothing(*main);
        ::umask(kept);
        for (const QString& file : files)
            EXPECT_EQ(mode_of(file), mode_t(0600)) << file.toStdString() << " umask " << mask;
        QString text;
        ASSERT_TRUE(read_password_from_file(text, files[2]));
        EXPECT_EQ(text, QStringLiteral("geheim"));
    }

    create_message_board();
    // Cleared, so that the single line expected below comes from the window made next.
    message_board->clear();
    // Opens one file to other readers, as an older copy might be found.
    ASSERT_EQ(::chmod(QFile::encodeName(files[2]).constData(), 0644), 0);
    std::unique_ptr<TKELDO_98_main> main = make_window();
    EXPECT_EQ(mode_of(files[2]), mode_t(0600));
    EXPECT_EQ(main->generate_sql_database_window().password_editor->text(), QStringLiteral("geheim"));
    // Only the file whose mode had to be changed is named, and only once.
    EXPECT_EQ(message_board->lines().filter(QStringLiteral("mysql_3.bin")).size(), 1)
        << message_board->lines().join(u'\n').toStdString();
    // This time the file already exists when it is written. A creation mode has no effect on an
    // existing file, so the write has to set the mode itself.
    ASSERT_EQ(::chmod(QFile::encodeName(files[2]).constData(), 0644), 0);
    close_asking_nothing(*main);
    EXPECT_EQ(mode_of(files[2]), mode_t(0600)) << "saved again";
}

// The window is made with the main window and registered as the engine's; its tree node (placed
// among the main window's, see the main window's tests) carries it while it lives. A window that
// goes gives the registration back.
TEST_F(config_db_settings_test, the_window_is_made_with_the_main_window_and_has_its_tree_node)
{
    Tconfig_db_window& database = window->generate_sql_database_window();
    EXPECT_EQ(MySQL_database_window, &database);
    ASSERT_NE(database.my_tree_node, nullptr);
    EXPECT_EQ(database.my_tree_node->text(0), QStringLiteral("SQL database connection"));
    EXPECT_EQ(window_of_tree_node(database.my_tree_node), &database);
    QTreeWidgetItem* root = window->object_treeview->topLevelItem(0);
    // The root belongs to the tree but carries no window, so the lookup gives null.
    EXPECT_EQ(window_of_tree_node(root), nullptr);
    window->update_object_tree();
    EXPECT_EQ(window_of_tree_node(database.my_tree_node), &database);

    // The root is fetched again, because the update may have rebuilt the tree.
    root = window->object_treeview->topLevelItem(0);
    auto other = std::make_unique<Tconfig_db_window>();
    other->create_treeview_item(root);
    // The node is remembered apart from its window, since it is looked at after the window is
    // gone.
    QTreeWidgetItem* left = other->my_tree_node;
    EXPECT_EQ(window_of_tree_node(left), other.get());
    // The newest window takes over the registration from the one made with the main window.
    EXPECT_EQ(MySQL_database_window, other.get());
    other.reset();
    // The node outlives its window in the tree, but no longer leads to it, so no lookup can return
    // a destroyed window.
    EXPECT_EQ(window_of_tree_node(left), nullptr);
    // The registration falls back to the earlier window, not to null, so the engine still has one
    // to use.
    EXPECT_EQ(MySQL_database_window, &database);

    const bool tree_before = use_treeview;
    // With the tree switched off, asking for a node makes none and leaves the pointer null. The
    // flag is global and is put back afterwards.
    use_treeview = false;
    Tconfig_db_window without_tree;
    without_tree.create_treeview_item(root);
    EXPECT_EQ(without_tree.my_tree_node, nullptr);
    use_treeview = tree_before;
}

}  // namespace
