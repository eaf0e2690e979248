#pragma once

// The grid dialog of the display settings: a grid of text cells in groups of group_rows rows (the
// first row of a group its header, the group's name in column 0), one background colour per group,
// the row labels in column 1 and the channels of a group in columns 2 and up. Every display derives
// its dialog from it and sets the group height, the row count and the labels. Cells outside the
// tables (131 rows, 52 columns, 10 group colours, 13 labels) are never read or written: they show
// nothing and take no text.

#include "foundation/ok_bottom_dlg.h"
#include "foundation/plot/drawing_target.h"

#include <QAbstractTableModel>
#include <QString>

#include <array>
#include <cstdint>

class QColorDialog;
class QPushButton;
class QTableView;
class Tdialog_prototype;

namespace dialog_prototype_detail {
// The grid's view of the dialog's texts and colours.
class grid_model : public QAbstractTableModel {
public:
    grid_model(Tdialog_prototype& dialog, int rows, int columns);
    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    void set_row_count(int rows);
    void set_column_count(int columns);
    void repaint();

private:
    Tdialog_prototype& dialog_;
    int rows_;
    int columns_;
};
}  // namespace dialog_prototype_detail

class Tdialog_prototype : public TOKBottomDlg {
public:
    static constexpr int text_rows = 131;
    static constexpr int text_columns = 52;
    static constexpr int group_colors = 10;
    static constexpr int item_count = 13;

    explicit Tdialog_prototype(QWidget* owner = nullptr);
    ~Tdialog_prototype() override;

    QTableView* Grid;
    QWidget* Panel1;
    QPushButton* color_button;

    int32_t group_rows = 4;
    std::array<color_ref, group_colors> group_color{};
    std::array<std::array<QString, text_columns>, text_rows> my_text;
    std::array<QString, item_count> item_names;

    virtual QString cell_name(int row, int column) const;
    virtual color_ref cell_color(int row, int column) const;
    virtual QString column_name(int column) const;
    virtual QString row_name(int row) const;
    virtual int32_t no_channels(int32_t group) const;

    int32_t no_groups() const;
    int32_t cursor_group() const;
    void set_grid_rows(int rows);
    void set_grid_columns(int columns);
    int grid_rows() const;
    // "Select group color": the colour of the current row's group.
    void color_buttonClick();

    // The texts a cell of the tables holds; empty outside them, and writing there does nothing.
    QString text_at(int row, int column) const;
    void set_text(int row, int column, const QString& text);

private:
    dialog_prototype_detail::grid_model* model_;
};
