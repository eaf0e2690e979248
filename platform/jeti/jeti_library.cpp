/*
 * Decides which object answers the JETI calls and keeps it in one function-local static shared by
 * lookup and installation. The first lookup without an installed library reads the source set for
 * "jeti", builds the simulator or loads the file, and remembers the outcome. Later lookups return
 * the same pointer, null included, until a library is installed. The static owns the object, so a
 * pointer from an earlier lookup lives only as long as the owner that an installation hands back.
 */
#include "platform/jeti/jeti_library.h"

#include "platform/jeti/jeti_shared_library.h"
#include "platform/jeti/jeti_simulator.h"
#include "platform/spectrometer_simulator/instrument_libraries.h"

namespace {

struct jeti_choice {
    std::unique_ptr<jeti_library> library;
    // Stays true after a choice that gave no library, so a failed load is not repeated at every
    // lookup.
    bool chosen = false;
};

jeti_choice& choice()
{
    static jeti_choice made;
    return made;
}

}  // namespace

const std::array<const char*, jeti_entry_point_count>& jeti_entry_point_names()
{
    // A list shorter than jeti_entry_point_count still compiles and ends in null pointers, so
    // names and constant must change together.
    static const std::array<const char*, jeti_entry_point_count> names{
        "JETI_GetNumSpectroEx",  "JETI_GetSerialSpectroEx", "JETI_OpenSpectroEx",        "JETI_CloseSpectroEx",
        "JETI_StartDarkEx",      "JETI_DarkPixEx",          "JETI_DarkWaveEx",           "JETI_StartLightEx",
        "JETI_PrepareLightEx",   "JETI_LightPixEx",         "JETI_LightWaveEx",          "JETI_StartReferEx",
        "JETI_PrepareReferEx",   "JETI_ReferPixEx",         "JETI_ReferWaveEx",          "JETI_StartTransReflEx",
        "JETI_PrepareTransReflEx", "JETI_TransReflPixEx",   "JETI_TransReflWaveEx",      "JETI_SpectroStatusEx",
        "JETI_SpectroBreakEx",   "JETI_PixelCountEx",       "JETI_SpectroTintEx",        "JETI_GetSpectroExDLLVersion"};
    return names;
}

jeti_library* jeti_library_found()
{
    jeti_choice& c = choice();
    if (!c.library && !c.chosen) {
        c.chosen = true;
        const instrument_source source = instrument_source_of(QStringLiteral("jeti"));
        // Clears the mark of an earlier choice, since installing null lets this block run again.
        set_library_refused(QStringLiteral("jeti"), false);
        if (source.kind == instrument_source_kind::simulator) {
            c.library = std::make_unique<jeti_simulator>();
        } else if (source.kind == instrument_source_kind::library) {
            // A file lacking exports is kept: the load finds it incomplete and counts it as missing.
            auto file = std::make_unique<jeti_shared_library>(source.file);
            if (!file->library().report_unusable(QStringLiteral("JETI")))
                set_library_refused(QStringLiteral("jeti"), true);
            if (file->library().loaded())
                c.library = std::move(file);
        }
    }
    return c.library.get();
}

std::unique_ptr<jeti_library> install_jeti_library(std::unique_ptr<jeti_library> library)
{
    jeti_choice& c = choice();
    std::unique_ptr<jeti_library> previous = std::move(c.library);
    c.library = std::move(library);
    // Null leaves this false, which makes the next lookup choose from the source again.
    c.chosen = c.library != nullptr;
    return previous;
}
