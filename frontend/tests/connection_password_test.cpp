// Connection strings with a password, in every editor that takes one: the password is typed into a
// masked field of its own, the string shown holds none, OK stores the whole string where the
// program keeps it and the program connects with it to a real MariaDB server under a user that
// needs the password. No file, board line or memo line holds the password in clear.

#include "frontend/tests/frontend_fixture.h"
#include "frontend/tests/mariadb_mirror.h"

#include "coating_line/sql_connection_dialog.h"
#include "engine/config_db_window.h"
#include "engine/password_files.h"
#include "foundation/folders.h"
#include "foundation/sql_connection_string.h"
#include "spectra/optoplex_corona_access_form.h"
#include "test_support/mariadb_server.h"

#include <QDirIterator>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>

#include <functional>

namespace {

// Semicolon, quote and space: the password must survive joining as it was typed.
const QString typed_password = QStringLiteral("s3;c\"r et");
const QString editors_database = QStringLiteral("password_editors");

class connection_password_test : public operator_window_test {
protected:
    void SetUp() override
    {
        operator_window_test::SetUp();
        lay_out_products({"P1"});
        product = "P1";
        mirror_into_mariadb(db, editors_database, "P1");
        ASSERT_TRUE(db.exec("create table Corona (PlateNo int, Position int)")) << db.last_error().toStdString();
        ASSERT_TRUE(db.exec("create or replace user 'line'@'localhost' identified by '" +
                            QString(typed_password).replace(u'"', QStringLiteral("\\\"")) + "'"))
            << db.last_error().toStdString();
        ASSERT_TRUE(db.exec("grant all on " + editors_database + ".* to 'line'@'localhost'")) << db.last_error().toStdString();
        socket = mariadb_server::shared().settings(editors_database).socket;
    }

