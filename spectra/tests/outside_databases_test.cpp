// The outside spectrum database windows against a real MariaDB server reached through unixODBC
// and the MariaDB ODBC driver, as a site's SQL Server would be through FreeTDS; the statements
// only SQL Server takes ("select top 100") are checked as texts.

#include "foundation/folders.h"
#include "foundation/sprachen.h"
#include "spectra/ellipsometry.h"
#include "spectra/optoplex_corona_access_form.h"
#include "spectra/optoplex_sql_access_form.h"
#include "spectra/outside_database_services.h"
#include "spectra/tests/spectrum_fixture.h"
#include "test_support/mariadb_server.h"
#include "test_support/scripted_user_dialogs.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTextStream>

#include <gtest/gtest.h>

namespace {

// The engine main window as the database windows see it.
class owner_window final : public QWidget, public spectra_database_owner {
public:
    // The list belongs to the fixture, which sets this pointer in SetUp; until then it is null.
    Tspectra_list* spectra = nullptr;
    QString description;
    float x = 0, y = 0, z = 0;
    int32_t updates = 0;
    int32_t description_changes = 0;
    // While this is empty the windows receive a null table and take a spectrum's own name as the
    // result name. With a table, the spectrum's name is looked up in it instead.
    std::unique_ptr<sprachen> nicknames;

    Tspectra_list* database_spectra() override { return spectra; }
    void set_database_sample(const QString& text, float px, float py, float pz) override
    {
        description = text;
        x = px;
        y = py;
        z = pz;
    }
    void database_update() override { ++updates; }
    void database_sample_description_changed() override { ++description_changes; }
    const sprachen* devuriraded_spectrum_nicknames() const override { return nicknames.get(); }
};

// Gives a test a fresh database with the two table layouts, a direct connection to fill and
// inspect it, and an owner that records what the windows report. The windows open a connection of
// their own through connection_string, so what a test checks has really passed through the server.
class outside_databases_test : public spectrum_test {
protected:
    void SetUp() override
    {
        spectrum_test::SetUp();
        scripted_dialogs().clear();
        mariadb_server& server = mariadb_server::shared();
        ASSERT_TRUE(server.running()) << server.failure().toStdString();
        const sql_connection_settings settings = server.fresh_database(QStringLiteral("outside_spectra"));
        ASSERT_TRUE(db.open(settings)) << db.last_error().toStdString();
        // The windows take a connection string in the style of OLE DB and not the settings object,
        // so the same database is described a second time in that form.
        connection_string = QStringLiteral("Provider=MSDASQL;Driver={MariaDB Unicode};Socket=") + settings.socket +
                            QStringLiteral(";User=root;Database=outside_spectra");
        QStringList corona{"PlateNo int", "Position int", "PositionX double", "PositionY double",
                           "LightSource varchar(20)", "HeadNo varchar(50)", "MeasDate datetime"};
        // One column per wavelength from 380 to 1700 in steps of 5 makes (1700 - 380) / 5 + 1 =
        // 265 columns. Their names are numbers, which MariaDB accepts as column names only in
        // backticks.
        for (int w = 380; w <= 1700; w += 5)
            corona << QStringLiteral("`%1` double null").arg(w);
        ASSERT_TRUE(db.exec("create table Corona (" + corona.join(", ") + ")")) << db.last_error().toStdString();
        ASSERT_TRUE(db.exec(
            "create table Spectra (Id bigint auto_increment primary key, Timestamp datetime, LoadId varchar(100), "
            "ResultName varchar(100), MeasPointIndex int, Run_Id bigint, LateralPositionMm double, "
            "LongitudinalPositionMm double, GroupInfo varchar(100), LateralPositionRelativeMm double, "
            "LongitudinalPositionRelativeMm double, UsedInClusterStatistics bool, MetaData_Id bigint, "
            "Unit_Id bigint, ResultId varchar(38), GlobalResultId varchar(38), `Values` text, Tolerance int)"))
            << db.last_error().toStdString();
        ASSERT_TRUE(db.exec("create table WavelengtsArrays (ResultID varchar(38), Run_ID bigint, Wavelengths text)"));
        owner.spectra = &spectra;
    }
    void TearDown() override
    {
        // The tests point these globals at windows that live in the test body and are gone by now,
        // so the pointers are cleared before anything else can follow them.
        optoplex_corona_access_form = nullptr;
        optoplex_sql_access_form = nullptr;
        spectrum_test::TearDown();
    }
    // A spectrum of the list named so.
    TSpectrum_simulation& named(const QString& name)
    {
        TSpectrum_simulation& made = new_spectrum(400.0f, 700.0f, 4);
        made.change_name(name);
        return made;
    }
    // Writes one measurement as a pair of rows, the values in Spectra and the wavelengths in
    // WavelengtsArrays. The default positions 120.4 and -30.6 are fractional on purpose: the
    // windows look for the whole numbers 120 and -31. An assertion that fails in here ends this
    // helper but not the calling test.
    void add_result(const QString& load_id, const QString& result_name, const QString& values,
                    const QString& wavelengths, qlonglong run_id = 7, double longitudinal = 120.4,
                    double lateral = -30.6)
    {
        // The counter fills the last twelve digits, so every result of a test has its own id.
        // Spectra stores the id with braces and the other table without them, as the bare copy
        // below shows, so a lookup has to remove them.
        const QString id = QStringLiteral("{0A1B2C3D-0000-0000-0000-%1}").arg(++results, 12, 10, QChar(u'0'));
        ASSERT_TRUE(db.exec("insert into Spectra (Timestamp, LoadId, ResultName, MeasPointIndex, Run_Id, "
                            "LateralPositionMm, LongitudinalPositionMm, GroupInfo, ResultId, `Values`) "
                            "values (now(), ?, ?, 1, ?, ?, ?, ?, ?, ?)",
                            {load_id, result_name, run_id, lateral, longitudinal, QString(60, u'g'), id, values}))
            << db.last_error().toStdString();
        QString bare = id;
        bare.remove(u'{').remove(u'}');
        ASSERT_TRUE(db.exec("insert into WavelengtsArrays values (?, ?, ?)", {bare, run_id, wavelengths}));
    }

