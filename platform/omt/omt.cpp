/*
 * Forwards the osp_* calls to one omt_library shared by the whole process. The first call that
 * needs a library picks the simulator or a library file, and the result, even none, is kept until
 * install_omt_library changes it. Each osp_* function fetches the current library anew, so an
 * installed one takes effect with the next call. Raw arrays become spans on the way.
 */
#include "platform/omt/omt.h"

#include "platform/omt/omt_shared_library.h"
#include "platform/omt/omt_simulator.h"
#include "platform/spectrometer_simulator/instrument_libraries.h"

namespace {

// chosen tells "not tried yet" from "tried and found none"; both have a null library.
struct omt_binding {
    std::unique_ptr<omt_library> library;
    bool chosen = false;
};

omt_binding& binding()
{
    static omt_binding bound;
    return bound;
}

// The library answering now: the installed one, else the layer's choice made once (a library
// file that does not load or lacks an entry point is refused with a message).
omt_library* library()
{
    omt_binding& b = binding();
    if (!b.library && !b.chosen) {
        // Set before the attempt, so a file that fails is not loaded and reported again on each
        // call.
        b.chosen = true;
        const instrument_source source = instrument_source_of(QStringLiteral("omt"));
        if (source.kind == instrument_source_kind::simulator) {
            b.library = std::make_unique<omt_simulator>();
        } else if (source.kind == instrument_source_kind::library) {
            auto file = std::make_unique<omt_shared_library>(source.file);
            // The file is kept when this returns true; otherwise it is destroyed here and the
            // calls answer osp_error_no_device.
            if (file->library().report_unusable(QStringLiteral("OMT")))
                b.library = std::move(file);
        }
    }
    return b.library.get();
}

// Turns a highest index into a length: 1023 gives 1024 elements. A null pointer or a negative
// index gives an empty span. The cast comes before the + 1, so the largest int32_t does not
// overflow.
std::span<double> array(double* first, int32_t highest_index)
{
    return first && highest_index >= 0 ? std::span<double>(first, size_t(highest_index) + 1) : std::span<double>();
}

}  // namespace

bool omt_library_present()
{
    return library() != nullptr;
}

std::unique_ptr<omt_library> install_omt_library(std::unique_ptr<omt_library> installed)
{
    omt_binding& b = binding();
    std::unique_ptr<omt_library> previous = std::move(b.library);
    b.library = std::move(installed);
    // Installing null clears the flag, so the next call makes the choice again.
    b.chosen = b.library != nullptr;
    return previous;
}

int32_t osp_SetIntTime(uint32_t device, uint32_t milliseconds)
{
    omt_library* l = library();
    return l ? l->SetIntTime(device, milliseconds) : osp_error_no_device;
}

int32_t osp_SetAverage(uint32_t device, uint32_t spectra)
{
    omt_library* l = library();
    return l ? l->SetAverage(device, spectra) : osp_error_no_device;
}

int32_t osp_GetPixels(uint32_t device, int32_t& pixels)
{
    omt_library* l = library();
    return l ? l->GetPixels(device, pixels) : osp_error_no_device;
}

int32_t osp_GetWlArray(uint32_t device, double* wavelengths, int32_t highest_index, int32_t& pixels)
{
    omt_library* l = library();
    return l ? l->GetWlArray(device, array(wavelengths, highest_index), pixels) : osp_error_no_device;
}

int32_t osp_Acquire(uint32_t device, int32_t value)
{
    omt_library* l = library();
    return l ? l->Acquire(device, value) : osp_error_no_device;
}

int32_t osp_GetStatus(uint32_t device, int32_t& status)
{
    omt_library* l = library();
    return l ? l->GetStatus(device, status) : osp_error_no_device;
}

int32_t osp_GetAcquisition(uint32_t device, double* counts, int32_t highest_index, int32_t& pixels)
{
    omt_library* l = library();
    return l ? l->GetAcquisition(device, array(counts, highest_index), pixels) : osp_error_no_device;
}

int32_t osp_GetIntTime(uint32_t device, float& milliseconds)
{
    omt_library* l = library();
    return l ? l->GetIntTime(device, milliseconds) : osp_error_no_device;
}
