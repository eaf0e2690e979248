/*
 * Checks the tables made for the two kinds of database server, each in its own way. The MySQL side
 * runs generate_tables on a fresh MariaDB database and reads the result back with SHOW TABLES,
 * SHOW CREATE TABLE and a few inserts. The SQL Server side needs no server: it compares the text
 * of the batches, line ends included, with the text written out below. The order of the batches is
 * part of that check, because some of them alter a table that an earlier one creates.
 */
#include "engine/config_db_schema.h"
#include "materials/config_db_access.h"
#include "test_support/mariadb_server.h"

#include <gtest/gtest.h>

namespace {

using namespace config_db_schema;

// A table that generate_tables gains or loses has to be changed here too: one test compares the
// sorted list with what the server reports, another walks through it to check engine, character
// set and first number.
const QStringList mysql_tables{"zuna",        "zuna_blob", "zuna_png",        "material",
                               "material_blob", "material_png", "layer_stack", "sample",
                               "sample_position", "spectrum", "spectrum_blob", "sample_state"};

// Each test gets its own fixture object and so its own connection and a fresh database, while the
// server itself is shared. Inserts of one test therefore cannot move the counters another test
// looks at.
class config_db_schema_mariadb : public ::testing::Test {
protected:
    void SetUp() override
    {
        mariadb_server& server = mariadb_server::shared();
        // Checked before a database is asked for, so a server that did not start is reported with
        // its own reason. A fatal failure here also keeps the test body from running.
        ASSERT_TRUE(server.running()) << server.failure().toStdString();
        ASSERT_TRUE(connection.open(server.fresh_database(QStringLiteral("schema"))))
            << connection.last_error().toStdString();
    }
    QString create_statement(const QString& table)
    {
        // The server answers with one row, the table name in column 0 and the statement in column
        // 1. A failed query gives an empty string, in which a check that some text is absent would
        // pass; that is why such checks below stand beside one for text that must be present. The
        // name goes in unquoted, which suits the plain names used here.
        auto rows = connection.select(QStringLiteral("SHOW CREATE TABLE ") + table);
        return rows && rows->next() ? rows->value(1).toString() : QString();
    }
    int count(const QString& table)
    {
        // A failed query gives -1, which no count can be, so a missing table is not taken for an
        // empty one.
        return connection.select_value(QStringLiteral("select count(*) from ") + table).value_or(-1).toInt();
    }
    sql_connection connection;
};

// Creates the tables, fills two of them and creates them again. The second run must succeed on
// existing tables and leave rows and counters alone.
TEST_F(config_db_schema_mariadb, creates_the_twelve_tables_once_and_keeps_their_rows)
{
    ASSERT_TRUE(generate_tables(connection)) << connection.last_error().toStdString();
    auto tables = connection.select(QStringLiteral("SHOW TABLES"));
    ASSERT_TRUE(tables);
    QStringList found;
    while (tables->next())
        found << tables->value(0).toString();
    found.sort();
    // Both lists are sorted, this one as a copy, so the comparison does not depend on the order in
    // which the server names its tables.
    QStringList expected = mysql_tables;
    expected.sort();
    EXPECT_EQ(found, expected);

    // The file name holds both kinds of quotes and goes in as a bound value, so no escaping is
    // needed. No idx is given: the table's own counter has to supply it.
    ASSERT_TRUE(connection.exec(QStringLiteral("insert into zuna (filename, generation) values (?, ?)"),
                                {QStringLiteral("Glas \"A\" 'B'"), 5.24}));
    ASSERT_TRUE(connection.exec(QStringLiteral("insert into sample_state (idx, description) values (1, ?)"),
                                {QStringLiteral("raw")}));
    // The id belongs to the latest insert, the sample state with 1, not to the configuration row
    // before it, which got 59.
    EXPECT_EQ(connection.last_insert_id().toInt(), 1);
    ASSERT_TRUE(generate_tables(connection)) << connection.last_error().toStdString();
    EXPECT_EQ(count(QStringLiteral("zuna")), 1);
    EXPECT_EQ(count(QStringLiteral("sample_state")), 1);
    // 59 is the first number the table hands out, so this is still the row inserted before the
    // second run.
    EXPECT_EQ(connection.select_value(QStringLiteral("select idx from zuna")).value_or(0).toInt(), 59);

    const QString zuna = create_statement(QStringLiteral("zuna"));
    EXPECT_TRUE(zuna.contains(QStringLiteral("ENGINE=MyISAM"))) << zuna.toStdString();
    EXPECT_TRUE(zuna.contains(QStringLiteral("latin1_german2_ci"))) << zuna.toStdString();
    // One row has taken 59, so the next number is 60. A table dropped and made again would be back
    // at 59.
    EXPECT_TRUE(zuna.contains(QStringLiteral("AUTO_INCREMENT=60"))) << zuna.toStdString();
    const QString sample = create_statement(QStringLiteral("sample"));
    EXPECT_TRUE(sample.contains(QStringLiteral("ENGINE=MyISAM"))) << sample.toStdString();
    EXPECT_FALSE(sample.contains(QStringLiteral("AUTO_INCREMENT=59"))) << sample.toStdString();
    // The sample states differ from the other tables: they are not MyISAM, and a unique key allows
    // each state value once.
    const QString states = create_statement(QStringLiteral("sample_state"));
    EXPECT_FALSE(states.contains(QStringLiteral("MyISAM"))) << states.toStdString();
    EXPECT_TRUE(states.contains(QStringLiteral("UNIQUE KEY `state_UNIQUE`"))) << states.toStdString();
}

// Looks at the counters before any insert; a single row would already move the configuration
// table's from 59 to 60.
TEST_F(config_db_schema_mariadb, a_fresh_configuration_table_starts_counting_at_59)
{
    ASSERT_TRUE(generate_tables(connection)) << connection.last_error().toStdString();
    const QString zuna = create_statement(QStringLiteral("zuna"));
    EXPECT_TRUE(zuna.contains(QStringLiteral("AUTO_INCREMENT=59"))) << zuna.toStdString();
    EXPECT_TRUE(zuna.contains(QStringLiteral("UNIQUE KEY `idx` (`idx`)"))) << zuna.toStdString();
    // Every table but the sample states is MyISAM in latin1 with its German collation; the tables
    // of configurations, contents and pictures count from 59, the others from 1.
    const QStringList from_59{"zuna", "zuna_blob", "zuna_png", "material_blob", "material_png", "layer_stack",
                              "spectrum_blob"};
    for (const QString& table : mysql_tables) {
        // Left out because its engine differs; the test above checks it.
        if (table == QStringLiteral("sample_state"))
            continue;
        const QString made = create_statement(table);
        // Puts the whole create statement into the message of a failing check, which also tells
        // which table it was.
        SCOPED_TRACE(made.toStdString());
        EXPECT_TRUE(made.contains(QStringLiteral("ENGINE=MyISAM")));
        EXPECT_TRUE(made.contains(QStringLiteral("DEFAULT CHARSET=latin1 COLLATE=latin1_german2_ci")));
        // Compares two truth values and so checks both directions: a listed table must start at
        // 59, and an unlisted one must not. For a counter still at 1 the server leaves the
        // AUTO_INCREMENT option out of the statement.
        EXPECT_EQ(made.contains(QStringLiteral("AUTO_INCREMENT=59")), from_59.contains(table));
    }
}

TEST_F(config_db_schema_mariadb, the_material_list_works_on_the_tables_made_here)
{
    ASSERT_TRUE(generate_tables(connection)) << connection.last_error().toStdString();
    // Runs after generate_tables on the same database, so the material list's own table creation
    // has to accept the tables it finds there.
    ASSERT_TRUE(Tconfig_db_access::create_tables(connection)) << connection.last_error().toStdString();
    ASSERT_TRUE(connection.exec(QStringLiteral("insert into material (name, type, minimum, maximum, unit, author) "
                                               "values (?, ?, 1, 2, ?, ?)"),
                                {QStringLiteral("TiO2"), QStringLiteral("Drude"), QStringLiteral("nm"),
                                 QStringLiteral("lab")}));
    // The material table counts from 1, unlike the tables of its contents and pictures, which
    // start at 59.
    EXPECT_EQ(connection.last_insert_id().toInt(), 1);
    // The unique name key holds: a second row of that name is refused.
    EXPECT_FALSE(connection.exec(QStringLiteral("insert into material (name, type, minimum, maximum, unit, author) "
                                                "values (?, ?, 1, 2, ?, ?)"),
                                 {QStringLiteral("TiO2"), QStringLiteral("Drude"), QStringLiteral("nm"),
                                  QStringLiteral("lab")}));
}

// Every batch as SQL Server gets it, one blank line between batches; each line of a batch ends with
// LF CR, shown here as one line end.
const char* const sql_server_batch_texts = R"(IF OBJECT_ID (N'zuna', N'U') IS NULL
CREATE TABLE [dbo].[zuna](
[idx] [int] IDENTITY(1,1) NOT NULL,
[filename] [nvarchar](100) NULL,
[description] [nvarchar](255) NULL,
[tag] [nvarchar](255) NULL,
[date] [datetime] NULL,
[material] [nvarchar](255) NULL,
[generation] [float] NOT NULL,
[size][int] NULL,
[sample_index][int] NULL)

IF OBJECT_ID (N'parameter_name', N'U') IS NULL
CREATE TABLE [dbo].[parameter_name](
[idx] [int] IDENTITY(1,1) NOT NULL,
[configuration_idx][int] NULL,
[column_name] [nvarchar](100) NULL,
[parameter_name] [nvarchar](100) NULL)

IF NOT EXISTS(select * from syscolumns where Name = N'display_format' and id = OBJECT_ID('parameter_name','U'))
ALTER TABLE parameter_name ADD [display_format] [nvarchar](20) NULL

IF NOT EXISTS(select * from syscolumns where Name = N'display_width' and id = OBJECT_ID('parameter_name','U'))
ALTER TABLE parameter_name ADD [display_width] [int] NULL

IF OBJECT_ID (N'zuna_blob', N'U') IS NULL
CREATE TABLE [dbo].[zuna_blob](
[idx] [int] IDENTITY(1,1) NOT NULL,
[configuration_idx][int] NOT NULL,
[data] varbinary(max) NULL)

IF OBJECT_ID (N'zuna_png', N'U') IS NULL
CREATE TABLE [dbo].[zuna_png](
[idx] [int] IDENTITY(1,1) NOT NULL,
[configuration_idx][int] NOT NULL,
[png] varbinary(max) NULL)

IF OBJECT_ID (N'material', N'U') IS NULL
CREATE TABLE [dbo].[material](
[idx] [int] IDENTITY(1,1) NOT NULL,
[name] [nvarchar](50) NOT NULL,
[type] [nvarchar](50) NULL,
[minimum] [float] NOT NULL,
[maximum] [float] NOT NULL,
[unit] [nvarchar](20) NULL,
[author] [nvarchar](50) NULL,
[tag] [nvarchar](255) NULL,
[date] [datetime] NULL,
[comment] text,
[object_generation] [float] NOT NULL,
[object_notes] text NULL)

IF OBJECT_ID (N'material_blob', N'U') IS NULL
CREATE TABLE [dbo].[material_blob](
[idx] [int] IDENTITY(1,1) NOT NULL,
[material_idx][int] NOT NULL,
[data] varbinary(max) NULL)

IF OBJECT_ID (N'material_png', N'U') IS NULL
CREATE TABLE [dbo].[material_png](
[idx] [int] IDENTITY(1,1) NOT NULL,
[material_idx][int] NOT NULL,
[png] varbinary(max) NULL)

IF OBJECT_ID (N'layer_stack', N'U') IS NULL
CREATE TABLE [dbo].[layer_stack](
[idx] [int] IDENTITY(1,1) NOT NULL,
[description] [nvarchar](255) NULL,
[tag] [nvarchar](255) NULL,
[data] varbinary(max) NULL)

IF OBJECT_ID (N'sample', N'U') IS NULL
CREATE TABLE [dbo].[sample](
[idx] [int] IDENTITY(1,1) NOT NULL,
[name] [nvarchar](100) NOT NULL,
[description] [nvarchar](255) NULL,
[parameter1] [float] NULL,
[parameter2] [float] NULL,
[parameter3] [float] NULL,
[length] [float] NULL,
[width] [float] NULL,
[thickness] [float] NULL,
[parent_id] [integer] NULL,
[orientation] [integer] NULL,
[material] [nvarchar](50) NULL,
[location] [nvarchar](50) NULL)

IF NOT EXISTS(select * from syscolumns where Name = N'length' and id = OBJECT_ID('sample','U'))
ALTER TABLE sample ADD [length] [float] NULL

IF NOT EXISTS(select * from syscolumns where Name = N'width' and id = OBJECT_ID('sample','U'))
ALTER TABLE sample ADD [width] [float] NULL

IF NOT EXISTS(select * from syscolumns where Name = N'thickness' and id = OBJECT_ID('sample','U'))
ALTER TABLE sample ADD [thickness] [float] NULL

IF NOT EXISTS(select * from syscolumns where Name = N'parent_id' and id = OBJECT_ID('sample','U'))
ALTER TABLE sample ADD [parent_id] [integer] NULL

IF NOT EXISTS(select * from syscolumns where Name = N'orientation' and id = OBJECT_ID('sample','U'))
ALTER TABLE sample ADD [orientation] [integer] NULL

IF NOT EXISTS(select * from syscolumns where Name = N'material' and id = OBJECT_ID('sample','U'))
ALTER TABLE sample ADD [material] [nvarchar](50) NULL

IF NOT EXISTS(select * from syscolumns where Name = N'location' and id = OBJECT_ID('sample','U'))
ALTER TABLE sample ADD [location] [nvarchar](50) NULL

IF OBJECT_ID (N'sample_position', N'U') IS NULL
CREATE TABLE [dbo].[sample_position](
[idx] [int] IDENTITY(1,1) NOT NULL,
[sample_idx][int] NOT NULL,
[position_x] [float] NULL,
[position_y] [float] NULL,
[position_z] [float] NULL)

IF OBJECT_ID (N'sample_state', N'U') IS NULL
CREATE TABLE [dbo].[sample_state](
[idx] [int] IDENTITY(1,1) NOT NULL,
[state] [int] NOT NULL,
[description] [nvarchar](45) NULL)

IF OBJECT_ID (N'sample_action', N'U') IS NULL
CREATE TABLE [dbo].[sample_action](
[idx] [int] IDENTITY(1,1) NOT NULL,
[timestamp] [datetime] NULL,
[action_idx] [int] NOT NULL,
[sample_1_id] [nvarchar](100) NULL,
[sample_2_id] [nvarchar](100) NULL,
[sample_3_id] [nvarchar](100) NULL,
[position_1] [float] NULL,
[position_2] [float] NULL,
[position_3] [float] NULL,
[parameter_1] [float] NULL,
[parameter_2] [float] NULL,
[parameter_3] [float] NULL,
[info] [nvarchar](255) NULL)

IF OBJECT_ID (N'sample_action_type', N'U') IS NULL
CREATE TABLE [dbo].[sample_action_type](
[idx] [int] IDENTITY(1,1) NOT NULL,
[sample_1_label] [nvarchar](50) NULL,
[sample_2_label] [nvarchar](50) NULL,
[sample_3_label] [nvarchar](50) NULL,
[position_1_label] [nvarchar](50) NULL,
[position_2_label] [nvarchar](50) NULL,
[position_3_label] [nvarchar](50) NULL,
[parameter_1_label] [nvarchar](50) NULL,
[parameter_2_label] [nvarchar](50) NULL,
[parameter_3_label] [nvarchar](50) NULL,
[info_label] [nvarchar](50) NULL)

IF OBJECT_ID (N'spectrum', N'U') IS NULL
CREATE TABLE [dbo].[spectrum](
[idx] [int] IDENTITY(1,1) NOT NULL,
[probehead] [nvarchar](50) NOT NULL,
[date] [datetime] NULL,
[sample_position_idx][int],
[sample_state][int],
[parameter1] [float] NULL,
[parameter2] [float] NULL,
[parameter3] [float] NULL,
[unit] [nvarchar](20) NULL,
[no_points][int] not null,
[minimum] [float] NOT NULL,
[maximum] [float] NOT NULL,
[tag] [nvarchar](255) NULL,
[data] varbinary(max) NULL)

IF OBJECT_ID (N'spectrum_blob', N'U') IS NULL
CREATE TABLE [dbo].[spectrum_blob](
[idx] [int] IDENTITY(1,1) NOT NULL,
[spectrum_idx][int] NOT NULL,
[data] varbinary(max) NULL))";

