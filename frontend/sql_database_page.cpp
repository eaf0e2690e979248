// The "SQL database" page with the mirror's state and its newest rows (read by the mirror's writer
// at most once a pass, and only while the page is shown, each named by its record's result id), the settings dialog, the customer historian's items and test
// row, the creation scripts, and the analysis methods.

#include "frontend/tovra_main.h"

#include "coating_line/analysis_methods.h"
#include "coating_line/coating_line_globals.h"
#include "coating_line/product_folders.h"
#include "coating_line/sql_connection_dialog.h"
#include "foundation/date_time_value.h"
#include "foundation/grid_column_fit.h"
#include "foundation/number_text.h"
#include "foundation/shown_number.h"
#include "foundation/sprachen.h"
#include "foundation/user_dialogs.h"

#include <QCheckBox>
#include <QDateTime>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <limits>

namespace {
namespace sql_database_page_unit {

// Rows of the mirror's table shown on the page, newest first.
constexpr int shown_rows = 1000;

// A field as the grid shows it, as the Results page shows its record: the time in the program's
// date-time format (a driver may read a datetime column back as its ISO text), a position without
// one empty, the quality number in its decimals and a parameter in its own.
QString cell_text(const QString& column, const QVariant& value)
{
    const auto named = [&](const char* name) { return column.compare(QLatin1String(name), Qt::CaseInsensitive) == 0; };
    if (value.isNull())
        return {};
    if (value.typeId() == QMetaType::QDateTime || named("Time")) {
        const QDateTime time = value.toDateTime();
        return time.isValid() ? date_time_to_string(date_time_value(time)) : value.toString();
    }
    if (named("Position_x") || named("Position_y") || named("Position_z")) {
        bool whole = false;
        const int position = value.toInt(&whole);
        return whole ? position_cell_text(position) : value.toString();
    }
    switch (value.typeId()) {
    case QMetaType::Float:
    case QMetaType::Double:
        return named("Quality_number") ? single_to_shown_string(value.toFloat(), 10, quality_number_decimals)
                                       : parameter_value_text(column, value.toFloat());
    default: return value.toString();
    }
}

}  // namespace sql_database_page_unit
}  // namespace

void Tfrontend_tovra::build_sql_database_page()
{
    auto* layout = new QVBoxLayout(TabSheet1);
    auto* top = new QWidget(TabSheet1);
    top->setAutoFillBackground(true);
    QPalette silver = top->palette();
    silver.setColor(QPalette::Window, QColor(192, 192, 192));
    top->setPalette(silver);
    auto* row = new QHBoxLayout(top);
    Connected_to_SQL = new QCheckBox(QStringLiteral("Connected to SQL server"), top);
    Sql_table = new QLabel(QStringLiteral("---"), top);
    sql_table_stats = new QLabel(QStringLiteral("---"), top);
    Button7 = new QPushButton(QStringLiteral("Customized SQL export"), top);
    for (QWidget* control : std::initializer_list<QWidget*>{Connected_to_SQL, Sql_table, sql_table_stats, Button7})
        row->addWidget(control);
    row->addStretch();
    layout->addWidget(top);
    DBGrid2 = new QTableWidget(TabSheet1);
    DBGrid2->setObjectName(QStringLiteral("DBGrid2"));
    DBGrid2->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGrid2->verticalHeader()->setDefaultSectionSize(18);
    new grid_column_fit(DBGrid2);
    layout->addWidget(DBGrid2);
    // A click switches the mirror on or off, whatever the box shows of its connection.
    connect(Connected_to_SQL, &QCheckBox::clicked, this, [this] { Connected_to_SQLClick(!mirror.connected()); });
    connect(Button7, &QPushButton::clicked, this, &Tfrontend_tovra::Button7Click);
    connect(PageControl, &QTabWidget::currentChanged, this, [this] {
        if (PageControl->currentWidget() == TabSheet1)
            show_sql_state();
    });

    auto* panes_layout = qobject_cast<QVBoxLayout*>(Panes->layout());
    auto* buttons = new QHBoxLayout;
    auto* info = new QPushButton(QStringLiteral("Database info"), Panes);
    auto* script = new QPushButton(QStringLiteral("Generate SQL script"), Panes);
    connect(info, &QPushButton::clicked, this, &Tfrontend_tovra::Button8Click);
    connect(script, &QPushButton::clicked, this, &Tfrontend_tovra::Button10Click);
    buttons->addWidget(info);
    buttons->addWidget(script);
    buttons->addStretch();
    sql_script = new QPlainTextEdit(Panes);
    sql_script->setObjectName(QStringLiteral("sql_script"));
    sql_script->setLineWrapMode(QPlainTextEdit::NoWrap);
    panes_layout->addLayout(buttons);
    panes_layout->addWidget(sql_script);

    mirror.state_changed = [this] { show_sql_state(); };
    mirror.newest_rows = [this](const sql_writer::rows_read& rows) { show_sql_grid(rows); };
    statistics.post_sql_check_row = [this](const pane_statistics::sql_check_row& check) {
        mirror.mirror_check_row(check);
    };
}

