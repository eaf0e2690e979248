#pragma once

#include "coating_line/a_parameter.h"
#include "coating_line/base_object.h"

// A deposition device of the line: it applies layers and carries the product's parameters with
// their targets and tolerances. Its settings file is "database/products/<product>/<name>/info.txt".
class deposition_device : public base_object {
public:
    deposition_device();

    parameter_list the_parameters;
    // The measuring head whose files carry the device's current values; "---" for none.
    QString my_vn = QStringLiteral("---");

    // Picture, then the settings file: geometry, parameters, "My VN". A missing file gives
    // "File <path> not found!" and leaves the device at its defaults.
    void initialize(const QString& product_name) override;
    // The optical values from the head's "analyzed/last.txt" (0 for a parameter it lacks); nothing
    // changes when that file cannot be copied.
    void update_status(const QString& product_name) override;
    // The name; per parameter its name, target and optical value; "Controlled by " + my_vn.
    void give_info(QStringList& lines) override;
    // Picture, the settings file of the current product (its folder created when missing), and the
    // decimals table when the product has one.
    void save_settings(const QString& info) override;

    void copy_to(deposition_device& other) const;
    bool temporary_target_value_set1_empty() const;
    bool temporary_target_value_set2_empty() const;
    bool temporary_target_value_set3_empty() const;

private:
    void save_decimals_table() const;
};
