#pragma once

// Our dialog of the machine's hardware: which library each instrument layer uses (a maker's
// library file, "simulator" or "none"; a layer left empty follows TOVRA_INSTRUMENTS; applied from
// the next start) and which device of this machine each serial port entry stands for (applied at
// once). Beside each layer the dialog shows the source its choice gives and where that comes from.
// "Ok" changes in both files only the lines of what was changed here, key by key, so that comments
// and keys the dialog does not show stay; "Cancel" writes nothing.

#include <QDialog>
#include <QString>

#include <vector>

class QComboBox;
class QLabel;
class QPushButton;
class QTabWidget;

class hardware_settings_dialog final : public QDialog {
public:
    enum class page { instrument_libraries, serial_ports };

    explicit hardware_settings_dialog(QWidget* parent = nullptr);

    void show_page(page which);
    // Writes what was changed into "instrument_libraries.ini" and "serial_ports.ini"; false, with a
    // message, when one could not be written.
    bool save();

    QTabWidget* pages = nullptr;
    // One choice per instrument layer, in the order of instrument_layers().
    std::vector<QComboBox*> library_choices;
    // The source each choice gives, e.g. "simulator, from the environment".
    std::vector<QLabel*> library_sources;
    // One device per serial port entry that names a port, in the order of the port list; each is
    // named after its entry.
    std::vector<QComboBox*> port_devices;

private:
    // The values the choices showed when the dialog opened: only what differs is written.
    std::vector<QString> shown_libraries;
    std::vector<QString> shown_devices;

    QWidget* make_library_page();
    QWidget* make_serial_page();
    void browse_library(QComboBox& choice);
};

// Shows the dialog on that page modally and saves on "Ok"; true when saved.
bool edit_hardware_settings(QWidget* parent, hardware_settings_dialog::page which);
// "Serial ports..." for a serial device window: opens the dialog on the page of the serial ports.
QPushButton* make_serial_ports_button(QWidget& window);
