// Fit results in the SQL configuration database: a results table per stored configuration (on
// SQL Server only), one row per result with the sample, its position and state, who measured it,
// when, how well the fit went and the values of the fit parameters ("fp"), optical functions
// ("of") and final numbers ("fn"); reading a row back restores the fit parameters, the sample and
// its spectra.

#include "engine/config_db_schema.h"
#include "engine/config_db_window.h"
#include "engine/keldo_98_main.h"
#include "fitting/final_number_list.h"
#include "foundation/message_board.h"
#include "foundation/rounding.h"
#include "foundation/user_dialogs.h"

#include <QDateTime>

using config_db_schema::line_break;

// ---- The results page of the database window ----

bool Tconfig_db_window::generate_results_table_by_name(const QString& table, const QStringList& result_columns,
                                                       int32_t configuration_idx)
{
    // Without an open SQL Server connection nothing is created or opened, yet the answer is true.
    // A caller that goes on to write must therefore check the results query itself, as
    // write_fit_results_to_sql_table does.
    if (mysql_connected() || !Ado_Connection.is_open())
        return true;
    // A table that exists keeps its columns, whatever the caller asks for. The batch goes through
    // the configuration query, which shows its rows again afterwards.
    if (Ado_Connection.columns(table).isEmpty()) {
        // The row number is taken first, because the batch runs through the same query and loses
        // its place. After reopening, the configuration grid returns to that row.
        const int row = ADO_zuna_query.row();
        const bool created = run_ado_batches({config_db_schema::results_table_batch(table, result_columns)});
        if (ADO_zuna_query.open())
            ADO_zuna_query.move_to(row);
        else if (created)
            last_error_ = ADO_zuna_query.last_error();
        // Both conditions are needed. A batch may succeed while the configuration query fails to
        // reopen; then last_error_ takes that query's message. When the batch itself failed,
        // last_error_ is not overwritten here.
        if (!created || !ADO_zuna_query.is_open())
            return false;
    }
    // The configuration index is bound as a value, but the table name has to be joined into the
    // text, since SQL accepts no placeholder for an identifier. The parameter names are opened
    // before the results, and a failure of either leaves the titles and formats untouched.
    if (!open_statement(ADO_name_query, QStringLiteral("select * from parameter_name") + line_break
                                            + QStringLiteral("where configuration_idx=?"),
                        {configuration_idx})
        || !open_statement(ADO_results_query, QStringLiteral("select * from ") + table))
        return false;
    // Each column takes title, width and format of the first column name that names it; the others
    // show their field as it is.
    Datasource_results.clear_titles_and_formats();
    // Width is set by column number, title and format by field name. The number must therefore be
    // the column's position in the model, not a row of parameter_name.
    for (int column = 0; column < Datasource_results.columnCount(); ++column) {
        const QString field = Datasource_results.field_of_column(column);
        for (int row = 0; row < ADO_name_query.record_count(); ++row) {
            const QSqlRecord& name = ADO_name_query.record(row);
            if (name.value(QStringLiteral("column_name")).toString() != field)
                continue;
            Datasource_results.set_title(field, name.value(QStringLiteral("parameter_name")).toString());
            // A width of none or 0 would hide the column: the grid's own width stays.
            if (const int width = name.value(QStringLiteral("display_width")).toInt(); width > 0)
                results_grid->set_column_width(column, width);
            if (const QString format = name.value(QStringLiteral("display_format")).toString(); !format.isEmpty())
                Datasource_results.set_display_format(field, format);
            // Leaving the loop at the first match makes the first of several rows with the same
            // column_name count. Without it a later duplicate would overwrite the title and
            // possibly the width and format.
            break;
        }
    }
    return true;
}

// Called when the current results row changes. It looks up the configuration file name for the
// row's zuna_idx. A null index skips the query, and a failed lookup or one without a match clears
// the label, so the name of the previous row does not linger.
void Tconfig_db_window::show_results_method()
{
    const QVariant configuration = ADO_results_query.field(QStringLiteral("zuna_idx"));
    const auto rows = configuration.isNull()
                          ? std::nullopt
                          : rows_of(QStringLiteral("select filename from zuna where idx = ?"),
                                    QStringLiteral("select \"filename\" from zuna where \"idx\" = ?"), {configuration});
    results_method->setText(rows && !rows->isEmpty() ? rows->first().value(0).toString() : QString());
}

