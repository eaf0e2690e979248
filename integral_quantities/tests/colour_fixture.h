#pragma once

// What the tests of the colour quantities and windows stand on: the shipped colour tables
// installed as the_color_factors, a simulated spectrum on the colour grid whose simulated and
// measured values the tests set, and an illuminant import file of one equal-energy illuminant.

#include "integral_quantities/tests/quantity_fixture.h"
#include "objects/fields/color_factors.h"
#include "spectra/spectrum_simulation.h"

#include <QFile>
#include <QTemporaryDir>

#include <algorithm>

class colour_quantity_test : public ::testing::Test {
protected:
    void SetUp() override
    {
        create_message_board();
        tables.create();
        the_color_factors = &tables;
        spectrum.set_range(380, 780, 81, spec_unit_type::nanometer);
    }
    void TearDown() override
    {
        the_color_factors = nullptr;
        file_object_version = program_object_version;
        destroy_message_board();
    }

    static void set_constant(Tgeneric_y_field& field, float value)
    {
        std::fill(field.y_data.begin(), field.y_data.end(), value);
    }

    // An import file naming one illuminant "E" of power 100 at every sample point.
    QString write_equal_energy_file()
    {
        const QString path = dir.filePath(QStringLiteral("illuminants.csv"));
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Text));
        file.write("nm;E\n");
        for (int k = 0; k < color_factors::sample_points; ++k)
            file.write(QByteArray::number(380 + 5 * k) + ";100\n");
        return path;
    }

    color_factors tables;
    TSpectrum_simulation spectrum;
    QTemporaryDir dir;
};
