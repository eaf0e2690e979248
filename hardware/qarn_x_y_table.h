#pragma once

// QARN_x_y_table: the two-axis QARN table on a GRBL controller as a device ("QARN x-y-table").
// Its commands and requests replace the base vocabulary.

#include "hardware/qarn_x_y_table_form.h"
#include "hardware/serial_motion_device.h"

class QARN_x_y_table : public serial_motion_device<Tqarn_x_y_table_form> {
public:
    explicit QARN_x_y_table(QWidget* parent_window = nullptr);
    ~QARN_x_y_table() override;

    Tqarn_x_y_table_form* const table_control = window_.get();

    // The 29 items, no generation gates.
    void store_config(QIODevice& stream) override;
    void load_config(QIODevice& stream) override;
    // Modal.
    void edit() override;
    bool object_command(const QString& object, const QString& command) override;
    // "position_x_mm", "user_position_x_mm", the same for y, "error_code".
    bool evaluate_request(const QString& request, float& number) override;
};
