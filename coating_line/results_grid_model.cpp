#include "coating_line/results_grid_model.h"

#include "coating_line/coating_line.h"
#include "coating_line/operator_vocabulary.h"
#include "coating_line/product_folders.h"
#include "coating_line/result_file.h"
#include "coating_line/results_store.h"
#include "foundation/date_time_value.h"
#include "foundation/number_text.h"
#include "foundation/shown_number.h"

#include <QBrush>

namespace {
namespace results_grid_model_unit {

const char* const fixed_titles[] = {"",        "Result ID",      "Time",          "VN",         "Pane_index",
                                    "Status",  "Quality_number", "Quality_string", "Position_x", "Position_y",
                                    "Position_z", "Analysis_method"};
const color_ref fixed_colors[] = {rgb_color(200, 200, 200), rgb_color(200, 200, 200), rgb_color(255, 255, 255),
                                  rgb_color(160, 160, 255), rgb_color(200, 200, 200), rgb_color(200, 200, 200),
                                  rgb_color(255, 100, 100), rgb_color(200, 200, 200), rgb_color(200, 200, 200),
                                  rgb_color(200, 200, 200), rgb_color(200, 200, 200), rgb_color(200, 200, 200)};
constexpr color_ref comment_color = rgb_color(220, 220, 220);
const QString all = QStringLiteral("All");

bool is_comment(const poi_tovra_result& record)
{
    return record.vn == QLatin1String("COM");
}

}  // namespace results_grid_model_unit
}  // namespace

results_grid_model::results_grid_model(results_store& store, const coating_line* line, QObject* parent)
    : QAbstractTableModel(parent), store_(store), line_(line)
{
}

const poi_tovra_results& results_grid_model::shown() const
{
    return filter ? store_.filtered_poi_results : store_.poi_results;
}

int results_grid_model::grid_row_count() const
{
    return shown().no_results() + 1;
}

int results_grid_model::grid_column_count() const
{
    return shown().no_parameters() + fixed_columns;
}

const poi_tovra_result* results_grid_model::record_of_row(int row) const
{
    const int index = shown().no_results() - row;
    if (row < 1 || index < 0)
        return nullptr;
    return shown().results[size_t(index)].get();
}

QString results_grid_model::results_grid_column_name(int column) const
{
    if (column < 0 || column >= grid_column_count())
        return {};
    if (column < fixed_columns)
        return column == 0 ? QString() : translate_this(QLatin1String(results_grid_model_unit::fixed_titles[column]));
    return translate_this(shown().parameter_name[column - fixed_columns]);
}

QString results_grid_model::results_grid_row_name(int row) const
{
    return row >= 1 ? QString::number(row) : QString();
}

QString results_grid_model::results_grid_cell_name(int row, int column) const
{
    using namespace results_grid_model_unit;
    if (row == 0)
        return results_grid_column_name(column);
    if (column == 0)
        return results_grid_row_name(row);
    const poi_tovra_result* record = record_of_row(row);
    if (!record)
        return {};
    if (is_comment(*record)) {
        if (column == 2)
            return date_time_to_string(record->time);
        return column == 3 ? record->pane_index : QString();
    }
    switch (column) {
    case 1: return QString::number(record->result_id);
    case 2: return date_time_to_string(record->time);
    case 3: return record->vn;
    case 4: return record->pane_index;
    case 5: return record->status;
    case 6: return single_to_shown_string(record->quality_number, 10, quality_number_decimals);
    case 7: return record->quality_string;
    case 8: return position_cell_text(record->position_x);
    case 9: return position_cell_text(record->position_y);
    case 10: return position_cell_text(record->position_z);
    case 11: return QString::number(record->analysis_method);
    default: break;
    }
    const int k = column - fixed_columns;
    if (k >= record->no_parameters() || k >= shown().no_parameters())
        return {};
    return parameter_value_text(shown().parameter_name[k], record->parameter_value[size_t(k)]);
}

color_ref results_grid_model::results_grid_cell_color(int row, int column) const
{
    using namespace results_grid_model_unit;
    const poi_tovra_result* record = record_of_row(row);
    if (column < 0 || column >= grid_column_count() || !record)
        return rgb_color(255, 255, 255);
    if (is_comment(*record))
        return comment_color;
    if (column < fixed_columns)
        return fixed_colors[column];
    const int k = column - fixed_columns;
    const float value = k < record->no_parameters() ? record->parameter_value[size_t(k)] : NAN;
    return line_ ? line_->parameter_color(shown().parameter_name[k], value) : rgb_color(255, 255, 255);
}

void results_grid_model::update_filtering()
{
    if (!filter)
        return;
    const auto matches = [this](const QString& selection, const QString& text) {
        return selection == results_grid_model_unit::all || text == selection;
    };
    poi_tovra_results& filtered = store_.filtered_poi_results;
    filtered.clear();
    for (const QString& name : store_.poi_results.parameter_name)
        filtered.add_parameter(name);
    const auto& records = store_.poi_results.results;
    for (auto it = records.rbegin(); it != records.rend(); ++it) {
        if (matches(vn_selection, (*it)->vn) && matches(pane_selection, (*it)->pane_index)) {
            filtered.results.push_back(std::make_unique<poi_tovra_result>(**it));
        }
    }
}

void results_grid_model::set_rows_and_columns_of_results_grid()
{
    beginResetModel();
    endResetModel();
}

void results_grid_model::update_database_display()
{
    update_filtering();
    set_rows_and_columns_of_results_grid();
}

void results_grid_model::step_pane_index(int32_t step)
{
    int32_t pane = 0;
    if (pane_selection == results_grid_model_unit::all || !integer_from_string(pane_selection, pane))
        return;
    pane_selection = QString::number(pane + step);
    update_database_display();
}

void results_grid_model::increase_pane_index()
{
    step_pane_index(1);
}

void results_grid_model::decrease_pane_index()
{
    step_pane_index(-1);
}

int results_grid_model::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : grid_row_count() - 1;
}

int results_grid_model::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : grid_column_count();
}

QVariant results_grid_model::data(const QModelIndex& index, int role) const
{
    if (!index.isValid())
        return {};
    const int row = index.row() + 1;
    switch (role) {
    case Qt::DisplayRole: return results_grid_cell_name(row, index.column());
    case Qt::BackgroundRole:
        return index.column() == 0 ? QVariant() : QVariant(QBrush(to_qcolor(results_grid_cell_color(row, index.column()))));
    default: return {};
    }
}

QVariant results_grid_model::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole)
        return {};
    return orientation == Qt::Horizontal ? QVariant(results_grid_column_name(section))
                                         : QVariant(results_grid_row_name(section + 1));
}
