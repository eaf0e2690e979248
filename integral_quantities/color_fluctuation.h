#pragma once

// The colour fluctuation: a tolerance study in one quantity. The fluctuating quantities of the
// model (layer thicknesses, master parameters) are set to the ends of their ranges, one at a time
// (fast) or in every combination of upper, unvaried and lower (detailed), the whole model is
// recomputed for each variation, and the value is the mean CIELAB distance (D65, 2 degrees) of the
// spectrum's colour from the design colour. The model is restored afterwards.

#include "integral_quantities/integral_quantity.h"

#include <QIODevice>
#include <QString>

#include <cstdint>
#include <vector>

class color_fluctuation : public integral_quantity {
public:
    // Above this number of combinations the detailed computation asks first.
    static constexpr int64_t combinations_without_question = 10000;

    color_fluctuation();

    // 0 L*, a*, b* fast; 1 a*, b* fast; 2 L*, a*, b* detailed; 3 a*, b* detailed.
    int32_t computation_mode = 0;
    float l_star = 0;
    float a_star = 0;
    float b_star = 0;
    // Fast: entry i for quantity i + 1 at its lower (_min) and upper (_max) value. Detailed: the
    // _max arrays and de_max hold one entry per combination, the _min arrays are empty.
    std::vector<float> l_star_min;
    std::vector<float> l_star_max;
    std::vector<float> a_star_min;
    std::vector<float> a_star_max;
    std::vector<float> b_star_min;
    std::vector<float> b_star_max;
    std::vector<float> de_min;
    std::vector<float> de_max;
    std::vector<QString> variation_ID_min;
    std::vector<QString> variation_ID_max;
    QString last_export_filename;

    // Without a spectrum or outside the engine main window: 0 and invalid. With no fluctuating
    // quantity the value stays (valid).
    void compute() override;
    // The base stream, then above generation 4.01 the mode (0 in place of a detailed mode below 4.75,
    // with a message).
    void store_config(QIODevice& stream) override;
    void load_config(QIODevice& stream) override;
    // "Color fluctuation of " with the spectrum's caption and ", Simulation" or ", Experiment".
    QString full_name() const override;
    // The base dialog, then the mode asked until it is 0 ... 3, then a computation.
    void edit() override;
    // After computing: the sheet "Color fluctuation results".
    void export_data_to_workbook() override;
    // After computing: a ";"-separated text file.
    void export_data_to_csv_file() override;

private:
    struct lab {
        float l;
        float a;
        float b;
    };
    bool detailed() const { return computation_mode > 1; }
    // The spectrum's CIELAB colour through the main window's formula evaluation; a failing
    // evaluation keeps that component of previous, with a message.
    lab evaluated_colour(const lab& previous) const;
    // Recomputes the model and reads the colour.
    lab colour_of_model_state(const lab& previous) const;
    // The distance from the design colour by the mode.
    float distance(const lab& colour) const;
    // Recomputes the model and puts its colour, the variation's name and its distance (added to sum)
    // into entry k of the upper (_max) or lower (_min) arrays.
    void record_variation(bool upper, size_t k, const QString& name, lab& colour, float& sum);
    void fast_computation(int32_t n, float& sum);
    void detailed_computation(int32_t n, float& sum);
    // The variation rows of the exports: name, L*, a*, b*, distance; fast: lower then upper per
    // quantity; detailed: one per combination.
    struct variation_row {
        QString name;
        float values[4];
    };
    std::vector<std::vector<variation_row>> variation_groups() const;
    bool computed_in_main_window() const;
    // Whether the last computation was a detailed one (the exports follow it).
    bool last_detailed = false;
};
