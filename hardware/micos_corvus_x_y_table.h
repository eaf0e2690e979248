#pragma once

// micos_corvus_x_y_table: the Micos Corvus table as a device ("Micos corvus x-y-table"). Loading
// it opens its port; a port that cannot be opened reaches the loader as a serial_port_error.

#include "hardware/corvus_control_form.h"
#include "hardware/serial_motion_device.h"

class micos_corvus_x_y_table : public serial_motion_device<Tcorvus_control_form> {
public:
    explicit micos_corvus_x_y_table(QWidget* parent_window = nullptr);
    ~micos_corvus_x_y_table() override;

    Tcorvus_control_form* const corvus_control = window_.get();

    // Positions, port, speed and acceleration; later blocks above the generations 4.23, 4.24,
    // 4.50, 4.52, 4.62 and 4.82.
    void store_config(QIODevice& stream) override;
    void load_config(QIODevice& stream) override;
    // Modal; afterwards the port is opened again.
    void edit() override;
    // Every word that matches runs.
    bool object_command(const QString& object, const QString& command) override;
    bool evaluate_request(const QString& request, float& number) override;
};
