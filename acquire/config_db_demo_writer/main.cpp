// Writes the demo SQL configuration database (data/demo/config_db_demo.sqlite is this program's
// output): the twelve tables with the columns of the MySQL tables, the demonstration configuration
// as a stored record, its materials with their pictures as the material list exports them, its
// layer stack as a binary stack record, two sample states and a sample with one position.
#include "acquire/demonstration_device.h"
#include "acquire/spectrometer_list.h"
#include "engine/config_db_window.h"
#include "engine/demo_configuration.h"
#include "engine/keldo_98_main.h"
#include "fitting/master_model.h"
#include "foundation/foundation_startup.h"
#include "foundation/object_generation.h"
#include "layers/layer_stack_list.h"
#include "layers/stack_binary_file.h"
#include "materials/df_list.h"
#include "materials/material_sql_tables.h"
#include "views/view_elements.h"

#include <QApplication>
#include <QBuffer>
#include <QDateTime>
#include <QFile>

#include <cstdio>

namespace {

// The tables the window does not share with the material list, in SQLite's words.
const char* const tables[] = {
    "create table zuna (idx integer primary key autoincrement, filename varchar(100) not null default '', "
    "description varchar(255), tag varchar(200), date datetime, material varchar(100), generation float not null "
    "default 0, size int not null default 0, sample_idx int not null default 0)",
    "create table zuna_blob (idx integer primary key autoincrement, configuration_idx int not null default 0, "
    "data blob)",
    "create table zuna_png (idx integer primary key autoincrement, configuration_idx int not null default 0, "
    "png blob)",
    "create table sample (idx integer primary key autoincrement, name varchar(100) not null default '', "
    "description varchar(255), parameter1 float default 0, parameter2 float default 0, parameter3 float default 0)",
    "create table sample_position (idx integer primary key autoincrement, sample_idx int not null default 0, "
    "position_x float not null default 0, position_y float not null default 0, position_z float not null default 0)",
    "create table spectrum (idx integer primary key autoincrement, probehead varchar(50) not null default '', "
    "date datetime, sample_position_idx int not null default 0, sample_state int default 1, parameter1 float "
    "default 0, parameter2 float default 0, parameter3 float default 0, unit varchar(50) not null default '', "
    "no_points int not null default 0, minimum float not null default 0, maximum float not null default 0, "
    "tag varchar(255), data blob)",
    "create table spectrum_blob (idx integer primary key autoincrement, spectrum_idx int not null default 0, "
    "data blob)",
    "create table sample_state (idx int not null primary key, state integer unique, description varchar(45))",
};

bool fail(const char* step, const sql_connection& connection)
{
    std::fprintf(stderr, "%s: %s\n", step, qPrintable(connection.last_error()));
    return false;
}

bool write_demo_database(sql_connection& connection, TKELDO_98_main& window)
{
    for (const char* table : tables)
        if (!connection.exec(QString::fromLatin1(table)))
            return fail("table", connection);
    if (!Tconfig_db_access::create_tables(connection))
        return fail("material tables", connection);

    const QByteArray configuration = demo_configuration_bytes();
    const QDateTime stored(QDate(2026, 1, 15), QTime(9, 30));
    if (!connection.exec(QStringLiteral("insert into zuna (idx, filename, description, tag, date, material, "
                                        "generation, size) values (59, ?, ?, ?, ?, ?, ?, ?)"),
                         {QStringLiteral("ITO on float glass"), QStringLiteral("R and T of an ITO coating, 300 to 2500 nm"),
                          QStringLiteral("demo, ITO, TCO"), stored, QStringLiteral("ITO, Glass"), double(demo_generation),
                          configuration.size()})
        || !connection.exec(QStringLiteral("insert into zuna_blob (idx, configuration_idx, data) values (59, 59, ?)"),
                            {configuration}))
        return fail("configuration", connection);

    for (int32_t i = 0; i < window.the_df_list->count(); ++i)
        if (window.the_df_list->item(i)->name().compare(QStringLiteral("vacuum"), Qt::CaseInsensitive) != 0
            && !database_export_single_sql(*window.the_df_list, i, QStringLiteral("Demo database"), true))
            return fail("material", connection);

    QByteArray stack_data;
    {
        QBuffer stream(&stack_data);
        stream.open(QIODevice::WriteOnly);
        const program_generation_scope generation(current_program_object_version + 0.00001f);
        write_stack_stream(*window.stacks->stack(0), stream, false, QString());
    }
    if (stack_data.isEmpty()
        || !connection.exec(QStringLiteral("insert into layer_stack (idx, description, tag, data) values (59, ?, ?, ?)"),
                            {QStringLiteral("ITO 80 nm on 4 mm glass"), QStringLiteral("demo, ITO"), stack_data}))
        return fail("layer stack", connection);

    const bool samples =
        connection.exec(QStringLiteral("insert into sample_state (idx, state, description) values "
                                       "(1, 1, 'as received'), (2, 2, 'cleaned')"))
        && connection.exec(QStringLiteral("insert into sample (name, description) values (?, ?)"),
                           {QStringLiteral("Demo pane"), QStringLiteral("ITO on 4 mm float glass")})
        && connection.exec(QStringLiteral("insert into sample_position (sample_idx, position_x, position_y, "
                                          "position_z) values (1, 0, 0, 0)"));
    return samples || fail("sample", connection);
}

}  // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: config_db_demo_writer <new sqlite file>\n");
        return 2;
    }
    const QString output = QString::fromLocal8Bit(argv[1]);
    QFile::remove(output);
    start_foundation();
    provide_spectrometer_list();
    register_master_model_kind();
    register_view_elements();
    bool written = false;
    {
        TKELDO_98_main window;
        window.FormCreate();
        build_demo_configuration(window);
        Tconfig_db_window database(&window);
        sql_connection_settings settings;
        settings.kind = sql_server_kind::sqlite;
        settings.database = output;
        written = database.MySQL_Connection.open(settings) && write_demo_database(database.MySQL_Connection, window);
    }
    stop_foundation();
    return written ? 0 : 1;
}
