#include "frontend/statistics_table_model.h"

#include "coating_line/operator_vocabulary.h"

#include <QBrush>

#include <algorithm>

statistics_table_model::statistics_table_model(results_table& table, std::function<void(results_table&)> select_rows,
                                               cell_function cell, QObject* parent)
    : QAbstractTableModel(parent), table_(table), select_rows_(std::move(select_rows)), cell_(std::move(cell))
{
}

void statistics_table_model::refresh()
{
    beginResetModel();
    const int64_t shown = std::max<int64_t>(int64_t(rows_.size()), block_rows);
    rows_.clear();
    rows_ = next_rows(shown);
    endResetModel();
}

std::vector<results_table::row> statistics_table_model::next_rows(int64_t count)
{
    select_rows_(table_);
    std::vector<results_table::row> more = table_.rows(int64_t(rows_.size()), count);
    all_read_ = int64_t(more.size()) < count;
    return more;
}

QString statistics_table_model::cell_text(int row, int column, QColor& colour) const
{
    const results_table::row& values = rows_[size_t(row)];
    if (size_t(column) >= values.size() || size_t(column) >= table_.fields().size())
        return {};
    return cell_(table_.fields()[size_t(column)], values[size_t(column)], colour);
}

int statistics_table_model::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(rows_.size());
}

int statistics_table_model::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() || !table_.is_open() ? 0 : int(table_.fields().size());
}

QVariant statistics_table_model::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount())
        return {};
    QColor colour;
    const QString text = cell_text(index.row(), index.column(), colour);
    switch (role) {
    case Qt::DisplayRole: return text;
    case Qt::BackgroundRole: return colour.isValid() ? QVariant(QBrush(colour)) : QVariant();
    default: return {};
    }
}

QVariant statistics_table_model::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole || orientation != Qt::Horizontal || section < 0 || section >= columnCount())
        return {};
    return translate_this(table_.fields()[size_t(section)].name);
}

bool statistics_table_model::canFetchMore(const QModelIndex& parent) const
{
    return !parent.isValid() && !all_read_;
}

void statistics_table_model::fetchMore(const QModelIndex& parent)
{
    if (!canFetchMore(parent))
        return;
    const int64_t before = int64_t(rows_.size());
    std::vector<results_table::row> more = next_rows(block_rows);
    if (more.empty())
        return;
    beginInsertRows(QModelIndex(), int(before), int(before + int64_t(more.size()) - 1));
    std::move(more.begin(), more.end(), std::back_inserter(rows_));
    endInsertRows();
}
