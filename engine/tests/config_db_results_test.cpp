#include "engine/config_db_schema.h"
#include "engine/tests/config_db_fixture.h"
#include "engine/tests/engine_window_fixture.h"
#include "fitting/final_number_list.h"
#include "fitting/fit_parameter_list.h"
#include "fitting/function_list.h"
#include "views/views_list.h"

#include <QSqlQuery>

namespace {

// Notes what the view label "status" is told.
class status_window : public TKELDO_98_main {
public:
    void set_view_label(const QString& label, const QString& text) override
    {
        if (label == QStringLiteral("status"))
            statuses << text;
    }
    QStringList statuses;
};

class config_db_results_test : public engine_window_test {
protected:
    void SetUp() override
    {
        engine_window_test::SetUp();
        window.reset();
        window = std::make_unique<status_window>();
        window->FormCreate();
        build_demo_configuration(*window);
        // The test's window over its own database, not the one the main window made, is the engine's.
        MySQL_database_window = &database;
        // 3 fit parameters, 1 optical function, 2 final numbers.
        window->fit_parameters->new_fit_parameter(target_layer, 0, -1, -1, 1);
        window->the_functions->new_user_function();
        window->final_numbers->new_user_function();
        window->final_numbers->new_user_function();
        ASSERT_EQ(window->no_fit_parameters(), 3);
        window->database_configuration_idx = 59;
        ASSERT_TRUE(db.make_database(QStringLiteral("results"))) << mariadb_server::shared().failure().toStdString();
        ASSERT_TRUE(database.mysql_connect(db.profile)) << database.last_error().toStdString();
        window->sample_description_text = QStringLiteral("Pane 7");
        window->sample_x = 12.6f;
        window->sample_y = 2.5f;
        window->sample_z = -0.4f;
        window->username_text = QStringLiteral("operator 'O'");
        database.tag_editor->setText(QStringLiteral("line 3"));
    }
    QStringList take_messages()
    {
        const QStringList shown = scripted_dialogs().messages();
        scripted_dialogs().clear();
        return shown;
    }
    // The results table as SQL Server would make it, in MariaDB's words, and two column names.
    void make_tables()
    {
        QString table = QStringLiteral("create table ") + results_table()
                        + QStringLiteral(" (idx int not null auto_increment primary key, zuna_idx int, "
                                         "sample varchar(100), position_x int, position_y int, position_z int, "
                                         "position_index int, sample_state int, operator varchar(100), "
                                         "tag varchar(255), time datetime, deviation double not null, "
                                         "fit_quality varchar(30) not null");
        for (const QString& column : config_db_schema::fit_result_columns(3, 1, 2))
            table += QStringLiteral(", ") + column + QStringLiteral(" double not null");
        sql_connection& connection = database.MySQL_Connection;
        ASSERT_TRUE(connection.exec(table + u')')) << connection.last_error().toStdString();
        ASSERT_TRUE(connection.exec(QStringLiteral(
            "create table parameter_name (idx int not null auto_increment primary key, configuration_idx int, "
            "column_name varchar(100), parameter_name varchar(100), display_format varchar(20), display_width int)")));
        ASSERT_TRUE(connection.exec(QStringLiteral(
            "insert into parameter_name (configuration_idx, column_name, parameter_name, display_format, "
            "display_width) values (60, 'fp1', 'other configuration', '', 10), (59, 'fp2', 'ITO plasma', '', 0), "
            "(59, 'fp1', 'ITO thickness', '0.0', 60), (59, 'fp1', 'second name', '', 5)")));
    }
    // The stored result row made one of that configuration, and the results grid shown again.
    void set_zuna_idx(int32_t idx)
    {
        ASSERT_TRUE(database.Ado_Connection.exec(QStringLiteral("update \"") + results_table()
                                                 + QStringLiteral("\" set zuna_idx = ?"), {idx}));
        ASSERT_TRUE(database.ADO_results_query.refresh());
    }
    const QStringList& statuses() const { return static_cast<const status_window&>(*window).statuses; }
    static QString results_table() { return config_db_schema::results_table_name_root() + QStringLiteral("59"); }
    QSqlRecord stored_result()
    {
        std::optional<QSqlQuery> rows =
            database.Ado_Connection.select(QStringLiteral("select * from \"") + results_table() + u'"');
        EXPECT_TRUE(rows && rows->next());
        return rows ? rows->record() : QSqlRecord();
    }

