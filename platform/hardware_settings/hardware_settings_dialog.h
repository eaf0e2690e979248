#pragma once

// Our dialog of the machine's hardware: which library each instrument layer uses (a maker's
// library file, "simulator" or "none"; a layer left empty follows TOVRA_INSTRUMENTS; applied from
// the next start) and which device of this machine each serial port entry stands for (applied at
// once). Beside each layer the dialog shows the source its choice gives and where that comes from.
// "Ok" writes both files, a line only for the layers set, "Cancel" neither.

#include <QDialog>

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
    // Writes "instrument_libraries.ini" and "serial_ports.ini"; false, with a message, when one
    // could not be written.
    bool save();

    QTabWidget* pages = nullptr;
    // One choice per instrument layer, in the order of instrument_layers().
    std::vector<QComboBox*> library_choices;
    // The source each choice gives, e.g. "simulator, from the environment".
    std::vector<QLabel*> library_sources;
    // One device per serial port entry that names a port, in the order of the port list.
    std::vector<QComboBox*> port_devices;

private:
    QWidget* make_library_page();
    QWidget* make_serial_page();
    void browse_library(QComboBox& choice);
};

// Shows the dialog on that page modally and saves on "Ok"; true when saved.
bool edit_hardware_settings(QWidget* parent, hardware_settings_dialog::page which);
// "Serial ports..." for a serial device window: opens the dialog on the page of the serial ports.
QPushButton* make_serial_ports_button(QWidget& window);