// ---- The main window's results ----

TKELDO_98_main::results_table_state TKELDO_98_main::open_fit_results_table()
{
    // A negative index marks a configuration that is not stored in the database. The table name is
    // built from this index, so there would be nothing to name the table after.
    if (database_configuration_idx < 0) {
        show_message(QStringLiteral("Error - configuration must be stored in the database which is not the case."));
        return results_table_state::not_from_database;
    }
    // The cast gives null both when there is no window and when the window is of another type, so
    // one test covers both.
    auto* database = dynamic_cast<Tconfig_db_window*>(MySQL_database_window);
    if (!database) {
        refuse(QStringLiteral("A results table without the SQL database window"));
        return results_table_state::not_from_database;
    }
    // The columns follow the present numbers of fit parameters, optical functions and final
    // numbers. They matter just when the table is created; an existing table keeps the columns it
    // was made with.
    const QStringList columns = config_db_schema::fit_result_columns(
        no_fit_parameters(), no_optical_functions(), final_numbers->no_final_numbers());
    // The configuration index ends the name, so configuration 7 gets the name root followed by 7,
    // and each stored configuration has its own table.
    const QString table = config_db_schema::results_table_name_root() + QString::number(database_configuration_idx);
    return database->generate_results_table_by_name(table, columns, database_configuration_idx)
               ? results_table_state::open
               : results_table_state::refused;
}

bool TKELDO_98_main::generate_sql_table_for_fit_results()
{
    // In the first case open_fit_results_table has already told the user why, so no second message
    // follows. A refusal is reported here, with the text the database window kept.
    switch (open_fit_results_table()) {
    case results_table_state::not_from_database:
        return false;
    case results_table_state::refused:
        // The reference cast cannot fail here: the refused state is returned just after the same
        // cast has succeeded in open_fit_results_table.
        show_message(dynamic_cast<Tconfig_db_window&>(*MySQL_database_window).last_error());
        return false;
    case results_table_state::open:
        break;
    }
    return true;
}

void TKELDO_98_main::write_fit_results_to_sql_table()
{
    auto* database = dynamic_cast<Tconfig_db_window*>(MySQL_database_window);
    const auto fail = [] { show_message(QStringLiteral("Error wrting to SQL database - try again!")); };
    // The sample and its spectra are saved before the results row is built, because saving sets
    // sample_position_idx, which the row stores. If saving fails, no results row is written.
    if (!database || !database->save_sample_and_spectra_to_database(*this)) {
        fail();
        return;
    }
    switch (open_fit_results_table()) {
    case results_table_state::not_from_database:
        return;
    case results_table_state::refused:
        fail();
        return;
    case results_table_state::open:
        break;
    }
    // The row goes into the table the results grid shows, which only SQL Server has.
    sql_dataset& results = database->ADO_results_query;
    if (database->mysql_connected() || !results.is_open()) {
        fail();
        return;
    }
    // These values pair by position with general_columns below, twelve each. Inserting, removing
    // or moving an entry in one list requires the same change in the other. The coordinates are
    // stored as whole numbers, so 12.3 becomes 12; the position index leads back to the position
    // row.
    const QVariantList general{database_configuration_idx,
                               sql_text(sample_description_text),
                               round_to_int32(sample_x),
                               round_to_int32(sample_y),
                               round_to_int32(sample_z),
                               sample_position_idx,
                               database->current_sample_state().value(QStringLiteral("idx")),
                               sql_text(username_text),
                               sql_text(database->tag_editor->text()),
                               QDateTime::currentDateTime(),
                               double(fit_deviation()),
                               sql_text(rating_text)};
    const char* general_columns[] = {"zuna_idx",     "sample",   "position_x", "position_y", "position_z", "position_index",
                                     "sample_state", "operator", "tag",        "time",       "deviation",  "fit_quality"};
    // The flag carries the first failure through the following loops, so no further field is set
    // after a refusal and the single check before posting is enough.
    bool stored = results.append();
    for (qsizetype i = 0; stored && i < general.size(); ++i)
        stored = results.set_field(QString::fromLatin1(general_columns[i]), general[i]);
    // The same call with the same counts as in open_fit_results_table, so the names written match
    // those of a newly created table.
    const QStringList columns = config_db_schema::fit_result_columns(
        no_fit_parameters(), no_optical_functions(), final_numbers->no_final_numbers());
    // One counter runs across the three kinds while n restarts at 1 for each. With 3 fit
    // parameters, 2 optical functions and 1 final number, the kinds use columns 0 to 2, 3 to 4 and
    // 5. This needs fit_result_columns to list the kinds in the order of this loop.
    qsizetype column = 0;
    for (const workbook_values kind :
         {workbook_values::fit_parameters, workbook_values::optical_functions, workbook_values::final_numbers})
        for (int32_t n = 1; stored && n <= workbook_value_count(kind); ++n)
            stored = results.set_field(columns[column++], double(workbook_value(kind, n)));
    if (!stored || !results.post()) {
        // Cancelling drops the half-filled row, which would otherwise stay pending in the results
        // query.
        results.cancel();
        fail();
        return;
    }
    set_view_label(QStringLiteral("status"), QStringLiteral("results written to SQL database!"));
}

