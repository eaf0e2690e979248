#pragma once

// The older results tables (".cds" files): one small table layer over an embedded SQLite
// database. A table file holds one SQLite database with the table "records"; each field is a
// column with its type, its size (a length check) and its required flag (NOT NULL); the table's
// indexes are descending SQL indexes; a filter is a bound WHERE clause and a post one transaction.
// A marker table tells our tables from files of other programs with the same ending.

#include <QString>
#include <QStringList>
#include <QVariant>

#include <cstdint>
#include <vector>

class coating_line;

class results_table {
public:
    enum class field_type { date_time, string, floating, integer };
    struct field {
        QString name;
        field_type type;
        int32_t size;  // characters of a string field, 0 otherwise
        bool required;
    };
    struct index {
        QString name;
        QStringList fields;  // each descending
    };
    // A row as one value per field, in field order; a null QVariant for an empty field.
    using row = std::vector<QVariant>;

    results_table();
    ~results_table();
    results_table(const results_table&) = delete;
    results_table& operator=(const results_table&) = delete;

    // The fields and indexes of the results table for the line's parameters (re_build_database).
    void define_results_table(const coating_line& line);
    // Any other table's fields and indexes.
    void define(std::vector<field> fields, std::vector<index> indexes);
    const std::vector<field>& fields() const { return fields_; }
    const std::vector<index>& indexes() const { return indexes_; }

    // Writes a new table file with the defined fields and indexes, replacing nothing: false when
    // the file exists or cannot be written.
    bool create(const QString& file_name);
    // Opens a table file of this layer and takes its fields and indexes from it. False, with a
    // message naming the file, for a file that is not one; the file is left as it is.
    bool open(const QString& file_name);
    void close();
    bool is_open() const { return !connection_.isEmpty(); }
    QString file_name() const { return file_name_; }

    // The active index: rows are read in its order.
    void set_index(const QString& name);
    QString active_index() const { return active_index_; }
    // Rows whose VN and pane index match the filter texts, "All" in any letter case matching every
    // row, in the order of the active index.
    void set_filter(const QString& vn, const QString& pane);
    void clear_filter();
    std::vector<row> rows() const;
    // At most `limit` of those rows from row `offset` (from 0) on; a negative limit takes all.
    std::vector<row> rows(int64_t offset, int64_t limit) const;
    int64_t row_count() const;
    // Appends the rows in one transaction; false (and nothing appended) when one is refused.
    bool post(const std::vector<row>& rows);
    // A mark records that an operation has been done: posted with its rows in the same
    // transaction, so that after a kill either both are there or neither. A label groups marks.
    bool post(const std::vector<row>& rows, int64_t mark, const QString& label);
    bool has_mark(int64_t mark) const;
    // The highest mark of the label; -1 when there is none.
    int64_t last_mark(const QString& label) const;
    // The highest mark of any label; -1 when there is none.
    int64_t highest_mark() const;
    // Adds the wanted fields that the open table lacks (by name, without regard to case) as
    // columns that may stay empty; their names.
    QStringList add_missing_fields(const std::vector<field>& wanted);

private:
    int64_t highest_mark_where(const QString& condition, const QVariant& value) const;
    std::vector<field> fields_;
    std::vector<index> indexes_;
    QString file_name_;
    QString connection_;
    QString active_index_;
    bool filtered_ = false;
    QString filter_vn_;
    QString filter_pane_;

    bool read_structure();
    QString order_clause() const;
};

// The rows of a table as a CSV file (header of field names) and back, by field name: the way the
// rows of an older table reach a newer one. The reader posts to an open table.
bool write_table_csv(const results_table& table, const QString& csv_file);
bool post_table_csv(results_table& table, const QString& csv_file);
