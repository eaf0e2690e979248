#pragma once

// The material kind "Fluorescent material": a dielectric-function model (of the older object
// model) with the quantum efficiency and the spectral distribution of the re-emitted radiation,
// and what a photon-tracing computation needs to re-emit an absorbed photon: a re-emission
// wavenumber drawn from the emission spectrum, always below the absorbed photon's, and a random
// direction and polarisation.

#include "foundation/numerics/vectors.h"
#include "materials/df_model.h"
#include "objects/fields/equidistant_grid.h"

#include <QIODevice>
#include <QString>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class QAction;
class QMenu;
class QTreeWidgetItem;
class Ty_field;

// A table of values on an equidistant grid from min to max, read by linear interpolation (the
// first or last value outside the grid).
struct equidistant_table {
    float min = 0.0f;
    float max = 0.0f;
    std::vector<float> y_data;

    int32_t no_points() const { return static_cast<int32_t>(y_data.size()); }
    equidistant_grid grid() const { return {min, max, no_points()}; }
    // n values of 0 from new_min to new_max.
    void set_range(float new_min, float new_max, int32_t n);
    float interpol(float x) const { return interpolate_on_grid(y_data, grid(), x); }
};

class Tfluorescent_material : public Tdf_model {
    Q_OBJECT

public:
    // The quantum efficiency 0.5 and the emission exp(-((x-700)/100)^2) over 300 ... 800 nm in
    // 100 points, computed; named "Dummy name".
    explicit Tfluorescent_material(QWidget* owner = nullptr);
    ~Tfluorescent_material() override;

    window_part<QMenu> Parameters1{parts_builder()};
    window_part<QAction> Quantumefficiency1{parts_builder()};
    window_part<QAction> Spectraldistributionofemittedradiation1{parts_builder()};

    // Quantum efficiency over wavelength; kept and stored, used by no computation here.
    std::unique_ptr<Ty_field> qe;
    // The spectral distribution of the re-emitted radiation: a probability density, not
    // normalised.
    std::unique_ptr<Ty_field> emission;
    // The cumulative emission over the emission's axis, normalised to 1, and its inverse: the
    // position for a probability 0 ... 1. Not stored.
    equidistant_table fluor_ladder;
    equidistant_table fluor_rescaled_ladder;
    // The wavenumber (1/cm) of the photon being absorbed; not stored.
    float wn = 0.0f;
    // Uniform random numbers in [0, 1); the process-wide generator unless replaced.
    std::function<double()> uniform_random;

    // The caption, and the captions of the two spectra after it.
    void change_name(const QString& new_name) override;
    // The material's node, with the nodes of the term list and of the two spectra below it.
    void create_treeview_item(QTreeWidgetItem* this_node) override;
    // The model's section, then the quantum efficiency's and the emission's streams.
    void store_config(QIODevice& stream) override;
    void load_config(QIODevice& stream) override;

    // Integrates the emission into fluor_ladder (at least 100 points, 100 midpoint steps per
    // interval), normalises it, and inverts it into the 500 points of fluor_rescaled_ladder.
    void calc_fluor_ladder();
    // A wavenumber drawn from the emission spectrum, below wn, where the emission is positive; the
    // 102nd draw is taken whatever it is. The argument is not used.
    float get_wavenumber_reemission(float wavenumber_absorption);
    // An isotropic random direction, and a random polarisation perpendicular to it (unit length).
    void new_direction_and_polarisation(Tvector& velocity, Tvector& pol);
    // The same for a traced photon's direction (velocity) and polarisation (pol).
    template <class Beam>
    void local_process_fluorescence(Beam& local_beam)
    {
        new_direction_and_polarisation(local_beam.velocity, local_beam.pol);
    }
    // wn := local_wn, then calc_fluor_ladder; the point index is not used.
    void notify_wavenumber_and_point(float local_wn, int32_t local_ap);

    // The menu "Parameters": the spectra, captioned, shown.
    void Quantumefficiency1Click();
    void Spectraldistributionofemittedradiation1Click();

private:
    Tvector isotropic_vector();
};
