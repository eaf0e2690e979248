#pragma once

// The table of FTP sites of the cloud access dialog as the view elements use it: the element that
// jumps to a configuration on an FTP site lets the user pick its site there. The engine creates
// the dialog at start-up and installs it here.

#include <QString>

class QWidget;

class cloud_sites {
public:
    virtual ~cloud_sites() = default;
    // Selects the row with exactly these four values, or appends one and selects it.
    virtual void find_cloud_file(const QString& website, const QString& user, const QString& file_name,
                                 const QString& password) = 0;
    // The table shown modally for the main window that opens it; the selection may change.
    virtual void show_sites(QWidget* opener) = 0;
    virtual QString selected_website() = 0;
    virtual QString selected_user() = 0;
    virtual QString selected_password() = 0;
    virtual QString selected_filename() = 0;
};

// Null while no cloud access dialog exists.
extern cloud_sites* the_cloud_sites;
