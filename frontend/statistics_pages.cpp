// The Statistics and Statistics checks pages, the pane statistics steps of the operator window and
// the "Data export" of its three database pages.

#include "frontend/tovra_main.h"

#include "coating_line/coating_line.h"
#include "coating_line/operator_vocabulary.h"
#include "coating_line/pane_statistics.h"
#include "coating_line/product_folders.h"
#include "coating_line/results_exports.h"
#include "coating_line/results_tab.h"
#include "foundation/key_line_settings.h"
#include "foundation/message_board.h"
#include "foundation/modal_dialog.h"
#include "foundation/folders.h"
#include "foundation/grid_column_fit.h"
#include "coating_line/coating_line_globals.h"
#include "frontend/statistics_checks_dialog.h"
#include "frontend/statistics_table_model.h"
#include "foundation/number_text.h"
#include "foundation/shown_number.h"
#include "foundation/user_dialogs.h"
#include "foundation/wait_cursor.h"

#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

namespace {
namespace statistics_pages_unit {

// The position in this list is the filter number that save_db_dialog() hands back: 1 for XLSX, 2
// for CSV and 3 for XLS. The export methods choose their format by it, so the order may not change
// alone.
const QString save_filters =
    QStringLiteral("Excel 2007 file|*.XLSX|Comma separated textfile|*.CSV|Excel 97 file|*.XLS");

QTableView* database_grid(QWidget* parent, const QString& name, statistics_table_model* model)
{
    auto* grid = new QTableView(parent);
    grid->setObjectName(name);
    // The model is created without a parent, and setModel() does not take ownership; as a child it
    // is deleted together with the grid.
    model->setParent(grid);
    grid->setModel(model);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->verticalHeader()->hide();
    grid->verticalHeader()->setDefaultSectionSize(18);
    new grid_column_fit(grid);
    return grid;
}

// Gives the text of a statistics cell and sets its colour. A null floating value skips the digits
// of the parameter, because toFloat() would turn it into 0, and takes the general path below.
QString statistics_cell(const results_table::field& f, const QVariant& value, QColor& colour)
{
    colour = QColor(160, 160, 255);
    // A statistic in the digits of its parameter, as the Results page shows the parameter's values.
    if (f.type == results_table::field_type::floating && !value.isNull())
        return parameter_value_text(statistics_column_parameter(f.name), value.toFloat());
    return translate_this(table_field_text(value, f.type));
}

// Gives the text of a checks cell and sets its colour. Later assignments win: the plain blue is
// replaced by green or red for a critical parameter, and white for "LES ID" overrides both.
QString statistics_check_cell(const statistics_test& specs, const results_table::field& f, const QVariant& value,
                              QColor& colour)
{
    colour = QColor(180, 180, 255);
    const QString title = translate_this(f.name);
    if (f.type == results_table::field_type::floating) {
        const float v = value.toFloat();
        if (specs.critical_parameter(f.name))
            colour = specs.good(f.name, v) ? QColor(0, 128, 0) : QColor(255, 0, 0);
        if (title == QLatin1String("LES ID"))
            colour = Qt::white;
        // A value of exactly 0 shows as an empty cell, though it keeps the colour chosen above.
        return v != 0.0f ? single_to_shown_string(v, 10, specs.get_decimals(f.name)) : QString();
    }
    if (title == QLatin1String("LES ID"))
        colour = Qt::white;
    // Only the exact text "Good" turns green; an empty or null value turns red too.
    if (title == QLatin1String("Specification"))
        colour = value.toString() == QLatin1String("Good") ? QColor(0, 128, 0) : QColor(255, 0, 0);
    return translate_this(table_field_text(value, f.type));
}

}  // namespace statistics_pages_unit
}  // namespace