void Tfrontend_tovra::show_sql_state()
{
    {
        const QSignalBlocker quiet(Connected_to_SQL);
        // Partly ticked: the rows are kept while the connection is being made or is lost.
        Connected_to_SQL->setCheckState(mirror.results_table_open() ? Qt::Checked
                                        : mirror.connected()        ? Qt::PartiallyChecked
                                                                    : Qt::Unchecked);
    }
    Sql_table->setText(mirror.table_label());
    sql_table_stats->setText(mirror.checks_label());
    show_sql_rows();
}

void Tfrontend_tovra::show_sql_rows()
{
    using namespace sql_database_page_unit;
    if (PageControl->currentWidget() != TabSheet1)
        return;
    if (!mirror.connected()) {
        sql_rows_shown_ = mirror.rows_written();
        DBGrid2->setRowCount(0);
        DBGrid2->setColumnCount(0);
        return;
    }
    // While the connection is lost the rows read last stay; rows written during a read are read
    // at the next pass.
    const uint64_t written = mirror.rows_written();
    if (mirror.read_newest_rows(shown_rows))
        sql_rows_shown_ = written;
}

void Tfrontend_tovra::show_sql_grid(const sql_writer::rows_read& rows)
{
    using namespace sql_database_page_unit;
    // The writer answers in order: every row written before the read was asked for is counted by
    // now, and the read shows it.
    sql_rows_shown_ = mirror.rows_written();
    if (rows.columns.isEmpty()) {
        DBGrid2->setRowCount(0);
        return;
    }
    // Each row is named by the result id of its record, as every other page names it; the
    // server's own numbering (ID) orders the rows but is not shown.
    const auto index_of = [&](const char* name) { return int(rows.columns.indexOf(QLatin1String(name))); };
    const int server_id = index_of("ID");
    QStringList titles{QStringLiteral("Result ID")};
    std::vector<int> shown_columns;
    for (int c = 0; c < int(rows.columns.size()); ++c)
        if (c != server_id) {
            titles << rows.columns[c];
            shown_columns.push_back(c);
        }
    const int key_columns[] = {index_of("Time"),       index_of("VN"),         index_of("Pane_index"),
                               index_of("Position_x"), index_of("Position_y"), index_of("Position_z")};
    std::vector<QStringList> texts;
    std::vector<result_row_key> keys;
    for (const QVariantList& values : rows.rows) {
        const auto value = [&](int column) { return column < 0 ? QVariant() : values[column]; };
        QStringList row{QString()};
        for (int c : shown_columns)
            row << cell_text(rows.columns[c], values[c]);
        texts.push_back(std::move(row));
        keys.push_back(row_key_of(value(key_columns[0]).toDateTime(), value(key_columns[1]).toString(),
                                  value(key_columns[2]).toString(), value(key_columns[3]).toInt(),
                                  value(key_columns[4]).toInt(), value(key_columns[5]).toInt()));
    }
    // Oldest first for the look-up. Rows of one key at the lower edge of the rows shown may count
    // from a row not read; such rows are two results of one head, pane and position in one second.
    std::reverse(keys.begin(), keys.end());
    const std::vector<int64_t> ids = result_ids_of_rows(store.poi_results, keys);
    for (size_t r = 0; r < texts.size(); ++r)
        if (const int64_t id = ids[texts.size() - 1 - r]; id >= 0)
            texts[r][0] = QString::number(id);
    DBGrid2->setColumnCount(int(titles.size()));
    DBGrid2->setHorizontalHeaderLabels(titles);
    DBGrid2->setRowCount(int(texts.size()));
    for (int r = 0; r < int(texts.size()); ++r)
        for (int c = 0; c < int(titles.size()); ++c) {
            QTableWidgetItem* cell = DBGrid2->item(r, c);
            if (cell)
                cell->setText(texts[size_t(r)][c]);
            else
                DBGrid2->setItem(r, c, new QTableWidgetItem(texts[size_t(r)][c]));
        }
}

