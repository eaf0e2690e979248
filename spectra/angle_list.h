#pragma once

// The angle-of-incidence distribution of a spectrum: angles with weights over which the spectrum
// is computed as a weighted sum. With the centre option the angles are offsets around the
// spectrum's own angle, spread by angle_range_factor (the list's one fit parameter).

#include "spectra/entry_list.h"

#include <QAction>
#include <QIODevice>
#include <QString>

#include <cstdint>
#include <vector>

struct tangle_entry {
    float angle = 0.0f;  // degrees
    float weight = 1.0f;
};

class Tangle_list : public entry_list<tangle_entry> {
    Q_OBJECT

public:
    explicit Tangle_list(QWidget* owner = nullptr);

    bool center_option = false;
    // Set by the spectrum before every computation to its angle of incidence.
    float center_angle = 0.0f;
    float angle_range_factor = 1.0f;
    // "Options" / "Center around angle of parent" (checkable) and "Actions" / "Normalize".
    window_part<QAction> center_item{parts_builder()};
    window_part<QAction> normalize_item{parts_builder()};

    // Entries count from 1; any other j gives 0 or changes nothing. With the centre option the
    // angle is factor x entry angle + centre angle, rounded to a single.
    virtual float get_weight(int32_t j);
    virtual float get_angle(int32_t j);
    virtual void set_weight(int32_t j, float value);
    virtual void set_angle(int32_t j, float value);
    void set_center_angle(float angle) { center_angle = angle; }

    // Every weight divided by their sum (by 1 / count when the sum is not positive); nothing for
    // an empty list.
    void normalize_weights();
    // "Center around angle of parent": toggles the centre option.
    void toggle_center_option();
    // The option's check mark follows center_option.
    void show_center_option();

    // ---- The list ----
    // Appends an entry at 0 degrees with weight 1, whatever the type text.
    void new_item(const QString& type_text) override;
    // 1 "Angle", 2 "Weight".
    QString column_name(int32_t column) override;
    // The entry's angle or weight with width 10 and 4 decimals.
    QString cell_name(int32_t row, int32_t column) override;
    // Both columns of every entry.
    bool cell_editable(int32_t row, int32_t column) const override { return valid(row) && (column == 1 || column == 2); }
    // Column 1 takes a number from -180 to 180 as the angle, column 2 a number >= 0 as the weight;
    // anything else is ignored.
    void gridSetEditText(int32_t column, int32_t row, const QString& text) override;

    // ---- The fit parameter: the scaling factor of the angle range ----
    int32_t no_of_fit_parameters() override { return 1; }
    QString name_of_fit_parameter(int32_t) override;
    void get_fit_parameter(int32_t, int32_t& decimals, float& value) override;
    void set_fit_parameter(int32_t, float value) override { angle_range_factor = value; }

    // ---- Stream: the list section with angle and weight per entry, and above generation 5.11
    // the centre option and the factor behind every entry ----
    void store_config(QIODevice& stream) override;
    void load_config(QIODevice& stream) override;

};
