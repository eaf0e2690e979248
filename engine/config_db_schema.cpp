/*
 * Builds the SQL text that creates the configuration tables, in a MySQL and a SQL Server dialect,
 * and sends the MySQL statements itself. Small helpers turn column and key fragments into one
 * statement, and two list builders string these together, a table always ahead of the columns
 * added to it. Building text touches no server and keeps no state. Both dialects leave the
 * existence test to the server, so the whole list can run at every connect, but a change to a
 * creation text does not reach a table that is already there.
 */
#include "engine/config_db_schema.h"

#include "foundation/folders.h"

#include <initializer_list>

namespace config_db_schema {

namespace {

// The trailing space separates the collation from what follows it. name_type in mysql_statements,
// two columns of spectrum and the table options in mysql_table write the collation out themselves,
// so a change here has to be made there too.
const char* const text_collation = "COLLATE latin1_german2_ci ";

struct mysql_column {
    const char* name;
    QString definition;
};

// The collation goes between the type and the null and default clauses: collated("varchar(50)",
// "NOT NULL") gives varchar(50) COLLATE latin1_german2_ci NOT NULL.
QString collated(const char* type, const char* rest)
{
    return QString::fromLatin1(type) + u' ' + QString::fromLatin1(text_collation) + QString::fromLatin1(rest);
}

// One MySQL table: columns, keys and the MyISAM options with their auto-increment start.
QString mysql_table(const char* table, std::initializer_list<mysql_column> columns, const QString& keys,
                    int auto_increment)
{
    // Columns and keys share one list so that a single join places the commas. An empty keys
    // string would leave a comma before the closing parenthesis, which MySQL refuses.
    QStringList parts;
    for (const mysql_column& column : columns)
        parts << u'`' + QString::fromLatin1(column.name) + QStringLiteral("` ") + column.definition;
    parts << keys;
    // The call to arg() binds to the last literal alone, so a percent sign in a column definition
    // is not taken for a placeholder.
    return QStringLiteral("CREATE TABLE IF NOT EXISTS `") + QString::fromLatin1(table) + QStringLiteral("` (")
           + parts.join(QStringLiteral(", "))
           + QStringLiteral(") ENGINE=MyISAM AUTO_INCREMENT=%1 DEFAULT CHARSET=latin1 COLLATE=latin1_german2_ci")
                 .arg(auto_increment);
}

// MySQL accepts an AUTO_INCREMENT column only if it is a key, so a table that uses int_idx needs
// this line or another key on idx. These strings are built during static initialisation, so static
// initialisers in other files must not call the builders.
const QString unique_idx = QStringLiteral("UNIQUE KEY `idx` (`idx`)");
const QString int_idx = QStringLiteral("int(11) NOT NULL AUTO_INCREMENT");
const QString int_zero = QStringLiteral("int(11) NOT NULL DEFAULT '0'");
const QString float_zero = QStringLiteral("float NOT NULL DEFAULT '0'");
const QString float_null_zero = QStringLiteral("float NULL DEFAULT '0'");
const QString datetime_null = QStringLiteral("datetime DEFAULT NULL");
const QString longblob = QStringLiteral("longblob");

// Ties a longblob to a row of another table by that row's index. No foreign key is declared and
// the key column is not unique, so the server accepts several blobs for one index.
QString mysql_blob_table(const char* table, const char* key_column, const char* data_column)
{
    return mysql_table(table, {{"idx", int_idx}, {key_column, int_zero}, {data_column, longblob}}, unique_idx, 59);
}

// One SQL Server batch: the existence test, the table line and one line per column.
QString sql_server_table(const QString& table, const QStringList& column_lines)
{
    // The IF governs the one CREATE TABLE after it. join() adds line breaks and nothing else, so
    // each column line must bring its own comma and the last one must close the parenthesis opened
    // here.
    return QStringLiteral("IF OBJECT_ID (N'") + table + QStringLiteral("', N'U') IS NULL") + line_break
           + QStringLiteral("CREATE TABLE [dbo].[") + table + QStringLiteral("](") + line_break
           + column_lines.join(line_break);
}

// The column name comes in twice, plain for the test and bracketed inside definition, and the two
// must agree: otherwise the test misses an existing column and the server refuses to add it again.
// The table must already exist, since ALTER TABLE fails without it.
QString sql_server_added_column(const QString& table, const QString& column, const QString& definition)
{
    return QStringLiteral("IF NOT EXISTS(select * from syscolumns where Name = N'") + column
           + QStringLiteral("' and id = OBJECT_ID('") + table + QStringLiteral("','U'))") + line_break
           + QStringLiteral("ALTER TABLE ") + table + QStringLiteral(" ADD ") + definition;
}

// IDENTITY(1,1) counts from 1 in steps of 1, which leaves 0 free to mean no row. It needs no key,
// so no key line follows as in the MySQL tables.
const QString ado_idx = QStringLiteral("[idx] [int] IDENTITY(1,1) NOT NULL,");

// The key column has no default here, so an insert must name it, whereas its MySQL twin falls back
// to 0.
QString ado_blob_table(const QString& table, const QString& key_column, const QString& data_column)
{
    return sql_server_table(table, {ado_idx, u'[' + key_column + QStringLiteral("][int] NOT NULL,"),
                                    u'[' + data_column + QStringLiteral("] varbinary(max) NULL)")});
}

// Stops at the first refusal and leaves the tables created so far in place. As the statements pass
// over existing tables, the whole list can be sent again afterwards. An empty list counts as
// success.
bool send_all(sql_connection& connection, const QStringList& statements)
{
    for (const QString& statement : statements)
        if (!connection.exec(statement))
            return false;
    return true;
}

}  // namespace

// A column added here reaches new databases only, because the server skips the statement for an
// existing table and MySQL has no counterpart to sql_server_added_column.
QStringList mysql_statements()
{
    const QString name_type = QStringLiteral("varchar(100) COLLATE latin1_german2_ci NOT NULL DEFAULT''");
    const QString text255 = collated("varchar(255)", "DEFAULT NULL");
    const QString text200 = collated("varchar(200)", "DEFAULT NULL");
    // sample_state is spelled out in full: there AUTO_INCREMENT stands on state and not on idx, so
    // an insert has to supply idx, and the table takes the server's default engine instead of
    // MyISAM.
    return {
        mysql_table("zuna",
                    {{"idx", int_idx},
                     {"filename", name_type},
                     {"description", text255},
                     {"tag", text200},
                     {"date", datetime_null},
                     {"material", collated("varchar(100)", "DEFAULT NULL")},
                     {"generation", float_zero},
                     {"size", int_zero},
                     {"sample_idx", int_zero}},
                    unique_idx, 59),
        mysql_blob_table("zuna_blob", "configuration_idx", "data"),
        mysql_blob_table("zuna_png", "configuration_idx", "png"),
        mysql_table("material",
                    {{"idx", QStringLiteral("int(10) unsigned NOT NULL AUTO_INCREMENT")},
                     {"name", collated("varchar(50)", "NOT NULL")},
                     {"type", collated("varchar(50)", "NOT NULL")},
                     {"minimum", QStringLiteral("float NOT NULL")},
                     {"maximum", QStringLiteral("float NOT NULL")},
                     {"unit", collated("varchar(20)", "NOT NULL")},
                     {"author", collated("varchar(50)", "NOT NULL")},
                     {"tag", text255},
                     {"date", datetime_null},
                     {"comment", collated("text", "DEFAULT NULL")},
                     {"object_generation", QStringLiteral("float NOT NULL DEFAULT '4.11'")},
                     {"object_notes", collated("text", "DEFAULT NULL")}},
                    QStringLiteral("PRIMARY KEY (`idx`), UNIQUE KEY `name` (`name`)"), 1),
        mysql_blob_table("material_blob", "material_idx", "data"),
        mysql_blob_table("material_png", "material_idx", "png"),
        mysql_table("layer_stack", {{"idx", int_idx}, {"description", text255}, {"tag", text200}, {"data", longblob}},
                    unique_idx, 59),
        mysql_table("sample",
                    {{"idx", int_idx},
                     {"name", name_type},
                     {"description", text255},
                     {"parameter1", float_null_zero},
                     {"parameter2", float_null_zero},
                     {"parameter3", float_null_zero}},
                    unique_idx, 1),
        mysql_table("sample_position",
                    {{"idx", int_idx},
                     {"sample_idx", int_zero},
                     {"position_x", float_zero},
                     {"position_y", float_zero},
                     {"position_z", float_zero}},
                    unique_idx, 1),
        mysql_table("spectrum",
                    {{"idx", int_idx},
                     {"probehead", QStringLiteral("varchar(50) COLLATE latin1_german2_ci NOT NULL DEFAULT''")},
                     {"date", datetime_null},
                     {"sample_position_idx", int_zero},
                     {"sample_state", QStringLiteral("int(11) NULL DEFAULT '1'")},
                     {"parameter1", float_null_zero},
                     {"parameter2", float_null_zero},
                     {"parameter3", float_null_zero},
                     {"unit", QStringLiteral("varchar(50) COLLATE latin1_german2_ci NOT NULL DEFAULT ''")},
                     {"no_points", int_zero},
                     {"minimum", float_zero},
                     {"maximum", float_zero},
                     {"tag", text255},
                     {"data", longblob}},
                    unique_idx, 1),
        mysql_blob_table("spectrum_blob", "spectrum_idx", "data"),
        QStringLiteral("CREATE TABLE IF NOT EXISTS `sample_state` (`idx` INT NOT NULL, `state` INT NOT NULL "
                       "AUTO_INCREMENT, `description` VARCHAR(45) NULL, PRIMARY KEY (`idx`), UNIQUE INDEX "
                       "`idx_UNIQUE` (`idx` ASC), UNIQUE INDEX `state_UNIQUE` (`state` ASC))"),
    };
}

QStringList sql_server_batches()
{
    const QString sample = QStringLiteral("sample");
    const QString parameter_name = QStringLiteral("parameter_name");
    // The columns that later versions added to existing tables: name and definition.
    const std::initializer_list<std::pair<const char*, const char*>> sample_additions{
        {"length", "[length] [float] NULL"},         {"width", "[width] [float] NULL"},
        {"thickness", "[thickness] [float] NULL"},   {"parent_id", "[parent_id] [integer] NULL"},
        {"orientation", "[orientation] [integer] NULL"}, {"material", "[material] [nvarchar](50) NULL"},
        {"location", "[location] [nvarchar](50) NULL"},
    };
    QStringList sample_columns{ado_idx, QStringLiteral("[name] [nvarchar](100) NOT NULL,"),
                               QStringLiteral("[description] [nvarchar](255) NULL,"),
                               QStringLiteral("[parameter1] [float] NULL,"), QStringLiteral("[parameter2] [float] NULL,"),
                               QStringLiteral("[parameter3] [float] NULL,")};
    for (const auto& [name, definition] : sample_additions)
        sample_columns << QString::fromLatin1(definition) + u',';
    // Turns the comma of the last line into the closing parenthesis, so [location] [nvarchar](50)
    // NULL, ends in NULL) instead. It acts on whichever line is last, so the additions can grow or
    // change order.
    sample_columns.last().back() = u')';

    // parameter_name is created with four columns. Its display_format and display_width come from
    // the two batches after it alone, so a new table depends on those batches as much as an old
    // one.
    QStringList batches{
        sql_server_table(QStringLiteral("zuna"),
                         {ado_idx, QStringLiteral("[filename] [nvarchar](100) NULL,"),
                          QStringLiteral("[description] [nvarchar](255) NULL,"), QStringLiteral("[tag] [nvarchar](255) NULL,"),
                          QStringLiteral("[date] [datetime] NULL,"), QStringLiteral("[material] [nvarchar](255) NULL,"),
                          QStringLiteral("[generation] [float] NOT NULL,"), QStringLiteral("[size][int] NULL,"),
                          QStringLiteral("[sample_index][int] NULL)")}),
        sql_server_table(parameter_name,
                         {ado_idx, QStringLiteral("[configuration_idx][int] NULL,"),
                          QStringLiteral("[column_name] [nvarchar](100) NULL,"),
                          QStringLiteral("[parameter_name] [nvarchar](100) NULL)")}),
        sql_server_added_column(parameter_name, QStringLiteral("display_format"),
                                QStringLiteral("[display_format] [nvarchar](20) NULL")),
        sql_server_added_column(parameter_name, QStringLiteral("display_width"),
                                QStringLiteral("[display_width] [int] NULL")),
        ado_blob_table(QStringLiteral("zuna_blob"), QStringLiteral("configuration_idx"), QStringLiteral("data")),
        ado_blob_table(QStringLiteral("zuna_png"), QStringLiteral("configuration_idx"), QStringLiteral("png")),
        sql_server_table(QStringLiteral("material"),
                         {ado_idx, QStringLiteral("[name] [nvarchar](50) NOT NULL,"),
                          QStringLiteral("[type] [nvarchar](50) NULL,"), QStringLiteral("[minimum] [float] NOT NULL,"),
                          QStringLiteral("[maximum] [float] NOT NULL,"), QStringLiteral("[unit] [nvarchar](20) NULL,"),
                          QStringLiteral("[author] [nvarchar](50) NULL,"), QStringLiteral("[tag] [nvarchar](255) NULL,"),
                          QStringLiteral("[date] [datetime] NULL,"), QStringLiteral("[comment] text,"),
                          QStringLiteral("[object_generation] [float] NOT NULL,"),
                          QStringLiteral("[object_notes] text NULL)")}),
        ado_blob_table(QStringLiteral("material_blob"), QStringLiteral("material_idx"), QStringLiteral("data")),
        ado_blob_table(QStringLiteral("material_png"), QStringLiteral("material_idx"), QStringLiteral("png")),
        sql_server_table(QStringLiteral("layer_stack"),
                         {ado_idx, QStringLiteral("[description] [nvarchar](255) NULL,"),
                          QStringLiteral("[tag] [nvarchar](255) NULL,"), QStringLiteral("[data] varbinary(max) NULL)")}),
        sql_server_table(sample, sample_columns),
    };
    // On a sample table just created above, these tests find their columns and change nothing. On
    // an older table each batch adds its own column if it is missing, independently of the others.
    for (const auto& [name, definition] : sample_additions)
        batches << sql_server_added_column(sample, QString::fromLatin1(name), QString::fromLatin1(definition));
    batches << sql_server_table(QStringLiteral("sample_position"),
                                {ado_idx, QStringLiteral("[sample_idx][int] NOT NULL,"),
                                 QStringLiteral("[position_x] [float] NULL,"), QStringLiteral("[position_y] [float] NULL,"),
                                 QStringLiteral("[position_z] [float] NULL)")})
            << sql_server_table(QStringLiteral("sample_state"),
                                {ado_idx, QStringLiteral("[state] [int] NOT NULL,"),
                                 QStringLiteral("[description] [nvarchar](45) NULL)")});
    QStringList action_columns{ado_idx, QStringLiteral("[timestamp] [datetime] NULL,"),
                               QStringLiteral("[action_idx] [int] NOT NULL,")};
    for (const char* column : {"sample_1_id", "sample_2_id", "sample_3_id"})
        action_columns << u'[' + QString::fromLatin1(column) + QStringLiteral("] [nvarchar](100) NULL,");
    for (const char* column : {"position_1", "position_2", "position_3", "parameter_1", "parameter_2", "parameter_3"})
        action_columns << u'[' + QString::fromLatin1(column) + QStringLiteral("] [float] NULL,");
    action_columns << QStringLiteral("[info] [nvarchar](255) NULL)");
    // The labels run parallel to the value columns of sample_action: sample_1_id pairs with
    // sample_1_label, parameter_3 with parameter_3_label and info with info_label.
    QStringList type_columns{ado_idx};
    for (const char* column : {"sample_1_label", "sample_2_label", "sample_3_label", "position_1_label",
                               "position_2_label", "position_3_label", "parameter_1_label", "parameter_2_label",
                               "parameter_3_label"})
        type_columns << u'[' + QString::fromLatin1(column) + QStringLiteral("] [nvarchar](50) NULL,");
    type_columns << QStringLiteral("[info_label] [nvarchar](50) NULL)");
    batches << sql_server_table(QStringLiteral("sample_action"), action_columns)
            << sql_server_table(QStringLiteral("sample_action_type"), type_columns)
            << sql_server_table(
                   QStringLiteral("spectrum"),
                   {ado_idx, QStringLiteral("[probehead] [nvarchar](50) NOT NULL,"),
                    QStringLiteral("[date] [datetime] NULL,"), QStringLiteral("[sample_position_idx][int],"),
                    QStringLiteral("[sample_state][int],"), QStringLiteral("[parameter1] [float] NULL,"),
                    QStringLiteral("[parameter2] [float] NULL,"), QStringLiteral("[parameter3] [float] NULL,"),
                    QStringLiteral("[unit] [nvarchar](20) NULL,"), QStringLiteral("[no_points][int] not null,"),
                    QStringLiteral("[minimum] [float] NOT NULL,"), QStringLiteral("[maximum] [float] NOT NULL,"),
                    QStringLiteral("[tag] [nvarchar](255) NULL,"), QStringLiteral("[data] varbinary(max) NULL)")})
            << ado_blob_table(QStringLiteral("spectrum_blob"), QStringLiteral("spectrum_idx"), QStringLiteral("data"));
    return batches;
}

// deviation, fit_quality and the result columns are NOT NULL without a default, so an insert must
// give a value for each. The column set is settled at creation: for an existing table the batch
// does nothing, even if result_columns has grown since.
QString results_table_batch(const QString& table, const QStringList& result_columns)
{
    QStringList lines{ado_idx,
                      QStringLiteral("[zuna_idx] [int] NULL,"),
                      QStringLiteral("[sample] [nvarchar](100) NULL,"),
                      QStringLiteral("[position_x] [int] NULL,"),
                      QStringLiteral("[position_y] [int] NULL,"),
                      QStringLiteral("[position_z] [int] NULL,"),
                      QStringLiteral("[position_index] [int] NULL,"),
                      QStringLiteral("[sample_state] [int] NULL,"),
                      QStringLiteral("[operator] [nvarchar](100) NULL,"),
                      QStringLiteral("[tag] [nvarchar](255) NULL,"),
                      QStringLiteral("[time] [datetime] NULL,"),
                      QStringLiteral("[deviation] [float] NOT NULL,"),
                      QStringLiteral("[fit_quality] [nvarchar] (30) NOT NULL,")};
    for (const QString& column : result_columns)
        lines << u'[' + column + QStringLiteral("] [float] NOT NULL,");
    // With the parenthesis on a line of its own, the last column line keeps its comma, which SQL
    // Server accepts, and an empty result_columns needs no special case.
    lines << QStringLiteral(")");
    return sql_server_table(table, lines);
}

// Counting starts at 1 for each prefix: fit_result_columns(2, 1, 0) returns fp1, fp2, of1. A count
// of zero or less adds no names.
QStringList fit_result_columns(int parameters, int functions, int numbers)
{
    QStringList columns;
    for (const auto& [prefix, count] : {std::pair{"fp", parameters}, {"of", functions}, {"fn", numbers}})
        for (int i = 1; i <= count; ++i)
            columns << QString::fromLatin1(prefix) + QString::number(i);
    return columns;
}

QString results_table_name_root()
{
    return application_name() + QStringLiteral("_results_");
}

bool generate_tables(sql_connection& connection)
{
    return send_all(connection, mysql_statements());
}

}  // namespace config_db_schema
