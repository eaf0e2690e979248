#pragma once

#include <QDialog>

class QAction;
class QMenuBar;
class QPlainTextEdit;

// The plain "Text Editor" window: a text field filling the window and the menu item "SaveAs".
// Others fill the field and show the window, modally or not.
class Teditor : public QDialog {
    Q_OBJECT

public:
    explicit Teditor(QWidget* owner = nullptr);

    QMenuBar* MainMenu1;
    QAction* SaveAs1;
    QPlainTextEdit* thelines;

    // Asks for a file name and writes the lines to it as single-byte text with CR LF line ends;
    // cancelling does nothing.
    void SaveAs1Click();
};
