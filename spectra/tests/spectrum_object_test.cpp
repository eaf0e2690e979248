#include "spectra/spectrum_object.h"

#include "foundation/byte_stream.h"
#include "foundation/object_generation.h"
#include "objects/tests/field_test_support.h"

#include <QBuffer>

#include <gtest/gtest.h>

namespace spectrum_object_test {

// 400 ... 800 nm in five values.
void fill_nm(Tspectrum_object& object, std::vector<float> values = {1, 3, 4, 8, 16})
{
    object.spectral_unit = spec_unit_type::nanometer;
    object.min = 400.0f;
    object.max = 800.0f;
    object.change_no_points(int32_t(values.size()));
    object.y_data = std::move(values);
}

TEST(SpectrumObject, DefaultsOfANewObject)
{
    Tspectrum_object object;
    EXPECT_EQ(object.no_points, 0);
    EXPECT_EQ(object.type_spec.text(), "Spectrum");
    EXPECT_EQ(object.spectral_unit, spec_unit_type::nanometer);
    EXPECT_EQ(object.min, 300.0f);
    EXPECT_EQ(object.max, 2500.0f);
    EXPECT_EQ(object.color, 1);
    EXPECT_EQ(object.line_type, 1);
    EXPECT_TRUE(object.active);
    EXPECT_EQ(object.interpol(20000.0f), 0.0f);
    object.change_no_points(1);
    object.y_data[0] = 7.0f;
    EXPECT_EQ(object.interpol(20000.0f), 7.0f);
}

TEST(SpectrumObject, InterpolationTruncatesTowardZero)
{
    Tspectrum_object object;
    fill_nm(object);
    struct interpolation_case {
        float nm;
        float expected;
    };
    const float y0 = 1.0f;
    const float y1 = 3.0f;
    const interpolation_case cases[] = {
        {450.0f, (y0 + y1) / 2.0f},
        // One twentieth of a step below min: extrapolated from the first two values.
        {395.0f, y0 - 0.05f * (y1 - y0)},
        {300.0f, y0},
        {800.0f, 16.0f},
        {900.0f, 16.0f},
        {1000.0f, 16.0f},
        {600.0f, 4.0f},
    };
    for (const interpolation_case& c : cases)
        EXPECT_NEAR(object.interpol(1e7f / c.nm), c.expected, 2e-5f) << c.nm;
    // An empty range answers the first value on both sides.
    object.max = object.min;
    EXPECT_EQ(object.interpol(1e7f / 500.0f), y0);
    EXPECT_EQ(object.interpol(1e7f / 300.0f), y0);
}

TEST(SpectrumObject, GiveFieldConvertsWithTheRoundedConstants)
{
    // A wavenumber object that returns its position: the samples are the wavenumbers asked for.
    Tspectrum_object object;
    object.spectral_unit = spec_unit_type::wavenumber;
    object.min = 0.0f;
    object.max = 20000.0f;
    object.change_no_points(20001);
    for (int32_t i = 0; i <= 20000; ++i)
        object.y_data[size_t(i)] = float(i);
    std::vector<float> field{99.0f};
    object.give_field(3, 1.0f, 2.0f, spec_unit_type::electronvolt, field);
    ASSERT_EQ(field.size(), 3u);
    EXPECT_FLOAT_EQ(field[0], 8065.0f);
    EXPECT_FLOAT_EQ(field[1], 12097.5f);
    EXPECT_FLOAT_EQ(field[2], 16130.0f);
    object.give_field(1, 1.0f, 2.0f, spec_unit_type::electronvolt, field);
    ASSERT_EQ(field.size(), 1u);
    EXPECT_FLOAT_EQ(field[0], 8065.0f);
    // The way into the object's unit uses 8065.452: 1 eV lies a little below 8065.452 / cm.
    object.spectral_unit = spec_unit_type::electronvolt;
    EXPECT_FLOAT_EQ(object.x_from_wavenumber(8065.0f), 8065.0f / 8065.452f);
    EXPECT_FLOAT_EQ(Tspectrum_object::convert_to_wavenumber(spec_unit_type::terahertz, 1.0f), 1.0f / 0.02998f);
}

using field_test_support::load;
using field_test_support::stored;

TEST(SpectrumObject, StreamRoundTripsInBothNameForms)
{
    Tspectrum_scatterer_object source;
    fill_nm(source);
    source.name = QString(60, u'n');
    source.filename = QStringLiteral("C:\\data\\sample.std");
    source.comment = QStringLiteral("from the file");
    source.color = 5;
    source.line_type = 12;
    source.parameter = 2.5f;
    source.active = false;
    source.WK = 1.5f;
    source.WS = -3.0f;
    struct generation_case {
        float generation;
        int name_bytes;
        int expected_name_length;
    };
    // Generations compare in full precision: 2.13f lies above 2.13 and writes stream strings.
    for (const generation_case& c :
         {generation_case{2.1f, 51, 50}, generation_case{2.13f, -1, 60}, generation_case{5.24f, -1, 60}}) {
        const QByteArray bytes = stored(source, c.generation);
        if (c.name_bytes > 0) {
            // Count, two 51-byte names, unit, range, values, pens, parameter, flag, end mark, WK, WS.
            EXPECT_EQ(bytes.size(), 4 + 2 * 51 + 1 + 8 + 5 * 4 + 4 + 4 + 1 + 1 + 8);
            EXPECT_EQ(uint8_t(bytes[4]), 50);
        }
        Tspectrum_scatterer_object read;
        read.comment = QStringLiteral("old");
        load(read, bytes, c.generation);
        EXPECT_EQ(read.name, QString(c.expected_name_length, u'n'));
        EXPECT_EQ(read.filename, source.filename);
        EXPECT_TRUE(read.comment.isEmpty());
        EXPECT_EQ(read.y_data, source.y_data);
        EXPECT_EQ(read.no_points, 5);
        EXPECT_EQ(read.min, 400.0f);
        EXPECT_EQ(read.max, 800.0f);
        EXPECT_EQ(read.color, 5);
        EXPECT_EQ(read.line_type, 12);
        EXPECT_EQ(read.parameter, 2.5f);
        EXPECT_FALSE(read.active);
        EXPECT_EQ(read.WK, 1.5f);
        EXPECT_EQ(read.WS, -3.0f);
        // The scatterer reads its own x values, without conversion.
        EXPECT_EQ(read.interpol(550.0f), 3.5f);
    }
}

TEST(SpectrumObject, DamagedStreamsLeaveTheObjectAsItWas)
{
    Tspectrum_object source;
    fill_nm(source);
    source.name = QStringLiteral("kept");
    QByteArray bytes = stored(source, 5.24f);
    Tspectrum_object target;
    fill_nm(target, {9, 9, 9});
    target.name = QStringLiteral("target");
    // A count far beyond the bytes there, and a stream cut in the middle of the values.
    QByteArray huge = bytes;
    huge[3] = char(0x7f);
    EXPECT_THROW(load(target, huge, 5.24f), stream_read_error);
    EXPECT_THROW(load(target, bytes.left(bytes.size() - 20), 5.24f), stream_read_error);
    EXPECT_EQ(target.name, "target");
    EXPECT_EQ(target.no_points, 3);
}

}  // namespace spectrum_object_test
