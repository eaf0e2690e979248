// The spectrum kinds of the exchange objects: their streams, info texts and the pseudo optical
// constants of the two-phase model.
#include "foundation/object_generation.h"
#include "objects/exchange/poi_generic_spectrum.h"
#include "objects/exchange/poi_nk_data.h"
#include "objects/exchange/poi_rt_spectra.h"
#include "objects/exchange/poi_substrate.h"
#include "objects/exchange/poi_tanpsi_cosdelta_spectra.h"

#include <QBuffer>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <numbers>

// Helpers and tests live in a namespace of the file, as the test files are compiled together.
namespace poi_spectra_test {

namespace {

// Spectra of each kind are filled with simple numbers and checked in three forms: the file written
// and read back, the exact bytes of the stream, and the info text. stream_of stores at the
// generation used in exchange files, so the expected bytes do not depend on the program's current
// one, and it yields the object without the version that heads a file. The last two tests turn
// ellipsometric values into n and k, first for a case solved by hand, then for reflection
// coefficients computed from known materials.
QByteArray stream_of(const POI& object)
{
    const program_generation_scope generation(exchange_file_object_generation);
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    object.store_config(buffer);
    return buffer.data();
}

// writetofile sets the state of the object it is called on, so a copy is written and the caller's
// object stays const. EXPECT is used since ASSERT cannot return from a function with a result. The
// folder goes away on return, when the values are already in memory.
template <class kind>
kind through_file(const kind& object)
{
    QTemporaryDir dir;
    kind copy = object;
    copy.writetofile(dir.filePath("x.poi"));
    EXPECT_EQ(copy.state, 0);
    kind read;
    read.readfromfile(dir.filePath("x.poi"));
    EXPECT_EQ(read.state, 0);
    return read;
}

// The size comes from an earlier set_spectral_range; an empty vector stays empty. Neighbouring
// values differ by 0.25, so points out of order are noticed.
void fill(std::vector<float>& values, float start)
{
    for (size_t i = 0; i < values.size(); ++i)
        values[i] = start + 0.25f * float(i);
}

}  // namespace

TEST(poi_spectra, every_kind_reads_back_what_it_wrote)
{
    poi_rt_spectra rt;
    rt.set_spectral_range(400.0f, 800.0f, 5, 1);
    // The two columns start at different values, 0.1 and 0.7, so that an exchange of r and t on
    // the way through the file would fail. Exact comparison is possible because the file holds
    // singles.
    fill(rt.r, 0.1f);
    fill(rt.t, 0.7f);
    const poi_rt_spectra rt_read = through_file(rt);
    EXPECT_EQ(rt_read.poi_type, 3);
    EXPECT_EQ(rt_read.min, 400.0f);
    EXPECT_EQ(rt_read.max, 800.0f);
    EXPECT_EQ(rt_read.spectral_unit, 1);
    EXPECT_EQ(rt_read.r, rt.r);
    EXPECT_EQ(rt_read.t, rt.t);

    poi_nk_data nk;
    nk.set_spectral_range(1.0f, 3.0f, 4, 2);
    fill(nk.n, 1.5f);
    fill(nk.k, 0.01f);
    const poi_nk_data nk_read = through_file(nk);
    EXPECT_EQ(nk_read.poi_type, 4);
    EXPECT_EQ(nk_read.n, nk.n);
    EXPECT_EQ(nk_read.k, nk.k);

    poi_tanpsi_cosdelta_spectra ellipsometry;
    // The default angle is checked before it is changed to 65, so the value read back later cannot
    // come from the constructor.
    EXPECT_EQ(ellipsometry.angle_of_incidence, 70.0f);
    ellipsometry.set_spectral_range(300.0f, 900.0f, 3, 1);
    ellipsometry.angle_of_incidence = 65.0f;
    fill(ellipsometry.tanpsi, 0.5f);
    fill(ellipsometry.cosdelta, -0.5f);
    const poi_tanpsi_cosdelta_spectra ellipsometry_read = through_file(ellipsometry);
    EXPECT_EQ(ellipsometry_read.poi_type, 5);
    EXPECT_EQ(ellipsometry_read.angle_of_incidence, 65.0f);
    EXPECT_EQ(ellipsometry_read.tanpsi, ellipsometry.tanpsi);
    EXPECT_EQ(ellipsometry_read.cosdelta, ellipsometry.cosdelta);

    poi_substrate substrate;
    substrate.set_spectral_range(400.0f, 800.0f, 2, 1);
    fill(substrate.r, 0.04f);
    fill(substrate.t, 0.9f);
    substrate.thickness_cm = 0.4f;
    const poi_substrate substrate_read = through_file(substrate);
    EXPECT_EQ(substrate_read.poi_type, 6);
    EXPECT_EQ(substrate_read.thickness_cm, 0.4f);
    EXPECT_EQ(substrate_read.r, substrate.r);
    EXPECT_EQ(substrate_read.t, substrate.t);
}

TEST(poi_spectra, stream_layouts)
{
    poi_generic_spectrum empty;
    empty.set_spectral_range(1.0f, 2.0f, 0, 0);
    // With no points the head remains: type 1 as int32, min 1.0, max 2.0, the count 0 and the unit
    // as one byte, 17 bytes together.
    EXPECT_EQ(stream_of(empty).toHex(' '), "01 00 00 00 00 00 80 3f 00 00 00 40 00 00 00 00 00");

    poi_rt_spectra rt;
    rt.set_spectral_range(1.0f, 2.0f, 2, 1);
    // The assigned vectors must have the length given to set_spectral_range just before, here 2.
    rt.r = {1.0f, 2.0f};
    rt.t = {3.0f, 4.0f};
    const QByteArray rt_stream = stream_of(rt);
    // The bytes are 1, 3, 2, 4 as singles, that is r[0], t[0], r[1], t[1], and not the whole of r
    // followed by the whole of t.
    EXPECT_EQ(rt_stream.mid(17).toHex(' '), "00 00 80 3f 00 00 40 40 00 00 00 40 00 00 80 40")
        << "pairs point by point";

    poi_rt_spectra empty_rt;
    empty_rt.set_spectral_range(1.0f, 2.0f, 0, 1);
    EXPECT_EQ(stream_of(empty_rt).size(), 17);

    poi_substrate substrate;
    substrate.set_spectral_range(1.0f, 2.0f, 2, 1);
    substrate.r = rt.r;
    substrate.t = rt.t;
    substrate.thickness_cm = 0.5f;
    const QByteArray substrate_stream = stream_of(substrate);
    // Behind the type, the substrate has the same bytes as the R and T object, followed by the
    // thickness 0.5 (00 00 00 3f).
    EXPECT_EQ(substrate_stream.mid(4), rt_stream.mid(4) + QByteArray::fromHex("0000003f"));
    EXPECT_EQ(substrate_stream.left(4).toHex(), "06000000");

    poi_tanpsi_cosdelta_spectra ellipsometry;
    ellipsometry.set_spectral_range(1.0f, 2.0f, 0, 1);
    // 00 00 8c 42 is the default angle 70 as a single. Without points nothing else follows the 17
    // bytes of the head.
    EXPECT_EQ(stream_of(ellipsometry).mid(17).toHex(), "00008c42") << "the angle follows the axis";
}

TEST(poi_spectra, info_texts)
{
    poi_nk_data nk;
    nk.set_spectral_range(400.0f, 800.5f, 12, 1);
    fill(nk.n, 1.5f);
    fill(nk.k, 0.0f);
    QString expected = "POI n and k data\n\rData points: 12\n\rSpectral range: 400 ... 800.5 nm\n\r";
    // Twelve points are stored but the text lists the first eleven, 0 to 10. Point 3, for example,
    // reads 2.25 + i 0.75. Multiples of 0.25 are exact in binary, so the doubles used here print
    // like the singles in the object.
    for (int i = 0; i < 11; ++i)
        expected += QString("\n\rPoint %1:   %2 + i %3").arg(i).arg(1.5 + 0.25 * i).arg(0.25 * i);
    EXPECT_EQ(nk.info(), expected);

    poi_substrate substrate;
    substrate.set_spectral_range(1000.0f, 2000.0f, 1, 0);
    substrate.r = {0.5f};
    substrate.t = {0.25f};
    substrate.thickness_cm = 0.5f;
    // The thickness stands before the points in the text, although the stream has it after them.
    // The unit 0 appears as 1/cm, 1 as nm and 2 as eV.
    EXPECT_EQ(substrate.info(),
              "POI substrate\n\rData points: 1\n\rSpectral range: 1000 ... 2000 1/cm"
              "\n\rThickness [cm]: 0.5\n\r\n\rPoint 0:   0.5    0.25");

    poi_tanpsi_cosdelta_spectra ellipsometry;
    ellipsometry.set_spectral_range(1.0f, 2.0f, 0, 2);
    EXPECT_EQ(ellipsometry.info(),
              "POI tanPsi cosDelta spectra\n\rData points: 0\n\rSpectral range: 1 ... 2 eV"
              "\n\rAngle of incidence: 70\n\r");
}

TEST(poi_spectra, pseudo_nk_of_rho_one_is_sin_theta)
{
    poi_tanpsi_cosdelta_spectra ellipsometry;
    ellipsometry.set_spectral_range(400.0f, 800.0f, 3, 1);
    // tanpsi = 1 with cosdelta = 1 means rho = 1. In the two-phase formula eps = sin² (1 + tan²
    // ((1 - rho) / (1 + rho))²) the second term vanishes, which leaves n = sin 70° = 0.9397 and k
    // = 0.
    ellipsometry.tanpsi = {1.0f, 1.0f, 1.0f};
    ellipsometry.cosdelta = {1.0f, 1.0f, 1.0f};
    const auto nk = ellipsometry_pseudo_nk_data(ellipsometry);
    EXPECT_EQ(nk->min, 400.0f);
    EXPECT_EQ(nk->max, 800.0f);
    EXPECT_EQ(nk->no_points, 3);
    EXPECT_EQ(nk->spectral_unit, 1);
    for (int i = 0; i < 3; ++i) {
        EXPECT_NEAR(nk->n[size_t(i)], std::sin(70.0 * std::numbers::pi / 180.0), 1e-6);
        EXPECT_EQ(nk->k[size_t(i)], 0.0f);
    }
}

TEST(poi_spectra, pseudo_nk_inverts_the_ellipsometry_of_a_bulk)
{
    const double theta = 70.0 * std::numbers::pi / 180.0;
    const std::complex<double> materials[] = {{1.52, 0.0}, {2.4, 0.3}, {0.2, 3.5}, {3.9, 0.02}};
    poi_tanpsi_cosdelta_spectra ellipsometry;
    ellipsometry.set_spectral_range(400.0f, 800.0f, 4, 1);
    for (size_t i = 0; i < 4; ++i) {
        const std::complex<double> n = materials[i];
        const double cos_i = std::cos(theta);
        // Snell's law for light coming from vacuum, with a complex cosine when the material
        // absorbs. rp and rs below are the Fresnel coefficients of the bare surface, the forward
        // direction of what the tested function inverts.
        const std::complex<double> cos_t = std::sqrt(1.0 - std::sin(theta) * std::sin(theta) / (n * n));
        const std::complex<double> rp = (n * cos_i - cos_t) / (n * cos_i + cos_t);
        const std::complex<double> rs = (cos_i - n * cos_t) / (cos_i + n * cos_t);
        const std::complex<double> rho = rp / rs;
        // For n = 1.52 rho is 0.3673, so tanpsi is 0.3673 and cosdelta 1. Inverting gives eps =
        // 0.8830 (1 + 7.549 * 0.2141) = 2.310, whose root is 1.52 again.
        ellipsometry.tanpsi[i] = float(std::abs(rho));
        // The cosine loses the sign of the phase, so two conjugate solutions fit the data; the
        // expected values are those with k not negative.
        ellipsometry.cosdelta[i] = float(std::cos(std::arg(rho)));
    }
    const auto nk = ellipsometry_pseudo_nk_data(ellipsometry);
    for (size_t i = 0; i < 4; ++i) {
        // The tolerance is wide because the cosine is flat near 1 and -1: a rounding of 6e-8 in
        // the single moves the phase by about 3.5e-4.
        EXPECT_NEAR(nk->n[i], materials[i].real(), 2e-3) << i;
        EXPECT_NEAR(nk->k[i], materials[i].imag(), 2e-3) << i;
    }
}

}  // namespace poi_spectra_test
