#pragma once

// The editor of a script element: the text editor of the element's lines ("Description as it
// appears to the user in a view:") with the protection switch, the password and the script below.

#include "views/stringlist_editor.h"

class QLineEdit;

class Tscript_editor : public Tstringlist_editor {
    Q_OBJECT

public:
    explicit Tscript_editor(QWidget* owner = nullptr);

    QCheckBox* password_protection;
    QLineEdit* password_editor;
    QPlainTextEdit* the_script;
};
