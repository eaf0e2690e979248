#pragma once

// The About box: the program's object generation and that of the last configuration loaded.

#include <QDialog>
#include <QStringList>

class QPlainTextEdit;
class QPushButton;

// The lines of the box: "KELDO", the program's generation, a dash line, the file's generation, a
// dash line, then the system this program belongs to.
QStringList about_lines(float program_generation, float file_generation);

class TAboutBox : public QDialog {
    Q_OBJECT

public:
    TAboutBox(float program_generation, float file_generation, QWidget* owner = nullptr);
    // A box of that caption showing the lines.
    TAboutBox(const QString& caption, const QStringList& lines, QWidget* owner = nullptr);

    QPlainTextEdit* Memo1;
    QPushButton* OKButton;
};
