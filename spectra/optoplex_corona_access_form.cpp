/*
 * Browses the Corona table and moves spectra between its rows and spectrum fields. The buttons
 * open the connection and run queries, whose current record feeds the labels, and fill_field and
 * save_field translate between wavelength columns and field values. Queries share the window's
 * single current query, so loading spectra notes the query and row on display and restores them
 * afterwards.
 */
#include "spectra/optoplex_corona_access_form.h"

#include "foundation/timing.h"
#include "objects/fields/generic_y_field.h"
#include "spectra/outside_database_services.h"
#include "spectra/spectra_list.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {
namespace optoplex_corona_unit {

constexpr int first_wavelength = 380;
// Reading ends one step before the last column written: save_field fills 265 columns from 380 to
// 1700, while fill_field looks at the first 264.
constexpr int last_read_wavelength = 1695;
constexpr int last_wavelength = 1700;
constexpr int step = 5;

// NULL, an empty text and blanks count as no value, as does a column the record does not have, for
// which QSqlRecord returns an invalid QVariant. A stored 0 is a value.
bool filled(const QSqlRecord& record, int wavelength)
{
    const QVariant value = record.value(QString::number(wavelength));
    return !value.isNull() && !value.toString().trimmed().isEmpty();
}

}  // namespace optoplex_corona_unit
}  // namespace

using namespace optoplex_corona_unit;

Toptoplex_corona_access_form::Toptoplex_corona_access_form(QWidget* owner)
    : outside_database_form(owner, QStringLiteral("Optoplex Corona database table"),
                            QStringLiteral("optoplex_corona_connection.bin"))
{
    auto* buttons = new QHBoxLayout;
    connect_button = add_button(this, buttons, QStringLiteral("Connect"), [this] { connect_to_corona(); });
    disconnect_button = add_button(this, buttons, QStringLiteral("Disconnect"), [this] { disconnect_from_corona(); });
    execute_button = add_button(this, buttons, QStringLiteral("Execute"), [this] { execute_sql_command(); });
    show_all_button = add_button(this, buttons, QStringLiteral("Show all"), [this] { show_all(); });
    load_spectra_button = add_button(this, buttons, QStringLiteral("Load spectra"),
                                     [this] { load_spectra_of_selected_pane_and_position(); });
    layout_->addLayout(buttons);
    sql_command_editor->setPlainText(QStringLiteral("select * from Corona\nwhere PlateNo=0\nand Position=22\n"
                                          "and LightSource='D65'\nand HeadNo='Tr'"));
    layout_->addWidget(sql_command_editor);
    auto* labels = new QHBoxLayout;
    const auto value_label = [&](const QString& caption) {
        labels->addWidget(new QLabel(caption, this));
        auto* value = new QLabel(this);
        labels->addWidget(value);
        return value;
    };
    plate_label = value_label(QStringLiteral("Plate number:"));
    position_label = value_label(QStringLiteral("Position:"));
    light_source_label = value_label(QStringLiteral("Light source:"));
    layout_->addLayout(labels);
    layout_->addWidget(grid, 1);
    // Keeps the three labels in step with the selected row, also when the selection is moved by
    // code.
    connect(grid, &QTableWidget::currentCellChanged, this, [this] { show_current_row(); });
    set_connected_buttons(false);
}

Toptoplex_corona_access_form::~Toptoplex_corona_access_form()
{
    if (optoplex_corona_access_form == this)
        optoplex_corona_access_form = nullptr;
}

void Toptoplex_corona_access_form::set_connected_buttons(bool connected)
{
    connect_button->setEnabled(!connected);
    // load_spectra_button is not switched here; its handler returns by itself when there is no
    // owner or no fetched row.
    for (QPushButton* button : {disconnect_button, execute_button, show_all_button})
        button->setEnabled(connected);
}

void Toptoplex_corona_access_form::show_current_row()
{
    const QSqlRecord record = current_record();
    plate_label->setText(record.value(QStringLiteral("PlateNo")).toString());
    position_label->setText(record.value(QStringLiteral("Position")).toString());
    light_source_label->setText(record.value(QStringLiteral("LightSource")).toString());
}

void Toptoplex_corona_access_form::connect_to_corona()
{
    // The test for an existing connection comes first, so a second call neither opens the
    // connection again nor replaces the query on display. The buttons change after a successful
    // opening.
    if (connected() || !open_connection())
        return;
    reopen_query(QStringLiteral("select * from Corona"));
    set_connected_buttons(true);
}

void Toptoplex_corona_access_form::disconnect_from_corona()
{
    close_connection();
    set_connected_buttons(false);
}

void Toptoplex_corona_access_form::execute_sql_command()
{
    if (open_connection())
        run_query(sql_command_editor->toPlainText());
}

void Toptoplex_corona_access_form::show_all()
{
    if (open_connection())
        run_query(QStringLiteral("Select * from Corona"));
}

