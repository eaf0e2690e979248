#include "platform/pylon/pylon_library.h"

#include "platform/pylon/pylon_simulator.h"
#include "platform/spectrometer_simulator/instrument_backend.h"

namespace {

struct pylon_choice {
    std::unique_ptr<pylon_library> library;
    bool chosen = false;
};

pylon_choice& choice()
{
    static pylon_choice made;
    return made;
}

}  // namespace

pylon_library* pylon_library_found()
{
    pylon_choice& c = choice();
    if (!c.library && !c.chosen) {
        c.chosen = true;
        if (instrument_backend_choice() == instrument_backend::simulator)
            c.library = std::make_unique<pylon_simulator>();
    }
    return c.library.get();
}

std::unique_ptr<pylon_library> install_pylon_library(std::unique_ptr<pylon_library> library)
{
    pylon_choice& c = choice();
    std::unique_ptr<pylon_library> previous = std::move(c.library);
    c.library = std::move(library);
    c.chosen = c.library != nullptr;
    return previous;
}
