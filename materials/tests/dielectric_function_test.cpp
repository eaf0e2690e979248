/*
 * Checks the optical quantities, stream format, file loading, plotting and commands of two
 * material classes, TDielectric_function and nv_dielectric_function, plus a vacuum material and
 * the main-window double. Typed tests run the same body once per class, and plain tests cover what
 * differs between them. A usual test builds a named material, puts it on a wavenumber grid, writes
 * eps straight into real_data and imag_data, and compares the answers with values worked out by
 * hand. Stream and file tests also depend on two globals, program_object_version and
 * file_object_version, and on the shared message list of scripted_dialogs().
 */
#include "materials/dielectric_function.h"

#include "foundation/byte_stream.h"
#include "foundation/folders.h"
#include "foundation/object_generation.h"
#include "foundation/plot/page_transform.h"
#include "foundation/stream_string.h"
#include "materials/tests/engine_main_window_double.h"
#include "materials/tests/test_helpers.h"
#include "objects/exchange/poi_nk_data.h"
#include "objects/tests/complex_field_test_support.h"
#include "test_support/recording_drawing_target.h"
#include "test_support/scripted_user_dialogs.h"

#include <QAction>
#include <QBuffer>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <numbers>

namespace dielectric_function_test {

// Absorption is compared as 4 pi times wavenumber times k, so this factor turns an expected k into
// an expected alpha in 1/cm.
constexpr double four_pi = 4 * std::numbers::pi;

// Both twins, created with a name.
template <class Material>
std::unique_ptr<Material> make_material(const QString& name)
{
    // The older class is default-constructed and renamed afterwards, while the newer takes its
    // name in the constructor. The test depends on the template parameter, so the branch not
    // chosen is not instantiated and need not compile for that class.
    if constexpr (Material::old_model) {
        auto material = std::make_unique<Material>();
        material->change_name(name);
        return material;
    } else {
        return std::make_unique<Material>(name);
    }
}

// A grid in 1/cm, so that wavenumbers meet the grid points exactly.
template <class Material>
void set_wavenumber_grid(Material& material, float min, float max, int32_t points)
{
    // With n points the spacing is (max - min) / (points - 1): 1000 to 3000 with 3 points puts
    // them at 1000, 2000 and 3000. A test can then ask at a grid point and compare without
    // interpolation error.
    material.set_range(min, max, points, spec_unit_type::wavenumber);
}

template <class Material>
void set_constant_eps(Material& material, float re, float im)
{
    // Writes the arrays in place and keeps their length, so the grid has to be set first. The
    // derived arrays ri_n, ri_k, alpha and loss are not refreshed here; they follow when
    // update_extra_fields, a plot or the scaling runs.
    std::fill(material.real_data.begin(), material.real_data.end(), re);
    std::fill(material.imag_data.begin(), material.imag_data.end(), im);
}

// Restores the generations after a test.
struct generation_guard {
    // Works in the destructor so that the globals are put back even when a failing ASSERT leaves
    // the test early. It sets fixed values and does not save what it found, so a test that needs
    // another generation has to set it after this point.
    ~generation_guard()
    {
        program_object_version = current_program_object_version;
        file_object_version = 0.0f;
    }
};

template <class Material>
class DielectricFunctionTwins : public ::testing::Test {};
using twins = ::testing::Types<TDielectric_function, nv_dielectric_function>;
// Instantiates each TYPED_TEST below once per class in the list, with TypeParam naming the class.
// Where the two differ, a body branches on TypeParam::old_model.
TYPED_TEST_SUITE(DielectricFunctionTwins, twins);

TYPED_TEST(DielectricFunctionTwins, NAndKAreTheSquareRootWithNonNegativeK)
{
    // The root n + i k is taken with k not negative, which decides between the two square roots of
    // eps. For eps = -2i the candidates are 1 - i and -1 + i, and the second is expected. For 3 +
    // 4i the result is 2 + i, since (2 + i) squared is 4 - 1 + 4i.
    auto material = make_material<TypeParam>(QStringLiteral("m"));
    set_wavenumber_grid(*material, 1000, 3000, 3);
    struct case_ {
        float re, im, n, k;
    };
    const case_ cases[] = {
        {-4, 0, 0, 2},  // a real negative eps: n = 0 (to rounding), k = sqrt(-eps')
        {4, 0, 2, 0},   {0, 0, 0, 0},
        {0, -2, -1, 1},  // eps'' < 0: n < 0 and k > 0
        {0, 2, 1, 1},   {3, 4, 2, 1},
    };
    for (const case_& c : cases) {
        set_constant_eps(*material, c.re, c.im);
        // Starts at -9, a value no case expects, so an output that get_n_kappa failed to write
        // would show up.
        float n = -9;
        float k = -9;
        material->get_n_kappa(2000, n, k);
        EXPECT_NEAR(n, c.n, 1e-6) << c.re << " " << c.im;
        EXPECT_NEAR(k, c.k, 1e-6) << c.re << " " << c.im;
        EXPECT_GE(k, 0.0f);
        // The absolute 1e-3 is needed for the cases with k = 0, where the relative part of the
        // tolerance vanishes.
        EXPECT_NEAR(material->intensity_absorption(2000), four_pi * 2000 * c.k, 1e-6 * four_pi * 2000 * c.k + 1e-3);
    }
    // The root between the grid points is that of the interpolated eps.
    material->real_data = {1, 9, 1};
    material->imag_data = {0, 0, 0};
    float n = 0;
    float k = 0;
    // 1500 lies halfway between the points holding 1 and 9, so eps is 5 and n about 2.236.
    // Interpolating the roots 1 and 3 instead would give 2, which tells the two orders of working
    // apart.
    material->get_n_kappa(1500, n, k);
    EXPECT_FLOAT_EQ(n, std::sqrt(5.0f));
}

TYPED_TEST(DielectricFunctionTwins, EnergyLossIsTheImaginaryPartOfMinusOneOverEps)
{
    // The loss is eps'' / (eps'^2 + eps''^2): for 1 + i that is 1 / 2. An eps of zero has no
    // inverse, and the expected answer there is 0, not infinity or NaN.
    auto material = make_material<TypeParam>(QStringLiteral("m"));
    set_wavenumber_grid(*material, 1000, 3000, 3);
    set_constant_eps(*material, 1, 1);
    EXPECT_FLOAT_EQ(material->energy_loss(2000), 0.5f);
    set_constant_eps(*material, -2, 0.5f);
    EXPECT_FLOAT_EQ(material->energy_loss(2000), 0.5f / (4 + 0.25f));
    set_constant_eps(*material, 0, 0);
    EXPECT_EQ(material->energy_loss(2000), 0.0f);
}

TYPED_TEST(DielectricFunctionTwins, RequestsAnswerAtPositionsInAnyUnit)
{
    auto material = make_material<TypeParam>(QStringLiteral("m"));
    // eps' = 1 + nu / 10000 and eps'' = nu / 20000 on 0 ... 40000 1/cm.
    set_wavenumber_grid(*material, 0, 40000, 41);
    // The 41 points are 1000 1/cm apart, so index i belongs to 1000 i. At 20000 1/cm, which is 500
    // nm because 1e7 / 500 = 20000, index 20 gives eps = 3 + 1i.
    for (int i = 0; i < 41; ++i) {
        material->real_data[size_t(i)] = 1 + i * 0.1f;
        material->imag_data[size_t(i)] = i * 0.05f;
    }
    float n500 = 0;
    float k500 = 0;
    material->get_n_kappa(20000, n500, k500);

    struct case_ {
        const char* request;
        float expected;
    };
    // The same position is written in nm, micron and 1/cm, and quantity and unit are given in
    // varying case. The spellings of one quantity must lead to one value.
    const case_ answered[] = {
        {"n at 500 nm", n500},
        {"N AT 500 nm", n500},
        {"n at 500 NM", n500},
        {"k at 500 nm", k500},
        {"K at 0.5 micron", k500},
        {"k at 20000 1/cm", k500},
        {"alpha at 500 nm", float(four_pi * 20000 * k500)},
        {"Alpha At 500 nm", float(four_pi * 20000 * k500)},
    };
    for (const case_& c : answered) {
        float number = -1;
        EXPECT_TRUE(material->evaluate_request(QString::fromLatin1(c.request), number)) << c.request;
        // The tolerance is relative because the expected values range from below 1 for k to tens
        // of thousands for alpha.
        EXPECT_NEAR(number, c.expected, std::abs(c.expected) * 1e-5) << c.request;
    }
    // 2.5 eV is 20162.5 1/cm.
    float number = 0;
    float n = 0;
    float k = 0;
    // The pair 2.5 eV and 20162.5 1/cm implies a factor of 8065 1/cm per eV. The position falls
    // between grid points 20 and 21, so the request must reach the same interpolation as
    // get_n_kappa to agree.
    material->get_n_kappa(20162.5f, n, k);
    EXPECT_TRUE(material->evaluate_request(QStringLiteral("n at 2.5 eV"), number));
    EXPECT_FLOAT_EQ(number, n);

    // Near misses: a doubled blank, a missing blank, a longer quantity name and an empty text.
    // False means the request is not this material's to answer; the output then keeps its value
    // and no message is shown, so a caller can go on to try something else.
    for (const char* other : {"n  at 500 nm", "nat 500 nm", "kappa at 500 nm", "", "alpha1 at 500 nm"}) {
        float untouched = 42;
        EXPECT_FALSE(material->evaluate_request(QString::fromLatin1(other), untouched)) << other;
        EXPECT_EQ(untouched, 42.0f) << other;
    }
    EXPECT_TRUE(scripted_dialogs().messages().isEmpty());
}

TYPED_TEST(DielectricFunctionTwins, AnUnreadablePositionOrUnitIsReportedAndStillHandled)
{
    // Once the quantity is recognised the request counts as handled, so the return value is true
    // even though the position cannot be read. A caller therefore cannot tell this failure from
    // the return value; the number keeps its old content, here 7.
    auto material = make_material<TypeParam>(QStringLiteral("m"));
    struct case_ {
        const char* request;
        const char* conversion_message;
    };
    const case_ cases[] = {
        {"n at 500", "Error identifying spectral unit from string \"\" !"},
        {"k at 500 furlongs", "Error identifying spectral unit from string \"furlongs\" !"},
        {"alpha at x nm", "Error in function argument!"},
    };
    for (const case_& c : cases) {
        // The message list is shared and grows, so it is emptied before each case to make the
        // count of two below meaningful.
        scripted_dialogs().clear();
        float number = 7;
        EXPECT_TRUE(material->evaluate_request(QString::fromLatin1(c.request), number)) << c.request;
        EXPECT_EQ(number, 7.0f);
        const QStringList shown = scripted_dialogs().messages();
        // An ASSERT and not an EXPECT, because the next lines index shown[0] and shown[1]. The
        // conversion complains first, then the evaluation quotes the whole request.
        ASSERT_EQ(shown.size(), 2) << c.request;
        EXPECT_TRUE(shown[0].startsWith(QString::fromLatin1(c.conversion_message))) << shown[0].toStdString();
        EXPECT_EQ(shown[1], QStringLiteral("Error in function evaluation! Argument:") + QString::fromLatin1(c.request));
    }
}

TYPED_TEST(DielectricFunctionTwins, FillFieldServesTheMaterialCurvesByName)
{
    // The blanks around the name, and the blanks and changed case in the field texts below, must
    // not keep name and quantity from matching.
    auto material = make_material<TypeParam>(QStringLiteral(" SiO2 "));
    set_wavenumber_grid(*material, 10000, 30000, 21);
    for (int i = 0; i < 21; ++i) {
        material->real_data[size_t(i)] = 2 + i * 0.1f;
        material->imag_data[size_t(i)] = 0.5f + i * 0.01f;
    }
    // 400, 500 and 600 nm.
    const float wavenumbers[] = {25000, 20000, 1e7f / 600};
    using quantity_of = float (*)(const TypeParam&, float);
    // Pairs each field argument with the direct call that yields the same number, so fill_field is
    // checked against the material's own methods. The lambdas capture nothing, which lets them
    // convert to the plain function pointer quantity_of.
    const std::pair<const char*, quantity_of> quantities[] = {
        {"real part df", [](const TypeParam& m, float nu) { float re, im; m.interpol(nu, re, im); return re; }},
        {"Imaginary Part DF", [](const TypeParam& m, float nu) { float re, im; m.interpol(nu, re, im); return im; }},
        {"N", [](const TypeParam& m, float nu) { float n, k; m.get_n_kappa(nu, n, k); return n; }},
        {"k", [](const TypeParam& m, float nu) { float n, k; m.get_n_kappa(nu, n, k); return k; }},
        {"alpha", [](const TypeParam& m, float nu) { return m.intensity_absorption(nu); }},
        {"energy loss", [](const TypeParam& m, float nu) { return m.energy_loss(nu); }},
    };
    for (const auto& [argument, value_at] : quantities) {
        std::vector<float> values;
        const QString field = QStringLiteral("  sio2 ( ") + QString::fromLatin1(argument) + QStringLiteral(" )");
        // The samples are equally spaced in the unit passed, here 400, 500 and 600 nm, and not in
        // wavenumber. The middle value therefore belongs to 20000 1/cm, not to the mean of 25000
        // and 16667.
        ASSERT_TRUE(material->fill_field(field, 3, 400, 600, spec_unit_type::nanometer, values)) << argument;
        ASSERT_EQ(values.size(), 3u);
        for (int j = 0; j < 3; ++j)
            EXPECT_FLOAT_EQ(values[size_t(j)], value_at(*material, wavenumbers[j])) << argument << " " << j;
    }
    std::vector<float> one;
    // A single sample leaves no interval to divide by, and the value expected is the one at the
    // lower limit, 500 nm. Index 2 in quantities is the entry for N.
    EXPECT_TRUE(material->fill_field(QStringLiteral("SIO2(n)"), 1, 500, 600, spec_unit_type::nanometer, one));
    ASSERT_EQ(one.size(), 1u);
    EXPECT_FLOAT_EQ(one[0], quantities[2].second(*material, 20000));

    // Four entries although the calls ask for three points, so the comparisons also notice a
    // vector that was resized without being filled.
    const std::vector<float> before{1, 2, 3, 4};
    std::vector<float> values = before;
    const auto fill = [&](const char* field) {
        return material->fill_field(QString::fromLatin1(field), 3, 400, 600, spec_unit_type::nanometer, values);
    };
    // The return value reports whether the name matched, not whether values were delivered: an
    // unknown quantity of this material gives true with the vector untouched, a foreign name gives
    // false.
    EXPECT_TRUE(fill("SiO2(reflectance)"));
    EXPECT_EQ(values, before);
    EXPECT_FALSE(fill("TiO2(n)"));
    EXPECT_EQ(values, before);

    // "real part" is the complex field's quantity: the older twin still answers it, the newer not.
    EXPECT_TRUE(fill("SiO2(real part)"));
    if constexpr (TypeParam::old_model)
        EXPECT_FLOAT_EQ(values[1], quantities[0].second(*material, 20000));
    else
        EXPECT_EQ(values, before);
}

TYPED_TEST(DielectricFunctionTwins, DerivedArraysFollowTheGridAndTheDisplayQuantity)
{
    // Setting the range must already size the four derived arrays to the grid, before any quantity
    // has been computed, because later code indexes them by grid point.
    auto material = make_material<TypeParam>(QStringLiteral("m"));
    set_wavenumber_grid(*material, 1000, 2000, 3);
    set_constant_eps(*material, -4, 0);
    for (const std::vector<float>* derived : {&material->ri_n, &material->ri_k, &material->alpha, &material->loss})
        EXPECT_EQ(derived->size(), 3u);

    material->display_quantity = display_absorption_coefficient;
    material->update_extra_fields();
    // With eps = -4 the root is 2i, so alpha at 2000 1/cm is 4 pi * 2000 * 2, about 50265.
    EXPECT_NEAR(material->alpha[2], four_pi * 2000 * 2, 0.01);
    EXPECT_EQ(material->ri_k, std::vector<float>(3, 0.0f));  // only the quantity displayed
    material->display_quantity = display_refractive_index;
    material->update_extra_fields();
    EXPECT_FLOAT_EQ(material->ri_k[1], 2);
    material->display_quantity = display_energy_loss;
    material->update_extra_fields();
    EXPECT_FLOAT_EQ(material->loss[0], 0);

    // A changed point count has to resize the derived arrays along with the grid, including those
    // of quantities not on display.
    material->change_no_points(7);
    for (const std::vector<float>* derived : {&material->ri_n, &material->ri_k, &material->alpha, &material->loss})
        EXPECT_EQ(derived->size(), 7u);
}

TYPED_TEST(DielectricFunctionTwins, ResistivityIsTheInverseConductivityWithAFloor)
{
    // The answer is capped at 1e20 for tiny conductivities, and a new material already gives that
    // value. A conductivity of 4 gives 0.25, which a float holds exactly, hence the exact
    // comparison.
    auto material = make_material<TypeParam>(QStringLiteral("m"));
    EXPECT_EQ(material->resistivity(), 1e20f);
    material->electrical_conductivity = 1e-20f;
    EXPECT_EQ(material->resistivity(), 1e20f);
    material->electrical_conductivity = 4;
    EXPECT_EQ(material->resistivity(), 0.25f);
    EXPECT_EQ(material->conductivity(), 4.0f);
    EXPECT_EQ(material->mobility(), 0.0f);
    EXPECT_EQ(material->no_of_fit_parameters(), 0);
}

// ---- The material section of the stream ----

// Every field of the material section set apart from a new material's.
template <class Material>
void set_section_values(Material& material, float base)
{
    // The numeric properties are base plus a different offset each, so two fields swapped between
    // writing and reading would show. The accented letter in the comment makes the text encoding
    // matter as well.
    material.display_quantity = display_energy_loss;
    material.display_plotpara.title = QStringLiteral("display");
    material.display_plotpara.pen_data = 7;
    material.thermal_conductivity = base + 1;
    material.electrical_conductivity = base + 2;
    material.etch_rate = base + 3;
    material.deposition_rate = base + 4;
    material.specific_heat = base + 5;
    material.density = base + 6;
    material.dynamic_viscosity = base + 7;
    material.database_comment = QStringLiteral("comment \u00e9");
    material.database_tag = QStringLiteral("tag");
}

TYPED_TEST(DielectricFunctionTwins, StreamBlocksFollowTheirGenerations)
{
    // The loop below leaves file_object_version at the last generation tried, which would
    // otherwise decide what a later test reads.
    const generation_guard restore;
    struct case_ {
        float generation;
        bool display, first_properties, second_properties, database_texts;
    };
    // A generation stored as exactly a threshold may lie below it: 2.1f and 4.12f do.
    const case_ cases[] = {
        {2.0f, false, false, false, false},
        {2.1f, false, false, false, false},
        {2.1f + 0.00001f, true, false, false, false},
        {2.11f + 0.00001f, true, true, false, false},
        {2.12f + 0.00001f, true, true, true, false},
        {4.12f, true, true, true, false},
        {4.12f + 0.00001f, true, true, true, true},
        {current_program_object_version, true, true, true, true},
    };
    // Each pass writes at one generation and reads at the same one. The blocks are added step by
    // step: just above 2.11, for example, the display and the first properties are in the stream,
    // while the second properties and the database texts are not.
    for (const case_& c : cases) {
        auto source = make_material<TypeParam>(QStringLiteral("source"));
        set_wavenumber_grid(*source, 100, 200, 4);
        source->real_data = {1, 2, 3, 4};
        set_section_values(*source, 10);
        QBuffer buffer;
        buffer.open(QIODevice::ReadWrite);
        {
            // The scope is confined to this block so that the writing generation applies to
            // store_config and ends before the target is loaded. Reading is steered separately
            // through file_object_version.
            const program_generation_scope writing(c.generation);
            source->store_config(buffer);
        }

        auto target = make_material<TypeParam>(QStringLiteral("target"));
        // The target gets a different base, so a block that was read and one that was skipped give
        // different numbers: thermal_conductivity is 11 when read and 101 when kept.
        set_section_values(*target, 100);
        target->display_quantity = display_refractive_index;
        target->display_plotpara.title = QStringLiteral("kept");
        target->database_tag = QStringLiteral("kept tag");
        target->database_comment = QStringLiteral("kept comment");
        // Has to be set before load_config, because the stream itself does not carry the
        // generation; in a material file it stands in front of the stream.
        file_object_version = c.generation;
        buffer.seek(0);
        target->load_config(buffer);
        // Nothing may be left over. If writer and reader disagreed about a block, the reader would
        // stop early or run into whatever follows the material in a larger stream.
        EXPECT_EQ(bytes_left(buffer), 0) << c.generation;

        EXPECT_EQ(target->name(), QStringLiteral("source"));
        EXPECT_EQ(target->real_data, source->real_data);
        EXPECT_EQ(target->display_quantity, c.display ? display_energy_loss : display_refractive_index) << c.generation;
        EXPECT_EQ(target->display_plotpara.title, c.display ? QStringLiteral("display") : QStringLiteral("kept"));
        EXPECT_EQ(target->thermal_conductivity, c.first_properties ? 11.0f : 101.0f) << c.generation;
        EXPECT_EQ(target->deposition_rate, c.first_properties ? 14.0f : 104.0f) << c.generation;
        EXPECT_EQ(target->specific_heat, c.second_properties ? 15.0f : 105.0f) << c.generation;
        EXPECT_EQ(target->dynamic_viscosity, c.second_properties ? 17.0f : 107.0f) << c.generation;
        EXPECT_EQ(target->database_tag, c.database_texts ? QStringLiteral("tag") : QStringLiteral("kept tag"));
        EXPECT_EQ(target->database_comment,
                  c.database_texts ? QStringLiteral("comment \u00e9") : QStringLiteral("kept comment"));
    }
}

// ---- Material files ----

// Writes a file of the current layout: the generation, then the material's stream.
template <class Material>
void write_current_file(const QString& path, Material& material, float generation)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // The generation argument goes into the header alone. The blocks written next follow the
    // program's own generation, so a file marked 5.25 differs from a current one in its first
    // number only. A failed open ends this helper but not the calling test.
    write_single(file, generation);
    material.store_config(file);
}

