#include "materials/collector_services.h"

#include "materials/dielectric_function.h"
#include "objects/fields/equidistant_grid.h"

#include <QBuffer>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace collector_services_test {

// A collector of n or k spectra filed against parameters, kept as small as the contract allows.
class stand_in_collector final : public collector_service {
public:
    struct spectrum {
        QString name;
        float parameter;
        equidistant_grid grid;
        spec_unit_type unit;
        std::vector<float> y;
    };
    std::vector<spectrum> spectra;
    QString caption;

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
    float get_interpolated_value(float wavenumber, float parameter) override
    {
        if (spectra.empty())
            return 0.0f;
        if (spectra.size() == 1 || parameter <= spectra.front().parameter)
            return value(spectra.front(), wavenumber);
        if (parameter >= spectra.back().parameter)
            return value(spectra.back(), wavenumber);
        size_t upper = 1;
        while (spectra[upper].parameter < parameter)
            ++upper;
        const spectrum& a = spectra[upper - 1];
        const spectrum& b = spectra[upper];
        const float va = value(a, wavenumber);
        return va + (value(b, wavenumber) - va) * (parameter - a.parameter) / (b.parameter - a.parameter);
    }
    void change_name(const QString& new_name) override { caption = new_name; }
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

// A material with eps = n^2 everywhere.
std::unique_ptr<nv_dielectric_function> material_of_index(float n)
{
    auto material = std::make_unique<nv_dielectric_function>(QStringLiteral("m"));
    material->set_range(1000, 2000, 11, spec_unit_type::nanometer);
    std::fill(material->real_data.begin(), material->real_data.end(), n * n);
    std::fill(material->imag_data.begin(), material->imag_data.end(), 0.0f);
    return material;
}

TEST(CollectorServiceTest, RegisteredCollectorInterpolatesMaterialsInTheParameter)
{
    make_collector = [] { return std::make_unique<stand_in_collector>(); };
    std::unique_ptr<collector_service> collector = make_collector();
    const float nu = 1e7f / 1500.0f;
    EXPECT_EQ(collector->get_interpolated_value(nu, 1), 0.0f);

    const auto high = material_of_index(3);
    const auto low = material_of_index(2);
    collector->add_external_nv_dielectric_function_n_only(*high, QStringLiteral("high"), 20);
    EXPECT_FLOAT_EQ(collector->get_interpolated_value(nu, -100), 3.0f);
    collector->add_external_nv_dielectric_function_n_only(*low, QStringLiteral("low"), 10);
    collector->sort();
    EXPECT_FLOAT_EQ(collector->get_interpolated_value(nu, 5), 2.0f);
    EXPECT_FLOAT_EQ(collector->get_interpolated_value(nu, 15), 2.5f);
    EXPECT_FLOAT_EQ(collector->get_interpolated_value(nu, 20), 3.0f);
    collector->add_external_nv_dielectric_function_k_only(*low, QStringLiteral("k"), 30);
    EXPECT_FLOAT_EQ(collector->get_interpolated_value(nu, 25), 1.5f);
    collector->clearlist();
    EXPECT_EQ(collector->get_interpolated_value(nu, 25), 0.0f);
    make_collector = nullptr;
}

}  // namespace collector_services_test