    config_db_fixture db;
    Tconfig_db_window database;
};

TEST_F(config_db_results_test, a_configuration_not_from_the_database_gets_no_table)
{
    window->database_configuration_idx = -1;
    EXPECT_FALSE(window->generate_sql_table_for_fit_results());
    EXPECT_EQ(take_messages(), QStringList{QStringLiteral(
                                   "Error - configuration must be stored in the database which is not the case.")});
}

// MySQL has no results table: generating creates nothing, writing saves the sample and its spectra
// and then fails.
TEST_F(config_db_results_test, mysql_keeps_no_results)
{
    EXPECT_TRUE(window->generate_sql_table_for_fit_results());
    EXPECT_FALSE(database.ADO_results_query.is_open());
    EXPECT_TRUE(database.MySQL_Connection.columns(results_table()).isEmpty());
    window->write_fit_results_to_sql_table();
    EXPECT_EQ(take_messages(), QStringList{QStringLiteral("Error wrting to SQL database - try again!")});
    EXPECT_TRUE(statuses().isEmpty());
    EXPECT_EQ(db.count(database, QStringLiteral("sample")), 1);
    EXPECT_EQ(db.count(database, QStringLiteral("spectrum")), 2);
}

// A missing table gets the creation batch, which MariaDB refuses: one message.
TEST_F(config_db_results_test, a_refused_creation_gives_one_message)
{
    ASSERT_TRUE(db.open_odbc_side(database)) << database.Ado_Connection.last_error().toStdString();
    window->write_fit_results_to_sql_table();
    EXPECT_EQ(take_messages(), QStringList{QStringLiteral("Error wrting to SQL database - try again!")});
    EXPECT_FALSE(window->generate_sql_table_for_fit_results());
    const QStringList said = take_messages();
    ASSERT_EQ(said.size(), 1);
    EXPECT_FALSE(said.front().isEmpty());
    // The batch went through the configuration query, which shows its own rows again.
    EXPECT_EQ(database.ADO_zuna_query.statement(), QStringLiteral("select * from \"zuna\""));
    EXPECT_TRUE(database.ADO_zuna_query.is_open());
}

// Written on SQL Server with the positions rounded and every value in its column; read back into
// the fit parameters and the sample for the same configuration only.
TEST_F(config_db_results_test, results_are_written_and_read_back_for_their_configuration)
{
    make_tables();
    ASSERT_TRUE(db.open_odbc_side(database)) << database.Ado_Connection.last_error().toStdString();
    ASSERT_TRUE(database.Ado_Connection.exec(QStringLiteral("insert into sample_state (idx, description) values (3, 'new')")));
    ASSERT_TRUE(database.Ado_Connection.exec(QStringLiteral("insert into zuna (filename, generation) values (?, 2)"),
                                             {QStringLiteral("coating 'X'")}));
    database.locate_sample_state(0);

    ASSERT_TRUE(window->generate_sql_table_for_fit_results());
    EXPECT_EQ(database.ADO_results_query.table(), results_table());
    QStringList titles;
    for (int column = 0; column < database.Datasource_results.columnCount(); ++column)
        titles << database.Datasource_results.headerData(column, Qt::Horizontal).toString();
    EXPECT_EQ(titles.join(u','), QStringLiteral("idx,zuna_idx,sample,position_x,position_y,position_z,position_index,"
                                                "sample_state,operator,tag,time,deviation,fit_quality,ITO thickness,"
                                                "ITO plasma,fp3,of1,fn1,fn2"));
    EXPECT_EQ(database.results_grid->columnWidth(13), 60);
    EXPECT_GT(database.results_grid->columnWidth(14), 0);

    window->set_fit_parameter(1, 8.5e-6f);
    window->write_fit_results_to_sql_table();
    EXPECT_TRUE(take_messages().isEmpty());
    EXPECT_EQ(statuses(), QStringList{QStringLiteral("results written to SQL database!")});
    EXPECT_EQ(db.count(database, QStringLiteral("sample")), 1);
    const QSqlRecord row = stored_result();
    EXPECT_EQ(row.value(QStringLiteral("zuna_idx")).toInt(), 59);
    EXPECT_EQ(row.value(QStringLiteral("sample")).toString(), QStringLiteral("Pane 7"));
    EXPECT_EQ(row.value(QStringLiteral("position_x")).toInt(), 13);
    EXPECT_EQ(row.value(QStringLiteral("position_y")).toInt(), 2);
    EXPECT_EQ(row.value(QStringLiteral("position_z")).toInt(), 0);
    EXPECT_EQ(row.value(QStringLiteral("position_index")).toInt(), window->sample_position_idx);
    EXPECT_EQ(row.value(QStringLiteral("sample_state")).toInt(), 3);
    EXPECT_EQ(row.value(QStringLiteral("operator")).toString(), QStringLiteral("operator 'O'"));
    EXPECT_EQ(row.value(QStringLiteral("tag")).toString(), QStringLiteral("line 3"));
    EXPECT_FALSE(row.value(QStringLiteral("time")).isNull());
    EXPECT_EQ(row.value(QStringLiteral("deviation")).toFloat(), window->fit_deviation());
    for (int32_t n = 1; n <= 3; ++n)
        EXPECT_EQ(row.value(QStringLiteral("fp") + QString::number(n)).toFloat(), window->fitparameter(n));
    EXPECT_EQ(row.value(QStringLiteral("of1")).toFloat(), window->optical_function(1));
    EXPECT_EQ(row.value(QStringLiteral("fn2")).toFloat(), window->final_numbers->final_number_value(2));
    // The grid shows the new row, "fp1" with one decimal.
    ASSERT_EQ(database.Datasource_results.rowCount(), 1);
    EXPECT_EQ(database.Datasource_results.index(0, 13).data().toString(),
              QString::number(double(window->fitparameter(1)), 'f', 1));
    EXPECT_EQ(database.Datasource_results.index(0, 2).data().toString(), QStringLiteral("Pane 7"));
    // "Method:" names the configuration of the current result.
    EXPECT_EQ(database.results_method->text(), QStringLiteral("coating 'X'"));

    // Another configuration's row: the message, the general columns, no fit parameter.
    window->set_fit_parameter(1, 7.0e-6f);
    window->sample_description_text = QStringLiteral("elsewhere");
    set_zuna_idx(60);
    window->read_fit_results_from_sql_table();
    EXPECT_EQ(take_messages(), QStringList{QStringLiteral(
                                   "Error: Results table was made for a different configuration. No data are imported!")});
    EXPECT_EQ(window->fitparameter(1), 7.0e-6f);
    EXPECT_EQ(window->sample_description_text, QStringLiteral("Pane 7"));

    // Its own configuration's row: fit parameters, sample, position and state.
    window->sample_description_text = QStringLiteral("elsewhere");
    window->sample_state_index = 0;
    database.ADO_sample_state_query.close();
    set_zuna_idx(59);
    window->read_fit_results_from_sql_table();
    EXPECT_TRUE(take_messages().isEmpty());
    EXPECT_EQ(window->fitparameter(1), 8.5e-6f);
    EXPECT_EQ(window->sample_description_text, QStringLiteral("Pane 7"));
    // The position row gives the position as stored, not as rounded in the results row.
    EXPECT_EQ(window->sample_x, 12.6f);
    EXPECT_EQ(window->sample_state_index, 3);
    EXPECT_EQ(database.current_sample_state().value(QStringLiteral("idx")).toInt(), 3);
    EXPECT_EQ(database.current_sample().value(QStringLiteral("name")).toString(), QStringLiteral("Pane 7"));
    EXPECT_EQ(database.current_position().value(QStringLiteral("idx")).toInt(), window->sample_position_idx);

    // With no sample states the state query is left at its end, which is no failure.
    ASSERT_TRUE(database.Ado_Connection.exec(QStringLiteral("delete from sample_state")));
    window->read_fit_results_from_sql_table();
    EXPECT_TRUE(take_messages().isEmpty());
    EXPECT_EQ(window->sample_state_index, 3);

    // Opened again once "fp1" has no name: its column shows the field, unformatted.
    ASSERT_TRUE(database.Ado_Connection.exec(QStringLiteral("delete from parameter_name where column_name = 'fp1'")));
    ASSERT_TRUE(window->generate_sql_table_for_fit_results());
    EXPECT_EQ(database.Datasource_results.headerData(13, Qt::Horizontal).toString(), QStringLiteral("fp1"));
    EXPECT_EQ(database.Datasource_results.headerData(14, Qt::Horizontal).toString(), QStringLiteral("ITO plasma"));
    EXPECT_EQ(database.Datasource_results.index(0, 13).data().toString(),
              database.ADO_results_query.record(0).value(QStringLiteral("fp1")).toString());
}

// By index on SQL Server: through "SQL_load", which takes over the record; nothing without a
// connection.
TEST_F(config_db_results_test, a_configuration_loads_by_index_over_sql_server)
{
    ASSERT_TRUE(db.open_odbc_side(database)) << database.Ado_Connection.last_error().toStdString();
    ASSERT_TRUE(database.Ado_Connection.exec(
        QStringLiteral("insert into zuna (filename, tag, generation) values (?, ?, 3.28)"),
        {QStringLiteral("demo 'D'"), QStringLiteral("t")}));
    ASSERT_TRUE(database.Ado_Connection.exec(
        QStringLiteral("insert into zuna_blob (configuration_idx, data) values (59, ?)"), {file_bytes(shipped_demo_path())}));
    window->database_configuration_idx = -1;
    // The views let go of the spectra cleared, as deleting them through the list does: the load
    // writes the model it replaces into memory first.
    window->the_spectra->clear();
    window->views->update_pointers();

    ASSERT_TRUE(window->load_sql_database_configuration_by_index(59));
    EXPECT_TRUE(take_messages().isEmpty());
    EXPECT_EQ(window->the_spectra->count(), 2);
    EXPECT_EQ(window->database_configuration_idx, 59);
    EXPECT_EQ(window->sql_database_name, QStringLiteral("demo 'D'"));
    EXPECT_EQ(window->windowTitle(), application_name() + QStringLiteral("   SQL import: demo 'D'"));

    database.Ado_Connection.close();
    window->database_configuration_idx = -1;
    EXPECT_FALSE(window->load_sql_database_configuration_by_index(59));
    EXPECT_EQ(window->database_configuration_idx, -1);
}

}  // namespace