// The defaults describe a readable file of 3 points from 1.5 to 3.5 eV; a test changes the one or
// two members it wants to spoil. Keeping count and points apart allows a header that promises more
// data than follows.
struct legacy_content {
    const char* kind = "fixed";
    int32_t count = 3;
    // Points written; the count may claim more.
    int32_t points = 3;
    float min = 1.5f;
    float max = 3.5f;
    const char* unit = "eV";
    // Bytes cut from the end.
    int cut = 0;
};

void write_legacy_file(const QString& path, const legacy_content& content)
{
    // The bytes are gathered in memory first, so the cut can be taken from the finished content.
    // The order of the writes below is the layout itself: kind, four 16-bit numbers, count, 512
    // bytes of text, range, value pairs, two plot records.
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    // The kind occupies a field of 31 bytes padded with zeros. Replacing as many bytes as the text
    // is long keeps that size, provided the text is no longer than 31 characters.
    QByteArray kind(31, '\0');
    kind.replace(0, int(qstrlen(content.kind)), content.kind);
    write_bytes(buffer, kind.constData(), kind.size());
    for (int16_t ignored : {1, 2, 3, 4})
        write_int16(buffer, ignored);
    write_int32(buffer, content.count);
    const QByteArray texts(512, 'x');
    write_bytes(buffer, texts.constData(), texts.size());
    write_single(buffer, content.min);
    write_single(buffer, content.max);
    // Real and imaginary parts alternate point by point. For 3 points the real parts are 2, 3, 4
    // and the imaginary parts 0, 0.25, 0.5, the values the loading test expects.
    for (int i = 0; i < content.points; ++i) {
        write_single(buffer, 2.0f + i);
        write_single(buffer, 0.25f * i);
    }
    xy_plotparameter real;
    real.title = short_string::from_string(QStringLiteral("legacy real"));
    real.pen_data = 6;
    // The spectral unit has no field of its own in this layout; the loader has to take it from the
    // x-axis unit text of the first plot record.
    real.x_axis.unit_str = short_string::from_string(QString::fromLatin1(content.unit));
    write_xy_plotparameter_record(buffer, real);
    xy_plotparameter imag;
    imag.title = short_string::from_string(QStringLiteral("legacy imaginary"));
    imag.frame_mode = 10;
    write_xy_plotparameter_record(buffer, imag);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(buffer.data().left(buffer.data().size() - content.cut));
}

