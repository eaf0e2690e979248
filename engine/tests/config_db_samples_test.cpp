/*
 * Drives the database window's saving, loading, searching and page buttons against a MariaDB
 * server and compares tables, grids and engine values with what is expected. Each test starts from
 * an engine window with three spectrum objects and a database window connected to a database made
 * for the test. Three tests run their checks twice over the same tables: first over the MySQL
 * connection, then, after open_odbc_side, with the SQL Server statements. That order matters,
 * since nothing turns the window back. Saving reads the engine's sample fields and measured data
 * and loading writes them, so the tests overwrite them in between to see what came from the
 * database.
 */
#include "engine/tests/config_db_fixture.h"
#include "engine/tests/engine_window_fixture.h"
#include "objects/formats/spc_format.h"
#include "objects/y_field.h"
#include "spectra/spectra_list.h"
#include "spectra/spectrum_simulation.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPushButton>
#include <QSqlQuery>
#include <QTabWidget>

#include <algorithm>

namespace {

// Members are destroyed in reverse order, so the database window, declared last, goes before the
// object that made its database. A fatal failure in SetUp keeps the test body from running, so the
// tests can rely on three spectrum objects and an open MySQL connection.
class config_db_samples_test : public engine_window_test {
protected:
    void SetUp() override
    {
        // Has to run first: the lines below already dereference the engine window.
        engine_window_test::SetUp();
        build_demo_configuration(*window);
        // The test's window over its own database, not the one the main window made, is the engine's.
        MySQL_database_window = &database;
        // A third spectrum object; the names say which is which.
        window->the_spectra->new_item(QStringLiteral("R,T,ATR"));
        ASSERT_EQ(window->the_spectra->count(), 3);
        ASSERT_TRUE(db.make_database(QStringLiteral("samples"))) << mariadb_server::shared().failure().toStdString();
        ASSERT_TRUE(database.mysql_connect(db.profile)) << database.last_error().toStdString();
        // The name holds both kinds of quotes, so a statement that took it in unescaped would
        // break or miss the sample.
        window->sample_description_text = QStringLiteral("Pane 'A' \"1\"");
        // 12.6, 0.1 and -3.3 have no exact binary value, so finding the position again depends on
        // how a float is compared with the stored number. A second save that missed it would add a
        // second position row.
        window->sample_x = 12.6f;
        window->sample_y = 0.1f;
        window->sample_z = -3.3f;
        database.sample_description_editor->setText(QStringLiteral("float glass"));
        database.tag_editor->setText(QStringLiteral("first run"));
    }

    // The index is not checked here; 0 to 2 are the objects SetUp provides. The reference goes to
    // the engine's own object, so a change made through it is what the next save reads.
    TSpectrum_simulation& spectrum(int32_t index) { return *window->the_spectra->spectrum(index); }
    void name_spectra(const QStringList& names)
    {
        // The list needs at least three names, one for each object in list order.
        for (int32_t i = 0; i < 3; ++i)
            spectrum(i).change_name(names[i]);
    }
    // Every measured value of the spectrum object set to value, over 5 points from 400 to 800 nm.
    void measure(int32_t index, float value)
    {
        // The point count given to set_range and the number of values assigned have to agree. With
        // 5 points from 400 to 800 nm the step is 100 nm, and the save test expects exactly these
        // limits and this count in the spectrum row.
        Tgeneric_y_field& measured = *spectrum(index).experiment;
        measured.set_range(400.0f, 800.0f, 5, spec_unit_type::nanometer);
        measured.y_data.assign(5, value);
    }
    // The tests pass values such as 0.5, 0.375 and 0.0625, which a float holds exactly, so the
    // loaded data can be compared with == and no tolerance.
    void measure_all(float r, float t, float third)
    {
        measure(0, r);
        measure(1, t);
        measure(2, third);
    }
    std::vector<float> measured(int32_t index) { return spectrum(index).experiment->y_data; }
    std::vector<QSqlRecord> rows(const QString& statement)
    {
        // The records are copied out, so they stay usable after the query is gone. A failed select
        // is reported as a test failure and gives an empty list; the check of query in the loop
        // condition keeps the empty optional from being used.
        std::vector<QSqlRecord> found;
        std::optional<QSqlQuery> query = database.active_connection()->select(statement);
        EXPECT_TRUE(query) << database.active_connection()->last_error().toStdString();
        while (query && query->next())
            found.push_back(query->record());
        return found;
    }
    // The spectrum query of the connected server shows the spectra the condition selects.
    void show_spectra(const QString& condition)
    {
        // A failing ASSERT leaves this helper alone, not the test that called it; the test goes on
        // and fails at its later checks.
        sql_dataset& spectra = *database.query_of(database.SQL_spectrum_query, database.ADO_spectrum_Query);
        spectra.set_statement(QStringLiteral("select * from spectrum where ") + condition);
        ASSERT_TRUE(spectra.open()) << spectra.last_error().toStdString();
    }
    void add_sample_states()
    {
        // The second row gets idx 4, not 2, so a 4 found in a saved spectrum must be the idx of
        // that row and cannot be mistaken for its place in the table.
        ASSERT_TRUE(database.active_connection()->exec(
            QStringLiteral("insert into sample_state (idx, description) values (1, 'new'), (4, 'coated')")));
    }

