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
    // The rectangle and the name; zoomed, below the name per parameter its name, current target and
    // production value (zoom_draw_2: optical value) in centred lines.
    void draw(drawing_target& canvas) override;
    void zoom_draw(drawing_target& canvas) override;
    void zoom_draw_2(drawing_target& canvas) override;
    // The optical values from the head's "analyzed/last.txt" (0 for a parameter it lacks); nothing
    // changes when that file cannot be copied.
    void update_status(const QString& product_name) override;
    // The name; per parameter its name, target and optical value; "Controlled by " + my_vn.
    void give_info(QStringList& lines) override;
    // Picture, the settings file of the current product (its folder created when missing), and the
    // decimals table when the product has one.
    void save_settings(const QString& info) override;

    // One block of ten rows of the sheet at (row, col), counted from 0: name, count and
    // "Parameters", then per parameter a column of number, name, tolerated minimum, current target,
    // tolerated maximum, decimals and the three head names. Nothing without a workbook window.
    void write_to_workbook(const QString& sheet, int32_t row, int32_t col) override;
    // The parameters from such a block (the current target read as the permanent one), then the
    // settings file; a missing sheet gives "Worksheet <sheet>  not found!" and changes nothing.
    void read_from_workbook(const QString& sheet, int32_t row, int32_t col) override;

    // The device's dialog on a working copy, taken over on OK.
    void edit() override;

    void copy_to(deposition_device& other) const;
    bool temporary_target_value_set1_empty() const;
    bool temporary_target_value_set2_empty() const;
    bool temporary_target_value_set3_empty() const;

private:
    void save_decimals_table() const;
    void draw_parameter_lines(drawing_target& canvas, bool optical) const;
};
