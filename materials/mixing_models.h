#pragma once

// The four mixing formulas as materials: Maxwell-Garnett ("Maxwell-Garnett model") and Looyenga
// ("Looyenga model") in the older model, Bruggeman ("Bruggeman model", computed in double
// precision with a negative imaginary part stored as 0) and "Add susceptibilities" (eps_m + eps_p,
// without a fraction) in the newer model; each with its parameter window.

#include "materials/generic_mix_df.h"
#include "materials/mixture_parameters.h"

#include <QString>

#include <memory>

class QLabel;

// The older parameter forms with the picture of their formula.
class TPara_mwg_df : public TGeneric_Para_mix_df {
    Q_OBJECT

public:
    explicit TPara_mwg_df(QWidget* owner = nullptr);

    QLabel* Image1;
};

class TPara_looy_df : public TGeneric_Para_mix_df {
    Q_OBJECT

public:
    explicit TPara_looy_df(QWidget* owner = nullptr);

    QLabel* Image1;
};

class Tmwg_df : public Tgeneric_mix_df {
    Q_OBJECT

public:
    explicit Tmwg_df(QWidget* owner = nullptr);

    // Owned by the material's form.
    TPara_mwg_df* const para_mwg;

    mixture_components* pointer_to_para() override { return para_mwg; }
    // Brings the form onto the screen (half its width or height when beyond it), then shows it.
    void Parameters1Click() override;

protected:
    mixture_components* parameters() override { return para_mwg; }
    std::complex<float> mix(std::complex<float> eps_m, std::complex<float> eps_p, float f, bool report) override;
    // f into vf_edit with single_to_string (width 14, no fixed decimals).
    void refresh_fraction_display() override;
};

class Tlooy_df : public Tgeneric_mix_df {
    Q_OBJECT

public:
    explicit Tlooy_df(QWidget* owner = nullptr);

    TPara_looy_df* const para_looy;

    mixture_components* pointer_to_para() override { return para_looy; }

protected:
    mixture_components* parameters() override { return para_looy; }
    // t = 0 (eps_m = 0) gives eps_m; in recalc after "Divergence in Looyenga formula".
    std::complex<float> mix(std::complex<float> eps_m, std::complex<float> eps_p, float f, bool report) override;
    // As Maxwell-Garnett, only while the form is visible.
    void refresh_fraction_display() override;
};

// The newer parameter objects, "Bruggeman model parameters" and "Add susceptibilities parameters".
class nv_para_brugge_df : public nv_generic_para_mix_df {
public:
    explicit nv_para_brugge_df(const QString& name);

protected:
    Tv_generic_keldo_object* create_view() override;
};

class nv_para_add_df : public nv_generic_para_mix_df {
public:
    explicit nv_para_add_df(const QString& name);

protected:
    Tv_generic_keldo_object* create_view() override;
};

// Their views: the formula's picture; "Add susceptibilities" names its components "Material 1:"
// and "Material 2: " and hides the fraction and the picture.
class Tv_para_brugge_df : public Tv_generic_para_mix_df {
    Q_OBJECT

public:
    Tv_para_brugge_df();

    QLabel* Image1;
};

class Tv_para_add_df : public Tv_generic_para_mix_df {
    Q_OBJECT

public:
    Tv_para_add_df();

    QLabel* Image1;
};

class nv_brugge_df : public nv_generic_mix_df {
public:
    explicit nv_brugge_df(const QString& name);

    const std::unique_ptr<nv_para_brugge_df> para_brugge;

    mixture_components* pointer_to_para() override { return para_brugge.get(); }

protected:
    mixture_components* parameters() override { return para_brugge.get(); }
    // In single precision, a negative imaginary part kept (calculate_explicitly).
    std::complex<float> mix(std::complex<float> eps_m, std::complex<float> eps_p, float f, bool report) override;
    // In double precision, a negative imaginary part stored as 0.
    void mix_spectrum(std::span<const float> re_m, std::span<const float> im_m, std::span<const float> re_p,
                      std::span<const float> im_p, float f, std::span<float> re, std::span<float> im) override;
    void refresh_fraction_display() override { para_brugge->update_display(); }
};

class nv_add_df : public nv_generic_mix_df {
public:
    explicit nv_add_df(const QString& name);

    const std::unique_ptr<nv_para_add_df> para_add;

    mixture_components* pointer_to_para() override { return para_add.get(); }

protected:
    mixture_components* parameters() override { return para_add.get(); }
    std::complex<float> mix(std::complex<float> eps_m, std::complex<float> eps_p, float f, bool report) override;
    bool has_fraction() const override { return false; }
};