    sql_connection db;
    QString connection_string;
    owner_window owner;
    int results = 0;
};

TEST_F(outside_databases_test, corona_rows_read_back_what_was_written)
{
    Toptoplex_corona_access_form form(&owner);
    // The spectra list reaches the window through this global: its export and read calls below
    // take no window as an argument.
    optoplex_corona_access_form = &form;
    EXPECT_EQ(form.windowTitle(), "Optoplex Corona database table");
    // Without a connection string "Connect" does nothing.
    form.connect_to_corona();
    EXPECT_TRUE(form.connect_button->isEnabled());
    EXPECT_FALSE(form.execute_button->isEnabled());
    form.connection_string_editor->set_connection_string(connection_string);
    form.connect_to_corona();
    ASSERT_TRUE(form.connected()) << scripted_dialogs().messages().join('|').toStdString();
    EXPECT_FALSE(form.connect_button->isEnabled());
    EXPECT_TRUE(form.show_all_button->isEnabled());

    // Measured values w / 1000 on 380 ... 1700 nm, written at every table wavelength.
    TSpectrum_simulation& full = named(QStringLiteral("R1"));
    full.experiment->set_range(380.0f, 1700.0f, 265, spec_unit_type::nanometer);
    // The value encodes its wavelength, 0.38 at 380 nm and 1.7 at 1700 nm, so a shifted column
    // would show at once.
    for (int32_t i = 0; i < 265; ++i)
        full.experiment->y_data[size_t(i)] = float(380 + 5 * i) / 1000.0f;
    // The apostrophe would end a text literal early if the name were pasted into a statement, so
    // this spectrum checks both the writing and the finding of such names.
    TSpectrum_simulation& other = named(QStringLiteral("O'Neil"));
    other.experiment->set_range(380.0f, 1700.0f, 265, spec_unit_type::nanometer);
    spectra.new_item(QStringLiteral("Ellipsometry spectrum"));
    spectra.export_measured_spectra_to_optoplex_corona_database(3, 22, 1.5f, -2.5f, QStringLiteral("D65"));
    // The list also holds an ellipsometry spectrum, but two rows arrive: that kind is left out of
    // the export.
    EXPECT_EQ(db.select_value("select count(*) from Corona")->toInt(), 2);
    EXPECT_EQ(db.select_value("select HeadNo from Corona where `1700` > 1.6")->toString(), "R1");

    // A row holding 400 ... 700 nm only.
    QStringList columns{"PlateNo", "Position", "LightSource", "HeadNo"};
    QStringList marks{"?", "?", "?", "?"};
    // The wavelengths outside 400 to 700 nm stay null in this row. The others hold w / 100, which
    // makes the last value 7.0.
    QVariantList values{3, 22, "D65", "partial"};
    for (int w = 400; w <= 700; w += 5) {
        columns << QStringLiteral("`%1`").arg(w);
        marks << "?";
        values << w / 100.0;
    }
    ASSERT_TRUE(db.exec("insert into Corona (" + columns.join(',') + ") values (" + marks.join(',') + ")", values));

    // Both ranges are changed to something unrelated, so the limits checked afterwards must come
    // from the table and not from the export.
    full.experiment->set_range(1.0f, 2.0f, 2, spec_unit_type::nanometer);
    other.experiment->set_range(1.0f, 2.0f, 2, spec_unit_type::nanometer);
    spectra.read_optoplex_corona_spectra(3, 22, QStringLiteral("D65"));
    const Tgeneric_y_field& read = *full.experiment;
    // Reading ends at 380 + 5 * 263 = 1695 nm, so the column 1700 that the export filled takes no
    // part and the result has one point less than was written.
    EXPECT_EQ(read.no_points, 264);
    EXPECT_FLOAT_EQ(read.min, 380.0f);
    EXPECT_FLOAT_EQ(read.max, 1695.0f);
    EXPECT_NEAR(read.y_data[263], 1.695f, 1e-5f);
    // A name with an apostrophe is found.
    EXPECT_EQ(other.experiment->no_points, 264);

    Tgeneric_y_field partial;
    form.fill_field(3, 22, QStringLiteral("D65"), QStringLiteral("partial"), partial);
    // Null columns are left out instead of being read as zeros: 400 to 700 nm in steps of 5 makes
    // 61 points.
    EXPECT_EQ(partial.no_points, 61);
    EXPECT_FLOAT_EQ(partial.min, 400.0f);
    EXPECT_FLOAT_EQ(partial.max, 700.0f);
    EXPECT_FLOAT_EQ(partial.y_data[60], 7.0f);
    // No row: the spectrum stays.
    form.fill_field(4, 22, QStringLiteral("D65"), QStringLiteral("partial"), partial);
    EXPECT_EQ(partial.no_points, 61);
    EXPECT_TRUE(scripted_dialogs().messages().isEmpty()) << scripted_dialogs().messages().join('|').toStdString();

    // "Load spectra" takes the current row into the engine and brings the query back.
    form.show_all();
    ASSERT_EQ(form.record_count(), 3);
    // Records count from 0, so this is the last of the three. Loading runs a query of its own, and
    // the statement and record number checked below show that the user's view is restored
    // afterwards.
    form.go_to_record(2);
    form.load_spectra_of_selected_pane_and_position();
    EXPECT_EQ(owner.description, "Plate: 3, Pos.: 22");
    EXPECT_EQ(owner.updates, 1);
    EXPECT_EQ(form.current_query().statement, "Select * from Corona");
    EXPECT_EQ(form.current_record_number(), 2);
    EXPECT_EQ(form.light_source_label->text(), "D65");

    // Driver errors reach the user as messages.
    form.sql_command_editor->setPlainText(QStringLiteral("select * from no_such_table"));
    form.execute_sql_command();
    // The message count was zero before, so exactly one message stems from the failed statement.
    // The connection survives it and is closed in the normal way.
    ASSERT_EQ(scripted_dialogs().messages().size(), 1);
    form.disconnect_from_corona();
    EXPECT_TRUE(form.connect_button->isEnabled());
    EXPECT_FALSE(form.disconnect_button->isEnabled());
}

// A large table is read as the grid needs its rows: a first batch, the next when the grid is
// scrolled to its end, and the rest when a row beyond them is asked for.
TEST_F(outside_databases_test, the_grid_reads_the_rows_as_it_needs_them)
{
    // 250 rows are two full batches of 100 and a half one, so the first batch, a further one and
    // the remainder can be told apart.
    for (int plate = 1; plate <= 250; ++plate)
        ASSERT_TRUE(db.exec("insert into Corona (PlateNo, Position) values (?, 1)", {plate}));
    Toptoplex_corona_access_form form(&owner);
    optoplex_corona_access_form = &form;
    form.connection_string_editor->set_connection_string(connection_string);
    form.connect_to_corona();
    ASSERT_TRUE(form.connected()) << scripted_dialogs().messages().join('|').toStdString();
    // The scroll bar has a range only once the window has a size and is shown; without that the
    // scrolling step below would have nothing to move.
    form.resize(600, 400);
    form.show();
    form.show_all();
    EXPECT_EQ(form.fetched_record_count(), 100);
    EXPECT_EQ(form.grid->rowCount(), 100);

    // "Load spectra" on a shown row reads no row beyond those shown, before or after its query.
    form.go_to_record(7);
    // The statement has no sort order, so the plate number is read from the record rather than
    // assumed from its position.
    const int plate = form.current_record().value(QStringLiteral("PlateNo")).toInt();
    form.load_spectra_button->click();
    EXPECT_EQ(owner.description, QStringLiteral("Plate: %1, Pos.: 1").arg(plate));
    EXPECT_EQ(form.fetched_record_count(), 100);
    EXPECT_EQ(form.grid->rowCount(), 100);
    EXPECT_EQ(form.current_record_number(), 7);
    QCoreApplication::processEvents();
    QScrollBar& rows = *form.grid->verticalScrollBar();
    ASSERT_GT(rows.maximum(), 0);
    // Moving the bar to its end is what asks for the next batch, and the grid grows from 100 to
    // 200 rows.
    rows.setValue(rows.maximum());
    EXPECT_EQ(form.fetched_record_count(), 200);
    EXPECT_EQ(form.grid->rowCount(), 200);
    // Row 240 lies beyond the 200 rows read so far, so the remaining 50 are fetched before the
    // record can become the current one.
    form.go_to_record(240);
    EXPECT_EQ(form.current_record_number(), 240);
    EXPECT_EQ(form.grid->item(240, 0)->text(), form.current_record().value(0).toString());
    EXPECT_EQ(form.record_count(), 250);
    EXPECT_EQ(form.grid->rowCount(), 250);
    form.hide();
}

TEST_F(outside_databases_test, devuriraded_results_and_their_wavelengths)
{
    Toptoplex_sql_access_form form(&owner);
    EXPECT_EQ(form.windowTitle(), "DevuRiraded SQL database access");
    EXPECT_FALSE(form.execute_button->isEnabled());
    form.connection_string_editor->set_connection_string(connection_string);
    // The default statement is SQL Server's: the server refuses it with a message.
    form.connect_to_optoplex();
    // The refused statement does not undo the connection: the window stays connected, its search
    // works, and the one message comes from MariaDB not knowing "top".
    EXPECT_TRUE(form.connected());
    EXPECT_TRUE(form.search_load_id_button->isEnabled());
    EXPECT_EQ(scripted_dialogs().messages().size(), 1);
    EXPECT_EQ(form.current_query().statement, "select top 100 * from spectra\norder by timestamp desc");

    // The wavelengths are unevenly spaced on purpose, so loading has to interpolate. The second
    // result repeats one wavelength and therefore has no usable step.
    add_result(QStringLiteral("L'1"), QStringLiteral("Transmission"), QStringLiteral("1;2;4"),
               QStringLiteral("400;402;406"));
    add_result(QStringLiteral("L'1"), QStringLiteral("Reflection"), QStringLiteral("5;5"), QStringLiteral("500;500"));
    TSpectrum_simulation& t = named(QStringLiteral("T"));
    TSpectrum_simulation& r = named(QStringLiteral("R"));
    r.experiment->set_range(400.0f, 700.0f, 4, spec_unit_type::nanometer);
    optoplex_sql_access_form = &form;
    owner.nicknames = std::make_unique<sprachen>();
    QTemporaryDir folder;
    QFile names(folder.filePath("names.txt"));
    ASSERT_TRUE(names.open(QIODevice::WriteOnly));
    // The file is tab separated with a header line. It links the result name Transmission to the
    // spectrum name T, so a request for T must search for Transmission.
    names.write("Nickname\tEnglish\nTransmission\tT\n");
    names.close();
    ASSERT_TRUE(owner.nicknames->import_from_textfile(names.fileName()));

    form.fill_field(QStringLiteral("L'1"), 120, -31, 7, QStringLiteral("T"), *t.experiment);
    // 400 to 406 nm in steps of 2 gives four points. No value was stored for 404, which lies
    // halfway between 402 and 406 and so becomes (2 + 4) / 2 = 3.
    EXPECT_EQ(t.experiment->no_points, 4);
    EXPECT_FLOAT_EQ(t.experiment->min, 400.0f);
    EXPECT_FLOAT_EQ(t.experiment->max, 406.0f);
    EXPECT_EQ(t.experiment->y_data, (std::vector<float>{1, 2, 3, 4}));
    EXPECT_EQ(form.activity_memo->toPlainText(), "T loaded");
    // "R" is not in the table of names: an empty result name finds nothing.
    form.fill_field(QStringLiteral("L'1"), 120, -31, 7, QStringLiteral("R"), *r.experiment);
    EXPECT_EQ(r.experiment->no_points, 4);
    EXPECT_FLOAT_EQ(r.experiment->min, 400.0f);

    // Without the table the spectrum's own name is the result name; a zero step keeps the points.
    owner.nicknames.reset();
    form.fill_field(QStringLiteral("L'1"), 120, -31, 7, QStringLiteral("Reflection"), *r.experiment);
    EXPECT_EQ(scripted_dialogs().messages().back(), "Problem with xy-import: data interval is zero!");
    EXPECT_EQ(r.experiment->no_points, 4);
    EXPECT_EQ(r.experiment->y_data, (std::vector<float>{5, 5, 5, 5}));

    // Searching by load id, with the grid's shortened texts and whole positions.
    form.load_id_edit->setText(QStringLiteral("L'1"));
    form.search_load_id_button->click();
    ASSERT_EQ(form.record_count(), 2);
    EXPECT_EQ(form.activity_memo->toPlainText().split('\n').back(), "LoadId search");
    const auto column = [&](const QString& name) {
        for (int c = 0; c < form.grid->columnCount(); ++c)
            if (form.grid->horizontalHeaderItem(c)->text() == name)
                return c;
        // Both return statements have to yield int, since the return type of the lambda is deduced
        // from them.
        return -1;
    };
    EXPECT_EQ(form.grid->item(0, column("GroupInfo"))->text(), QString(50, u'g'));
    // Whole positions are rounded and not cut off: -30.6 becomes -31. The group text was stored
    // with 60 letters and is shown with 50.
    EXPECT_EQ(form.grid->item(0, column("LateralPositionMm"))->text(), "-31");

    // The spectra of the current result go into the engine; the window closes.
    r.change_name(QStringLiteral("Reflection"));
    t.change_name(QStringLiteral("Transmission"));
    form.show();
    form.load_spectra_of_selected_pane_and_position();
    EXPECT_EQ(owner.description, "L'1");
    // The longitudinal position arrives as x and the lateral one as y, both as whole numbers.
    EXPECT_FLOAT_EQ(owner.x, 120.0f);
    EXPECT_FLOAT_EQ(owner.y, -31.0f);
    EXPECT_EQ(owner.description_changes, 1);
    EXPECT_EQ(t.experiment->y_data, (std::vector<float>{1, 2, 3, 4}));
    EXPECT_FALSE(form.isVisible());
}

TEST(outside_databases, browsing_statements_and_the_activity_memo)
{
    const QStringList expected{
        "Select * from Spectra", "Show all records",
        "Select * from Spectra where Resultname='Transmission' and Measpointindex=1 order by timestamp desc",
        "Show all LoadIds", "Select top 100 * from Spectra", "Show top 100 records",
        "Select top 100 * from Spectra where Resultname='Transmission' and Measpointindex=1 order by timestamp desc",
        "Show top 100 LoadIds records", "Select * from Spectra where LoadId =? order by timestamp desc",
        "LoadId search"};
    QStringList given;
    // Statement and activity alternate in the list, two texts for each of the five buttons, so the
    // order of the buttons is checked as well.
    for (const auto& button : Toptoplex_sql_access_form::browsing_buttons)
        given << QString::fromLatin1(button.statement) << QString::fromLatin1(button.activity);
    EXPECT_EQ(given, expected);

    Toptoplex_sql_access_form form;
    // The memo keeps 999 lines and drops the oldest first. Of 1001 messages the first two are
    // lost, which leaves 3 at the front.
    for (int i = 1; i <= 1001; ++i)
        form.activity_message(QString::number(i));
    const QStringList lines = form.activity_memo->toPlainText().split('\n');
    ASSERT_EQ(lines.size(), 999);
    EXPECT_EQ(lines.front(), "3");
    EXPECT_EQ(lines.back(), "1001");
}

TEST(outside_databases, wavelength_texts_fill_an_equidistant_field)
{
    // There is no fixture here to empty the shared record of dialogs, and the message count at the
    // end depends on starting from none.
    scripted_dialogs().clear();
    struct fill_case {
        const char* wavelengths;
        const char* values;
        std::vector<float> expected;
    };
    const fill_case cases[] = {
        {"400;402;406", "1;2;4", {1, 2, 3, 4}},
        {"400; 401;402", "0;1;2", {0, 1, 2}},
        // No step: the points stay, and an interval of no width takes the value before it.
        {"400;400", "1;3", {1, 1, 1}},
        {"500", "7", {7, 7, 7}},
    };
    for (const fill_case& c : cases) {
        Tgeneric_y_field field;
        // The field starts with 3 points. The cases without a step keep that count, which is why
        // they expect three equal values, while the first case replaces it by 4.
        field.set_range(0.0f, 1.0f, 3, spec_unit_type::nanometer);
        fill_from_wavelength_texts(QString::fromLatin1(c.wavelengths), QString::fromLatin1(c.values), field);
        EXPECT_EQ(field.y_data, c.expected) << c.wavelengths;
    }
    // A wavelength that is no number, NaN or infinite gives no range: the field stays; nothing is read
    // outside the texts.
    for (const char* wavelengths : {"400;x", "nan;400;410", "400;410;nan", "-inf;400;410"}) {
        Tgeneric_y_field field;
        field.set_range(0.0f, 1.0f, 3, spec_unit_type::nanometer);
        // The values are chosen to differ from those in the texts, so an unchanged field is
        // recognisable.
        field.y_data = {5, 6, 7};
        fill_from_wavelength_texts(QString::fromLatin1(wavelengths), QStringLiteral("1;2;3;4"), field);
        EXPECT_EQ(field.y_data, (std::vector<float>{5, 6, 7})) << wavelengths;
    }
    // Falling ends around a NaN, whose last step rises: no point count, the field keeps its points.
    {
        Tgeneric_y_field field;
        field.set_range(0.0f, 1.0f, 3, spec_unit_type::nanometer);
        fill_from_wavelength_texts(QStringLiteral("444444444444400;40x;406;4450"), QStringLiteral("1;2;3;4"), field);
        EXPECT_EQ(field.no_points, 3);
    }
    // Seven messages in all: two from the cases without a step, four from the wavelengths that are
    // not finite numbers and one from the falling range. The first two cases add none.
    EXPECT_EQ(scripted_dialogs().messages(), QStringList(7, "Problem with xy-import: data interval is zero!"));
}

TEST(outside_databases, connection_strings_are_kept_in_their_files)
{
    // Windows read and write their connection strings through these two global hooks. They are set
    // before the first window is built because a window loads its text during construction. A file
    // that does not exist gives false and leaves the text empty.
    read_connection_file = [](QString& text, const QString& file_name) {
        QFile file(file_name);
        if (!file.open(QIODevice::ReadOnly))
            return false;
        text = QString::fromUtf8(file.readAll());
        return true;
    };
    write_connection_file = [](const QString& text, const QString& file_name) {
        // QFile does not create missing folders, so the folder is made before the file is opened.
        QDir().mkpath(QFileInfo(file_name).absolutePath());
        QFile file(file_name);
        if (file.open(QIODevice::WriteOnly))
            file.write(text.toUtf8());
    };
    {
        // The inner block ends the life of the first window before the next one is built, so the
        // text can reach the second window through the file alone.
        Toptoplex_corona_access_form form;
        EXPECT_EQ(form.connection_string_editor->connection_string(), "");
        form.connection_string_editor->set_connection_string(QStringLiteral("Provider=SQLOLEDB;Data Source=corona"));
        form.close();
    }
    EXPECT_TRUE(QFile::exists(file_in_application_directory("optoplex_corona_connection.bin")));
    Toptoplex_corona_access_form again;
    EXPECT_EQ(again.connection_string_editor->connection_string(), "Provider=SQLOLEDB;Data Source=corona");
    Toptoplex_sql_access_form other;
    // The other window has a file of its own and must not pick up the text stored by the Corona
    // window.
    EXPECT_EQ(other.connection_string_editor->connection_string(), "");
    // The hooks are global, so they are set back to null to keep later tests from using these
    // files.
    read_connection_file = nullptr;
    write_connection_file = nullptr;
}

}  // namespace
