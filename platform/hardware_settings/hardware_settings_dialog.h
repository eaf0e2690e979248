#pragma once

// Our dialog of the machine's hardware: which library each instrument layer uses (a maker's
// library file, "simulator", or none; applied from the next start) and which device of this
// machine each serial port entry stands for (applied at once). "Ok" writes both files,
// "Cancel" neither.

#include <QDialog>

#include <vector>

class QComboBox;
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
    // One device per serial port entry that names a port, in the order of the port list.
    std::vector<QComboBox*> port_devices;

private:
    QWidget* make_library_page();
    QWidget* make_serial_page();
    void browse_library(QComboBox& choice);
};

// Shows the dialog on that page modally and saves on "Ok"; true when saved.
bool edit_hardware_settings(QWidget* parent, hardware_settings_dialog::page which);
