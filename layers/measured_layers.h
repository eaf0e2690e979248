#pragma once

// The stack entries known by their measured spectra instead of a material: the measured coating,
// the plate with measured spectra, the glass coating, and the inverted twin every measured
// coating keeps of itself (the same coating seen from the other side, which an inverted included
// stack uses in its place). The computation reads the spectra at each point in place of a
// coherent group.

#include "layers/layer.h"
#include "layers/measured_coating_data.h"

#include <memory>

class inverted_measured_coating;

class measured_coating : public simple_layer {
public:
    explicit measured_coating(const QString& name);
    ~measured_coating() override;

    // The spectra; their window's caption is kept equal to coating_name.
    std::unique_ptr<Tmeasured_coating_data> my_data;
    // The name of the coating as the user sees it.
    QString coating_name = QStringLiteral("- no name yet -");
    // Used upside down: set by the user for plates and by the glass-coating check.
    bool flipped = false;
    std::unique_ptr<inverted_measured_coating> myself_inverted;

    virtual void divide_measured_spectra_by_100();
    float interpol_reflectance_top(float wavenumber) const;
    float interpol_reflectance_bottom(float wavenumber) const;
    float interpol_transmittance(float wavenumber) const;

    // The spectra at the wavenumber; the first material of the materials list becomes the entry's
    // material.
    void update_dielectric_functions(float wavenumber, float angle_of_incidence) override;
    const measured_point* measured_values() const override { return &point_; }
    void get_vacuum() override {}
    bool is_vacuum_layer() override { return false; }
    bool is_gas_layer() override { return false; }
    int32_t no_of_fit_parameters() override { return 0; }
    // The spectra's commands; 1 when they took it.
    int32_t process_command(const QString& command) override;
    void edit() override;
    QString string_out(int32_t n) override;
    // Column 2 renames the coating. Always accepted.
    bool accept_value(int32_t n, const QString& value) override;

    // The simple layer's stream, the spectra, and from generation 2.95 on the orientation.
    void load_config(QIODevice& stream) override;
    void store_config(QIODevice& stream) override;

protected:
    // The new name into the caption of the spectra's window and the tree.
    void names_renewed();

private:
    measured_point point_;
};

class Plate_measured : public measured_coating {
public:
    explicit Plate_measured(const QString& name);

    color_ref color_in_list() override { return my_color; }
    QString string_out(int32_t n) override;
    // Column 2 renames, column 3 takes mm (also for the twin), column 5 turns the plate over.
    // Always accepted; the plate stays coherent.
    bool accept_value(int32_t n, const QString& value) override;
};

class Glass_coating : public Plate_measured {
public:
    explicit Glass_coating(const QString& name);

    QString string_out(int32_t n) override;
};

// Stands for the_original seen from its other side; never stored on its own.
class inverted_measured_coating : public simple_layer {
public:
    explicit inverted_measured_coating(const QString& name);

    measured_coating* the_original = nullptr;

    const measured_point* measured_values() const override
    {
        return the_original ? the_original->measured_values() : nullptr;
    }
    QString string_out(int32_t n) override;
};