void Tfrontend_tovra::sql_mirror_pass()
{
    mirror.retry_if_due();
    if (mirror.rows_written() != sql_rows_shown_)
        show_sql_rows();
}

void Tfrontend_tovra::record_filed(const result_file_content& content, const poi_tovra_result& record, bool repeat)
{
    mirror.mirror_result(content, record, store.poi_results, repeat);
}

std::optional<int32_t> Tfrontend_tovra::take_history_counter(const poi_tovra_result& record)
{
    if (!sql_export_customized || !sql_export_items)
        return std::nullopt;
    return historian.take_counter(record.vn);
}

void Tfrontend_tovra::historian_export(const result_file_content& content, const poi_tovra_result& record,
                                       int32_t counter, bool repeat)
{
    if (sql_export_customized && sql_export_items)
        customer_historian::customer_defined_SQL_export(mirror, *sql_export_items, sql_export_basename,
                                                        sql_time_format_string, content.lines, store.poi_results,
                                                        record, counter, repeat);
}

// ---- Steps of the product switch ----

void Tfrontend_tovra::shut_down_sql_mirror()
{
    mirror.shutdown_sql_connection();
}

void Tfrontend_tovra::read_sql_access_files()
{
    mirror.read_settings();
    sql_connection_string_backup = mirror.connection_string;
}

void Tfrontend_tovra::initiate_sql_connection()
{
    mirror.customized = sql_export_customized;
    mirror.initiate_sql_connection();
}

// ---- Menu entries and buttons ----

void Tfrontend_tovra::Connected_to_SQLClick(bool checked)
{
    if (checked)
        initiate_sql_connection();
    else
        mirror.shutdown_sql_connection();
    show_sql_state();
}

void Tfrontend_tovra::SQLexportofresults1Click()
{
    // The dialog's OK connects anew in the product's export mode; a cancel leaves the connection in
    // the mode it was made in, which decides whether its rows are written.
    const bool connection_mode = mirror.customized;
    mirror.customized = sql_export_customized;
    if (edit_sql_connection(mirror, sql_time_format_string, this))
        sql_connection_string_backup = mirror.connection_string;
    else
        mirror.customized = connection_mode;
}

void Tfrontend_tovra::CustomizedSQLexportItems1Click()
{
    // The connection keeps its mode until the next product switch.
    if (customer_historian::edit_items(sql_export_items))
        sql_export_customized = true;
}

void Tfrontend_tovra::Button7Click()
{
    customer_historian::test_statement(mirror, sql_time_format_string);
}

void Tfrontend_tovra::Button8Click()
{
    show_message(store.poi_results.info());
}

void Tfrontend_tovra::Button10Click()
{
    const QString checks = sql_statistics_checks_script(product, statistics.statistics_specs);
    const QString results = store.poi_results.sql_table_script(product);
    sql_script->setPlainText(results);
    save_sql_scripts(checks, results);
}

void Tfrontend_tovra::Setindex1Click()
{
    if (ask_integer(QStringLiteral("Analyis method"), QStringLiteral("Index of analysis method: "),
                    analysis_method_index, 0, std::numeric_limits<int32_t>::max()))
        save_product_settings();
}

void Tfrontend_tovra::N10Click()
{
    if (!the_coating_line)
        return;
    const bool loaded = analysis_methods::load_analytical_method_from_folder(*the_coating_line, analysis_method_index);
    load_product_settings();
    if (loaded)
        analysis_methods::show_restart_message();
}

void Tfrontend_tovra::Savetodirectory1Click()
{
    if (!the_coating_line)
        return;
    const int32_t copied = analysis_methods::save_analytical_method_to_folder(*the_coating_line, analysis_method_index);
    show_message(copied > 0 ? QStringLiteral("Analysis method %1: %2 files saved to %3")
                                  .arg(analysis_method_index)
                                  .arg(copied)
                                  .arg(analysis_methods::method_folder(analysis_method_index))
                            : QStringLiteral("Analysis method %1: the measuring heads have no method files to save.")
                                  .arg(analysis_method_index));
}

void Tfrontend_tovra::LoadfromSQLdatabasetable1Click()
{
    if (the_coating_line &&
        analysis_methods::load_analytical_method_from_sql(mirror, *the_coating_line, analysis_method_index))
        analysis_methods::show_restart_message();
}

void Tfrontend_tovra::SavetoSQLdatabasetable1Click()
{
    if (the_coating_line)
        analysis_methods::save_analytical_method_to_sql(mirror, *the_coating_line, analysis_method_index);
}
