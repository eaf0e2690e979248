#pragma once

// The grid of the language editor: one fixed row of column titles and one fixed column of row
// numbers, every other cell filled with its colour and editable, rows 18 pixels high, range
// selection, and an entry dragged from one cell onto another. The grid asks the form for every
// text and colour, so a form that overrides the four grid operations shows other contents.

#include <QAbstractTableModel>
#include <QStyledItemDelegate>
#include <QTableView>

#include <cstdint>

class Tlanguage_editor_form;

class language_grid_model : public QAbstractTableModel {
    Q_OBJECT

public:
    // True for a cell of a secret column (Tlanguage_editor_form::secret_column).
    static constexpr int secret_role = Qt::UserRole + 1;

    explicit language_grid_model(Tlanguage_editor_form& form);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    // New dimensions reset the model; the same dimensions repaint every cell.
    void set_size(int rows, int columns);

private:
    Tlanguage_editor_form& form_;
    int rows_ = 1;
    int columns_ = 1;
};

// Fixed cells show their text on the grid's fixed colour; other cells are filled with their
// colour, and a selected cell is inverted with its text in the cell's colour. A secret cell is
// edited with an editor that echoes bullets.
class language_grid_delegate : public QStyledItemDelegate {
    Q_OBJECT

public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
};

class language_grid : public QTableView {
    Q_OBJECT

public:
    static constexpr int row_height = 18;
    static constexpr int fixed_column_width = 30;

    explicit language_grid(Tlanguage_editor_form& form);
    language_grid_model& grid_model() { return model_; }

protected:
    // A press picks up the entry under the mouse for dragging.
    void mousePressEvent(QMouseEvent* event) override;
    void startDrag(Qt::DropActions supported_actions) override;
    // Every drag is accepted; a drop hands its cell to the form.
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;

private:
    Tlanguage_editor_form& form_;
    language_grid_model model_;
    language_grid_delegate delegate_;
};
