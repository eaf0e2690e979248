#pragma once

// Helpers of the value-field tests: streams written and read back under a chosen generation, and
// a workbook window that keeps the report lines it is sent.

#include "foundation/object_generation.h"
#include "objects/generic_keldo_object.h"
#include "objects/report_window_service.h"

#include <QBuffer>
#include <QByteArray>
#include <QStringList>

namespace field_test_support {

inline QByteArray stored(generic_keldo_object& object, float generation)
{
    const program_generation_scope scope(generation);
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    object.store_config(buffer);
    return buffer.data();
}

// Reads the object from the bytes as a stream of the generation; returns the bytes left unread.
inline qint64 load(generic_keldo_object& object, const QByteArray& bytes, float generation)
{
    file_object_version = generation;
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    object.load_config(buffer);
    return bytes.size() - buffer.pos();
}

// Restores the generations after a test.
struct generation_guard {
    ~generation_guard()
    {
        program_object_version = current_program_object_version;
        file_object_version = 0.0f;
    }
};

// A workbook window that answers every sheet and keeps the report lines.
class line_collecting_window final : public report_window_service {
public:
    QStringList lines;

    bool select_sheet(const QString&) override { return true; }
    void create_sheet(const QString&) override {}
    void rename_active_sheet(const QString&) override {}
    void clear_sheet() override {}
    int active_sheet_index() const override { return 0; }
    QString active_sheet_name() const override { return QStringLiteral("Object info"); }
    int col() const override { return 0; }
    int row() const override { return 0; }
    int last_row() const override { return 0; }
    int last_col() const override { return 0; }
    void set_selection(int, int, int, int) override {}
    void write_cell_text(const QString&, int, int, const QString&) override {}
    void write_cell_formula(const QString&, int, int, const QString&) override {}
    void write_cell_number(const QString&, int, int, long double) override {}
    void write_cell_number_and_format(const QString&, int, int, long double, int) override {}
    QString read_cell_text(const QString&, int, int) override { return QString(); }
    bool cell_is_empty(const QString&, int, int) override { return true; }
    bool cell_contains_number(const QString&, int, int) override { return false; }
    long double read_cell_number(const QString&, int, int) override { return 0.0L; }
    bool loadfromfile(const QString&, const QString&) override { return false; }
    bool savetofile(const QString&, const QString&) override { return false; }
    void line(const QString& text) override { lines << text; }
    void open_workbook() override {}
    bool is_visible() const override { return false; }
    void repaint_window() override {}
    void grid_update() override {}
    QString first_sheet_name() const override { return QStringLiteral("Object info"); }
    int selection_first_col() const override { return 0; }
    int selection_last_col() const override { return 0; }
    int selection_first_row() const override { return 0; }
    int selection_last_row() const override { return 0; }
};

class installed_line_window {
public:
    installed_line_window() { report_window = &window; }
    ~installed_line_window() { report_window = nullptr; }
    installed_line_window(const installed_line_window&) = delete;
    installed_line_window& operator=(const installed_line_window&) = delete;
    line_collecting_window window;
};

}  // namespace field_test_support
