#pragma once

// A spreadsheet application of our own that scripts drive the way an automation client drives
// one: one application object per process, workbooks opened from Excel 2007 (xlsx) or Excel 97
// (xls) files, a workbook window for each while the application is visible, and the cells of a
// workbook's active sheet. Every call the application refuses raises automation_error.

#include <QString>

#include <memory>
#include <stdexcept>
#include <vector>

class spreadsheet_workbook;

class automation_error : public std::runtime_error {
public:
    explicit automation_error(const QString& message);
    QString message() const;
};

class spreadsheet_application : public std::enable_shared_from_this<spreadsheet_application> {
public:
    // The application that runs in this process, or a new, hidden one when none runs.
    static std::shared_ptr<spreadsheet_application> connect();
    ~spreadsheet_application();
    spreadsheet_application(const spreadsheet_application&) = delete;
    spreadsheet_application& operator=(const spreadsheet_application&) = delete;

    bool visible() const;
    // Shows or hides the windows of all open workbooks.
    void set_visible(bool visible);
    // Whether quitting asks the user about workbooks with unsaved changes; scripts switch it off
    // before they close.
    bool display_alerts() const;
    void set_display_alerts(bool on);

    // Opens the file, an xlsx or xls workbook told apart by its content.
    std::shared_ptr<spreadsheet_workbook> open_workbook(const QString& file_name);
    // Closes every open workbook, saving one with unsaved changes only when display alerts are on
    // and the user answers yes, and ends the application: every later call on it raises, and
    // connect starts a new one.
    void quit();

private:
    spreadsheet_application() = default;
    void check_running() const;
    void forget_closed_workbooks();

    bool running_ = true;
    bool visible_ = false;
    bool display_alerts_ = true;
    std::vector<std::shared_ptr<spreadsheet_workbook>> workbooks_;
};
