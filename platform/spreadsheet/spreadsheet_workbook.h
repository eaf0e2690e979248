#pragma once

// A workbook of the spreadsheet application: the file it was opened from, its content in a
// workbook window that is shown while the application is visible, and the cells of the active
// sheet (rows and columns from 1). Calls on a closed workbook raise automation_error.

#include <QString>

#include <memory>

class Treport_window;
class spreadsheet_application;

class spreadsheet_workbook {
public:
    // Reads the file; raises automation_error when it cannot be read.
    spreadsheet_workbook(std::weak_ptr<spreadsheet_application> application, const QString& file_name);
    ~spreadsheet_workbook();
    spreadsheet_workbook(const spreadsheet_workbook&) = delete;
    spreadsheet_workbook& operator=(const spreadsheet_workbook&) = delete;

    // Raises when the application has ended.
    std::shared_ptr<spreadsheet_application> application() const;
    const QString& file_name() const { return file_name_; }
    bool is_open() const { return window_ != nullptr; }
    // Whether cells were written since the file was read.
    bool has_unsaved_changes() const { return changed_; }

    // The value of a cell of the active sheet as text (numbers without their format).
    QString cell_value(int row, int column) const;
    void set_cell_value(int row, int column, const QString& text);

    // Writes the workbook back to its file in the format it was read in when save_changes is set,
    // then closes it. A failed save raises and leaves the workbook open.
    void close(bool save_changes);

    void set_window_visible(bool visible);
    // The window while the workbook is open; null afterwards.
    const Treport_window* window() const { return window_.get(); }

private:
    Treport_window& open_window() const;
    void check_cell(int row, int column) const;

    std::weak_ptr<spreadsheet_application> application_;
    QString file_name_;
    bool excel_97_ = false;
    bool changed_ = false;
    std::unique_ptr<Treport_window> window_;
};
