#pragma once

// What both outside spectrum database windows share: the connection string (kept in its padded
// file between sessions), the connection, a query whose rows the grid shows, and the SQL memo.
// Connection strings keep the form the sites store (OLE DB), read by
// settings_from_connection_string; every driver error is shown as a message.

#include "foundation/sql_connection.h"
#include "foundation/sql_connection_string_editor.h"

#include <QSqlQuery>
#include <QSqlRecord>
#include <QString>
#include <QVariantList>
#include <QWidget>

#include <functional>
#include <optional>
#include <vector>

class QLayout;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTableWidget;
class QVBoxLayout;
class spectra_database_owner;

// The line break between the lines of the windows' own statements.
inline const QString sql_line_break = QStringLiteral("\n\r");

class outside_database_form : public QWidget {
    Q_OBJECT

public:
    // The connection file's name in the per-user application folder.
    outside_database_form(QWidget* owner, const QString& caption, const QString& connection_file);
    ~outside_database_form() override;

    sql_connection_string_editor* connection_string_editor = nullptr;
    QPlainTextEdit* sql_command_editor = nullptr;
    QTableWidget* grid = nullptr;

    bool connected() const { return connection.is_open(); }
    // The statement the grid's rows come from, and its bound values.
    struct query_state {
        QString statement;
        QVariantList values;
    };
    query_state current_query() const { return {statement_, values_}; }
    // All rows of the query (the rows the grid has not needed yet are read now).
    int32_t record_count();
    // The rows read so far: the grid reads them in batches as it is scrolled to its end.
    int32_t fetched_record_count() const { return int32_t(records_.size()); }
    // The grid's current row (the first when none is current); empty without rows.
    QSqlRecord current_record() const;
    int32_t current_record_number() const;
    // Reads the rows up to it when the grid has not needed them yet.
    void go_to_record(int32_t number);

protected:
    // Opens the connection with the editor's text unless it is open; false (after saying why
    // when the text is not empty) when it is not open then.
    bool open_connection();
    void close_connection();
    // Runs the statement with the values bound and shows its first rows; false after showing the
    // driver's error (the grid is then empty).
    bool run_query(const QString& statement, const QVariantList& values = {});
    // Runs the query's last statement again, the default one when it has run none yet.
    bool reopen_query(const QString& default_statement);
    // The grid's text of a value in the named column.
    virtual QString display_text(const QString& column, const QVariant& value) const;
    // The window's owner when it is the engine main window, else null.
    spectra_database_owner* engine_owner() const;
    void closeEvent(QCloseEvent* event) override;

    QVBoxLayout* layout_ = nullptr;
    sql_connection connection;

private:
    // Reads rows from the query into the grid until it shows the wanted number or the query
    // ends.
    void fetch_rows(int32_t wanted);
    void forget_rows();

    QString connection_file_;
    QString statement_;
    QVariantList values_;
    std::vector<QSqlRecord> records_;
    // The query while it has rows the grid has not read; it goes before the connection.
    std::optional<QSqlQuery> unread_;
};

// A button with the caption in the layout, calling the action when clicked.
QPushButton* add_button(QWidget* parent, QLayout* layout, const QString& caption, std::function<void()> action);
