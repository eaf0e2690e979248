#pragma once

// A layer whose composition changes with depth: its material is a mixture whose first fit
// parameter is the volume fraction, and its profile (Tgradient_definition) gives the fraction over
// the relative depth X, 0 at the top and 1 at the bottom. The computation cuts the layer into
// equally thick sublayers, each with the mixture at the fraction of its middle.

#include "layers/layer.h"
#include "objects/y_field.h"

#include <QString>

#include <array>
#include <memory>
#include <vector>

class QAction;

// The six constants C1 .. C6 of a profile's formula and their names, kept by the profile's owner so
// that they can be read and set while the profile's window is not built.
struct profile_constants {
    profile_constants();

    std::array<float, 6> d{};
    // At most 30 characters each.
    std::array<QString, 6> names;
};

// The profile: a formula field over X in 0 .. 1 whose values are clipped to 0 .. 1, with the
// constants of its formula, which belong to its owner and outlive it.
class Tgradient_definition : public Ty_field {
    Q_OBJECT

public:
    explicit Tgradient_definition(profile_constants& constants, QWidget* owner = nullptr);

    window_part<QAction> Parameters1{parts_builder()};
    profile_constants& constants;

    // The editor's formula (when it is not empty) at every point, with the point's value as Y and
    // C1 .. C6; values below 0 (or no number) become 0, above 1 become 1. A formula that does not
    // parse: "Error in formula", the values stay.
    void recalc() override;
    // Whether the editor holds a formula or one was parsed before; an owner that recomputes the
    // profile with its own computations leaves a profile never given a formula as it is.
    bool has_formula() const;
    // The formula dialog for the formula, the constants and their names; no recalculation.
    void edit_parameters();

    // The formula field's section, the six constants, the six names as 31-byte short strings.
    void store_config(QIODevice& stream) override;
    void load_config(QIODevice& stream) override;
};

class concentration_gradient : public simple_layer {
public:
    // Thickness 0, not coherent, 3 sublayers; none of the simple layer's other defaults.
    explicit concentration_gradient(const QString& name);
    ~concentration_gradient() override;

    static constexpr int32_t max_sublayers = 10000;

    // Read and set by files, scripts and fits without building the profile's window.
    profile_constants constants;
    int32_t no_sublayers = 3;
    // Top first; their dielectric functions are set directly.
    std::vector<std::unique_ptr<simple_layer>> sub_stack;

    // Each sublayer the text, colour and thickness of its place; a new list of simple layers when
    // it does not hold no_sublayers of them.
    virtual void update_no_of_sublayers();
    // The profile, its window built on the first call: a stack holds many layers whose profile
    // nobody looks at.
    Tgradient_definition& gradient_definition();
    // The profile at (i - 0.5) / n for sublayer i (1 at the top); 0.5 without sublayers.
    virtual float volume_fraction(int32_t i);
    // The material's list colour at the fraction of sublayer i, a grey for materials of neither
    // object model; 0xC0C0C0 without sublayers.
    virtual color_ref layer_color(int32_t i);

    // The mixture at each sublayer's fraction into the sublayer, its fraction restored after. The
    // sublayers are rebuilt only by the flattening, whose records point to them.
    void update_dielectric_functions(float wavenumber, float angle_of_incidence) override;
    // The profile window.
    void edit() override;
    QString string_out(int32_t n) override;
    // Column 3 a number in micrometres, column 6 a number of sublayers in 0 .. 10000.
    bool accept_value(int32_t n, const QString& value) override;

    // 1 thickness, 2 .. 7 the profile's constants, 8 the fluctuation range, 9 the sublayers.
    int32_t no_of_fit_parameters() override { return 9; }
    void get_fit_parameter(int32_t n, int32_t& decimals, float& value) override;
    QString name_of_fit_parameter(int32_t n) override;
    void set_fit_parameter(int32_t n, float value) override;
    bool fit_parameter_is_standard(int32_t n) override { return n == 1; }

    // The simple layer's stream, the number of sublayers and the profile.
    void load_config(QIODevice& stream) override;
    void store_config(QIODevice& stream) override;

private:
    // The material's first fit parameter set to the fraction while f runs; restored after.
    template <class F>
    void with_fraction_varied(F&& f);
    void set_sublayers(int32_t n);

    // Reached through gradient_definition() only.
    std::unique_ptr<Tgradient_definition> profile_window;
};