TYPED_TEST(DielectricFunctionTwins, CurrentFilesLoadAndYoungerOnesAreRefused)
{
    const generation_guard restore;
    const QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("material.df"));
    auto source = make_material<TypeParam>(QStringLiteral("glass"));
    set_wavenumber_grid(*source, 100, 200, 5);
    set_constant_eps(*source, 2.25f, 0.01f);
    set_section_values(*source, 0);
    write_current_file(path, *source, program_object_version);

    auto material = make_material<TypeParam>(QStringLiteral("before"));
    ASSERT_TRUE(load_file(*material, path));
    // Layout 1 is the current one, starting with the generation number; 2 is the legacy one,
    // starting with the kind text.
    EXPECT_EQ(detected_layout(*material), 1);
    EXPECT_EQ(material->name(), QStringLiteral("glass"));
    EXPECT_EQ(material->no_points, 5);
    EXPECT_EQ(material->imag_data, source->imag_data);
    EXPECT_EQ(material->density, 6.0f);
    EXPECT_EQ(material->ri_n.size(), 5u);

    // Generation 5.25 read by this program: refused with the warning, nothing taken.
    write_current_file(path, *source, 5.25f);
    auto unchanged = make_material<TypeParam>(QStringLiteral("unchanged"));
    EXPECT_FALSE(load_file(*unchanged, path));
    EXPECT_EQ(scripted_dialogs().messages(),
              QStringList{QStringLiteral("Warning: Object version in file younger than program version!")});
    EXPECT_EQ(unchanged->name(), QStringLiteral("unchanged"));
    // 20 is the point count of a newly created material, so together with the name and the density
    // it shows that a refused file changed nothing.
    EXPECT_EQ(unchanged->no_points, 20);
    EXPECT_EQ(unchanged->density, 0.0f);
}