// Looks up the row, finds the first unbroken run of filled wavelength columns and copies it. If
// the columns 400 to 700 are filled except 550, the run starts at 400 and has 30 values up to 545;
// what lies behind the gap is not read.
void Toptoplex_corona_access_form::fill_field(int32_t plate, int32_t position, const QString& light_source,
                                              const QString& head, Tgeneric_y_field& field)
{
    if (!open_connection())
        return;
    const QString statement = QStringList{QStringLiteral("select * from Corona"), QStringLiteral("where PlateNo=?"),
                                          QStringLiteral("and Position=?"), QStringLiteral("and LightSource=?"),
                                          QStringLiteral("and HeadNo=?")}
                                  .join(sql_line_break);
    // The values are bound to the question marks by position, so their order must follow that of
    // the conditions above.
    if (!run_query(statement, {plate, position, light_source, head}) || record_count() != 1)
        return;
    const QSqlRecord record = current_record();
    int start = first_wavelength;
    // When no column is filled, start ends at 1700, beyond the reading limit, and the count below
    // stays 0.
    while (start <= last_read_wavelength && !filled(record, start))
        start += step;
    int32_t count = 0;
    while (start + step * count <= last_read_wavelength && filled(record, start + step * count))
        ++count;
    // A row without values up to "1695" leaves the spectrum as it was.
    if (count == 0)
        return;
    // The range is set before the values are written, since the loop fills y_data up to index
    // count - 1. The last wavelength is start + step * (count - 1), for instance 400 + 5 * 29 =
    // 545.
    field.set_range(float(start), float(start + step * (count - 1)), count, spec_unit_type::nanometer);
    for (int32_t i = 0; i < count; ++i)
        field.y_data[size_t(i)] = record.value(QString::number(start + step * i)).toFloat();
}

void Toptoplex_corona_access_form::save_field(int32_t plate, int32_t position, float x, float y,
                                              const QString& light_source, const QString& head,
                                              const Tgeneric_y_field& field)
{
    if (!open_connection())
        return;
    QStringList columns{QStringLiteral("PlateNo"),     QStringLiteral("Position"), QStringLiteral("PositionX"),
                        QStringLiteral("PositionY"),   QStringLiteral("LightSource"), QStringLiteral("HeadNo"),
                        QStringLiteral("MeasDate")};
    // Columns and values are parallel lists: an entry added to one needs its partner at the same
    // place in the other. Seven leading entries and 265 wavelengths make 272 of each.
    QVariantList values{plate, position, x, y, light_source, head, current_date_time()};
    for (int wavelength = first_wavelength; wavelength <= last_wavelength; wavelength += step) {
        columns << QString::number(wavelength);
        // The field is asked by wavenumber in 1/cm: 500 nm becomes 1e7 / 500 = 20000.
        values << field.interpol(1e7f / float(wavelength));
    }
    QStringList quoted;
    // Names cannot be bound as values, so they go into the statement text in escaped form. The
    // wavelength columns need this in any case, because a bare 380 would be read as a number.
    for (const QString& column : columns)
        quoted << connection.escape_identifier(column);
    // One question mark per column, in the form "insert into Corona (a, b) values (?,?)".
    const QString statement = QStringLiteral("insert into Corona (") + quoted.join(QStringLiteral(", ")) +
                              QStringLiteral(") values (") + QStringList(columns.size(), QStringLiteral("?")).join(u',') +
                              u')';
    if (!connection.exec(statement, values))
        show_message(connection.last_error());
}

void Toptoplex_corona_access_form::load_spectra_of_selected_pane_and_position()
{
    spectra_database_owner* owner = engine_owner();
    // The rows fetched are those shown: the table is not read to its end for the one selected.
    if (!owner || fetched_record_count() == 0)
        return;
    // Row number, record and query are taken before any spectrum is read, because a call of
    // fill_field runs another query in this window and so changes the current record.
    const int32_t number = current_record_number();
    const QSqlRecord record = current_record();
    const QString light_source = record.value(QStringLiteral("LightSource")).toString();
    const int32_t position = record.value(QStringLiteral("Position")).toInt();
    const int32_t plate = record.value(QStringLiteral("PlateNo")).toInt();
    const query_state query = current_query();
    if (Tspectra_list* spectra = owner->database_spectra())
        spectra->read_optoplex_corona_spectra(plate, position, light_source);
    // The sample is described even when the owner has no spectra list, and before database_update,
    // so that the update finds the new plate and position.
    owner->set_database_sample(QStringLiteral("Plate: %1, Pos.: %2").arg(plate).arg(position),
                               record.value(QStringLiteral("PositionX")).toFloat(),
                               record.value(QStringLiteral("PositionY")).toFloat(), 0.0f);
    owner->database_update();
    // Brings back the rows the user was looking at, with the same bound values, and then the
    // selected row; the query has to come first because the row number refers to its result.
    run_query(query.statement, query.values);
    go_to_record(number);
}
