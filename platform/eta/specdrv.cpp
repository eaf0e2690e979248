/*
 * Routes the ETASpec_ functions to one process-wide specdrv_library, chosen on first use and kept
 * apart from the spec32 choice. A null library gives 0 from the calls that return a device count
 * or handle, and specdrv_not_loaded from those that return a status. A caller gets a handle from
 * ETASpec_InitParams2 and passes it to the later calls; a spectrum is taken by ETASpec_Measurement
 * and fetched by ETASpec_GetSpectrum.
 */
#include "platform/eta/specdrv.h"

#include "platform/eta/specdrv_simulator.h"
#include "platform/eta/specdrv_shared_library.h"
#include "platform/spectrometer_simulator/instrument_libraries.h"

namespace {

struct specdrv_choice {
    std::unique_ptr<specdrv_library> library;
    // Tells "not looked up yet" from "looked up, nothing usable"; the library pointer is null in
    // both cases.
    bool chosen = false;
};

specdrv_choice& specdrv_chosen()
{
    // Built on the first call, so it exists whenever a caller elsewhere needs it, even during
    // static initialisation.
    static specdrv_choice c;
    return c;
}

specdrv_library* specdrv_answering()
{
    specdrv_choice& c = specdrv_chosen();
    if (!c.library && !c.chosen) {
        // Set before the source is examined, so each way out of this block, with or without a
        // library, counts as decided.
        c.chosen = true;
        const instrument_source source = instrument_source_of(QStringLiteral("specdrv"));
        if (source.kind == instrument_source_kind::simulator) {
            c.library = std::make_unique<specdrv_simulator>();
        } else if (source.kind == instrument_source_kind::library) {
            auto file = std::make_unique<specdrv_shared_library>(source.file);
            // Ownership moves to the holder only when the check answers true, which keeps a file
            // with unbound pointers from being called.
            if (file->library().report_unusable(QStringLiteral("specdrv")))
                c.library = std::move(file);
        }
    }
    return c.library.get();
}

}  // namespace

std::unique_ptr<specdrv_library> install_specdrv_library(std::unique_ptr<specdrv_library> installed)
{
    specdrv_choice& c = specdrv_chosen();
    // Taken out first, so the old library is handed to the caller instead of being destroyed by
    // the assignment below.
    std::unique_ptr<specdrv_library> previous = std::move(c.library);
    c.library = std::move(installed);
    // A null install reopens the choice for the next call; a real library closes it.
    c.chosen = c.library != nullptr;
    return previous;
}

int16_t ETASpec_ScanDevices(int32_t port)
{
    specdrv_library* l = specdrv_answering();
    return l ? l->ScanDevices(port) : int16_t(0);
}

int16_t ETASpec_GetNumDevices()
{
    specdrv_library* l = specdrv_answering();
    return l ? l->GetNumDevices() : int16_t(0);
}

int16_t ETASpec_InitParams2(int32_t port, const char16_t* serial_number)
{
    specdrv_library* l = specdrv_answering();
    // 0 is no valid handle, since a successful call gives 1 or more.
    return l ? l->InitParams2(port, serial_number) : int16_t(0);
}

int32_t ETASpec_LoadParametersEEPROM(int16_t handle)
{
    specdrv_library* l = specdrv_answering();
    return l ? l->LoadParametersEEPROM(handle) : specdrv_not_loaded;
}

int32_t ETASpec_GetNumberOfPixel(int16_t handle, int32_t& pixels)
{
    specdrv_library* l = specdrv_answering();
    // Without a library pixels keeps its old value, so the caller must check the result before
    // using it.
    return l ? l->GetNumberOfPixel(handle, pixels) : specdrv_not_loaded;
}

int32_t ETASpec_GetWavelengths(int16_t handle, std::span<double> wavelengths)
{
    specdrv_library* l = specdrv_answering();
    return l ? l->GetWavelengths(handle, wavelengths) : specdrv_not_loaded;
}

int32_t ETASpec_SetIntegrationTime(int16_t handle, double milliseconds)
{
    specdrv_library* l = specdrv_answering();
    return l ? l->SetIntegrationTime(handle, milliseconds) : specdrv_not_loaded;
}

int32_t ETASpec_SetAveraging(int16_t handle, uint32_t scans)
{
    specdrv_library* l = specdrv_answering();
    return l ? l->SetAveraging(handle, scans) : specdrv_not_loaded;
}

int32_t ETASpec_Measurement(int16_t handle, int32_t mode)
{
    specdrv_library* l = specdrv_answering();
    return l ? l->Measurement(handle, mode) : specdrv_not_loaded;
}

int32_t ETASpec_GetSpectrum(int16_t handle, int32_t mode, std::span<double> data)
{
    specdrv_library* l = specdrv_answering();
    // The span is likewise left as it was when no library answers.
    return l ? l->GetSpectrum(handle, mode, data) : specdrv_not_loaded;
}

void ETASpec_Close(int16_t handle)
{
    // Nothing to release when there is no library. If this is the first call of all, it still
    // triggers the choice.
    if (specdrv_library* l = specdrv_answering())
        l->Close(handle);
}