TYPED_TEST(DielectricFunctionTwins, LegacyFilesLoadThroughTheLegacyLayout)
{
    const QTemporaryDir folder;
    // The four kind texts must lead to the same layout and the same result. The file is
    // overwritten in each pass, and a new material is used so that nothing carries over from the
    // previous kind.
    for (const char* kind : {"fixed", "Model dielectric function", "Imported dielectric function",
                             "KKR dielectric function"}) {
        const QString path = folder.filePath(QStringLiteral("legacy.idf"));
        legacy_content content;
        content.kind = kind;
        write_legacy_file(path, content);
        auto material = make_material<TypeParam>(QStringLiteral("m"));
        ASSERT_TRUE(load_file(*material, path)) << kind;
        EXPECT_EQ(detected_layout(*material), 2);
        EXPECT_EQ(material->no_points, 3);
        EXPECT_EQ(material->ri_k.size(), 3u);
        EXPECT_EQ(material->min, 1.5f);
        EXPECT_EQ(material->max, 3.5f);
        EXPECT_EQ(material->real_data, (std::vector<float>{2, 3, 4}));
        EXPECT_EQ(material->imag_data, (std::vector<float>{0, 0.25f, 0.5f}));
        EXPECT_EQ(material->spectral_unit, spec_unit_type::electronvolt);
        // Title and pen are checked on different objects on purpose: the record has to arrive in
        // plotpara_real as well as in plotpara_real_bu, and likewise for the imaginary part.
        EXPECT_EQ(material->plotpara_real.title, QStringLiteral("legacy real"));
        EXPECT_EQ(material->plotpara_real_bu.pen_data, 6);
        EXPECT_EQ(material->plotpara_imag_bu.title, QStringLiteral("legacy imaginary"));
        EXPECT_EQ(material->plotpara_imag.frame_mode, 10);
        // A legacy file does not rename the material, unlike a current file, whose stream carries
        // the name.
        EXPECT_EQ(material->name(), QStringLiteral("m"));
    }
}