    config_db_fixture db;
    Tconfig_db_window database;
};

// Saving twice at one position finds the sample and the position again and adds a set of spectrum
// rows, each with its measured data as an SPC file, in list order. Both servers' statements run.
TEST_F(config_db_samples_test, saving_twice_at_one_position_adds_spectra_under_one_sample_and_position)
{
    name_spectra({QStringLiteral("R"), QStringLiteral("T"), QStringLiteral("Back")});
    measure_all(0.5f, 0.25f, 0.125f);
    add_sample_states();
    for (const bool odbc : {false, true}) {
        SCOPED_TRACE(odbc ? "SQL Server statements over ODBC" : "MySQL statements");
        if (odbc) {
            ASSERT_TRUE(db.open_odbc_side(database)) << database.Ado_Connection.last_error().toStdString();
            // A new name makes this pass create its own sample and position beside those of the
            // MySQL pass, which is why the row counts below double.
            window->sample_description_text = QStringLiteral("Pane \"B\"");
            database.locate_sample_state(2);
        }
        // Set again in each pass. Under ODBC the save has to replace this 1 by the 4 of the row
        // located above; under MySQL it has to stay.
        window->sample_state_index = 1;
        for (int i = 0; i < 2; ++i)
            ASSERT_TRUE(database.save_sample_and_spectra_to_database(*window)) << database.last_error().toStdString();
        // Two saves of three objects give 6 spectra for one sample and one position. After the
        // ODBC pass the same tables hold 2 samples, 2 positions and 12 spectra.
        const int sides = odbc ? 2 : 1;
        EXPECT_EQ(db.count(database, QStringLiteral("sample")), sides);
        EXPECT_EQ(db.count(database, QStringLiteral("sample_position")), sides);
        EXPECT_EQ(db.count(database, QStringLiteral("spectrum")), 6 * sides);
        EXPECT_EQ(window->sample_position_idx, database.sample_position_index(window->sample_description_text,
                                                                               12.6f, 0.1f, -3.3f));
        // SQL Server takes the state of the current sample-state row, MySQL the engine's.
        EXPECT_EQ(window->sample_state_index, odbc ? 4 : 1);
        // The sample and position queries show the rows found.
        EXPECT_EQ(database.current_sample().value(QStringLiteral("name")).toString(), window->sample_description_text);
        EXPECT_EQ(database.current_position().value(QStringLiteral("idx")).toInt(), window->sample_position_idx);

        const std::vector<QSqlRecord> spectra = rows(
            QStringLiteral("select * from spectrum where sample_position_idx = %1 order by idx").arg(window->sample_position_idx));
        ASSERT_EQ(spectra.size(), 6u);
        for (size_t i = 0; i < spectra.size(); ++i) {
            const QSqlRecord& row = spectra[i];
            // Ordered by idx, the rows come in the order they were written: objects 0, 1, 2 of the
            // first save, then 0, 1, 2 of the second. Row 4 is therefore object 1, "T".
            const int32_t object = int32_t(i % 3);
            EXPECT_EQ(row.value(QStringLiteral("probehead")).toString(), spectrum(object).name());
            EXPECT_EQ(row.value(QStringLiteral("sample_state")).toInt(), odbc ? 4 : 1);
            EXPECT_EQ(row.value(QStringLiteral("unit")).toString(), QStringLiteral("nm"));
            EXPECT_EQ(row.value(QStringLiteral("no_points")).toInt(), 5);
            EXPECT_EQ(row.value(QStringLiteral("minimum")).toDouble(), 400.0);
            EXPECT_EQ(row.value(QStringLiteral("maximum")).toDouble(), 800.0);
            EXPECT_EQ(row.value(QStringLiteral("tag")).toString(), QStringLiteral("first run"));
            // The date stays null with the MySQL statements and is filled with the SQL Server
            // ones.
            EXPECT_EQ(row.value(QStringLiteral("date")).isNull(), !odbc);
            const std::vector<QSqlRecord> blobs =
                rows(QStringLiteral("select data from spectrum_blob where spectrum_idx = ")
                     + row.value(QStringLiteral("idx")).toString());
            ASSERT_EQ(blobs.size(), 1u);
            const std::vector<float> values = measured(object);
            // Compared byte for byte with a file built anew from the same limits and values, so
            // the check needs spc_file_contents to give equal bytes for equal input.
            EXPECT_EQ(blobs[0].value(0).toByteArray(), spc_file_contents(400.0f, 800.0f, values).value());
        }
    }
    EXPECT_EQ(db.count(database, QStringLiteral("spectrum_blob")), 12);
}

// Loading at a position: every spectrum object whose name matches a row's probehead in any letter
// case takes the row, rows in order; MySQL brings every state, SQL Server only the state of the
// current spectrum row. A row without an object of its name is passed over.
TEST_F(config_db_samples_test, loading_matches_names_in_any_case_and_takes_the_servers_states)
{
    name_spectra({QStringLiteral("R"), QStringLiteral("T"), QStringLiteral("r")});
    // Two saves at one position leave six rows. State 1 holds R 0.5, T 0.25, r 0.125; state 2
    // holds R 0.75, T 0.375, r 0.0625.
    window->sample_state_index = 1;
    measure_all(0.5f, 0.25f, 0.125f);
    ASSERT_TRUE(database.save_sample_and_spectra_to_database(*window)) << database.last_error().toStdString();
    window->sample_state_index = 2;
    measure_all(0.75f, 0.375f, 0.0625f);
    ASSERT_TRUE(database.save_sample_and_spectra_to_database(*window)) << database.last_error().toStdString();
    // Kept aside because the engine's own fields are overwritten before each load.
    const int32_t position = window->sample_position_idx;
    const QString sample = window->sample_description_text;

    for (const bool odbc : {false, true}) {
        SCOPED_TRACE(odbc ? "SQL Server statements over ODBC" : "MySQL statements");
        if (odbc) {
            ASSERT_TRUE(db.open_odbc_side(database)) << database.Ado_Connection.last_error().toStdString();
            // Makes a row of state 1 the current one, and with it state 1 the one the SQL Server
            // load brings.
            show_spectra(QStringLiteral("sample_state = 1"));
        }
        // In the MySQL pass no row has this object's name, so its zeros and its micron unit must
        // survive the load. In the ODBC pass it is "T" again and takes 0.25.
        spectrum(1).change_name(odbc ? QStringLiteral("T") : QStringLiteral("Not stored"));
        for (int32_t i = 0; i < 3; ++i) {
            // measure sets the unit to nanometer, so micron has to be assigned after it. A
            // nanometer unit seen later then proves that the load set it.
            measure(i, 0.0f);
            spectrum(i).experiment->spectral_unit = spec_unit_type::micron;
        }
        window->sample_description_text = QStringLiteral("other");
        window->sample_x = window->sample_y = window->sample_z = 0.0f;
        ASSERT_TRUE(database.select_sample(sample));
        ASSERT_TRUE(database.select_position(position));
        ASSERT_TRUE(database.load_sample_and_spectra_from_database(*window)) << database.last_error().toStdString();

        EXPECT_EQ(window->sample_description_text, sample);
        EXPECT_EQ(window->sample_x, 12.6f);
        EXPECT_EQ(window->sample_y, 0.1f);
        EXPECT_EQ(window->sample_z, -3.3f);
        EXPECT_EQ(database.shown_sample->text(), sample);
        EXPECT_EQ(database.shown_position_x->text(), QStringLiteral("12.60"));
        // "R" and "r" both take every row of either name: the last one loaded wins.
        const float last_r = odbc ? 0.125f : 0.0625f;
        // The MySQL load passes 0.5, 0.125, 0.75 and 0.0625 to both objects and ends at 0.0625.
        // The ODBC load sees state 1 alone, 0.5 then 0.125, and ends at 0.125.
        EXPECT_EQ(measured(0), std::vector<float>(5, last_r));
        EXPECT_EQ(measured(2), std::vector<float>(5, last_r));
        EXPECT_EQ(spectrum(0).experiment->spectral_unit, spec_unit_type::nanometer);
        EXPECT_EQ(measured(1), std::vector<float>(5, odbc ? 0.25f : 0.0f));
        EXPECT_EQ(spectrum(1).experiment->spectral_unit, odbc ? spec_unit_type::nanometer : spec_unit_type::micron);
    }

    // "Take this!": the current spectrum row alone.
    measure(1, 0.0f);
    // State 2 differs from the state loaded last, so 0.375 can come from this row and not from the
    // 0.25 of the load before.
    show_spectra(QStringLiteral("probehead = 'T' and sample_state = 2"));
    ASSERT_TRUE(database.import_this_spectrum(*window));
    EXPECT_EQ(measured(1), std::vector<float>(5, 0.375f));
}

// A refused statement stops the operation with its reason and leaves the engine as it was.
TEST_F(config_db_samples_test, a_refused_statement_keeps_the_engine)
{
    name_spectra({QStringLiteral("R"), QStringLiteral("T"), QStringLiteral("Back")});
    measure_all(0.5f, 0.25f, 0.125f);
    ASSERT_TRUE(database.save_sample_and_spectra_to_database(*window));
    ASSERT_TRUE(database.select_sample(window->sample_description_text));
    ASSERT_TRUE(database.select_position(window->sample_position_idx));
    // The sample, position and spectrum rows are still there; what is gone is the measured data.
    // The load can thus read a stored x of 12.6 before it fails, and the 1.0 set below shows that
    // it must not hand that over early.
    ASSERT_TRUE(database.MySQL_Connection.exec(QStringLiteral("drop table spectrum_blob")));

    measure_all(0.0f, 0.0f, 0.0f);
    window->sample_x = 1.0f;
    EXPECT_FALSE(database.load_sample_and_spectra_from_database(*window));
    EXPECT_FALSE(database.last_error().isEmpty());
    EXPECT_EQ(window->sample_x, 1.0f);
    EXPECT_EQ(measured(0), std::vector<float>(5, 0.0f));

    EXPECT_FALSE(database.save_sample_and_spectra_to_database(*window));
    EXPECT_FALSE(database.last_error().isEmpty());
}

// Without a connection nothing is sent and nothing changes.
TEST_F(config_db_samples_test, without_connection_nothing_happens)
{
    database.MySQL_Connection.close();
    measure_all(0.5f, 0.25f, 0.125f);
    // Saving and loading return true here: no connection counts as nothing to do, not as an error.
    // The calls that look for a row return false, as none was found.
    EXPECT_TRUE(database.save_sample_and_spectra_to_database(*window));
    EXPECT_TRUE(database.load_sample_and_spectra_from_database(*window));
    EXPECT_FALSE(database.locate_sample_state(0));
    EXPECT_FALSE(database.select_sample(window->sample_description_text));
    EXPECT_EQ(window->sample_position_idx, 0);
    EXPECT_EQ(measured(0), std::vector<float>(5, 0.5f));
}

// The sample page's grids are chained: a sample shows its positions, a position its spectra.
// Keywords with quotes find what holds them; "Show all" shows every row again.
TEST_F(config_db_samples_test, the_grids_follow_sample_then_position_and_keywords_keep_their_quotes)
{
    name_spectra({QStringLiteral("R"), QStringLiteral("T"), QStringLiteral("Back")});
    measure_all(0.5f, 0.25f, 0.125f);
    // State 2 sits in the row with idx 4 and no row has idx 2, so the text "coated" shown for
    // state 2 must come through the state column.
    ASSERT_TRUE(database.MySQL_Connection.exec(
        QStringLiteral("insert into sample_state (idx, state, description) values (1, 1, 'new'), (4, 2, 'coated')")));
    window->sample_state_index = 2;
    database.sample_description_editor->setText(QStringLiteral("float glass 'A'"));
    ASSERT_TRUE(database.save_sample_and_spectra_to_database(*window));
    // A new x alone is enough for a second position under the same sample. The third save below
    // uses the same coordinates under another sample and gets a position of its own, which makes 2
    // samples, 3 positions and 9 spectra.
    window->sample_x = 1.0f;
    database.tag_editor->setText(QStringLiteral("it's \"tagged\""));
    ASSERT_TRUE(database.save_sample_and_spectra_to_database(*window));
    const QString first_sample = window->sample_description_text;
    window->sample_description_text = QStringLiteral("other");
    database.sample_description_editor->setText(QStringLiteral("glass"));
    ASSERT_TRUE(database.save_sample_and_spectra_to_database(*window));

    for (const bool odbc : {false, true}) {
        SCOPED_TRACE(odbc ? "SQL Server statements over ODBC" : "MySQL statements");
        if (odbc) {
            ASSERT_TRUE(db.open_odbc_side(database)) << database.Ado_Connection.last_error().toStdString();
            // The checks below read the DataSource members, so these have to be switched to the
            // ODBC queries too.
            database.set_ado_datasources();
        }
        database.sample_keyword_editor->setText(QStringLiteral("glass 'A"));
        ASSERT_TRUE(database.search_sample_by_keyword());
        EXPECT_EQ(database.DataSource_sample.rowCount(), 1);
        EXPECT_EQ(database.current_sample().value(QStringLiteral("name")).toString(), first_sample);
        ASSERT_TRUE(database.update_sample_selection());
        EXPECT_EQ(database.DataSource_sample_position.rowCount(), 2);
        EXPECT_EQ(database.DataSource_spectrum.rowCount(), 3);
        EXPECT_EQ(database.current_spectrum().value(QStringLiteral("sample_position_idx")),
                  database.current_position().value(QStringLiteral("idx")));
        EXPECT_EQ(database.spectrum_state->text(), QStringLiteral("coated"));

        // Rows count from 0, so this is the second position, the one saved at x = 1.0 with the
        // quoted tag.
        database.query_of(database.SQL_sample_position_query, database.ADO_sample_position_query)->move_to(1);
        ASSERT_TRUE(database.select_spectra_for_current_position());
        EXPECT_EQ(database.DataSource_spectrum.rowCount(), 3);
        EXPECT_EQ(database.current_spectrum().value(QStringLiteral("tag")).toString(), QStringLiteral("it's \"tagged\""));

        database.spectrum_keyword_editor->setText(QStringLiteral("'s \"tag"));
        ASSERT_TRUE(database.search_spectrum_by_keyword());
        // The search covers the whole table, not the current position: 3 spectra of the first
        // sample's second position and 3 of the sample "other", which was saved with the tag
        // editor unchanged.
        EXPECT_EQ(database.DataSource_spectrum.rowCount(), 6);
        ASSERT_TRUE(database.show_all_spectra());
        EXPECT_EQ(database.DataSource_spectrum.rowCount(), 9);
        ASSERT_TRUE(database.show_all_samples());
        EXPECT_EQ(database.DataSource_sample.rowCount(), 2);
        ASSERT_TRUE(database.show_all_positions());
        EXPECT_EQ(database.DataSource_sample_position.rowCount(), 3);
        ASSERT_TRUE(database.show_all_sample_states());
        EXPECT_EQ(database.DataSource_sample_state.rowCount(), 2);
    }
}

// The window of an engine main window: its pages in order, the Spectrum page in front, and the sample
// page's buttons acting on the owner.
TEST_F(config_db_samples_test, the_pages_and_their_buttons_reach_the_owner)
{
    // Unlike the fixture's own database window, this one is given the engine window, which the
    // save button and F7 have to reach.
    auto* owned = new Tconfig_db_window(window.get());
    QStringList pages;
    for (int i = 0; i < owned->pages->count(); ++i)
        pages << owned->pages->tabText(i);
    EXPECT_EQ(pages.join(u','), QStringLiteral("Configuration,Material,Layer stack,Spectrum,Sample,Sample state,"
                                               "Fit results,Settings"));
    EXPECT_EQ(owned->pages->currentWidget(), owned->spectrum_page);
    ASSERT_TRUE(owned->mysql_connect(db.profile)) << owned->last_error().toStdString();
    // Clicks the first button with this caption and returns false if there is none, so a renamed
    // button fails the test instead of passing unnoticed.
    const auto click = [owned](const char* caption) {
        for (QPushButton* button : owned->findChildren<QPushButton*>())
            if (button->text() == QString::fromLatin1(caption)) {
                button->click();
                return true;
            }
        return false;
    };
    ASSERT_TRUE(click("Save sample, position and spectra to database"));
    EXPECT_EQ(db.count(*owned, QStringLiteral("spectrum")), 3);
    EXPECT_TRUE(scripted_dialogs().messages().isEmpty());

    // F7 released while the window itself has the focus shows the owner's main view.
    ASSERT_FALSE(window->isVisible());
    owned->show();
    // A widget gets the keyboard focus when its window is the active one, so showing and
    // activating come before setFocus.
    QApplication::setActiveWindow(owned);
    owned->setFocusPolicy(Qt::StrongFocus);
    owned->setFocus();
    ASSERT_EQ(QApplication::focusWidget(), owned);
    QKeyEvent released(QEvent::KeyRelease, Qt::Key_F7, Qt::NoModifier);
    // sendEvent delivers the event before it returns and does not take ownership, so the event can
    // live on the stack and the result can be checked at once.
    QApplication::sendEvent(owned, &released);
    EXPECT_TRUE(window->isVisible());
}

}  // namespace
