/*
 * Browses the Spectra table, logs what was done and loads the spectra of one measured position
 * into the engine. Browsing buttons and the free SQL editor run queries whose current record
 * determines what is loaded. fill_field looks up one spectrum row, fetches its wavelengths from a
 * second table and passes both semicolon-separated texts to fill_from_wavelength_texts, which
 * interpolates them onto an evenly spaced grid. The connection must be open for this, and the
 * controls are switched along with it.
 */
#include "spectra/optoplex_sql_access_form.h"

#include "foundation/number_text.h"
#include "foundation/sprachen.h"
#include "foundation/text_items.h"
#include "foundation/user_dialogs.h"
#include "objects/fields/generic_y_field.h"
#include "spectra/outside_database_services.h"
#include "spectra/spectra_list.h"
#include "spectra/spectra_main_window.h"

#include <QGridLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextBlock>
#include <QTextCursor>

#include <algorithm>
#include <cmath>

namespace {
namespace optoplex_sql_unit {

constexpr int32_t most_points = 10000;
constexpr int most_activity_lines = 1000;
// Trimming goes one line below the limit, so a full log is cut at every second message and not at
// each one.
constexpr int kept_activity_lines = 999;

// Returns exactly count numbers whatever the text holds: surplus items are dropped, and past the
// end items.value gives an empty text to convert. Both lists of a spectrum thus get the same
// length and can share an index.
std::vector<float> numbers_of(const QString& text, qsizetype count)
{
    const QStringList items = text.split(u';');
    std::vector<float> numbers(static_cast<size_t>(count));
    for (qsizetype i = 0; i < count; ++i)
        numbers[size_t(i)] = single_from_string_nan(items.value(i).trimmed());
    return numbers;
}

}  // namespace optoplex_sql_unit
}  // namespace

using namespace optoplex_sql_unit;

// Caption, statement and activity text of each button. The order counts: the constructor links the
// first four to its button pointers by index and uses entry 4 for the search, whose statement
// takes one bound value.
const Toptoplex_sql_access_form::browsing Toptoplex_sql_access_form::browsing_buttons[5] = {
    {"Show all records", "Select * from Spectra", "Show all records"},
    {"Show all LoadIds",
     "Select * from Spectra where Resultname='Transmission' and Measpointindex=1 order by timestamp desc",
     "Show all LoadIds"},
    {"Show top 100 records", "Select top 100 * from Spectra", "Show top 100 records"},
    {"Show top 100 LoadIds",
     "Select top 100 * from Spectra where Resultname='Transmission' and Measpointindex=1 order by timestamp desc",
     "Show top 100 LoadIds records"},
    {"Search LoadId:", "Select * from Spectra where LoadId =? order by timestamp desc", "LoadId search"},
};

Toptoplex_sql_access_form::Toptoplex_sql_access_form(QWidget* owner)
    : outside_database_form(owner, QStringLiteral("DevuRiraded SQL database access"),
                            QStringLiteral("optoplex_sql_connection.bin"))
{
    auto* buttons = new QGridLayout;
    connect_button = add_button(this, buttons, QStringLiteral("Connect"), [this] { connect_to_optoplex(); });
    disconnect_button = add_button(this, buttons, QStringLiteral("Disconnect"), [this] { disconnect_from_database(); });
    // In the same order as the first four entries of browsing_buttons; swapping two here would put
    // the wrong caption and statement on a button.
    QPushButton** browsing_targets[] = {&show_all_records_button, &show_all_load_ids_button,
                                        &show_top_100_records_button, &show_top_100_load_ids_button};
    for (int i = 0; i < 4; ++i)
        *browsing_targets[i] = add_button(this, buttons, QString::fromLatin1(browsing_buttons[i].caption),
                                          [this, i] { browse(browsing_buttons[i]); });
    execute_button = add_button(this, buttons, QStringLiteral("Execute"), [this] { execute_sql_command(); });
    search_load_id_button = add_button(this, buttons, QString::fromLatin1(browsing_buttons[4].caption),
                                       [this] { browse(browsing_buttons[4], {load_id_edit->text()}); });
    load_id_edit = new QLineEdit(this);
    buttons->addWidget(load_id_edit);
    load_spectra_button = add_button(this, buttons, QStringLiteral("Load all spectra for selected LoadId and position"),
                                     [this] { load_spectra_of_selected_pane_and_position(); });
    layout_->addLayout(buttons);
    sql_command_editor->setPlainText(QStringLiteral("select top 100 * from spectra\norder by timestamp desc"));
    layout_->addWidget(sql_command_editor);
    layout_->addWidget(grid, 1);
    activity_memo = new QPlainTextEdit(this);
    activity_memo->setReadOnly(true);
    layout_->addWidget(activity_memo);
    set_connected_controls(false);
}

Toptoplex_sql_access_form::~Toptoplex_sql_access_form()
{
    if (optoplex_sql_access_form == this)
        optoplex_sql_access_form = nullptr;
}

