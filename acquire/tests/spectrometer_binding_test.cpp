#include "acquire/keldo_main_window.h"

#include "acquire/tests/acquire_fixture.h"

#include "acquire/spectrometer_list.h"
#include "fitting/master_model.h"
#include "foundation/folders.h"
#include "foundation/object_generation.h"
#include "integral_quantities/u_value.h"
#include "spectra/spectra_list.h"
#include "spectra/spectrum_simulation.h"
#include "views/view_elements.h"

#include <QBuffer>

#include <gtest/gtest.h>

namespace {

// A window with two recording devices and three spectra.
std::unique_ptr<Tkeldo_main_window> window_with_devices()
{
    auto window = std::make_unique<Tkeldo_main_window>();
    window->FormCreate({QStringLiteral("-Embedding")});
    window->the_spectrometers().create_device(test_kind);
    window->the_spectrometers().create_device(test_kind);
    while (window->the_spectra->count() < 3)
        window->the_spectra->new_item(QStringLiteral("R,T,ATR"));
    return window;
}

spectrometer_device* device(Tkeldo_main_window& window, int32_t index)
{
    return dynamic_cast<spectrometer_device*>(window.the_spectrometers().device(index));
}

TEST(spectrometer_binding, spectra_bind_to_their_device_by_number_also_after_loading)
{
    ASSERT_TRUE(create_startup_folders());
    register_recording_device_kind();
    register_view_elements();
    register_master_model_kind();
    register_u_value_factory();
    auto window = window_with_devices();
    Tspectra_list& spectra = *window->the_spectra;
    const int32_t numbers[] = {2, 0, 3};
    for (int32_t i = 0; i < 3; ++i) {
        spectra.spectrum(i)->spectrometer_index = numbers[i];
        spectra.spectrum(i)->my_spectrometer = device(*window, 0);
    }
    window->update_spectrometer_pointers();
    EXPECT_EQ(spectra.spectrum(0)->my_spectrometer, device(*window, 1));
    EXPECT_EQ(spectra.spectrum(1)->my_spectrometer, nullptr);
    EXPECT_EQ(spectra.spectrum(2)->my_spectrometer, nullptr);

    // The configuration stores the number; a loaded window binds to its own device of that number.
    QByteArray bytes;
    {
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        const program_generation_scope written(current_program_object_version);
        window->store_config(buffer);
    }
    auto loaded = window_with_devices();
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    const file_generation_scope stored(current_program_object_version);
    loaded->load_config(buffer);
    ASSERT_EQ(loaded->the_spectrometers().count(), 2);
    EXPECT_EQ(loaded->the_spectra->spectrum(0)->my_spectrometer, device(*loaded, 1));
    EXPECT_EQ(loaded->the_spectra->spectrum(1)->my_spectrometer, nullptr);
}

}  // namespace
