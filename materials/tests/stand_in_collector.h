/*
 * Keeps n or k spectra in memory, each filed under a parameter value, and answers queries by
 * interpolating first along the wavenumber and then linearly between the two neighbouring
 * parameters. Both add methods feed one private routine that samples the source at once, so later
 * queries read the stored samples. Spectra stay in the order they were added until sort() is
 * called, and the interpolation needs ascending parameters, so sort() belongs between the last add
 * and the first query. A scoped registration object installs this collector behind the
 * make_collector hook.
 */
#pragma once

// A collector for the tests of the materials, which stand below the spectra subsystem's collector.

#include "materials/collector_services.h"
#include "materials/dielectric_function.h"
#include "objects/fields/equidistant_grid.h"

#include <algorithm>
#include <memory>
#include <vector>

// A collector of n or k spectra filed against parameters, kept as small as the contract allows.
class stand_in_collector final : public collector_service {
public:
    // y holds one sample per point of the source, in point order, and is read back through grid
    // and unit.
    struct spectrum {
        QString name;
        float parameter;
        equidistant_grid grid;
        spec_unit_type unit;
        std::vector<float> y;
    };
    std::vector<spectrum> spectra;
    QString caption;
    int32_t times_shown = 0;

    void clearlist() override { spectra.clear(); }
    void add_external_nv_dielectric_function_n_only(nv_dielectric_function& source, const QString& name,
                                                    float parameter) override
    {
        add(source, name, parameter, false);
    }
    void add_external_nv_dielectric_function_k_only(nv_dielectric_function& source, const QString& name,
                                                    float parameter) override
    {
        add(source, name, parameter, true);
    }
    void sort() override
    {
        std::stable_sort(spectra.begin(), spectra.end(),
                         [](const spectrum& a, const spectrum& b) { return a.parameter < b.parameter; });
    }
    int32_t count() const override { return int32_t(spectra.size()); }
    // Parameters outside the stored range take the nearest end spectrum, and an empty collector
    // gives 0. Example: values 2 at parameter 10 and 4 at parameter 20, asked at 15, give 2 + 2 *
    // 5 / 10 = 3.
    float get_interpolated_value(float wavenumber, float parameter) override
    {
        if (spectra.empty())
            return 0.0f;
        if (spectra.size() == 1 || parameter <= spectra.front().parameter)
            return value(spectra.front(), wavenumber);
        if (parameter >= spectra.back().parameter)
            return value(spectra.back(), wavenumber);
        // The range checks above guarantee that the loop stops inside the vector and that
        // a.parameter < parameter <= b.parameter, so the divisor is positive even when parameters
        // repeat.
        size_t upper = 1;
        while (spectra[upper].parameter < parameter)
            ++upper;
        const spectrum& a = spectra[upper - 1];
        const spectrum& b = spectra[upper];
        const float va = value(a, wavenumber);
        return va + (value(b, wavenumber) - va) * (parameter - a.parameter) / (b.parameter - a.parameter);
    }
    void change_name(const QString& new_name) override { caption = new_name; }
    void show_collector() override { ++times_shown; }
    void set_range(float, float, int32_t, spec_unit_type) override {}
    void store_config(QIODevice&) override {}
    void load_config(QIODevice&) override {}

private:
    void add(nv_dielectric_function& source, const QString& name, float parameter, bool k_part)
    {
        spectrum s{name, parameter, source.grid(), source.spectral_unit, {}};
        for (int32_t i = 0; i < source.no_points; ++i) {
            float n = 0, k = 0;
            source.get_n_kappa(source.wavenumber_from_point(i), n, k);
            s.y.push_back(k_part ? k : n);
        }
        spectra.push_back(std::move(s));
    }
    static float value(const spectrum& s, float wavenumber)
    {
        return interpolate_on_grid(s.y, s.grid, x_from_wavenumber_in_unit(s.unit, wavenumber));
    }
};

// Registers the stand-in for make_collector while it lives.
class stand_in_collector_registration {
public:
    stand_in_collector_registration()
    {
        make_collector = [] { return std::make_unique<stand_in_collector>(); };
    }
    // Clears the hook instead of putting back an earlier value, so two registrations must not
    // overlap.
    ~stand_in_collector_registration() { make_collector = nullptr; }
    stand_in_collector_registration(const stand_in_collector_registration&) = delete;
    stand_in_collector_registration& operator=(const stand_in_collector_registration&) = delete;
};