TYPED_TEST(DielectricFunctionTwins, UnreadableFilesFailAndLeaveTheMaterialAsItWas)
{
    const QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("broken.idf"));
    // Three ways for a file to be odd: 100 bytes missing at the end, a count of 100 million with 3
    // points behind it, and a negative count without points. The first two must fail, the third
    // loads as an empty grid.
    legacy_content cut_short;
    cut_short.cut = 100;
    legacy_content huge_count;
    huge_count.count = 100000000;
    legacy_content negative_count;
    negative_count.count = -5;
    negative_count.points = 0;
    for (const legacy_content& content : {cut_short, huge_count}) {
        write_legacy_file(path, content);
        auto material = make_material<TypeParam>(QStringLiteral("m"));
        // Gives the material recognisable content before the failing load. The loader may have
        // read the range and some points by the time it notices the fault, so it must not change
        // the material until the whole file has proved readable.
        set_wavenumber_grid(*material, 100, 200, 4);
        material->real_data = {5, 6, 7, 8};
        material->density = 3;
        EXPECT_FALSE(load_file(*material, path));
        EXPECT_EQ(material->no_points, 4);
        EXPECT_EQ(material->real_data, (std::vector<float>{5, 6, 7, 8}));
        EXPECT_EQ(material->min, 100.0f);
        EXPECT_EQ(material->spectral_unit, spec_unit_type::wavenumber);
        EXPECT_EQ(material->density, 3.0f);
        EXPECT_EQ(material->name(), QStringLiteral("m"));
    }
    write_legacy_file(path, negative_count);
    auto empty = make_material<TypeParam>(QStringLiteral("m"));
    EXPECT_TRUE(load_file(*empty, path));
    EXPECT_EQ(empty->no_points, 0);

    auto missing = make_material<TypeParam>(QStringLiteral("m"));
    EXPECT_FALSE(load_file(*missing, folder.filePath(QStringLiteral("missing.df"))));
    QFile tiny(path);
    ASSERT_TRUE(tiny.open(QIODevice::WriteOnly));
    // The length 6 includes the terminating zero, so the file holds a plausible beginning of a
    // kind text and ends far short of a header.
    tiny.write("fixed", 6);
    tiny.close();
    EXPECT_FALSE(load_file(*missing, path));
    // Each damaged file is told once; a missing one is the caller's to report.
    const QString damaged = QStringLiteral("Error: The file ") + path + QStringLiteral(" holds data this program cannot read.");
    // Nothing clears the list within this test, so it holds the messages of all loads above: one
    // each for the cut file, the huge count and the tiny file. The negative count and the missing
    // file add none.
    EXPECT_EQ(scripted_dialogs().messages(), (QStringList{damaged, damaged, damaged}));
}

// ---- Display ----

// An older material window with the four display-quantity items of its Property menu.
struct material_window : TDielectric_function {
    // The base class is constructed before this member, so material_items exists when the
    // initialiser asks it for the actions. Index i is the item for one display quantity, with
    // absorption at 2 and the dielectric function at 0.
    std::array<QAction*, 4> items = material_items.display_quantity_items();
};