// Builds the Statistics and Statistics checks pages and ties them to the pane statistics. The tab
// widget, its pages and the results page must exist already, since they are used as parents and
// signal sources.
void Tfrontend_tovra::build_statistics_pages()
{
    using namespace statistics_pages_unit;
    auto* layout = new QVBoxLayout(Statistics);
    auto* controls = new QHBoxLayout;
    vn_selection_statistics = new QComboBox(Statistics);
    pane_selection_statistics = new QComboBox(Statistics);
    for (QComboBox* box : {vn_selection_statistics, pane_selection_statistics}) {
        box->setEditable(true);
        box->addItem(QStringLiteral("All"));
        controls->addWidget(box);
        // Connected after "All" is added: adding the first entry changes the current text, and the
        // refresh this would ask for needs statistics_rows, which is created further down.
        connect(box, &QComboBox::currentTextChanged, this, [this] { update_database_display_statistics(); });
    }
    auto* back = new QPushButton(QStringLiteral("<"), Statistics);
    auto* forward = new QPushButton(QStringLiteral(">"), Statistics);
    auto* export_statistics = new QPushButton(QStringLiteral("Data export"), Statistics);
    connect(back, &QPushButton::clicked, this, [this] { step_statistics_pane(-1); });
    connect(forward, &QPushButton::clicked, this, [this] { step_statistics_pane(1); });
    connect(export_statistics, &QPushButton::clicked, this, &Tfrontend_tovra::Button6Click);
    for (QWidget* control : std::initializer_list<QWidget*>{back, forward, export_statistics})
        controls->addWidget(control);
    controls->addStretch();
    layout->addLayout(controls);
    statistics_rows = new statistics_table_model(
        statistics.tovra_statistics, [this](results_table& table) { select_statistics_rows(table); }, statistics_cell);
    DBGrid_statistics = database_grid(Statistics, QStringLiteral("DBGrid_statistics"), statistics_rows);
    layout->addWidget(DBGrid_statistics);

    auto* checks_layout = new QVBoxLayout(TabSheet2);
    auto* export_checks = new QPushButton(QStringLiteral("Data export"), TabSheet2);
    connect(export_checks, &QPushButton::clicked, this, &Tfrontend_tovra::Button9Click);
    auto* checks_controls = new QHBoxLayout;
    checks_controls->addWidget(export_checks);
    checks_controls->addStretch();
    checks_layout->addLayout(checks_controls);
    // A reference to the member, not a copy, so a cell is judged by the specifications in force
    // when it is asked for, also after they have been loaded again.
    const statistics_test& specs = statistics.statistics_specs;
    // This page has no selection boxes, so its row selection does nothing and leaves the table's
    // filter as it is.
    statistics_check_rows = new statistics_table_model(
        statistics.tovra_statistics_checks, [](results_table&) {},
        [&specs](const results_table::field& f, const QVariant& value, QColor& colour) {
            return statistics_check_cell(specs, f, value, colour);
        });
    DBGrid3 = database_grid(TabSheet2, QStringLiteral("DBGrid3"), statistics_check_rows);
    checks_layout->addWidget(DBGrid3);
    connect(results->db_export, &QPushButton::clicked, this, &Tfrontend_tovra::db_exportClick);
    connect(PageControl, &QTabWidget::currentChanged, this, [this] {
        update_database_display_statistics();
        update_database_display_statistics_checks();
    });

    // The pane statistics report through these callbacks. Both capture this window, so it has to
    // outlive their use.
    statistics.pane_saved = [this](const QString& pane) { update_pane_selection_dropdown_items_statistics(pane); };
    statistics.write_viewer_file = [this](bool skip_last_record) {
        database_export_csv_last_pane_to_viewer_folder(skip_last_record);
    };
}

QStringList Tfrontend_tovra::line_parameter_names() const
{
    QStringList names;
    if (the_coating_line)
        for (int32_t i = 0; i < the_coating_line->no_parameters(); ++i)
            names << the_coating_line->parameter_name(i);
    return names;
}

