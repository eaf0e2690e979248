#pragma once

// The results grid of the Results tab as a table model: grid row r (from 1) shows the record at
// index (records shown - r) of the list shown, so row 1 is its last record; grid column 0 holds the
// row numbers, columns 1 to 11 the fixed fields and 12 + k parameter k. The header row is the
// grid's row 0. The list shown is the filtered list while "Filter" is checked, else the store.

#include "foundation/plot/drawing_target.h"

#include <QAbstractTableModel>
#include <QString>

#include <cstdint>

class coating_line;
class poi_tovra_result;
class poi_tovra_results;
class results_store;

class results_grid_model : public QAbstractTableModel {
    Q_OBJECT

public:
    static constexpr int fixed_columns = 12;

    results_grid_model(results_store& store, const coating_line* line, QObject* parent = nullptr);

    // The filter controls of the Results tab.
    bool filter = false;
    QString vn_selection = QStringLiteral("All");
    QString pane_selection = QStringLiteral("All");

    // The line whose parameters colour the value cells; none leaves them white.
    void set_line(const coating_line* line) { line_ = line; }
    const poi_tovra_results& shown() const;
    // Grid coordinates (row 0 the titles, column 0 the row numbers).
    int grid_row_count() const;
    int grid_column_count() const;
    QString results_grid_cell_name(int row, int column) const;
    color_ref results_grid_cell_color(int row, int column) const;
    QString results_grid_column_name(int column) const;
    QString results_grid_row_name(int row) const;
    // The record of a grid row; none beyond the list shown.
    const poi_tovra_result* record_of_row(int row) const;

    // Rebuilds the filtered list (newest first) while "Filter" is checked.
    void update_filtering();
    // Filter, then sizing and repainting.
    void update_database_display();
    void set_rows_and_columns_of_results_grid();
    // Pane stepping ("<" and ">"): nothing while the pane box reads "All" or holds no integer.
    void increase_pane_index();
    void decrease_pane_index();

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    results_store& store_;
    const coating_line* line_;

    void step_pane_index(int32_t step);
};
