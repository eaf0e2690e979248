#pragma once

// QARN_x_y_table: the two-axis QARN table on a GRBL controller as a device ("QARN x-y-table").
// Its commands and requests replace the base vocabulary.

#include "acquire/generic_spectrometer.h"
#include "hardware/qarn_x_y_table_form.h"

#include <memory>

class QARN_x_y_table : public generic_spectrometer {
public:
    explicit QARN_x_y_table(QWidget* parent_window = nullptr);
    ~QARN_x_y_table() override;

    std::unique_ptr<Tqarn_x_y_table_form> table_control;

    void set_spectrometer_list(nv_spectrometer_list& list);
    // The 29 items, no generation gates.
    void store_config(QIODevice& stream) override;
    void load_config(QIODevice& stream) override;
    // Modal.
    void edit() override;
    QString name_of_spectrum(int32_t recording) const override;
    QWidget* get_subobject() override;
    bool object_command(const QString& object, const QString& command) override;
    // "position_x_mm", "user_position_x_mm", the same for y, "error_code".
    bool evaluate_request(const QString& request, float& number) override;
};
