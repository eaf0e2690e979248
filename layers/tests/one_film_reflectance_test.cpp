#include "layers/one_film_reflectance.h"

#include "layers/compute_r_t.h"
#include "layers/stack_arithmetic.h"
#include "layers/tests/stack_fixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

using namespace stack_fixture;

namespace {

// The dielectric functions of a film and its two half-spaces over a spectrum, as the stack
// computation reads them (bottom, film, top).
struct film_case {
    const char* name;
    complex film;
    double nm;
    complex top;
    complex bottom;
    // The film's and the half-spaces' values change from point to point.
    bool dispersive_film;
    bool dispersive_media;
};

// The spectrum of the fit: 380 to 1000 nm in 2 nm steps, as wavenumbers.
std::vector<float> nm_grid()
{
    std::vector<float> wavenumbers;
    for (int nm = 380; nm <= 1000; nm += 2)
        wavenumbers.push_back(wavenumber_of_nm(nm));
    return wavenumbers;
}

struct spectrum_rows {
    std::vector<float> re[3];
    std::vector<float> im[3];
};

spectrum_rows rows_of(const film_case& c, const std::vector<float>& wavenumbers)
{
    spectrum_rows rows;
    const complex epsilon[3] = {c.bottom * c.bottom, c.film * c.film, c.top * c.top};
    for (size_t j = 0; j < 3; ++j)
        for (const float nu : wavenumbers) {
            const bool dispersive = j == 1 ? c.dispersive_film : c.dispersive_media;
            const double change = dispersive ? (nu - 15000) / 15000 : 0;
            rows.re[j].push_back(static_cast<float>(epsilon[j].real() * (1 + 0.05 * change)));
            rows.im[j].push_back(static_cast<float>(epsilon[j].imag() * (1 + 0.2 * change)));
        }
    return rows;
}

one_film_values values_of(const spectrum_rows& rows, const std::vector<float>& wavenumbers, float angle, double nm)
{
    const size_t incidence = angle > 90 ? 0 : 2;
    const size_t exit = 2 - incidence;
    return {wavenumbers.data(),      rows.re[1].data(),    rows.im[1].data(),    rows.re[incidence].data(),
            rows.im[incidence].data(), rows.re[exit].data(), rows.im[exit].data(), std::nullopt,
            static_cast<float>(nm * 1e-7),   std::nullopt,         std::nullopt};
}

// R and T of the general computation at point i in doubles, from the values it leaves in the
// records.
struct general_values {
    double refl;
    double trans;
};

general_values general_at(flattened_stack& stack, const spectrum_rows& rows, float nu, size_t i, float angle,
                          uint8_t polarization)
{
    for (size_t j = 0; j < 3; ++j) {
        stack.layers[j].re_epsilon = rows.re[j][i];
        stack.layers[j].im_epsilon = rows.im[j][i];
    }
    float r = 0;
    float t = 0;
    compute_r_t(stack, nu, angle, polarization, r, t);
    const bool from_bottom = angle > 90;
    const an_interface& group = stack.interface_list[0];
    const flattened_layer& incidence = stack.layers[from_bottom ? 0 : 2];
    const flattened_layer& exit = stack.layers[from_bottom ? 2 : 0];
    const double factor = transmittance_factor(incidence.epsilon_c, incidence.n_gen_c, exit.epsilon_c, exit.n_gen_c,
                                               polarization, std::cos(angle * degree) * (from_bottom ? -1 : 1));
    return {from_bottom ? group.intensity_refl_top : group.intensity_refl_bottom,
            (from_bottom ? group.intensity_trans_top : group.intensity_trans_bottom) * factor};
}

const film_case films[] = {
    {"lossless film", 2.3, 100, 1.0, 1.52, false, false},
    {"lossless dispersive film", 1.46, 250, 1.0, 1.52, true, false},
    {"absorbing film", {2.0, 0.3}, 60, 1.0, 1.52, true, false},
    {"metal", {0.2, 3.5}, 25, 1.0, 1.52, true, false},
    {"film below the media's index", 1.2, 140, 1.33, 1.7, false, false},
    {"dispersive absorbing media", {2.1, 0.02}, 80, {1.1, 0.001}, {1.6, 0.05}, true, true},
    {"thick lossless film", 1.9, 50000, 1.0, 1.52, true, false},
    {"thick absorbing film", {2.5, 0.1}, 30000, 1.0, 1.52, true, false},
};

}  // namespace

