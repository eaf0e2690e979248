#pragma once

#include "objects/exchange/poi.h"
#include "objects/exchange/poi_tovra_result.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <memory>
#include <vector>

// The results table of a product: the parameter names in column order, the records oldest first
// (owned by the table), the id counter and a cursor. Its stream carries the type number 11.
//
// Ids are never given twice: after a load the counter stands at or above every id held and at or
// above the counter that was stored.
// The creation script of a table of the results database (lines joined by line feeds): the
// database and settings lines, "CREATE TABLE [dbo].[<table>](", the key column ID and the column
// Time, then the given column lines, then the clustered primary key "PK_Result_<table>" on ID.
QString sql_server_table_script(const QString& table, const QStringList& column_lines);
// A name inside [ ] of such a script: a "]" in it is doubled.
QString sql_server_identifier(const QString& name);

class poi_tovra_results : public poi_kind<poi_tovra_results, POI> {
public:
    poi_tovra_results();
    poi_tovra_results(const poi_tovra_results& other);
    poi_tovra_results& operator=(const poi_tovra_results& other);
    poi_tovra_results(poi_tovra_results&&) = default;
    poi_tovra_results& operator=(poi_tovra_results&&) = default;

    QStringList parameter_name;
    std::vector<std::unique_ptr<poi_tovra_result>> results;
    // The cursor. append_result makes its new record current without moving the index, so the two
    // may part; delete and previous work on the index.
    poi_tovra_result* current_record = nullptr;
    int32_t current_record_index = -1;
    bool eof = true;
    // The last id given; -1 for a new table.
    int64_t highest_result_id = -1;

    void store_config(QIODevice& stream) const override;
    // What store_config writes before the records: the stream then goes on with each record's
    // store_config, oldest first.
    void store_head(QIODevice& stream) const;
    QString info() const override;

    // ---- Structure ----
    int32_t no_parameters() const { return int32_t(parameter_name.size()); }
    // Records created afterwards get a value place for the name; existing records keep theirs.
    void add_parameter(const QString& name);
    void delete_all_parameters();
    void delete_all_results();
    // Both; the id counter stays.
    void clear();
    int32_t no_results() const { return int32_t(results.size()); }
    // A new record at the end with the next id and one NaN value per name; it becomes the current
    // record (the index stays).
    void append_result();
    // The same at the front of the list; the cursor is not changed.
    void insert_result_at_top_of_list();

    // ---- Cursor ----
    void first();
    void last();
    void previous();
    // ("delete"): frees the record at the cursor index; the index moves back into the list.
    void delete_record();
    // The last record with the id, searched from the end; nothing when none has it.
    void delete_single_record(int64_t id);

    // ---- Fields of the current record (defaults and no change without one) ----
    int64_t result_index() const;
    double time() const;
    QString vn() const;
    QString pane_index() const;
    QString status() const;
    float quality_number() const;
    QString quality_string() const;
    int32_t position_x() const;
    int32_t position_y() const;
    int32_t position_z() const;
    int32_t analysis_method() const;

    // Raises conversion_error when the text is no date-time of the program's format settings.
    void set_Time_from_string(const QString& text);
    void set_VN(const QString& text);
    void set_Pane_index(const QString& text);
    void set_Status(const QString& text);
    void set_Quality_number(float value);
    // NaN when the text is no number.
    void set_Quality_number_from_string(const QString& text);
    void set_Quality_string(const QString& text);
    void set_Position_x(int32_t value);
    void set_Position_y(int32_t value);
    void set_Position_z(int32_t value);
    void set_analysis_method(int32_t value);
    // 0 when the text is no integer.
    void set_Position_x_from_string(const QString& text);
    void set_Position_y_from_string(const QString& text);
    void set_Position_z_from_string(const QString& text);
    void set_analysis_method_from_string(const QString& text);

    // ---- Parameters by name: trimmed, without regard to case, the first equal name ----
    int32_t parameter_index_from_name(const QString& name) const;
    bool parameter_exists(const QString& name) const;
    // The current record's value; NaN for an unknown name or a record without a place for it.
    float parameter_value_by_name(const QString& name) const;
    bool parameter_has_value(const QString& name) const;
    // An unknown name, or a record without a place for it, changes nothing.
    void set_parameter_value_by_name(const QString& name, float value);
    // NaN when the text is no number.
    void set_parameter_value_by_name_from_string(const QString& name, const QString& text);
    void set_parameter_value_by_name_to_NAN(const QString& name);

    // ---- Outputs ----
    // One result text file per record, in list order, named pane + separator and the positions up
    // to the first that equals no_pos_info, + ".txt", written under a temporary name in the folder
    // and then moved over a file of that name. the_path is put directly in front of the name and
    // so ends with a separator. Records of equal names get " (2)", " (3)", ... before ".txt", so
    // that each has its own file, and every file is modified later than the one before it, so that
    // the intake takes them in list order. A name that would leave the folder is refused with a
    // message. True when every record's file was written.
    bool generate_result_files(const QString& the_path, const QString& separator, int32_t no_pos_info);
    // The script that creates the product's table in the results database.
    QString sql_table_script(const QString& product) const;

protected:
    void read_config(QIODevice& stream) override;

private:
    // The record the table's new records start from.
    std::unique_ptr<poi_tovra_result> new_record();
    void set_current_from_index();
    // The current record's value place of the name, or null.
    float* current_value_of(const QString& name) const;
};
