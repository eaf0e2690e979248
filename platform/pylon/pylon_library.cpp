/*
 * Holds the one camera library of the process and decides on first demand where it comes from. The
 * decision, its result and any load error live in a single static record. pylon_library_found()
 * fills it, and install_pylon_library() overwrites it.
 */
#include "platform/pylon/pylon_library.h"

#include "platform/pylon/pylon_shared_library.h"
#include "platform/pylon/pylon_simulator.h"
#include "platform/spectrometer_simulator/instrument_libraries.h"

namespace {

struct pylon_choice {
    std::unique_ptr<pylon_library> library;
    bool chosen = false;
    QString load_error;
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
    // A failed attempt also sets chosen, so later calls return null at once without trying the
    // file again.
    if (!c.library && !c.chosen) {
        c.chosen = true;
        const instrument_source source = instrument_source_of(QStringLiteral("pylon"));
        if (source.kind == instrument_source_kind::simulator) {
            c.library = std::make_unique<pylon_simulator>();
        } else if (source.kind == instrument_source_kind::library) {
            auto file = std::make_unique<pylon_shared_library>(source.file);
            const maker_library& library = file->library();
            // On either failure the local file object is destroyed at the end of this block, and
            // just the error text remains.
            if (!library.loaded())
                c.load_error = library.load_error();
            else if (!library.missing().isEmpty())
                c.load_error = missing_entry_points_message(source.file, library.missing());
            else
                c.library = std::move(file);
        }
    }
    return c.library.get();
}

QString pylon_library_load_error()
{
    return choice().load_error;
}

std::unique_ptr<pylon_library> install_pylon_library(std::unique_ptr<pylon_library> library)
{
    pylon_choice& c = choice();
    std::unique_ptr<pylon_library> previous = std::move(c.library);
    c.library = std::move(library);
    // Installing null clears chosen, so the next pylon_library_found() consults the instrument
    // source again.
    c.chosen = c.library != nullptr;
    c.load_error.clear();
    return previous;
}