void Toptoplex_sql_access_form::set_connected_controls(bool connected)
{
    connect_button->setEnabled(!connected);
    // The editors are switched with the buttons, so no statement or LoadId can be typed while
    // disconnected. load_spectra_button keeps its state; its handler returns on an empty record.
    for (QWidget* control : std::initializer_list<QWidget*>{
             disconnect_button, show_all_records_button, execute_button, show_all_load_ids_button,
             show_top_100_records_button, show_top_100_load_ids_button, search_load_id_button, sql_command_editor, load_id_edit})
        control->setEnabled(connected);
}

void Toptoplex_sql_access_form::connect_to_optoplex()
{
    // A call while connected disconnects instead, so the function acts as a toggle.
    if (connected()) {
        disconnect_from_database();
        return;
    }
    if (connection_string_editor->connection_string().trimmed().isEmpty())
        return;
    // The controls are enabled ahead of the attempt, and a failed opening disables them again. An
    // empty connection string returns earlier and leaves them untouched.
    set_connected_controls(true);
    if (open_connection())
        reopen_query(QStringLiteral("select top 100 * from spectra\norder by timestamp desc"));
    else
        set_connected_controls(false);
}

void Toptoplex_sql_access_form::disconnect_from_database()
{
    close_connection();
    set_connected_controls(false);
}

void Toptoplex_sql_access_form::browse(const browsing& button, const QVariantList& values)
{
    if (!open_connection())
        return;
    run_query(QString::fromLatin1(button.statement), values);
    activity_message(QString::fromLatin1(button.activity));
}

bool Toptoplex_sql_access_form::run_statement(const QString& statement, const QVariantList& values)
{
    return open_connection() && run_query(statement, values);
}

void Toptoplex_sql_access_form::execute_sql_command()
{
    if (!open_connection())
        return;
    run_query(sql_command_editor->toPlainText());
    activity_message(QStringLiteral("User defined SQL command executed"));
}

void Toptoplex_sql_access_form::activity_message(const QString& text)
{
    activity_memo->appendPlainText(text);
    QTextDocument* lines = activity_memo->document();
    if (lines->blockCount() <= most_activity_lines)
        return;
    QTextCursor cursor(lines);
    cursor.movePosition(QTextCursor::Start);
    // Selects from the start over as many line starts as there are lines to drop. With 1001 lines
    // the cursor moves 1001 - 999 = 2 blocks, and removing the selection, line breaks included,
    // leaves 999.
    cursor.movePosition(QTextCursor::NextBlock, QTextCursor::KeepAnchor, lines->blockCount() - kept_activity_lines);
    cursor.removeSelectedText();
}

QString Toptoplex_sql_access_form::display_text(const QString& column, const QVariant& value) const
{
    // Column names are compared without regard to case, as the statements and record lookups here
    // spell them in different ways.
    const auto is = [&](const char* name) { return column.compare(QLatin1String(name), Qt::CaseInsensitive) == 0; };
    if (is("LoadId") || is("ResultName") || is("GroupInfo"))
        return value.toString().left(50);
    if (is("Values"))
        return value.toString().left(100);
    if (is("LateralPositionMm") || is("LongitudinalPositionMm") || is("LateralPositionRelativeMm") ||
        is("LongitudinalPositionRelativeMm"))
        return value.isNull() ? QString() : QString::number(std::llround(value.toDouble()));
    return value.toString();
}

void Toptoplex_sql_access_form::fill_field(const QString& load_id, int32_t longitudinal, int32_t lateral,
                                           int64_t run_id, const QString& spectrum_name, Tgeneric_y_field& field)
{
    if (!open_connection())
        return;
    QString result_name = spectrum_name;
    const spectra_database_owner* engine = engine_owner();
    // Without an owning engine the main window is tried. If that is missing too, or has no
    // nicknames, the spectrum name is used for the search unchanged.
    if (!engine)
        engine = dynamic_cast<const spectra_database_owner*>(the_spectra_main_window);
    if (const sprachen* names = engine ? engine->devuriraded_spectrum_nicknames() : nullptr)
        result_name = names->nickname(spectrum_name, 1);
    // The stored positions are rounded in the statement because the caller passes whole
    // millimetres; a stored 1200.3 is found with 1200.
    const QString statement =
        QStringList{QStringLiteral("select * from Spectra"), QStringLiteral("where loadid=?"),
                    QStringLiteral("and round(longitudinalpositionmm,0)=?"),
                    QStringLiteral("and round(lateralpositionmm,0)=?"), QStringLiteral("and run_id=?"),
                    QStringLiteral("and ResultName=?")}
            .join(sql_line_break);
    // The cast gives QVariant a type it has a constructor for, as int64_t is a different type from
    // qlonglong on some platforms. No match or several matches leave the field as it was.
    if (!run_query(statement, {load_id, longitudinal, lateral, qlonglong(run_id), result_name}) || record_count() != 1)
        return;
    const QSqlRecord result = current_record();
    // This second lookup goes through the connection with a QSqlQuery of its own and not through
    // run_query, so the spectrum row stays the window's current query.
    std::optional<QSqlQuery> wavelengths =
        connection.select(QStringLiteral("select * from WavelengtsArrays where ResultID=? and Run_ID=?"),
                          {strip_curly_brackets(result.value(QStringLiteral("ResultID")).toString()),
                           result.value(QStringLiteral("Run_ID"))});
    if (!wavelengths) {
        show_message(connection.last_error());
        return;
    }
    QSqlQuery& rows = *wavelengths;
    // Without a wavelength row the text is empty, and the function called next has to deal with
    // it.
    const QString wavelength_text = rows.next() ? rows.value(QStringLiteral("Wavelengths")).toString() : QString();
    fill_from_wavelength_texts(wavelength_text, result.value(QStringLiteral("Values")).toString(), field);
    activity_message(spectrum_name + QStringLiteral(" loaded"));
}

