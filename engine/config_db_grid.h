#pragma once

// How the pages of the SQL configuration database window show their queries: a table model over
// one query (the page's data source, bound to the query of the connected server) and the grid
// every page uses. The grid follows the query's current row and moves it when a row is chosen,
// and begins dragging on every mouse-button press: the drag starts once the mouse has moved a
// little (or at once on the first move, where the page asks for that), and where it ends is
// reported with the widget under the mouse.

#include "engine/config_db_dataset.h"

#include <QAbstractTableModel>
#include <QLineEdit>
#include <QHash>
#include <QPoint>
#include <QPointer>
#include <QStringList>
#include <QTableView>

class grid_column_fit;

class sql_dataset_model : public QAbstractTableModel {
    Q_OBJECT

public:
    explicit sql_dataset_model(QObject* parent = nullptr);

    sql_dataset* dataset() const { return dataset_; }
    // Binds the source to a query (null: to none).
    void set_dataset(sql_dataset* dataset);
    // The fields shown, in order; empty shows every field of the query.
    void set_columns(const QStringList& fields);
    // The title of a field's column in place of its name.
    void set_title(const QString& field, const QString& title);
    // How a number of the field is shown: the digits after the point of a mask such as "0.00", in
    // exponent form when the mask has an "E".
    void set_display_format(const QString& field, const QString& format);
    // Every column titled by its field again, numbers shown unformatted.
    void clear_titles_and_formats();
    QString field_of_column(int column) const;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

signals:
    // The bound query's current row moved (-1: none).
    void current_row_changed(int row);

private:
    QStringList shown_fields() const;
    QPointer<sql_dataset> dataset_;
    QStringList columns_;
    QHash<QString, QString> titles_;
    QHash<QString, QString> display_formats_;
};

class config_db_grid : public QTableView {
    Q_OBJECT

public:
    explicit config_db_grid(QWidget* parent = nullptr);

    // The grid shows the model's query and keeps its current row; its columns are as wide as their
    // captions and values.
    void set_source(sql_dataset_model* source);
    // A width the configuration gives a column: the column keeps it.
    void set_column_width(int column, int width);
    sql_dataset_model* source() const { return source_.data(); }
    // Drag on the first move after a press rather than after the usual distance.
    void set_drag_at_once(bool at_once) { drag_at_once_ = at_once; }

signals:
    // A drag that began on this grid ended over that widget (null: none) at that screen point.
    void row_dropped(QWidget* target, QPoint global_position);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void follow_current_row(int row);
    QPointer<sql_dataset_model> source_;
    grid_column_fit* column_fit_ = nullptr;
    bool drag_at_once_ = false;
    bool pressed_ = false;
    QPoint press_position_;
};

// A record field of the page: shows the field of the source's current row; a change typed into it
// is posted to that row when the editor is left, and a refused one is said and shown undone.
class config_db_field_edit : public QLineEdit {
    Q_OBJECT

public:
    config_db_field_edit(sql_dataset_model& source, const QString& field, QWidget* parent = nullptr);

private:
    void show_field();
    void post_change();
    QPointer<sql_dataset_model> source_;
    QString field_;
};

// The navigator of a grid: first, prior, next and last row, and the statement run again.
class config_db_navigator : public QWidget {
    Q_OBJECT

public:
    explicit config_db_navigator(sql_dataset_model& source, QWidget* parent = nullptr);
};
