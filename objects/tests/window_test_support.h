#pragma once

// Helpers of the object window tests: a stand-in for the desktop's URL handler, and a workbook
// window that keeps the report lines it is sent and counts how often it was shown.

#include "objects/report_window_service.h"
#include "objects/tests/quiet_report_window.h"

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

class shown_report_window final : public quiet_report_window {
public:
    QStringList sheets;
    int shown = 0;

    bool select_sheet(const QString& sheet_name) override { return sheets.contains(sheet_name); }
    void create_sheet(const QString& sheet_name) override { sheets << sheet_name; }
    QString active_sheet_name() const override { return sheets.value(0); }
    void open_workbook() override { ++shown; }
    bool is_visible() const override { return shown > 0; }
    QString first_sheet_name() const override { return sheets.value(0); }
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