TEST(DielectricFunctionDisplay, PropertyChecksFollowTheDisplayQuantity)
{
    material_window window;
    window.display_quantity = display_absorption_coefficient;
    window.update_display_quantity_checks();
    EXPECT_EQ((std::array<bool, 4>{window.items[0]->isChecked(), window.items[1]->isChecked(),
                                   window.items[2]->isChecked(), window.items[3]->isChecked()}),
              (std::array<bool, 4>{false, false, true, false}));
    // 9 is not a display quantity with an item, and the update then leaves the previous check
    // standing instead of clearing the menu.
    window.display_quantity = 9;
    window.update_display_quantity_checks();
    EXPECT_TRUE(window.items[2]->isChecked());

    // Reading a material section checks the item of the quantity read.
    TDielectric_function source;
    source.display_quantity = display_dielectric_function;
    QBuffer buffer;
    buffer.open(QIODevice::ReadWrite);
    source.store_config(buffer);
    const generation_guard restore;
    // Without this the file generation could lie below the one that introduced the display block;
    // load_config would then skip the quantity, and the checks would not move from item 2 to item
    // 0.
    file_object_version = program_object_version;
    buffer.seek(0);
    window.load_config(buffer);
    EXPECT_TRUE(window.items[0]->isChecked());
    EXPECT_FALSE(window.items[2]->isChecked());
}

TEST(DielectricFunctionDisplay, TwinsStartWithTheirOwnDisplay)
{
    // The two classes agree on the type text and the wavelength range of 200 to 2500, but not on
    // the first quantity shown, the upper y limit (3 against 5) or the line mode of the imaginary
    // curve (3 against 1).
    TDielectric_function old_material;
    nv_dielectric_function new_material(QStringLiteral("new"));
    EXPECT_EQ(old_material.type_spec.text(), QStringLiteral("Imported dielectric function"));
    EXPECT_EQ(new_material.type_spec.text(), QStringLiteral("Imported dielectric function"));
    EXPECT_EQ(old_material.display_quantity, display_dielectric_function);
    EXPECT_EQ(new_material.display_quantity, display_refractive_index);
    EXPECT_EQ(old_material.spectral_unit, spec_unit_type::nanometer);
    EXPECT_EQ(old_material.plotpara_real.y_axis.text, QStringLiteral("Dielectric function"));
    EXPECT_EQ(old_material.plotpara_real.x_axis.text, QStringLiteral("Wavelength"));
    EXPECT_EQ(old_material.plotpara_real.x_axis.data_max, 2500.0f);
    for (const xy_plotparameter_object* plot : {&old_material.plotpara_real, &new_material.plotpara_real}) {
        EXPECT_EQ(plot->x_axis.data_min, 200.0f);
        EXPECT_EQ(plot->x_axis.data_max, 2500.0f);
        EXPECT_EQ(plot->y_axis.data_min, 0.0f);
    }
    EXPECT_EQ(old_material.plotpara_real.y_axis.data_max, 3.0f);
    EXPECT_EQ(new_material.plotpara_real.y_axis.data_max, 5.0f);
    EXPECT_EQ(old_material.display_plotpara.pen_data, old_material.plotpara_real.pen_data);
    EXPECT_EQ(old_material.plotpara_imag.line_mode, 3);
    EXPECT_EQ(new_material.plotpara_imag.line_mode, 1);
}

TEST(DielectricFunctionDisplay, PlotsShowTheCurvesOfTheDisplayQuantity)
{
    nv_dielectric_function material(QStringLiteral("m"));
    set_wavenumber_grid(material, 1000, 2000, 11);
    set_constant_eps(material, -4, 0);
    recording_drawing_target canvas;
    struct case_ {
        int32_t quantity;
        const char* real_title;
        const char* imag_title;
    };
    const case_ cases[] = {
        {display_dielectric_function, "Dielectric function", "Dielectric function"},
        {display_refractive_index, "Refractive index (n + i k)", "Refractive index (n + i k)"},
        {display_absorption_coefficient, "Absorption coefficient [1/cm]", "unchanged"},
        {display_energy_loss, "Energy loss function", "unchanged"},
    };
    for (const case_& c : cases) {
        // Reset in each pass so that a leftover title is visible: absorption and energy loss have
        // a single curve, and their plots must leave the imaginary axis text alone.
        material.plotpara_imag.y_axis.text = QStringLiteral("unchanged");
        material.display_quantity = c.quantity;
        canvas.log.clear();
        material.do_plot(canvas);
        EXPECT_FALSE(canvas.log.empty()) << c.quantity;
        EXPECT_EQ(material.plotpara_real.y_axis.text, QString::fromLatin1(c.real_title));
        EXPECT_EQ(material.plotpara_imag.y_axis.text, QString::fromLatin1(c.imag_title));
    }
    // No update was called here, so do_plot itself must have computed the array, in the absorption
    // pass. The energy-loss pass after it did not overwrite alpha.
    EXPECT_NEAR(material.alpha[10], four_pi * 2000 * 2, 0.01);  // filled by the plot

    // Frame mode 10 gives the imaginary part an axis of its own, so the joint title is replaced by
    // n on one axis and k on the other.
    material.plotpara_imag.frame_mode = 10;
    material.display_quantity = display_refractive_index;
    material.do_plot(canvas);
    EXPECT_EQ(material.plotpara_real.y_axis.text, QStringLiteral("n"));
    EXPECT_EQ(material.plotpara_imag.y_axis.text, QStringLiteral("k"));

    // A quantity outside the known four draws nothing at all, not even an empty frame, as the
    // cleared log shows.
    material.display_quantity = 7;
    canvas.log.clear();
    material.do_plot(canvas);
    EXPECT_TRUE(canvas.log.empty());
}

