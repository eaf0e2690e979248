// The engine main window's ways to the DevuRiraded and Corona databases against a real MariaDB
// server, reached through unixODBC and the MariaDB ODBC driver as a site's SQL Server would be.

#include "engine/tests/engine_window_fixture.h"
#include "foundation/default_values.h"
#include "foundation/folders.h"
#include "foundation/sprachen.h"
#include "spectra/optoplex_corona_access_form.h"
#include "spectra/optoplex_sql_access_form.h"
#include "spectra/spectra_list.h"
#include "spectra/spectrum_simulation.h"
#include "test_support/mariadb_server.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTimer>

#include <algorithm>

namespace {

// Gives a test two ways into one fresh database: db, with which the test fills and reads the
// tables itself, and connection_string, which it hands to the windows under test. Both lead to the
// same server socket and database name, so rows written on one way are seen on the other.
class outside_database_windows_test : public engine_window_test {
protected:
    void SetUp() override
    {
        // The base class goes first because the demo configuration is built into the window it
        // makes.
        engine_window_test::SetUp();
        build_demo_configuration(*window);
        mariadb_server& server = mariadb_server::shared();
        // A failed ASSERT leaves SetUp at once, and the test body is then not run against a server
        // that is not there.
        ASSERT_TRUE(server.running()) << server.failure().toStdString();
        const sql_connection_settings settings = server.fresh_database(QStringLiteral("engine_outside_spectra"));
        ASSERT_TRUE(db.open(settings)) << db.last_error().toStdString();
        // The database name is repeated here as text and must stay the same as the one given to
        // fresh_database above.
        connection_string = QStringLiteral("Provider=MSDASQL;Driver={MariaDB Unicode};Socket=") + settings.socket +
                            QStringLiteral(";User=root;Database=engine_outside_spectra");
        QStringList corona{"PlateNo int", "Position int", "PositionX double", "PositionY double",
                           "LightSource varchar(20)", "HeadNo varchar(50)", "MeasDate datetime"};
        // This gives (1700 - 380) / 5 + 1 = 265 columns. Their names are bare numbers, so they
        // need the backquotes here and in the queries below.
        for (int w = 380; w <= 1700; w += 5)
            corona << QStringLiteral("`%1` double null").arg(w);
        ASSERT_TRUE(db.exec("create table Corona (" + corona.join(", ") + ")")) << db.last_error().toStdString();
        // The engine's own statements name the table in lower case.
        ASSERT_TRUE(db.exec("create table spectra (Id bigint auto_increment primary key, Timestamp datetime, "
                            "LoadId varchar(100), ResultName varchar(100), Run_Id bigint)"))
            << db.last_error().toStdString();
        // The default is a global that outlives the window. The tests overwrite it, and TearDown
        // puts this value back.
        saved_default_ = devuriraded_default_connection_string;
    }
    void TearDown() override
    {
        devuriraded_default_connection_string = saved_default_;
        engine_window_test::TearDown();
    }
    // Binds both texts as values, so a load id with a quote such as L'1 is stored unchanged. A
    // failing ASSERT leaves this helper but not the test that called it.
    void add_result(const QString& load_id, const QString& result_name)
    {
        ASSERT_TRUE(db.exec("insert into spectra (Timestamp, LoadId, ResultName, Run_Id) values (now(), ?, ?, 7)",
                            {load_id, result_name}))
            << db.last_error().toStdString();
    }
    // Counts from 0 and dereferences without a check, so the demo configuration must have a
    // spectrum i.
    TSpectrum_simulation& spectrum(int i) const { return *window->the_spectra->spectrum(i); }

