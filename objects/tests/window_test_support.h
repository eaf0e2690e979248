#pragma once

// Helpers of the object window tests: a stand-in for the desktop's URL handler, and a workbook
// window that keeps the report lines it is sent and counts how often it was shown.

#include "objects/report_window_service.h"

#include <QList>
#include <QObject>
#include <QStringList>
#include <QUrl>

namespace window_test_support {

// Takes the place of the desktop's handler for a URL scheme and keeps what it was asked to open.
class opened_urls : public QObject {
    Q_OBJECT

public:
    QList<QUrl> urls;

public slots:
    void open(const QUrl& url) { urls.append(url); }
};

class shown_report_window final : public report_window_service {
public:
    QStringList sheets;
    QStringList lines;
    int shown = 0;

    bool select_sheet(const QString& sheet_name) override { return sheets.contains(sheet_name); }
    void create_sheet(const QString& sheet_name) override { sheets << sheet_name; }
    void rename_active_sheet(const QString&) override {}
    void clear_sheet() override {}
    int active_sheet_index() const override { return 0; }
    QString active_sheet_name() const override { return sheets.value(0); }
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
    void open_workbook() override { ++shown; }
    bool is_visible() const override { return shown > 0; }
    void repaint_window() override {}
    void grid_update() override {}
    QString first_sheet_name() const override { return sheets.value(0); }
    int selection_first_col() const override { return 0; }
    int selection_last_col() const override { return 0; }
    int selection_first_row() const override { return 0; }
    int selection_last_row() const override { return 0; }
};

// Installs the window as the process-wide one for its lifetime.
class installed_shown_report_window {
public:
    installed_shown_report_window() { report_window = &window; }
    ~installed_shown_report_window() { report_window = nullptr; }
    installed_shown_report_window(const installed_shown_report_window&) = delete;
    installed_shown_report_window& operator=(const installed_shown_report_window&) = delete;
    shown_report_window window;
};

}  // namespace window_test_support
