/*
 * Builds a scatterer material, checks the titles, units and pens its constructor gives the four
 * plots, then stores five points to a memory buffer and reads them into a second object, which
 * must end up with the same arrays, range end and type name.
 */
#include "materials/km_scatterer.h"

#include "foundation/object_generation.h"

#include <QBuffer>

#include <gtest/gtest.h>

namespace km_scatterer_test {

TEST(KmScattererTest, HoldsKAndSWithItsPlotsAndStoresThemAsAComplexField)
{
    nv_KM_scatterer scatterer(QStringLiteral("layer KM"));
    EXPECT_EQ(scatterer.type_spec.text(), QStringLiteral("KM scatterer"));
    EXPECT_EQ(scatterer.required_object_generation, 3.71f);
    for (const xy_plotparameter_object* plot : {&scatterer.plotpara_real, &scatterer.plotpara_real_bu,
                                                &scatterer.plotpara_imag, &scatterer.plotpara_imag_bu}) {
        EXPECT_EQ(plot->title, QStringLiteral("Scattering properties K and S"));
        EXPECT_EQ(plot->x_axis.unit_str, QStringLiteral("nm"));
        EXPECT_EQ(plot->x_axis.data_max, 2500.0f);
        EXPECT_EQ(plot->y_axis.text, QStringLiteral("K, S"));
        EXPECT_EQ(plot->y_axis.unit_str, QStringLiteral("1/cm"));
        EXPECT_EQ(plot->y_axis.decimals, 1);
    }
    EXPECT_EQ(scatterer.plotpara_real.pen_data, 4);
    EXPECT_EQ(scatterer.plotpara_real.frame_mode, 1);
    EXPECT_EQ(scatterer.plotpara_imag.pen_data, 2);
    EXPECT_EQ(scatterer.plotpara_imag.frame_mode, 0);
    EXPECT_EQ(scatterer.plotpara_imag.pen_grid, 5);

    scatterer.set_range(400, 800, 5, spec_unit_type::nanometer);
    // Five values each, matching the five points set just before, because the stream carries one
    // pair per point.
    scatterer.real_data = {1, 2, 3, 4, 5};
    scatterer.imag_data = {10, 20, 30, 40, 50};
    QBuffer buffer;
    buffer.open(QIODevice::ReadWrite);
    scatterer.store_config(buffer);
    nv_KM_scatterer copy(QStringLiteral("copy"));
    buffer.seek(0);
    // Set before loading, since the buffer was written in the program's own current layout and has
    // to be read as such.
    file_object_version = program_object_version;
    copy.load_config(buffer);
    EXPECT_EQ(copy.real_data, scatterer.real_data);
    EXPECT_EQ(copy.imag_data, scatterer.imag_data);
    EXPECT_EQ(copy.max, 800.0f);
    EXPECT_EQ(copy.type_spec.text(), QStringLiteral("KM scatterer"));
}

}  // namespace km_scatterer_test