// Order counts as well as text: an ALTER batch must follow the CREATE batch of its table. For
// parameter_name the two ALTER batches add columns that its CREATE lacks. For sample the CREATE
// already has all seven columns, so those ALTER batches take effect only on an existing table
// without them.
TEST(config_db_schema_sql_server, every_batch_has_its_text_and_place)
{
    // A blank line separates the batches, so no batch text may contain one itself, or it would be
    // split in two. The text above gives 24 batches.
    const QStringList expected = QString::fromLatin1(sql_server_batch_texts).split(QStringLiteral("\n\n"));
    const QStringList batches = sql_server_batches();
    // Fatal on purpose: the loop indexes both lists with one counter and would read past the end
    // of the shorter one.
    ASSERT_EQ(batches.size(), expected.size());
    for (qsizetype i = 0; i < batches.size(); ++i) {
        // The first line of a batch names its table or column, which is enough to find the batch
        // that failed.
        SCOPED_TRACE(expected[i].section(u'\n', 0, 0).toStdString());
        QString lines = batches[i];
        // Every line break is LF CR; no lone LF or CR is left once they are taken out.
        EXPECT_EQ(lines.count(QStringLiteral("\n\r")), expected[i].count(u'\n'));
        // After this a pair and a lone LF look the same, so the pairs had to be counted first. The
        // zuna batch, for example, has 11 lines and needs 10 pairs.
        lines.replace(QStringLiteral("\n\r"), QStringLiteral("\n"));
        EXPECT_FALSE(lines.contains(u'\r'));
        EXPECT_EQ(lines.toStdString(), expected[i].toStdString());
    }
}