// Against the general stack computation in doubles: within 1e-13 of the incident light, for films
// thin and thick, lossless and absorbing, with half-spaces the same at every point or not, from
// either side, for s and p, beyond the critical angle included (from the glass at 70 degrees).
TEST(OneFilmReflectance, AgreesWithTheGeneralComputationToRounding)
{
    const std::vector<float> wavenumbers = nm_grid();
    std::vector<double> refl(wavenumbers.size());
    for (const film_case& c : films)
        for (float angle : {0.0f, 35.0f, 70.0f, 125.0f, 180.0f})
            for (uint8_t polarization : {0, 1}) {
                SCOPED_TRACE(testing::Message() << c.name << " at " << angle << ", polarization " << int(polarization));
                const spectrum_rows rows = rows_of(c, wavenumbers);
                const bool incidence_lossless = (angle > 90 ? c.bottom : c.top).imag() == 0;
                flattened_stack stack = stack_top_down({medium(c.top), film(c.film, c.nm), medium(c.bottom)});
                ASSERT_EQ(one_film_reflectances(values_of(rows, wavenumbers, angle, c.nm), wavenumbers.size(), angle,
                                                polarization, refl.data()),
                          0u);
                for (size_t i = 0; i < wavenumbers.size(); ++i) {
                    const general_values general = general_at(stack, rows, wavenumbers[i], i, angle, polarization);
                    ASSERT_NEAR(refl[i], general.refl, 1e-13) << "point " << i;
                    // From a lossless medium the light reflected, passed and absorbed adds up to the
                    // incident light; a lossless film absorbs nothing.
                    if (incidence_lossless) {
                        const double absorbed = 1 - refl[i] - general.trans;
                        ASSERT_GE(absorbed, -1e-13) << "point " << i;
                        if (c.film.imag() == 0 && c.top.imag() == 0 && c.bottom.imag() == 0) {
                            ASSERT_NEAR(absorbed, 0, 1e-13) << "point " << i;
                        }
                    }
                }
            }
}

// A film of no thickness, or of the exit medium's own material, leaves the bare boundary between
// the half-spaces; a thick strongly absorbing film leaves the boundary to the film alone.
TEST(OneFilmReflectance, ReachesItsLimits)
{
    const std::vector<float> wavenumbers = nm_grid();
    std::vector<double> refl(wavenumbers.size());
    const auto fresnel_r = [](complex from, complex to) { return std::norm((from - to) / (from + to)); };
    struct limit {
        const char* name;
        complex film;
        double nm;
        complex bare_to;  // the medium whose boundary to the incidence medium is seen
    };
    const limit limits[] = {
        {"no thickness", {2.0, 0.3}, 0, 1.52},
        {"film of the substrate's material", 1.52, 300, 1.52},
        {"thick metal", {0.5, 4.0}, 5000, {0.5, 4.0}},
    };
    for (const limit& l : limits) {
        SCOPED_TRACE(l.name);
        const film_case c{l.name, l.film, l.nm, 1.0, 1.52, false, false};
        const spectrum_rows rows = rows_of(c, wavenumbers);
        ASSERT_EQ(one_film_reflectances(values_of(rows, wavenumbers, 0, l.nm), wavenumbers.size(), 0, 0, refl.data()),
                  0u);
        // The indices as the rows hold them, in singles.
        const complex to = std::sqrt(complex(static_cast<float>(std::real(l.bare_to * l.bare_to)),
                                             static_cast<float>(std::imag(l.bare_to * l.bare_to))));
        for (size_t i = 0; i < wavenumbers.size(); ++i)
            ASSERT_NEAR(refl[i], fresnel_r(1.0, to), 1e-13) << "point " << i;
    }
}

// Points the vector kernels cannot serve (a phase angle beyond their range) come out NaN and are
// counted; the others are computed.
TEST(OneFilmReflectance, LeavesPointsBeyondTheKernelsRangeToTheGeneralComputation)
{
    const std::vector<float> wavenumbers = nm_grid();
    const film_case c{"huge film", 1.5, 2e10, 1.0, 1.52, false, false};
    spectrum_rows rows = rows_of(c, wavenumbers);
    std::vector<double> refl(wavenumbers.size());
    EXPECT_EQ(one_film_reflectances(values_of(rows, wavenumbers, 0, c.nm), wavenumbers.size(), 0, 0, refl.data()),
              wavenumbers.size());
    for (const double r : refl)
        EXPECT_TRUE(std::isnan(r));
    const film_case thin{"thin film", 1.5, 100, 1.0, 1.52, false, false};
    rows = rows_of(thin, wavenumbers);
    EXPECT_EQ(one_film_reflectances(values_of(rows, wavenumbers, 0, thin.nm), wavenumbers.size(), 0, 0, refl.data()),
              0u);
}

// A point whose film values give no finite reflectance comes out NaN and is counted once, the last
// point of a spectrum as any other, whatever the spectrum's length.
TEST(OneFilmReflectance, CountsEveryPointWithoutAFiniteValueOnce)
{
    const std::vector<float> wavenumbers = nm_grid();
    const film_case c{"thin film", 1.5, 100, 1.0, 1.52, false, false};
    for (const size_t count : {wavenumbers.size(), size_t{129}, size_t{128}, size_t{9}, size_t{1}}) {
        SCOPED_TRACE(testing::Message() << count << " points");
        spectrum_rows rows = rows_of(c, wavenumbers);
        const size_t middle = count / 2;
        for (const size_t i : {middle, count - 1})
            rows.re[1][i] = std::numeric_limits<float>::quiet_NaN();
        std::vector<double> refl(count);
        EXPECT_EQ(one_film_reflectances(values_of(rows, wavenumbers, 0, c.nm), count, 0, 0, refl.data()),
                  middle == count - 1 ? 1u : 2u);
        for (size_t i = 0; i < count; ++i)
            EXPECT_EQ(std::isnan(refl[i]), i == middle || i == count - 1) << "point " << i;
    }
}
