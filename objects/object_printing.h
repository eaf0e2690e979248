#pragma once

#include <QSize>
#include <QString>

#include <functional>
#include <memory>

class QPrinter;
class drawing_target;
class generic_keldo_object;

// The printer of the program and the two dialogs on it. Every print and printer setup dialog goes
// through the installed printer_dialogs service: the program's shows Qt's dialogs, tests install
// one that answers at once.

class printer_dialogs {
public:
    virtual ~printer_dialogs() = default;

    // The print dialog on the printer: true when the user confirms printing.
    virtual bool print_dialog(QPrinter& printer) = 0;
    // The printer setup dialog, in which the user may choose the printer's paper and orientation.
    virtual void printer_setup_dialog(QPrinter& printer) = 0;
};

// The installed service; Qt's dialogs unless another was installed.
printer_dialogs& print_dialogs();
// Installs a service and returns the one it replaces.
std::unique_ptr<printer_dialogs> install_printer_dialogs(std::unique_ptr<printer_dialogs> service);

// The program's printer, made on first use.
QPrinter& the_printer();
// The printer's paper as it is oriented, in whole millimetres.
QSize printer_paper_millimetres(const QPrinter& printer);

// Prints one page drawn by draw when the printer's paper is the program's page (pagewidth x
// pageheight); otherwise the message and nothing printed. While draw runs the printer's page is
// the drawing target (current_dc and measure_textextent_dc, the printable area as pixel extents
// at offset 0); pixels is that area. The drawing targets are given back afterwards. False when
// nothing was printed.
bool print_on_program_paper(const QString& paper_message,
                            const std::function<void(drawing_target& page, QSize pixels)>& draw);
// Prints the object on one page: when the printer's paper differs from the program's page
// (pagewidth x pageheight) the user is told to set the printer up and nothing is printed;
// otherwise the printer's page becomes the drawing target (current_dc and measure_textextent_dc,
// the printable area as pixel extents at offset 0) and the object's do_plot draws on it. The
// drawing targets are given back afterwards.
void print_through_do_plot(generic_keldo_object& object);
// The print dialog, then the object's print when the user confirms.
void print_command(generic_keldo_object& object);
// The printer setup dialog; the program's page takes the printer's paper size, paint_mode becomes
// 10 and the object redraws.
void printer_setup_command(generic_keldo_object& object);
