/*
 * Builds the form for the four connection texts and runs it over a mirror's settings. The
 * constructor only lays out the widgets; edit_sql_connection fills them, waits for the dialog to
 * end and copies the texts back on OK. The mirror then stores its settings and connects with them,
 * while the time format goes back to the caller through its reference.
 */
#include "coating_line/sql_connection_dialog.h"

#include "coating_line/sql_mirror.h"
#include "foundation/modal_dialog.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

TSQL_connection_dialog::TSQL_connection_dialog(QWidget* owner)
    : QDialog(owner),
      connection_string_editor(new sql_connection_string_editor(this)),
      database_editor(new QLineEdit(this)),
      table_editor(new QLineEdit(this)),
      time_format_editor(new QLineEdit(this)),
      OK_button(new QPushButton(QStringLiteral("OK"), this)),
      Cancel_button(new QPushButton(QStringLiteral("Cancel"), this))
{
    setWindowTitle(QStringLiteral("SQL database connection parameters"));
    setMinimumWidth(640);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("Use the following parameters to connect to the  SQL database system:"), this));
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Connection string:"), connection_string_editor);
    // Two lines, broken after a separator, so that the example is read whole beside the fields.
    auto* example = new QLabel(QStringLiteral("Provider=SQLNCLI.1;Integrated Security=SSPI;Persist Security Info=False;\n"
                                              "Data Source=LINE-PC\\SQLEXPRESS;User ID=tovra"),
                               this);
    // Selectable by mouse, so that the example can be copied into the field above and adapted
    // there.
    example->setTextInteractionFlags(Qt::TextSelectableByMouse);
    form->addRow(QStringLiteral("Example:"), example);
    form->addRow(QStringLiteral("Database:"), database_editor);
    form->addRow(QStringLiteral("Table:"), table_editor);
    form->addRow(QStringLiteral("Time format:"), time_format_editor);
    layout->addLayout(form);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(OK_button);
    buttons->addWidget(Cancel_button);
    layout->addLayout(buttons);
    // Enter in one of the line fields presses the default button and so accepts the dialog.
    OK_button->setDefault(true);
    connect(OK_button, &QPushButton::clicked, this, &QDialog::accept);
    connect(Cancel_button, &QPushButton::clicked, this, &QDialog::reject);
}

bool edit_sql_connection(sql_mirror& mirror, QString& time_format, QWidget* owner)
{
    TSQL_connection_dialog dialog(owner);
    dialog.connection_string_editor->set_connection_string(mirror.connection_string);
    dialog.database_editor->setText(mirror.default_database);
    dialog.table_editor->setText(mirror.table_name);
    dialog.time_format_editor->setText(time_format);
    // Nothing has been copied back yet, so a cancelled dialog leaves the mirror, its files and its
    // running connection as they were.
    if (run_modal(dialog) != QDialog::Accepted)
        return false;
    mirror.connection_string = dialog.connection_string_editor->connection_string();
    mirror.default_database = dialog.database_editor->text();
    mirror.table_name = dialog.table_editor->text();
    time_format = dialog.time_format_editor->text();
    // The connect uses the mirror's members, so they are assigned before it. It runs on each OK,
    // even with unchanged texts, and so also serves to connect afresh. The time format is not
    // among the texts that write_settings stores.
    mirror.write_settings();
    mirror.initiate_sql_connection();
    return true;
}
