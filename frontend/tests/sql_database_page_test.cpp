// The "SQL database" page of the operator window: the mirror follows the product switch, its check
// box, the settings dialog, the creation scripts and the analysis-method index.

#include "frontend/tests/frontend_fixture.h"

#include "coating_line/sql_connection_dialog.h"
#include "foundation/language_editor_form.h"
#include "foundation/sprachen.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>

namespace {

class sql_database_page_test : public operator_window_test {
protected:
    sql_connection db;

    // Products "P1" (current, mirrored into "mirror.db" of the base folder) and "P2" without settings.
    void SetUp() override
    {
        operator_window_test::SetUp();
        lay_out_products({"P1", "P2"});
        sql_connection_settings settings;
        settings.database = folders.base() + "mirror.db";
        ASSERT_TRUE(db.open(settings));
        for (const char* table : {"P1", "P2"})
            ASSERT_TRUE(db.exec(QStringLiteral("create table %1 (ID integer primary key autoincrement, Time datetime, "
                                               "VN text, Pane_index text, Status text, Analysis_method int)")
                                    .arg(QLatin1String(table))));
        product = "P1";
        sql_mirror mirror;
        mirror.connection_string = "Provider=SQLite;Data Source=mirror.db";
        mirror.default_database = "TOVRA";
        mirror.table_name = "P1";
        mirror.write_settings();
    }
};

TEST_F(sql_database_page_test, the_mirror_follows_the_product_and_a_product_without_settings_has_none)
{
    Tfrontend_tovra& w = create_window();
    ASSERT_EQ(product, "P1");
    EXPECT_TRUE(w.Connected_to_SQL->isChecked());
    EXPECT_EQ(w.Sql_table->text(), "P1");
    EXPECT_EQ(w.sql_table_stats->text(), "---");
    EXPECT_EQ(w.sql_connection_string_backup, "Provider=SQLite;Data Source=mirror.db");

    message_board->clear();
    w.change_product("P2");
    EXPECT_FALSE(w.Connected_to_SQL->isChecked());
    EXPECT_EQ(w.Sql_table->text(), "---");
    EXPECT_TRUE(w.mirror.connection_string.isEmpty());
    EXPECT_EQ(board_lines().filter("SQL connection failed"),
              QStringList{"SQL connection failed - no connection string provided!"});

    // Ticking by hand connects with the settings the dialog gives; they are the product's files then.
    scoped_modal_answers answers([](QDialog& dialog) {
        auto& settings = dynamic_cast<TSQL_connection_dialog&>(dialog);
        EXPECT_EQ(settings.windowTitle(), "SQL database connection parameters");
        EXPECT_EQ(settings.time_format_editor->text(), "mm\"/\"dd\"/\"yyyy hh:mm:ss AM/PM");
        settings.connection_string_editor->setText("Provider=SQLite;Data Source=mirror.db");
        settings.database_editor->setText("TOVRA");
        settings.table_editor->setText("P2");
        settings.time_format_editor->setText("yyyy-mm-dd hh:nn:ss");
        return int(QDialog::Accepted);
    });
    w.SQLexportofresults1Click();
    EXPECT_TRUE(w.Connected_to_SQL->isChecked());
    EXPECT_EQ(w.Sql_table->text(), "P2");
    EXPECT_EQ(w.sql_time_format_string, "yyyy-mm-dd hh:nn:ss");
    EXPECT_TRUE(QFile::exists(folders.base() + "database/products/P2/sql_access_tablename.bin"));
    w.Connected_to_SQLClick(false);
    EXPECT_FALSE(w.mirror.connection().is_open());
    EXPECT_EQ(w.Sql_table->text(), "---");
}

TEST_F(sql_database_page_test, customized_mode_keeps_the_connection_when_unticked)
{
    sprachen items;
    items.new_word("Rs");
    ASSERT_TRUE(items.save_to_file(folders.base() + "database/products/P1/sql_export_items.bin"));
    Tfrontend_tovra& w = create_window();
    ASSERT_TRUE(w.sql_export_customized);
    EXPECT_FALSE(w.Connected_to_SQL->isChecked());
    EXPECT_EQ(w.Sql_table->text(), "Customized SQL export");
    EXPECT_TRUE(w.mirror.connection().is_open());
    w.Connected_to_SQLClick(false);
    EXPECT_TRUE(w.mirror.connection().is_open());
    EXPECT_FALSE(w.Connected_to_SQL->isChecked());

    // The items editor saves what it was left with; an emptied table is not saved.
    w.change_product("P2");
    ASSERT_FALSE(w.sql_export_customized);
    {
        scoped_modal_answers answers([](QDialog& dialog) {
            sprachen& words = dynamic_cast<Tlanguage_editor_form&>(dialog).words();
            words.new_word("Tvis");
            words.meine_liste.back()[1] = "TV";
            return int(QDialog::Accepted);
        });
        w.CustomizedSQLexportItems1Click();
    }
    EXPECT_TRUE(w.sql_export_customized);
    ASSERT_TRUE(w.sql_export_items);
    EXPECT_EQ(w.sql_export_items->translation("Tvis", 1, QString()), "TV");
    EXPECT_TRUE(QFile::exists(folders.base() + "database/products/P2/SQL_export_items.bin"));
}

TEST_F(sql_database_page_test, scripts_and_the_analysis_method_index)
{
    Tfrontend_tovra& w = create_window();
    w.Button10Click();
    EXPECT_TRUE(w.sql_script->toPlainText().startsWith("USE [TOVRA]\nGO"));
    EXPECT_TRUE(w.sql_script->toPlainText().contains("CREATE TABLE [dbo].[P1]("));
    for (const char* file : {"sql_script_product.sql", "sql_script_product_stats_checks.sql"})
        EXPECT_TRUE(QFile::exists(folders.base() + "database/products/P1/" + file)) << file;

    scripted_dialogs().clear();
    for (const char* answer : {"-1", "two", "4"})
        scripted_dialogs().queue_text(answer);
    w.Setindex1Click();
    EXPECT_EQ(w.analysis_method_index, 4);
    EXPECT_EQ(scripted_dialogs().log.front().caption, "Analyis method");
    EXPECT_EQ(scripted_dialogs().log.front().text, "Index of analysis method: ");
    EXPECT_EQ(temporary_base_folder::read_lines(folders.base() + "database/products/P1/analysis_method_index.ini"),
              QStringList{"4"});
}

}  // namespace
