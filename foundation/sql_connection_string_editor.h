#pragma once

// A connection string edited in two fields: the text without its password, and the password in a
// masked field of its own. A "Password=..." typed or pasted into the text moves to the masked field
// when the text field is left; the whole string is joined only for whoever connects or stores it.

#include <QString>
#include <QWidget>

class QLineEdit;

class sql_connection_string_editor : public QWidget {
    Q_OBJECT

public:
    explicit sql_connection_string_editor(QWidget* parent = nullptr);

    void set_connection_string(const QString& connection_string);
    // The text with the password joined back.
    QString connection_string() const;

    QLineEdit* text_editor;
    QLineEdit* password_editor;

private:
    void take_password_out_of_text();
    // The text box as wide as the string it opens with, up to a width a small screen holds.
    void fit_text_width();
};

// A dialog with the editor alone: false when cancelled, connection_string unchanged.
bool edit_connection_string(const QString& caption, QString& connection_string, QWidget* owner = nullptr);
