/*
 * Forwards the free eta_ functions to one spec32_library held for the whole process. Each function
 * fetches the pointer through library(), which picks a simulator, a library file or nothing on
 * first need, and gives a fixed answer when the pointer is null. install_spec32_library swaps the
 * held object, so the next call already reaches the new one.
 */
#include "platform/eta/spec32.h"

#include "platform/eta/spec32_simulator.h"
#include "platform/eta/spec32_shared_library.h"
#include "platform/spectrometer_simulator/instrument_libraries.h"

namespace {

struct spec32_choice {
    std::unique_ptr<spec32_library> library;
    // Stays true with a null library when no usable source was found, so that outcome is
    // remembered too.
    bool chosen = false;
};

spec32_choice& choice()
{
    static spec32_choice c;
    return c;
}

spec32_library* library()
{
    spec32_choice& c = choice();
    // The lookup runs once: after a failed one, later calls get null without opening the file
    // again.
    if (!c.library && !c.chosen) {
        c.chosen = true;
        const instrument_source source = instrument_source_of(QStringLiteral("spec32"));
        if (source.kind == instrument_source_kind::simulator) {
            c.library = std::make_unique<spec32_simulator>();
        } else if (source.kind == instrument_source_kind::library) {
            auto file = std::make_unique<spec32_shared_library>(source.file);
            // A true answer means the file is accepted; otherwise the object is destroyed at the
            // end of this block and the holder stays empty.
            if (file->library().report_unusable(QStringLiteral("spec32")))
                c.library = std::move(file);
        }
    }
    return c.library.get();
}

}  // namespace

std::unique_ptr<spec32_library> install_spec32_library(std::unique_ptr<spec32_library> installed)
{
    spec32_choice& c = choice();
    std::unique_ptr<spec32_library> previous = std::move(c.library);
    c.library = std::move(installed);
    // Installing null clears the flag, so the next eta_ call repeats the lookup.
    c.chosen = c.library != nullptr;
    return previous;
}

int16_t eta_init(uint32_t detector, uint32_t controller, const char16_t* port, uint32_t flag, uint32_t pixels,
                 uint32_t integration_ms, uint32_t scans, uint32_t reserved)
{
    spec32_library* l = library();
    return l ? l->init(detector, controller, port, flag, pixels, integration_ms, scans, reserved) : int16_t(0);
}

int32_t eta_get_no_pixels(uint32_t handle)
{
    spec32_library* l = library();
    return l ? l->get_no_pixels(handle) : spec32_not_loaded;
}

int32_t eta_loadparameterseprom(uint32_t handle)
{
    spec32_library* l = library();
    return l ? l->loadparameterseprom(handle) : spec32_not_loaded;
}

int32_t eta_setstartpixel(uint32_t handle, uint32_t pixel)
{
    spec32_library* l = library();
    // Success is nonzero for this call, so spec32_not_loaded (-1) would read as success; 0 reports
    // the failure.
    return l ? l->setstartpixel(handle, pixel) : 0;
}

int32_t eta_setcompression(uint32_t handle, uint32_t compression)
{
    spec32_library* l = library();
    // 0 for the same reason as in eta_setstartpixel.
    return l ? l->setcompression(handle, compression) : 0;
}

int32_t eta_getwavelengths(uint32_t handle, std::span<double> wavelengths)
{
    spec32_library* l = library();
    return l ? l->getwavelengths(handle, wavelengths) : spec32_not_loaded;
}

int32_t eta_measurement(uint32_t handle, std::span<double> data, uint32_t mode)
{
    spec32_library* l = library();
    return l ? l->measurement(handle, data, mode) : spec32_not_loaded;
}

void eta_close(uint32_t handle)
{
    if (spec32_library* l = library())
        l->close(handle);
}