// Needs an existing coating line: the pointer is dereferenced without a test.
void Tfrontend_tovra::save_statistics(const QString& this_vn)
{
    statistics.save_statistics(*the_coating_line, this_vn, -1, pane_statistics::finish_kind::product_left);
}

// Run through the callback given to the statistics model. Only with "All" in both boxes, in upper
// or lower case, is the filter cleared; with "All" in one box that word goes to set_filter() as it
// stands, next to the other box's text.
void Tfrontend_tovra::select_statistics_rows(results_table& table) const
{
    const QString vn = vn_selection_statistics->currentText();
    const QString pane = pane_selection_statistics->currentText();
    if (vn.compare(QLatin1String("All"), Qt::CaseInsensitive) == 0 &&
        pane.compare(QLatin1String("All"), Qt::CaseInsensitive) == 0)
        table.clear_filter();
    else
        table.set_filter(vn, pane);
    table.set_index(QStringLiteral("bytime"));
}

// Does nothing while another page is in front; the page change handler calls it again when this
// one is opened, so the grid catches up then.
void Tfrontend_tovra::update_database_display_statistics()
{
    if (PageControl->currentWidget() == Statistics)
        statistics_rows->refresh();
}

void Tfrontend_tovra::update_database_display_statistics_checks()
{
    if (PageControl->currentWidget() == TabSheet2)
        statistics_check_rows->refresh();
}

void Tfrontend_tovra::update_pane_selection_dropdown_items_statistics(const QString& pane)
{
    QComboBox* box = pane_selection_statistics;
    // Without the blocker, a change of the list could change the current text and so refresh the
    // grid from within the pane_saved callback.
    const QSignalBlocker blocker(box);
    if (box->findText(pane, Qt::MatchExactly) < 0)
        box->addItem(pane);
    // At most "All" and 20 panes remain. The 21st pane makes 22 entries, and entry 1, the earliest
    // added, goes; entry 0 is "All" and stays.
    if (box->count() > 21)
        box->removeItem(1);
}

void Tfrontend_tovra::step_statistics_pane(int delta)
{
    const QString text = pane_selection_statistics->currentText();
    if (text.compare(QLatin1String("All"), Qt::CaseInsensitive) == 0)
        return;
    int32_t number = 0;
    // The number is widened first, so stepping up from the highest int32_t does not overflow. The
    // box is editable, so "1042" can follow "1041" even if it is not in the list.
    if (integer_from_string(text, number))
        pane_selection_statistics->setCurrentText(QString::number(int64_t(number) + delta));
    update_database_display_statistics();
}

// ---- Exports ----

bool Tfrontend_tovra::save_db_dialog(QString& file, int& filter)
{
    // Preselects CSV; the dialog puts the filter that the user picks in its place. An empty file
    // name means that there is nothing to save.
    filter = 2;
    file = dialogs().save_file_name(QString(), QStringLiteral("*.CSV"), statistics_pages_unit::save_filters, filter);
    return !file.isEmpty();
}

bool Tfrontend_tovra::database_export_csv(const QString& file, int32_t number_of_records)
{
    const wait_cursor hourglass;
    // The leading :: reaches the free function, which the member of the same name would hide. The
    // hourglass lasts until its destructor runs at the end of the method.
    return ::database_export_csv(store.poi_results, line_parameter_names(), file, number_of_records);
}

bool Tfrontend_tovra::database_export_excel(const QString& file, const QString& format, int32_t number_of_records)
{
    const wait_cursor hourglass;
    return ::database_export_excel(store.poi_results, line_parameter_names(), file, format, number_of_records);
}

// Runs from the write_viewer_file callback rather than from a button, so a failure goes to the
// message board and does not hold up the operator with a dialog.
void Tfrontend_tovra::database_export_csv_last_pane_to_viewer_folder(bool skip_last_record)
{
    if (!::database_export_csv_last_pane_to_viewer_folder(store.poi_results, line_parameter_names(),
                                                          tovra_viewer_path, skip_last_record))
        message_board_message(QStringLiteral("The viewer file of the last pane could not be written to ") +
                              tovra_viewer_path + u'.');
}