void Toptoplex_sql_access_form::load_spectra_of_selected_pane_and_position()
{
    // The record is a copy, and its fields are read out before the spectra are loaded, because
    // fill_field replaces the window's query.
    const QSqlRecord record = current_record();
    const QString load_id = record.value(QStringLiteral("LoadId")).toString();
    activity_message(QStringLiteral("Loading spectra for ") + load_id);
    spectra_database_owner* owner = engine_owner();
    if (!owner || record.isEmpty())
        return;
    const double lateral = record.value(QStringLiteral("Lateralpositionmm")).toDouble();
    const double longitudinal = record.value(QStringLiteral("Longitudinalpositionmm")).toDouble();
    const int64_t run_id = record.value(QStringLiteral("Run_ID")).toLongLong();
    // A position that is not finite becomes 0. The clamp to 2e9 stays inside the int32_t range,
    // which ends at 2147483647; converting a larger double would be undefined.
    const auto whole = [](double x) { return std::isfinite(x) ? int32_t(std::clamp(std::nearbyint(x), -2e9, 2e9)) : 0; };
    if (Tspectra_list* spectra = owner->database_spectra())
        spectra->read_optoplex_spectra(load_id, whole(longitudinal), whole(lateral), run_id);
    owner->set_database_sample(load_id, float(whole(longitudinal)), float(whole(lateral)), 0.0f);
    owner->database_sample_description_changed();
    // Closing comes last, after the owner has the spectra and the sample description.
    close();
}

// Takes the number of points from the values text, the grid spacing from the smallest wavelength
// step, and interpolates linearly. For 400;410;415;430 the smallest step is 5 and the span 30,
// which gives 7 points from 400 to 430; the point at 405 lies halfway between the first two
// values. The wavelengths are expected to rise.
void fill_from_wavelength_texts(const QString& wavelengths, const QString& values, Tgeneric_y_field& field)
{
    const qsizetype n = number_of_semicolons(values) + 1;
    const std::vector<float> w = numbers_of(wavelengths, n);
    const std::vector<float> v = numbers_of(values, n);
    const float span = w[size_t(n - 1)] - w[0];
    float d = span;
    for (qsizetype i = 1; i < n; ++i)
        if (!(w[size_t(i)] - w[size_t(i - 1)] >= d))
            d = w[size_t(i)] - w[size_t(i - 1)];
    // A first or last wavelength that is no finite number gives no range: the field stays as it was.
    if (!std::isfinite(span)) {
        show_message(QStringLiteral("Problem with xy-import: data interval is zero!"));
        return;
    }
    // A NaN inside the list can leave d a later, rising step while the ends fall: no count comes of that.
    const float points = std::trunc(span / d) + 1.0f;
    if (d > 0 && points >= 1.0f)
        field.change_no_points(int32_t(std::min<float>(points, float(most_points))));
    else
        show_message(QStringLiteral("Problem with xy-import: data interval is zero!"));
    // At least one point, so that y_data[0] can be written. With m = 1 the loop does not run and m
    // - 1 is never a divisor.
    const int32_t m = std::max<int32_t>(field.no_points, 1);
    field.set_range(w[0], w[size_t(n - 1)], m, spec_unit_type::nanometer);
    field.y_data[0] = v[0];
    // i is the upper end of the current interval and is not reset between points: x rises, so one
    // pass through the list serves the whole grid. A single value starts at 0.
    qsizetype i = std::min<qsizetype>(1, n - 1);
    for (int32_t j = 1; j < m; ++j) {
        const float x = w[0] + span * float(j) / float(m - 1);
        // Stops at the last interval even if rounding puts x slightly above the last wavelength.
        // The negated comparison also steps over a NaN wavelength.
        while (i < n - 1 && !(w[size_t(i)] >= x))
            ++i;
        const float width = w[size_t(i)] - w[size_t(std::max<qsizetype>(i - 1, 0))];
        const float before = v[size_t(std::max<qsizetype>(i - 1, 0))];
        // An interval of no width (or a single point) takes the value before it.
        field.y_data[size_t(j)] =
            width != 0 && i > 0 ? before + (v[size_t(i)] - before) * (x - w[size_t(i - 1)]) / width : before;
    }
}