    sql_connection db;
    QString connection_string;
    QString saved_default_;
};

TEST_F(outside_database_windows_test, devuriraded_searches_bind_the_load_id_and_a_closed_modal_window_gives_its_string_back)
{
    // Two rows for one load id and one for the other: the record counts 2 and 1 tell below which
    // id a search has used.
    add_result("L'1", "Transmission");
    add_result("L'1", "Reflection");
    add_result("L2", "Transmission");
    // Has to be set before the window is first made, which takes the default into its editor.
    devuriraded_default_connection_string = connection_string;

    // The sample description, quote and all, is a value of the statement.
    window->set_sample_description("L'1");
    window->thin_process_database_select_sample();
    ASSERT_NE(optoplex_sql_access_form, nullptr);
    Toptoplex_sql_access_form& form = *optoplex_sql_access_form;
    EXPECT_EQ(form.parentWidget(), window.get());
    EXPECT_EQ(form.connection_string_editor->connection_string(), connection_string);
    EXPECT_TRUE(form.isVisible());
    EXPECT_EQ(form.windowModality(), Qt::NonModal);
    EXPECT_EQ(form.record_count(), 2);
    EXPECT_EQ(form.current_query().statement, "select * from spectra\n\rwhere LoadId like ?\n\rorder by timestamp");
    // The wildcards belong to the bound value and not to the statement, and the quote needs no
    // doubling there.
    EXPECT_EQ(form.current_query().values, QVariantList{"%L'1%"});
    // The message shows the statement with its value filled in, for reading. The undoubled quote
    // means that this text could not be run as it stands.
    EXPECT_EQ(scripted_dialogs().messages().last(),
              "select * from spectra\n\rwhere LoadId like '%L'1%'\n\rorder by timestamp");
    // Connecting again keeps the connection.
    EXPECT_TRUE(form.connected());
    window->thin_process_database_get_spectra_from_position("1", "2");
    EXPECT_TRUE(form.connected());
    form.hide();
    // Hidden after a use that was not modal, the string is not taken back.
    form.connection_string_editor->set_connection_string(connection_string + ";");
    form.show();
    form.close();
    EXPECT_EQ(devuriraded_default_connection_string, connection_string);

    // The search asks for its text, keeps it as the sample and shows the window modally; it returns
    // once the window is closed, with its connection string the default and the model computed again.
    form.connection_string_editor->set_connection_string(connection_string);
    // A copy, because the timer below overwrites the spectrum with zeros. The later comparison
    // holds only if the model has been computed again.
    const std::vector<float> computed = spectrum(0).y_data;
    bool closed_by_the_user = false;
    // Must be called before the modal search or import, which does not return until the window is
    // closed; the timer fires while that call waits. The string is captured by value because the
    // parameter is gone by then, while the flag and the window outlast the timer.
    const auto close_after_a_second = [&](const QString& new_string) {
        closed_by_the_user = false;
        QTimer::singleShot(1000, &form, [&, new_string] {
            EXPECT_TRUE(form.isVisible());
            EXPECT_EQ(form.windowModality(), Qt::ApplicationModal);
            form.connection_string_editor->set_connection_string(new_string);
            std::fill(spectrum(0).y_data.begin(), spectrum(0).y_data.end(), 0.0f);
            closed_by_the_user = true;
            form.close();
        });
    };
    close_after_a_second("Server=elsewhere");
    // The answer differs from the argument "L", so the checks below show that the typed text was
    // searched for and kept as the sample.
    scripted_dialogs().queue_text("L2");
    window->select_spectra_from_zeiss_database("L");
    EXPECT_TRUE(closed_by_the_user);
    EXPECT_EQ(window->sample_description(), "L2");
    EXPECT_EQ(form.record_count(), 1);
    EXPECT_EQ(form.current_query().values, QVariantList{"%L2%"});
    EXPECT_TRUE(std::any_of(scripted_dialogs().log.begin(), scripted_dialogs().log.end(),
                            [](const auto& shown) { return shown.caption == "SQL database search"; }));
    EXPECT_FALSE(form.isVisible());
    EXPECT_EQ(form.windowModality(), Qt::NonModal);
    EXPECT_EQ(devuriraded_default_connection_string, "Server=elsewhere");
    EXPECT_EQ(spectrum(0).y_data, computed);

    // The import makes the table of names and waits for the window the same way.
    close_after_a_second(connection_string);
    window->import_all_spectra_from_zeiss_database();
    EXPECT_TRUE(closed_by_the_user);
    EXPECT_NE(window->devuriraded_spectrum_nicknames(), nullptr);
    EXPECT_EQ(devuriraded_default_connection_string, connection_string);
    EXPECT_EQ(spectrum(0).y_data, computed);
}

// The defaults file is plain text: the DevuRiraded string goes there without its password, which
// stays with the window; a defaults file that still holds one gives it to the window as before.
TEST_F(outside_database_windows_test, the_defaults_keep_the_devuriraded_string_without_its_password)
{
    const QString with_password = connection_string + QStringLiteral(";Password=geheim123");
    devuriraded_default_connection_string = with_password;
    bool closed = false;
    // The window is the timer's context because the access form need not exist yet. If it is still
    // missing after 500 ms, closed stays false and the ASSERT below reports it.
    QTimer::singleShot(500, window.get(), [this, &closed] {
        if (!optoplex_sql_access_form)
            return;
        sql_connection_string_editor& editor = *optoplex_sql_access_form->connection_string_editor;
        // The editor splits the string: the text field shows it without the password, which stands
        // in a field of its own.
        EXPECT_EQ(editor.text_editor->text(), connection_string);
        EXPECT_EQ(editor.password_editor->text(), QStringLiteral("geheim123"));
        closed = true;
        optoplex_sql_access_form->close();
    });
    window->show_devuriraded_window_modally();
    ASSERT_TRUE(closed);
    EXPECT_EQ(devuriraded_default_connection_string, connection_string);
    // The editor joins the two parts again, so the window can still connect although the default
    // has lost the password.
    EXPECT_EQ(optoplex_sql_access_form->connection_string_editor->connection_string(), with_password);
    save_default_values();
    QFile defaults(file_in_application_directory(QStringLiteral("default_values.ini")));
    ASSERT_TRUE(defaults.open(QIODevice::ReadOnly));
    const QByteArray bytes = defaults.readAll();
    // Looks for the password as 8-bit text and as UTF-16 with the low byte first. The length 12
    // covers six characters of two bytes and is needed because the text contains zero bytes, at
    // which a plain C string would end.
    EXPECT_FALSE(bytes.contains("geheim123") || bytes.contains(QByteArray("g\0e\0h\0e\0i\0m\0", 12)));
}

TEST_F(outside_database_windows_test, the_corona_connection_string_is_the_devuriraded_windows_made_without_the_default)
{
    devuriraded_default_connection_string = "Server=default";
    EXPECT_EQ(optoplex_sql_access_form, nullptr);
    // Without an access window the answer is empty and does not fall back to the default set
    // above.
    EXPECT_EQ(window->optoplex_corona_connection_string(), "");
    window->set_optoplex_corona_connection_string("Server=corona");
    ASSERT_NE(optoplex_sql_access_form, nullptr);
    EXPECT_EQ(optoplex_sql_access_form->connection_string_editor->connection_string(), "Server=corona");
    EXPECT_EQ(window->optoplex_corona_connection_string(), "Server=corona");
    // The window goes with its owner.
    window.reset();
    EXPECT_EQ(optoplex_sql_access_form, nullptr);
}

TEST_F(outside_database_windows_test, the_corona_exports_write_every_spectrum_at_the_sample_and_its_position)
{
    // Without a connection string the window is made, the export refuses and nothing is written.
    window->export_measured_spectra_to_Zeiss_corona_database();
    ASSERT_NE(optoplex_corona_access_form, nullptr);
    Toptoplex_corona_access_form& form = *optoplex_corona_access_form;
    EXPECT_EQ(form.parentWidget(), window.get());
    EXPECT_EQ(db.select_value("select count(*) from Corona")->toInt(), 0);
    // An ASSERT, since front() below must not be called on an empty list.
    ASSERT_EQ(scripted_dialogs().messages().size(), 1);
    EXPECT_TRUE(scripted_dialogs().messages().front().startsWith(
        QStringLiteral("No connection to the Optoplex Corona database")));
    scripted_dialogs().clear();

    form.connection_string_editor->set_connection_string(connection_string);
    // With this flag the sample name plate000012 is exported as plate number 12 and the position
    // index as 22.
    window->merge_sample_name_and_index = true;
    window->set_sample_description("plate000012");
    window->optoplex_corona_position_index = 22;
    window->sample_x = 150.5f;
    window->sample_y = -20.0f;
    // 0.25 marks the measured spectra. It is exact in binary, as are 150.5 and -20, so the queries
    // can compare with equality.
    for (int32_t i = 0; i < 2; ++i)
        std::fill(spectrum(i).experiment->y_data.begin(), spectrum(i).experiment->y_data.end(), 0.25f);
    window->export_measured_spectra_to_Zeiss_corona_database();
    EXPECT_TRUE(form.connected());
    window->export_simulated_spectra_to_Zeiss_corona_database();
    EXPECT_TRUE(scripted_dialogs().messages().isEmpty()) << scripted_dialogs().messages().join('|').toStdString();
    // Two spectra in each of two exports make four rows.
    EXPECT_EQ(db.select_value("select count(*) from Corona where PlateNo = 12 and Position = 22 and PositionX = 150.5 "
                              "and PositionY = -20 and LightSource = '---'")
                  ->toInt(),
              4);
    EXPECT_EQ(db.select_value("select count(*) from Corona where HeadNo = 'T' and `500` = 0.25")->toInt(), 1);
    // Of the two rows with head R, the one that is not 0.25 is the simulated one. Its column 500
    // corresponds to 1e7 / 500 = 20000, the place at which the spectrum is interpolated; the
    // tolerance allows for float rounding.
    EXPECT_NEAR(db.select_value("select `500` from Corona where HeadNo = 'R' and `500` <> 0.25")->toDouble(),
                spectrum(0).interpol(1e7f / 500.0f), 1e-5);

    bool closed = false;
    // Started before the import because that call blocks until the window is closed.
    QTimer::singleShot(1000, &form, [&] {
        EXPECT_TRUE(form.isVisible());
        EXPECT_EQ(form.windowModality(), Qt::ApplicationModal);
        closed = true;
        form.close();
    });
    window->import_all_spectra_from_Zeiss_corona_database();
    EXPECT_TRUE(closed);
    EXPECT_EQ(form.windowModality(), Qt::NonModal);
}

}  // namespace
