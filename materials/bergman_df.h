#pragma once

// The Bergman representation of a two-material mixture, "Bergman representation": eps follows
// from a matrix and a particle material, the particle volume fraction f, the percolation strength
// g0 and a drawn spectral density (spec_dens.h) by eps_m (1 - f G(t)). Its fit parameters are f,
// g0 and the heights of the density's knots; besides its parameter form it owns the density and a
// display of t = eps_m / (eps_m - eps_p) over a range of its own.

#include "materials/generic_mix_df.h"
#include "materials/spec_dens.h"

#include <QIODevice>
#include <QString>

#include <cstdint>

class QLabel;
class QLineEdit;
class QPushButton;

// "Parameters for Bergman DF": the mixture's form with the percolation strength.
class TPara_bergman_df : public TGeneric_Para_mix_df {
    Q_OBJECT

public:
    explicit TPara_bergman_df(QWidget* owner = nullptr);

    QLineEdit* perc_edit;
    QLabel* Label4;
    QPushButton* button_spec_dens;
    QLabel* Image1;
    // g0, 0 ... 1.
    float percolation = 0;
    Tspec_dens* point_to_spectral = nullptr;
    // Set by the edits, cleared by the material's update_data.
    bool topology_changed = false;

    // g0 from the text; a text below 0, above 1 or no number is replaced by "0.0".
    void perc_editChange();
};

// "t function": t over a range of its own, from the components of the parameter form.
class TBergman_t_function : public Tgeneric_complex_field {
    Q_OBJECT

public:
    explicit TBergman_t_function(QWidget* owner = nullptr);

    TPara_bergman_df* ptp = nullptr;

    // t at every grid point (0 where the components coincide); nothing without both components.
    // Then the field's own update.
    void Update1Click() override;
};

class Tbergman_df : public Tgeneric_mix_df {
    Q_OBJECT

public:
    explicit Tbergman_df(QWidget* owner = nullptr);

    window_part<QAction> Volumepercolation1{parts_builder()};
    window_part<QAction> spectralDesity1{parts_builder()};
    window_part<QAction> tfunction1{parts_builder()};
    window_part<QMenu> Views1{parts_builder()};
    window_part<QAction> t_function_check{parts_builder()};
    window_part<QAction> N4{parts_builder()};
    window_part<QAction> Spectral_density_check{parts_builder()};
    window_part<QAction> N7{parts_builder()};
    window_part<QAction> tfunctionplotparameters1{parts_builder()};
    window_part<QAction> Spectraldensityplotparameters1{parts_builder()};

    // Owned by the material's form.
    TPara_bergman_df* const para_bergman;
    Tspec_dens* const spectral;
    TBergman_t_function* const t_function;
    bool show_spectral_density = false;
    bool show_t_function = false;

    mixture_components* pointer_to_para() override { return para_bergman; }
    // t of the mixture; the density learns whether the components coincide.
    void calc_t(float re_host, float im_host, float re_part, float im_part, float& re_t, float& im_t) override;

    // The density renormalised when its knots or f or g0 changed, then eps at every point.
    void recalc() override;
    void update_data() override;
    // The material's redraw, then the density's.
    void update_plot() override;
    // The material's graph, with the density and t on top when they are switched on.
    void do_plot(drawing_target& canvas) override;
    // The overlay items' checks, in a built window.
    void update_menu_checks();

    // f, g0 and the knots' heights ("Def. point #k (at n=...)").
    int32_t no_of_fit_parameters() override;
    QString name_of_fit_parameter(int32_t index) override;
    void get_fit_parameter(int32_t index, int32_t& decimals, float& value) override;
    void set_fit_parameter(int32_t index, float value) override;

    // The material section, f, g0, the component positions, the density's and the t function's
    // streams, above generation 3.75 the two overlay flags, and a byte 1.
    void store_config(QIODevice& stream) override;
    void load_config(QIODevice& stream) override;
    // The mixture's binding; an unassigned component's label shows "none".
    void update_after_loading() override;

protected:
    mixture_components* parameters() override { return para_bergman; }
    std::complex<float> mix(std::complex<float> eps_m, std::complex<float> eps_p, float f, bool report) override;
    void refresh_fraction_display() override;

private:
    void build_bergman_menus();
};
