// The demonstration as shipped ("start.kq2"): the generator's output, and one click on "Acquire new
// spectra" in the program's engine window measures "R" with the demonstration's device.
#include "acquire/demonstration_device.h"

#include "acquire/keldo_main_window.h"
#include "acquire/spectrometer_list.h"
#include "acquire/virtual_devices.h"
#include "fitting/master_model.h"
#include "foundation/folders.h"
#include "integral_quantities/u_value.h"
#include "spectra/spectra_list.h"
#include "spectra/spectrum_simulation.h"
#include "views/view_elements.h"

#include <QFile>
#include <QFileInfo>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <cmath>

namespace {

QString shipped_demo_path()
{
    return QFileInfo(QStringLiteral(__FILE__)).dir().filePath(QStringLiteral("../../data/start.kq2"));
}

QByteArray shipped_demo_bytes()
{
    QFile file(shipped_demo_path());
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

class demonstration_test : public testing::Test {
protected:
    static void SetUpTestSuite()
    {
        register_view_elements();
        register_master_model_kind();
        register_u_value_factory();
    }
    void SetUp() override
    {
        ASSERT_TRUE(create_startup_folders());
        // Nothing set: no instrument library and no simulator asked for.
        qunsetenv("TOVRA_INSTRUMENTS");
        QFile::remove(file_in_application_directory(QStringLiteral("instrument_libraries.ini")));
    }
};

TEST_F(demonstration_test, the_shipped_file_is_the_generators_output)
{
    EXPECT_EQ(shipped_demo_bytes(), demo_configuration_bytes());
}

TEST_F(demonstration_test, one_click_on_acquire_measures_r_with_the_virtual_spectrometer)
{
    Tkeldo_main_window window;
    window.FormCreate({shipped_demo_path()});
    window.show();
    ASSERT_EQ(window.the_spectrometers().count(), 1);
    auto* device = dynamic_cast<virtual_array_spectrometer*>(window.the_spectrometers().device(0));
    ASSERT_NE(device, nullptr);
    EXPECT_EQ(device->name(), QStringLiteral("Virtual array spectrometer"));
    TSpectrum_simulation& r = *window.the_spectra->spectrum(0);
    TSpectrum_simulation& t = *window.the_spectra->spectrum(1);
    ASSERT_EQ(r.name(), QStringLiteral("R"));
    EXPECT_EQ(r.my_spectrometer, device);
    EXPECT_EQ(r.spectrometer_spectrum_index, 1);
    EXPECT_EQ(t.my_spectrometer, nullptr);
    // The measured data as shipped are the model with the thicker film.
    const std::vector<float> model = r.experiment->y_data;
    const std::vector<float> t_before = t.experiment->y_data;
    ASSERT_EQ(model.size(), 221u);

    QTest::mouseClick(window.acquire_button, Qt::LeftButton);

    const Tgeneric_y_field& measured = *r.experiment;
    EXPECT_EQ(measured.no_points, 221);
    EXPECT_FLOAT_EQ(measured.min, 300.0f);
    EXPECT_FLOAT_EQ(measured.max, 2500.0f);
    EXPECT_EQ(measured.spectral_unit, spec_unit_type::nanometer);
    ASSERT_EQ(measured.y_data.size(), model.size());
    EXPECT_NE(measured.y_data, model);
    double deviation = 0.0;
    for (size_t i = 0; i < model.size(); ++i)
        deviation += std::fabs(double(measured.y_data[i]) - double(model[i]));
    EXPECT_LT(deviation / double(model.size()), 0.03);
    EXPECT_EQ(t.experiment->y_data, t_before);
}

}  // namespace