TEST(config_db_schema_sql_server, results_table_holds_the_result_columns_in_order)
{
    // The three counts stand for the fp, of and fn columns in that order, and each kind is
    // numbered from 1. So 3, 1, 2 gives fp1 to fp3, then of1, then fn1 and fn2; with all counts at
    // zero the list is empty.
    const QStringList columns = fit_result_columns(3, 1, 2);
    EXPECT_EQ(columns.join(u' ').toStdString(), "fp1 fp2 fp3 of1 fn1 fn2");
    EXPECT_TRUE(fit_result_columns(0, 0, 0).isEmpty());
    // The caller builds the table name from the root and a suffix, here "7"; the batch has to use
    // it unchanged in the existence check.
    const QString batch = results_table_batch(results_table_name_root() + QStringLiteral("7"), columns);
    EXPECT_TRUE(batch.startsWith(QStringLiteral("IF OBJECT_ID (N'") + results_table_name_root()
                                 + QStringLiteral("7', N'U') IS NULL\n\rCREATE TABLE [dbo].[")));
    // The result columns come after the fixed ones, directly behind fit_quality and in list order,
    // each as a float that may not be null and each on a line ended by LF CR.
    EXPECT_TRUE(batch.endsWith(QStringLiteral("[fit_quality] [nvarchar] (30) NOT NULL,\n\r[fp1] [float] NOT NULL,\n\r"
                                              "[fp2] [float] NOT NULL,\n\r[fp3] [float] NOT NULL,\n\r"
                                              "[of1] [float] NOT NULL,\n\r[fn1] [float] NOT NULL,\n\r"
                                              "[fn2] [float] NOT NULL,\n\r)")))
        << batch.toStdString();
    // Just the ending of the root is pinned down; the checks above take the rest from the function
    // itself, so they hold for whatever stands before it.
    EXPECT_TRUE(results_table_name_root().endsWith(QStringLiteral("_results_")));
}

}  // namespace
