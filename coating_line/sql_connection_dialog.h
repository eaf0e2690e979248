#pragma once

// The dialog "SQL database connection parameters": connection string, database, table and time
// format of the SQL mirror.

#include "foundation/sql_connection_string_editor.h"

#include <QDialog>

class QLineEdit;
class QPushButton;
class sql_mirror;

class TSQL_connection_dialog : public QDialog {
public:
    explicit TSQL_connection_dialog(QWidget* owner = nullptr);

    sql_connection_string_editor* connection_string_editor;
    QLineEdit* database_editor;
    QLineEdit* table_editor;
    QLineEdit* time_format_editor;
    QPushButton* OK_button;
    QPushButton* Cancel_button;
};

// "SQL export of results": the dialog over the mirror's settings and the time format; on OK the
// settings are taken, the product's three settings files written and the mirror connected anew.
// false when cancelled.
bool edit_sql_connection(sql_mirror& mirror, QString& time_format, QWidget* owner = nullptr);