    // The password in clear, as UTF-8 or UTF-16, in a file below the base or the per-user folder.
    QStringList files_holding_the_password() const
    {
        const QByteArray utf16(reinterpret_cast<const char*>(typed_password.utf16()), typed_password.size() * 2);
        QStringList holding;
        for (const QString& folder : {folders.base(), application_directory()}) {
            QDirIterator files(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
            while (files.hasNext()) {
                QFile file(files.next());
                if (!file.open(QIODevice::ReadOnly))
                    continue;
                const QByteArray bytes = file.readAll();
                if (bytes.contains(typed_password.toUtf8()) || bytes.contains(utf16))
                    holding << file.fileName();
            }
        }
        return holding;
    }

    sql_connection db;
    QString socket;
};

// Checks the editor as it opens over a string stored with a wrong password, then types the right one.
void type_the_password(sql_connection_string_editor& editor, const QString& shown)
{
    EXPECT_EQ(editor.text_editor->text(), shown);
    EXPECT_EQ(editor.password_editor->echoMode(), QLineEdit::Password);
    EXPECT_EQ(editor.password_editor->text(), QStringLiteral("wrong"));
    EXPECT_NE(editor.password_editor->displayText(), QStringLiteral("wrong"));
    editor.password_editor->selectAll();
    QTest::keyClicks(editor.password_editor, typed_password);
    EXPECT_FALSE(editor.password_editor->displayText().contains(QStringLiteral("r et")));
}

TEST_F(connection_password_test, each_editor_masks_the_password_stores_it_and_connects_with_it)
{
    const QString mariadb = QStringLiteral("Provider=MariaDB;Socket=%1;User ID=line").arg(socket);
    const QString odbc =
        QStringLiteral("Provider=MSDASQL;Driver={MariaDB Unicode};Socket=%1;UID=line;Database=%2").arg(socket, editors_database);
    const auto with_wrong_password = [](const QString& shown) { return shown + QStringLiteral(";Password=wrong"); };
    const auto connects = [](const QString& connection_string) {
        QString error;
        const auto settings = settings_from_connection_string(connection_string, editors_database, error);
        sql_connection connection;
        return settings && connection.open(*settings);
    };
    struct editor_row {
        const char* name;
        QString shown;
        // Opens the editor over the stored string through the program's way to it, lets the user
        // type, takes OK and tells whether the program then connects.
        std::function<bool()> edit_and_connect;
    };
    Tfrontend_tovra* w = nullptr;
    const editor_row rows[] = {
        {"SQL export of results", mariadb,
         [&] {
             sql_mirror stored;
             stored.read_settings();
             stored.connection_string = with_wrong_password(mariadb);
             stored.write_settings();
             w = &create_window();
             if (!mirror_settled(*w))
                 return false;
             EXPECT_FALSE(w->mirror.connection_open());
             scoped_modal_answers answers([&](QDialog& dialog) {
                 type_the_password(*dynamic_cast<TSQL_connection_dialog&>(dialog).connection_string_editor, mariadb);
                 return int(QDialog::Accepted);
             });
             w->SQLexportofresults1Click();
             sql_mirror read_back;
             read_back.read_settings();
             EXPECT_EQ(split_connection_password(read_back.connection_string).password, typed_password);
             return mirror_settled(*w) && w->mirror.connection_open();
         }},
        {"Optoplex Corona connection string", mariadb,
         [&] {
             const QString file = Tfrontend_demo_production::optoplex_corona_connection_file();
             QDir().mkpath(QFileInfo(local_path(file)).path());
             write_password_to_file(with_wrong_password(mariadb), file);
             w = &create_window();
             scoped_modal_answers answers([&](QDialog& dialog) {
                 auto* editor = dialog.findChild<sql_connection_string_editor*>();
                 EXPECT_NE(editor, nullptr);
                 if (editor)
                     type_the_password(*editor, mariadb);
                 return int(QDialog::Accepted);
             });
             w->menu_entry("Settings/Optoplex Corona connection string")->trigger();
             QString stored;
             EXPECT_TRUE(read_password_from_file(stored, file));
             EXPECT_EQ(stored, w->optoplex_corona_connection);
             return connects(stored);
         }},
        {"Corona database window", odbc,
         [&] {
             Toptoplex_corona_access_form form;
             form.connection_string_editor->set_connection_string(with_wrong_password(odbc));
             form.show();
             type_the_password(*form.connection_string_editor, odbc);
             QTest::mouseClick(form.connect_button, Qt::LeftButton);
             return form.connected();
         }},
        {"SQL configuration database", odbc,
         [&] {
             Tconfig_db_window database;
             database.ado_connection_string_editor->set_connection_string(with_wrong_password(odbc));
             database.show();
             type_the_password(*database.ado_connection_string_editor, odbc);
             // The string the window's "Connect" hands to the SQL Server connection.
             return connects(database.ado_connection_string_editor->connection_string());
         }},
    };
    for (const editor_row& row : rows) {
        SCOPED_TRACE(row.name);
        w = nullptr;
        message_board->clear();
        EXPECT_TRUE(row.edit_and_connect());
        for (const QString& line : board_lines() + messages())
            EXPECT_FALSE(line.contains(typed_password)) << line.toStdString();
        if (w) {
            EXPECT_FALSE(w->tovra_messageboard->toPlainText().contains(typed_password));
        }
        EXPECT_EQ(files_holding_the_password(), QStringList());
        if (w)
            end_window();
    }
}

// At a start the memo names the Corona connection without its password.
TEST_F(connection_password_test, the_start_copies_the_corona_connection_to_the_memo_without_its_password)
{
    const QString file = Tfrontend_demo_production::optoplex_corona_connection_file();
    QDir().mkpath(QFileInfo(local_path(file)).path());
    const QString shown = QStringLiteral("Provider=MariaDB;Socket=%1;User ID=line").arg(socket);
    write_password_to_file(join_connection_password(shown, typed_password), file);
    Tfrontend_tovra& w = create_window();
    EXPECT_TRUE(w.tovra_messageboard->toPlainText().contains(shown));
    EXPECT_FALSE(w.tovra_messageboard->toPlainText().contains(typed_password));
    EXPECT_EQ(split_connection_password(w.optoplex_corona_connection).password, typed_password);
    for (const QString& line : board_lines())
        EXPECT_FALSE(line.contains(typed_password)) << line.toStdString();
}

}  // namespace
