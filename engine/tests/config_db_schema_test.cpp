#include "engine/config_db_schema.h"
#include "materials/config_db_access.h"
#include "test_support/mariadb_server.h"

#include <gtest/gtest.h>

namespace {

using namespace config_db_schema;

const QStringList mysql_tables{"zuna",        "zuna_blob", "zuna_png",        "material",
                               "material_blob", "material_png", "layer_stack", "sample",
                               "sample_position", "spectrum", "spectrum_blob", "sample_state"};

class config_db_schema_mariadb : public ::testing::Test {
protected:
    void SetUp() override
    {
        mariadb_server& server = mariadb_server::shared();
        ASSERT_TRUE(server.running()) << server.failure().toStdString();
        ASSERT_TRUE(connection.open(server.fresh_database(QStringLiteral("schema"))))
            << connection.last_error().toStdString();
    }
    QString create_statement(const QString& table)
    {
        auto rows = connection.select(QStringLiteral("SHOW CREATE TABLE ") + table);
        return rows && rows->next() ? rows->value(1).toString() : QString();
    }
    int count(const QString& table)
    {
        return connection.select_value(QStringLiteral("select count(*) from ") + table).value_or(-1).toInt();
    }
    sql_connection connection;
};

TEST_F(config_db_schema_mariadb, creates_the_twelve_tables_once_and_keeps_their_rows)
{
    ASSERT_TRUE(generate_tables(connection)) << connection.last_error().toStdString();
    auto tables = connection.select(QStringLiteral("SHOW TABLES"));
    ASSERT_TRUE(tables);
    QStringList found;
    while (tables->next())
        found << tables->value(0).toString();
    found.sort();
    QStringList expected = mysql_tables;
    expected.sort();
    EXPECT_EQ(found, expected);

    ASSERT_TRUE(connection.exec(QStringLiteral("insert into zuna (filename, generation) values (?, ?)"),
                                {QStringLiteral("Glas \"A\" 'B'"), 5.24}));
    ASSERT_TRUE(connection.exec(QStringLiteral("insert into sample_state (idx, description) values (1, ?)"),
                                {QStringLiteral("raw")}));
    EXPECT_EQ(connection.last_insert_id().toInt(), 1);
    ASSERT_TRUE(generate_tables(connection)) << connection.last_error().toStdString();
    EXPECT_EQ(count(QStringLiteral("zuna")), 1);
    EXPECT_EQ(count(QStringLiteral("sample_state")), 1);
    EXPECT_EQ(connection.select_value(QStringLiteral("select idx from zuna")).value_or(0).toInt(), 59);

    const QString zuna = create_statement(QStringLiteral("zuna"));
    EXPECT_TRUE(zuna.contains(QStringLiteral("ENGINE=MyISAM"))) << zuna.toStdString();
    EXPECT_TRUE(zuna.contains(QStringLiteral("latin1_german2_ci"))) << zuna.toStdString();
    EXPECT_TRUE(zuna.contains(QStringLiteral("AUTO_INCREMENT=60"))) << zuna.toStdString();
    const QString sample = create_statement(QStringLiteral("sample"));
    EXPECT_TRUE(sample.contains(QStringLiteral("ENGINE=MyISAM"))) << sample.toStdString();
    EXPECT_FALSE(sample.contains(QStringLiteral("AUTO_INCREMENT=59"))) << sample.toStdString();
    const QString states = create_statement(QStringLiteral("sample_state"));
    EXPECT_FALSE(states.contains(QStringLiteral("MyISAM"))) << states.toStdString();
    EXPECT_TRUE(states.contains(QStringLiteral("UNIQUE KEY `state_UNIQUE`"))) << states.toStdString();
}

TEST_F(config_db_schema_mariadb, a_fresh_configuration_table_starts_counting_at_59)
{
    ASSERT_TRUE(generate_tables(connection)) << connection.last_error().toStdString();
    const QString zuna = create_statement(QStringLiteral("zuna"));
    EXPECT_TRUE(zuna.contains(QStringLiteral("AUTO_INCREMENT=59"))) << zuna.toStdString();
    EXPECT_TRUE(zuna.contains(QStringLiteral("UNIQUE KEY `idx` (`idx`)"))) << zuna.toStdString();
}

TEST_F(config_db_schema_mariadb, the_material_list_works_on_the_tables_made_here)
{
    ASSERT_TRUE(generate_tables(connection)) << connection.last_error().toStdString();
    ASSERT_TRUE(Tconfig_db_access::create_tables(connection)) << connection.last_error().toStdString();
    ASSERT_TRUE(connection.exec(QStringLiteral("insert into material (name, type, minimum, maximum, unit, author) "
                                               "values (?, ?, 1, 2, ?, ?)"),
                                {QStringLiteral("TiO2"), QStringLiteral("Drude"), QStringLiteral("nm"),
                                 QStringLiteral("lab")}));
    EXPECT_EQ(connection.last_insert_id().toInt(), 1);
    // The unique name key holds: a second row of that name is refused.
    EXPECT_FALSE(connection.exec(QStringLiteral("insert into material (name, type, minimum, maximum, unit, author) "
                                                "values (?, ?, 1, 2, ?, ?)"),
                                 {QStringLiteral("TiO2"), QStringLiteral("Drude"), QStringLiteral("nm"),
                                  QStringLiteral("lab")}));
}

TEST(config_db_schema_sql_server, batches_keep_their_lines_and_order)
{
    const QStringList batches = sql_server_batches();
    ASSERT_EQ(batches.size(), 15 + 2 + 7);
    EXPECT_EQ(batches[0].toStdString(),
              "IF OBJECT_ID (N'zuna', N'U') IS NULL\n\r"
              "CREATE TABLE [dbo].[zuna](\n\r"
              "[idx] [int] IDENTITY(1,1) NOT NULL,\n\r"
              "[filename] [nvarchar](100) NULL,\n\r"
              "[description] [nvarchar](255) NULL,\n\r"
              "[tag] [nvarchar](255) NULL,\n\r"
              "[date] [datetime] NULL,\n\r"
              "[material] [nvarchar](255) NULL,\n\r"
              "[generation] [float] NOT NULL,\n\r"
              "[size][int] NULL,\n\r"
              "[sample_index][int] NULL)");
    EXPECT_EQ(batches[3].toStdString(),
              "IF NOT EXISTS(select * from syscolumns where Name = N'display_width' and id = "
              "OBJECT_ID('parameter_name','U'))\n\r"
              "ALTER TABLE parameter_name ADD [display_width] [int] NULL");
    EXPECT_EQ(batches[4].toStdString(),
              "IF OBJECT_ID (N'zuna_blob', N'U') IS NULL\n\r"
              "CREATE TABLE [dbo].[zuna_blob](\n\r"
              "[idx] [int] IDENTITY(1,1) NOT NULL,\n\r"
              "[configuration_idx][int] NOT NULL,\n\r"
              "[data] varbinary(max) NULL)");
    // The sample table ends with the seven later columns, then each is added where missing.
    EXPECT_TRUE(batches[10].endsWith(QStringLiteral("[material] [nvarchar](50) NULL,\n\r[location] [nvarchar](50) NULL)")));
    EXPECT_EQ(batches[11].toStdString(),
              "IF NOT EXISTS(select * from syscolumns where Name = N'length' and id = OBJECT_ID('sample','U'))\n\r"
              "ALTER TABLE sample ADD [length] [float] NULL");
    EXPECT_TRUE(batches[17].endsWith(QStringLiteral("ALTER TABLE sample ADD [location] [nvarchar](50) NULL")));
    QStringList tables;
    for (const QString& batch : batches)
        if (batch.startsWith(QStringLiteral("IF OBJECT_ID (N'")))
            tables << batch.section(u'\'', 1, 1);
    EXPECT_EQ(tables.join(u' ').toStdString(),
              "zuna parameter_name zuna_blob zuna_png material material_blob material_png layer_stack sample "
              "sample_position sample_state sample_action sample_action_type spectrum spectrum_blob");
}

TEST(config_db_schema_sql_server, results_table_holds_the_result_columns_in_order)
{
    const QStringList columns = fit_result_columns(3, 1, 2);
    EXPECT_EQ(columns.join(u' ').toStdString(), "fp1 fp2 fp3 of1 fn1 fn2");
    EXPECT_TRUE(fit_result_columns(0, 0, 0).isEmpty());
    const QString batch = results_table_batch(results_table_name_root() + QStringLiteral("7"), columns);
    EXPECT_TRUE(batch.startsWith(QStringLiteral("IF OBJECT_ID (N'") + results_table_name_root()
                                 + QStringLiteral("7', N'U') IS NULL\n\rCREATE TABLE [dbo].[")));
    EXPECT_TRUE(batch.endsWith(QStringLiteral("[fit_quality] [nvarchar] (30) NOT NULL,\n\r[fp1] [float] NOT NULL,\n\r"
                                              "[fp2] [float] NOT NULL,\n\r[fp3] [float] NOT NULL,\n\r"
                                              "[of1] [float] NOT NULL,\n\r[fn1] [float] NOT NULL,\n\r"
                                              "[fn2] [float] NOT NULL,\n\r)")))
        << batch.toStdString();
    EXPECT_TRUE(results_table_name_root().endsWith(QStringLiteral("_results_")));
}

}  // namespace