TEST(DielectricFunctionDisplay, ScalingFollowsTheDisplayQuantity)
{
    nv_dielectric_function material(QStringLiteral("m"));
    set_wavenumber_grid(material, 1000, 2000, 11);
    set_constant_eps(material, -4, 0);
    // One raised point gives the imaginary part a range of 0 to 8, which is needed for its axis
    // limit of 8.4 further down.
    material.imag_data[5] = 8;
    material.display_quantity = display_absorption_coefficient;
    material.plotpara_real.x_axis.len = 2;
    material.auto_scale_graphics(true, true);
    // Read after the scaling because auto_scale_graphics fills alpha; before it the array does not
    // yet reflect the eps written above.
    const float high = *std::max_element(material.alpha.begin(), material.alpha.end());
    const float low = *std::min_element(material.alpha.begin(), material.alpha.end());
    EXPECT_NEAR(material.plotpara_real.y_axis.data_max, high + 0.05f * (high - low), 1);
    // The margin is 5 % of the span on both sides: 1000 to 2000 becomes 950 to 2050. The y axis
    // above follows the same rule, and the axis length is put back from 2 to 5.
    EXPECT_NEAR(material.plotpara_real.x_axis.data_min, 950, 1e-3);
    EXPECT_NEAR(material.plotpara_real.x_axis.data_max, 2050, 1e-3);
    EXPECT_EQ(material.plotpara_real.x_axis.len, 5.0f);
    // One frame: the imaginary part becomes a copy drawn into it in pen 2.
    EXPECT_EQ(material.plotpara_imag.frame_mode, 0);
    EXPECT_EQ(material.plotpara_imag.pen_data, 2);

    // Its own right axis: the curves take the frame pens, and the imaginary axis its own values.
    material.plotpara_imag.frame_mode = 10;
    material.plotpara_real.pen_frame = 3;
    material.plotpara_imag.pen_frame = 9;
    // -77 marks the limit as untouched. Absorption has no imaginary curve, so scaling keeps it;
    // once the dielectric function is displayed, the same call replaces the limits of this axis
    // with those of the data.
    material.plotpara_imag.y_axis.data_min = -77;
    material.auto_scale_graphics(false, true);
    EXPECT_EQ(material.plotpara_real.pen_data, 3);
    EXPECT_EQ(material.plotpara_imag.pen_data, 9);
    EXPECT_EQ(material.plotpara_imag.y_axis.data_min, -77.0f);
    material.display_quantity = display_dielectric_function;
    material.auto_scale_graphics(false, true);
    EXPECT_NEAR(material.plotpara_imag.y_axis.data_max, 8 + 0.4f, 1e-4);
    // Equal extremes (-4) span 1 about their value.
    EXPECT_NEAR(material.plotpara_real.y_axis.data_max, -4 + 0.5f + 0.05f, 1e-4);
    EXPECT_EQ(paint_mode, 10);
}

// ---- The newer twin's own operations ----

// A material whose absorption at the grid points is given.
class absorption_table : public nv_dielectric_function {
public:
    // The size is taken from a, because table has been moved from by the time the body runs. The
    // grid gets as many points as the table, so index i of the table belongs to grid point i.
    explicit absorption_table(std::vector<float> table)
        : nv_dielectric_function(QStringLiteral("a")), a(std::move(table))
    {
        set_range(1000, 2000, int32_t(a.size()), spec_unit_type::wavenumber);
    }
    std::vector<float> a;
    int32_t evaluations = 0;
    float intensity_absorption_at_point(int32_t i) override
    {
        // Counts the calls so that a test can tell a bisection from a walk over the grid. The
        // index is not checked, so callers must stay within the table.
        ++evaluations;
        return a[size_t(i)];
    }
};

std::vector<float> linear_table(float start, float step)
{
    // Eleven entries on 1000 to 2000 1/cm are 100 apart, so entry i stands for wavenumber 1000 +
    // 100 i.
    std::vector<float> table(11);
    for (int i = 0; i < 11; ++i)
        table[size_t(i)] = start + step * i;
    return table;
}

TEST(DielectricFunctionAlpha1e4, TheCrossingIsFoundByBisection)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    std::vector<float> nan_in_the_middle = linear_table(0, 1500);
    // Index 5 is the first midpoint between 0 and 10, so the search meets the NaN at once.
    // Comparisons with NaN are false, so it counts neither as above nor as below the threshold;
    // the expected answer is 0.
    nan_in_the_middle[5] = nan;
    struct case_ {
        const char* what;
        std::vector<float> table;
        float expected;
    };
    // The threshold is 10000, and 0 means no crossing was found. In the rising table index 6 holds
    // 9000 and index 7 holds 10500, so interpolation gives 1600 + 100 * 1000 / 1500, about
    // 1666.67. The falling table passes from 10500 at 1300 to 9000 at 1400, which gives 1333.33.
    const case_ cases[] = {
        {"below everywhere", linear_table(0, 900), 0},
        {"above everywhere", linear_table(10001, 1), 0},
        {"first point exactly at the threshold", linear_table(10000, 1000), 0},
        {"rising", linear_table(0, 1500), 1600 + 100.0f * 1000 / 1500},
        {"falling: the low index starts at the last point", linear_table(15000, -1500), 1400 - 100.0f * 1000 / 1500},
        // The midpoint meets the threshold exactly: that point is the answer.
        {"midpoint at the threshold", linear_table(0, 2000), 1500},
        {"not a number in the middle", nan_in_the_middle, 0},
    };
    for (const case_& c : cases) {
        absorption_table material(c.table);
        EXPECT_NEAR(material.wavenumber_alpha1e4(), c.expected, 0.01) << c.what;
        // Fewer than 10 evaluations for 11 points rules out a scan of the whole grid, and it also
        // shows that the NaN case ends.
        EXPECT_LT(material.evaluations, 10) << c.what;
    }
}

TEST(DielectricFunctionAlpha1e4, AbsorptionAtThePointsComesFromTheStoredEps)
{
    nv_dielectric_function material(QStringLiteral("m"));
    set_wavenumber_grid(material, 1000, 2000, 11);
    // k chosen so that the absorption at point i is 1500 i.
    for (int i = 0; i < 11; ++i) {
        // Solves alpha = 4 pi nu k for k and sets n = 1, so eps = (1 + i k)^2 has the parts 1 -
        // k^2 and 2 k stored below.
        const double k = 1500.0 * i / (four_pi * (1000 + 100 * i));
        material.real_data[size_t(i)] = float(1 - k * k);
        material.imag_data[size_t(i)] = float(2 * k);
    }
    EXPECT_NEAR(material.intensity_absorption_at_point(3), 4500, 0.01);
    // Index 11 is one past the last point; the method answers 0 there and does not read beyond the
    // arrays.
    EXPECT_EQ(material.intensity_absorption_at_point(11), 0.0f);
    EXPECT_NEAR(material.wavenumber_alpha1e4(), 1600 + 100.0 * 1000 / 1500, 0.01);
    float number = 0;
    EXPECT_TRUE(material.evaluate_request(QStringLiteral("ALPHA1E4"), number));
    EXPECT_NEAR(number, 1666.67, 0.01);
    number = 5;
    // The number starts at 5, so the 0 expected afterwards was written by the request and is not a
    // leftover.
    EXPECT_TRUE(material.evaluate_request(QStringLiteral("gervais_condition"), number));
    EXPECT_EQ(number, 0.0f);

    // The older twin knows neither request.
    TDielectric_function old_material;
    number = 5;
    EXPECT_FALSE(old_material.evaluate_request(QStringLiteral("alpha1e4"), number));
    EXPECT_FALSE(old_material.evaluate_request(QStringLiteral("gervais_condition"), number));
    EXPECT_EQ(number, 5.0f);
}

