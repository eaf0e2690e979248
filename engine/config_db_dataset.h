#pragma once

// A query of the SQL configuration database as its pages use it: a statement with its bound
// values that is replaced and reopened, the rows it gave with a current row to move along, fields
// read by name, a row appended or edited and then posted, blob fields loaded from and saved to
// files, and a read-only mode that refuses every change. Rows are posted by their "idx" column to
// the table the statement selects from. Each query belongs to one connection.

#include "foundation/sql_connection.h"

#include <QObject>
#include <QSqlRecord>
#include <QString>
#include <QVariant>
#include <QVariantList>

#include <vector>

class sql_dataset : public QObject {
    Q_OBJECT

public:
    enum class dataset_state { inactive, browse, edit, insert };

    explicit sql_dataset(sql_connection& connection, const QString& statement = QString(), QObject* parent = nullptr);

    sql_connection& connection() const { return connection_; }

    // ---- Statement ----
    const QString& statement() const { return statement_; }
    const QVariantList& values() const { return values_; }
    // Closes the query and gives it the statement with the values bound to its place holders.
    void set_statement(const QString& statement, const QVariantList& values = {});
    // Runs the statement; the current row is the first. False (with last_error) when the
    // connection is closed or the server refuses the statement.
    bool open();
    void close();
    // Runs the statement as a command that gives no rows (a creation batch); the query stays
    // closed. False (with last_error) when the server refuses it.
    bool exec_sql();
    // Runs the statement again and stays on the same row number where it still exists.
    bool refresh();
    bool is_open() const { return state_ != dataset_state::inactive; }
    dataset_state state() const { return state_; }

    bool read_only() const { return read_only_; }
    void set_read_only(bool read_only) { read_only_ = read_only; }

    // ---- Rows ----
    int record_count() const { return int(rows_.size()); }
    bool is_empty() const { return rows_.empty(); }
    // The current row; -1 when there is none.
    int row() const { return row_; }
    const QSqlRecord& record(int row) const { return rows_[size_t(row)]; }
    // The row being edited or appended while that lasts, else the current row (empty without one).
    QSqlRecord current_record() const;
    bool first() { return move_to(0); }
    bool last() { return move_to(record_count() - 1); }
    bool next();
    bool prior();
    bool move_to(int row);
    // Past the last row (after next at the end) or at the first (after prior at the start).
    bool eof() const { return eof_; }
    bool bof() const { return bof_; }
    // Moves to the first row whose field equals the value; false (staying) when there is none.
    bool locate(const QString& field, const QVariant& value);

    // ---- Fields ----
    // Names compared without regard to case; an invalid value for a field the rows lack.
    QVariant field(const QString& name) const;
    QString text(const QString& name) const { return field(name).toString(); }
    QStringList field_names() const;

    // ---- Changes ----
    // append starts a new row with empty fields, edit a change of the current row (posted by its
    // "idx"); set_field changes a field of that row, post sends it and makes it the current row.
    bool append();
    bool edit();
    // Whether edit would start on the current row; false with the reason otherwise.
    bool editable();
    bool set_field(const QString& name, const QVariant& value);
    bool post();
    void cancel();
    // The file's content into a field of the row being changed; its size in bytes, -1 on failure.
    qint64 load_blob_from_file(const QString& name, const QString& file_name);
    // A field of the current row written to a file.
    bool save_blob_to_file(const QString& name, const QString& file_name);

    QString last_error() const { return last_error_; }
    // The table the statement selects from; empty when it names none.
    QString table() const;

signals:
    // The rows were replaced: opened, closed, posted or refreshed.
    void rows_replaced();
    // The current row moved (also after rows_replaced).
    void current_row_changed(int row);

private:
    bool refuse(const QString& reason);
    bool writable();
    // The row of that key fetched again; empty when it is gone.
    QSqlRecord fetch_row(const QVariant& key);
    QVariant new_row_key();
    void set_row(int row);

    sql_connection& connection_;
    QString statement_;
    QVariantList values_;
    std::vector<QSqlRecord> rows_;
    QStringList field_names_;
    int row_ = -1;
    bool eof_ = true, bof_ = true;
    dataset_state state_ = dataset_state::inactive;
    bool read_only_ = false;
    // The fields changed since append or edit, in the order they were set.
    QStringList changed_;
    QSqlRecord buffer_;
    QString last_error_;
};