// Loads a CSV file into the results. On a refusal the reason is shown and the store is not saved;
// on success it is saved before the Results page is refreshed.
bool Tfrontend_tovra::database_import_csv(const QString& file)
{
    const wait_cursor hourglass;
    QString refusal;
    if (!::database_import_csv(store.poi_results, line_parameter_names(), file, refusal)) {
        show_message(refusal);
        return false;
    }
    store.save();
    results->update_database_display();
    return true;
}

void Tfrontend_tovra::db_exportClick()
{
    QString file;
    int filter = 0;
    if (!save_db_dialog(file, filter))
        return;
    // Filter 1 gives the 2007 format and 3 the 97 format; any other number, 2 included, gives CSV.
    const bool written = filter == 1   ? database_export_excel(file, QStringLiteral("2007"), 0)
                         : filter == 3 ? database_export_excel(file, QStringLiteral("97"), 0)
                                       : database_export_csv(file, 0);
    if (!written)
        show_message(QStringLiteral("The file ") + file + QStringLiteral(" could not be written."));
}

// Serves both statistics tables. The checks flag matters only for CSV, where the checks table
// needs the specifications and the other one the parameter names.
void Tfrontend_tovra::export_statistics_table(const results_table& table, bool checks)
{
    QString file;
    int filter = 0;
    if (!save_db_dialog(file, filter))
        return;
    const wait_cursor hourglass;
    const bool written = filter == 1   ? save_table_xml(table, file)
                         : filter == 3 ? save_table_binary(table, file)
                         : checks      ? database_export_statistics_checks_csv(table, statistics.statistics_specs, file)
                                       : database_export_statistics_csv(table, line_parameter_names(), file);
    if (!written)
        show_message(QStringLiteral("The file ") + file + QStringLiteral(" could not be written."));
}

void Tfrontend_tovra::Button6Click()
{
    export_statistics_table(statistics.tovra_statistics, false);
}

void Tfrontend_tovra::Button9Click()
{
    export_statistics_table(statistics.tovra_statistics_checks, true);
}

// ---- Specifications ----

void Tfrontend_tovra::Statisticalspecifications1Click()
{
    TStatistics_checks_dialog dialog(this);
    dialog.fill(statistics.statistics_specs, statistics_position_range_minimum, statistics_position_range_maximum);
    if (run_modal(dialog) != QDialog::Accepted)
        return;
    if (!update_key_line_file(pane_statistics::specification_file_lines(dialog.specifications(),
                                                                        dialog.range_minimum->text(),
                                                                        dialog.range_maximum->text()),
                              pane_statistics::specifications_file()))
        show_message(QStringLiteral("The file ") + pane_statistics::specifications_file() +
                     QStringLiteral(" could not be written."));
    if (dialogs().message_box(QStringLiteral("Generate new database file for results of statistical checks?"),
                              QStringLiteral("Generate new database?"), dialog_buttons::yes_no,
                              dialog_icon::question) == dialog_answer::yes) {
        // Closed first, since Windows may refuse to remove a file that is still held open.
        statistics.tovra_statistics_checks.close();
        const QString file = local_path(pane_statistics::checks_file());
        // A file that does not exist needs no removal and is no error; only a failed removal is
        // reported.
        if (QFile::exists(file) && !QFile::remove(file))
            show_message(QStringLiteral("Error! ") + tovra_path + QStringLiteral("database\\products\\") + product +
                         QStringLiteral("\\tovra_statistics_checks.cds has not been deleted.\n\rDelete manually!"));
    }
    // Runs after either answer, because the question decides only about the file of check results,
    // not about the specifications.
    load_product_settings();
}