TEST(DielectricFunctionNewer, ObjectCommandsAnswerForTheMaterialsName)
{
    // The cells hold wavelengths 400, 500 and 600 in column 1, eps' in column 2 and eps'' in
    // column 3. The import is expected to take the point count from the filled rows.
    complex_field_test_support::installed_workbook workbook;
    for (int row = 1; row <= 3; ++row) {
        workbook.book.cells[{row, 1}] = QString::number(300 + 100 * row);
        workbook.book.cells[{row, 2}] = QStringLiteral("2.25");
        workbook.book.cells[{row, 3}] = QStringLiteral("0.5");
    }
    nv_dielectric_function material(QStringLiteral("Glass"));
    // A command for another name returns false and must leave the 20-point grid alone. Once the
    // name matches, ignoring case, the return value is true, even for the unknown command at the
    // end.
    EXPECT_FALSE(material.object_command(QStringLiteral("Other"), QStringLiteral("import df from workbook")));
    EXPECT_EQ(material.no_points, 20);
    EXPECT_TRUE(material.object_command(QStringLiteral("GLASS"), QStringLiteral("import df from workbook")));
    EXPECT_EQ(material.no_points, 3);
    EXPECT_EQ(material.ri_n.size(), 3u);
    EXPECT_EQ(material.real_data, std::vector<float>(3, 2.25f));
    // The import also rescales the plot: 400 to 600 with a margin of 5 % of 200 ends at 610.
    EXPECT_NEAR(material.plotpara_real.x_axis.data_max, 610, 1e-3);
    EXPECT_TRUE(material.object_command(QStringLiteral("glass"), QStringLiteral("something else")));
}

TEST(DielectricFunctionNewer, RenamingTitlesThePlotAndExchangedNkDataBecomeEps)
{
    nv_dielectric_function material(QStringLiteral("m"));
    material.change_name(QStringLiteral("Silver"));
    EXPECT_EQ(material.object_name, QStringLiteral("Silver"));
    EXPECT_EQ(material.plotpara_real.title, QStringLiteral("Silver"));

    // Exchanged n and k become eps' = n^2 - k^2 and eps'' = 2 n k. For n = 0.5 and k = 3 that is
    // 0.25 - 9 = -8.75 and 3. The numbers are exact in binary, so the vectors can be compared
    // without a tolerance.
    poi_nk_data data;
    data.set_spectral_range(1, 3, 3, 2);
    data.n = {2, 1, 0.5f};
    data.k = {0.5f, 0, 3};
    material.absorb_poi_data(data);
    EXPECT_EQ(material.spectral_unit, spec_unit_type::electronvolt);
    EXPECT_EQ(material.min, 1.0f);
    EXPECT_EQ(material.max, 3.0f);
    EXPECT_EQ(material.real_data, (std::vector<float>{3.75f, 1, -8.75f}));
    EXPECT_EQ(material.imag_data, (std::vector<float>{2, 0, 3}));
    EXPECT_EQ(material.ri_n.size(), 3u);
}

TEST(DielectricFunctionNewer, BinaryContentIsImportedAsTheObjectsFile)
{
    const generation_guard restore;
    const QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("content.b"));
    // Saving writes through the per-user folder.
    ASSERT_TRUE(create_startup_folders());
    nv_dielectric_function source(QStringLiteral("Al2O3"));
    source.database_tag = QStringLiteral("oxide");
    ASSERT_TRUE(source.savetofile(path));
    nv_dielectric_function material(QStringLiteral("m"));
    // The import goes through the object's own file format, so the name and the tag come from the
    // file and replace those of the receiving material, and the path is remembered as its
    // configuration file.
    EXPECT_TRUE(material.import_object_content_from_binary_file(path));
    EXPECT_EQ(material.configuration_filename, path);
    EXPECT_EQ(material.object_name, QStringLiteral("Al2O3"));
    EXPECT_EQ(material.database_tag, QStringLiteral("oxide"));
}

TEST(Vacuum, IsOneAtEveryWavenumberOnAGridThatKeepsItsSize)
{
    Tvacuum vacuum;
    EXPECT_EQ(vacuum.type_spec.text(), QStringLiteral("Vacuum"));
    EXPECT_EQ(vacuum.plotpara_real.title, QStringLiteral("Vacuum"));
    const int32_t points = vacuum.no_points;
    // Both calls ask for a different number of points, and the vacuum must ignore that part of
    // each request.
    vacuum.change_no_points(points + 5);
    vacuum.set_range(100, 50000, 3, spec_unit_type::wavenumber);
    EXPECT_EQ(vacuum.no_points, points);
    // 1 and 1e5 lie outside the range of 100 to 50000 requested above, so the answer may not
    // depend on the grid. The starting values 0 and 9 differ from the expected 1 and 0.
    for (const float wavenumber : {1.0f, 100.0f, 2500.0f, 1e5f}) {
        float n = 0;
        float k = 9;
        vacuum.get_n_kappa(wavenumber, n, k);
        EXPECT_EQ(n, 1.0f);
        EXPECT_EQ(k, 0.0f);
    }
}

TEST(EngineMainWindowDouble, RegistersItselfAndRecordsWhatItIsAsked)
{
    // the_boss is a global, so this also requires that no earlier test left an engine behind. The
    // inner block ends the engine's life, after which the pointer must be null again and not
    // dangle.
    ASSERT_EQ(the_boss, nullptr);
    {
        engine_main_window_double engine;
        ASSERT_EQ(the_boss, &engine);
        nv_dielectric_function material(QStringLiteral("m"));
        // Calls go through the_boss, as they would from a material, and the records are then read
        // from engine. The recorded entry begins with term_parameter as a number, 1, followed by
        // the four arguments in order.
        the_boss->the_fit_parameters().new_fit_parameter(term_parameter, 2, 0, -1, 3);
        the_boss->create_view_element(QStringLiteral("Field view"), &material, 10, 20);
        EXPECT_EQ(engine.fit_parameters.created, (std::vector<std::array<int32_t, 5>>{{1, 2, 0, -1, 3}}));
        EXPECT_EQ(engine.view_elements, QStringList{QStringLiteral("Field view 10 20")});
        EXPECT_EQ(engine.last_view_source, &material);
    }
    EXPECT_EQ(the_boss, nullptr);
}

}  // namespace dielectric_function_test
