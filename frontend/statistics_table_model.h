#pragma once

// A statistics table of the operator window as a table model that reads only the rows a view asks
// for: a refresh reads the first block of rows in the table's order (or as many as were shown
// before), and scrolling to the end reads the next block. A refresh therefore costs the same for a
// table of a few rows and of years of panes. Before each read the model lets its owner set the
// table's filter and index, which other readers of the table change.

#include "coating_line/results_table.h"

#include <QAbstractTableModel>
#include <QColor>

#include <functional>

class statistics_table_model : public QAbstractTableModel {
    Q_OBJECT

public:
    // The text of a cell; sets its background colour.
    using cell_function = std::function<QString(const results_table::field&, const QVariant&, QColor&)>;
    static constexpr int block_rows = 200;

    statistics_table_model(results_table& table, std::function<void(results_table&)> select_rows, cell_function cell,
                           QObject* parent = nullptr);

    // Reads the rows shown again from the table's current filter and index.
    void refresh();

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    bool canFetchMore(const QModelIndex& parent) const override;
    void fetchMore(const QModelIndex& parent) override;

private:
    results_table& table_;
    std::function<void(results_table&)> select_rows_;
    cell_function cell_;
    std::vector<results_table::row> rows_;
    bool all_read_ = true;

    // Up to `count` rows after those read; all_read_ when the table has no more.
    std::vector<results_table::row> next_rows(int64_t count);
    QString cell_text(int row, int column, QColor& colour) const;
};