void TKELDO_98_main::read_fit_results_from_sql_table()
{
    auto* database = dynamic_cast<Tconfig_db_window*>(MySQL_database_window);
    if (!database) {
        refuse(QStringLiteral("Reading results without the SQL database window"));
        return;
    }
    // The row is held as a copy, so the steps below do not depend on the results query keeping its
    // place.
    const QSqlRecord row = database->ADO_results_query.current_record();
    if (row.isEmpty()) {
        show_message(QStringLiteral("Error: No results row selected."));
        return;
    }
    const auto value = [&row](const QString& column) { return row.value(column); };
    const bool same_configuration = value(QStringLiteral("zuna_idx")).toInt() == database_configuration_idx;
    // Every fit parameter needs its column before anything changes.
    std::vector<float> parameters;
    // The loop is skipped for a row of another configuration, whose fp columns belong to other
    // parameters. For the own configuration the values are collected first, so a missing column,
    // say fp4 of five parameters, returns before the sample or a parameter is altered.
    for (int32_t n = 1; same_configuration && n <= no_fit_parameters(); ++n) {
        const QString column = QStringLiteral("fp") + QString::number(n);
        if (!row.contains(column)) {
            show_message(QStringLiteral("The results table has no column ") + column
                         + QStringLiteral(". No data are imported!"));
            return;
        }
        parameters.push_back(value(column).toFloat());
    }
    sample_description_text = value(QStringLiteral("sample")).toString();
    sample_x = value(QStringLiteral("position_x")).toFloat();
    sample_y = value(QStringLiteral("position_y")).toFloat();
    sample_z = value(QStringLiteral("position_z")).toFloat();
    sample_position_idx = value(QStringLiteral("position_index")).toInt();
    sample_state_index = value(QStringLiteral("sample_state")).toInt();
    username_text = value(QStringLiteral("operator")).toString();
    database->tag_editor->setText(value(QStringLiteral("tag")).toString());
    if (!same_configuration) {
        show_message(QStringLiteral(
            "Error: Results table was made for a different configuration. No data are imported!"));
        return;
    }
    // The vector counts from 0 and the fit parameters from 1, so parameters[0], read from fp1,
    // goes to parameter 1.
    for (size_t i = 0; i < parameters.size(); ++i)
        set_fit_parameter(int32_t(i) + 1, parameters[i]);
    // The order matters: loading works on the current sample and position, which the two
    // selections set first. The sample state is located last. The chain stops at the first
    // failure, whose message is then shown. When a position is found, loading replaces the
    // coordinates read above with those of the position row.
    if (!database->select_sample(sample_description_text) || !database->select_position(sample_position_idx)
        || !database->load_sample_and_spectra_from_database(*this) || !database->locate_sample_state(sample_state_index))
        show_message(database->last_error());
}
