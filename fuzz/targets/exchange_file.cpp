// Exchange files of every kind of exchange object, read as the programs of the installation read
// them (a local copy, one retry); the first byte picks the kind.
#include "fuzz/fuzz_environment.h"
#include "fuzz/fuzz_target.h"
#include "objects/exchange/poi_nk_data.h"
#include "objects/exchange/poi_rt_spectra.h"
#include "objects/exchange/poi_spectrum_ring_buffer.h"
#include "objects/exchange/poi_substrate.h"
#include "objects/exchange/poi_tanpsi_cosdelta_spectra.h"
#include "objects/exchange/poi_tovra_results.h"

#include <memory>

namespace {

// Must match the cases of exchange_object, default included: kinds run from 0 to 8, and 8 is the
// one that reaches default.
constexpr int32_t kinds = 9;

// The numbering is part of the input format, since the first byte of a seed is this kind:
// reordering the cases changes what stored inputs mean. The caller owns the object.
std::unique_ptr<POI> exchange_object(int32_t kind)
{
    switch (kind) {
    case 0: return std::make_unique<POI>();
    case 1: return std::make_unique<poi_generic_spectrum>();
    case 2: return std::make_unique<poi_nk_data>();
    case 3: return std::make_unique<poi_rt_spectra>();
    case 4: return std::make_unique<poi_spectrum_ring_buffer>();
    case 5: return std::make_unique<poi_substrate>();
    case 6: return std::make_unique<poi_tanpsi_cosdelta_spectra>();
    case 7: return std::make_unique<poi_tovra_result>();
    default: return std::make_unique<poi_tovra_results>();
    }
}

// The object with some content of its kind.
void fill(POI& object)
{
    // Casts rather than the kind number decide what is filled, so a ring buffer, which passes both
    // casts, gets its buffer size and then its 3 points. A plain POI matches none of the casts and
    // is written as constructed.
    if (auto* spectrum = dynamic_cast<poi_generic_spectrum*>(&object)) {
        if (auto* ring = dynamic_cast<poi_spectrum_ring_buffer*>(spectrum))
            ring->set_buffer_size(2);
        spectrum->set_no_points(3);
    }
    if (auto* result = dynamic_cast<poi_tovra_result*>(&object)) {
        result->set_no_parameters(2);
        result->vn = QStringLiteral("VN 17");
    }
    if (auto* results = dynamic_cast<poi_tovra_results*>(&object)) {
        results->add_parameter(QStringLiteral("Rs"));
        results->add_parameter(QStringLiteral("L*"));
        results->append_result();
        results->append_result();
    }
}

}  // namespace

FUZZ_TARGET(exchange_file)
{
    const fuzz_choice input = pick_kind(data, size, kinds);
    const QString path = fuzz_input_file(input.data, input.size, QStringLiteral("exchange.poi"));
    const std::unique_ptr<POI> object = exchange_object(input.kind);
    object->readfromfile(path);
    // The summary is asked for only when the read has left the state at 0.
    if (object->state == 0)
        object->info();
}

FUZZ_SEEDS(exchange_file)
{
    const QString path = fuzz_input_file(nullptr, 0, QStringLiteral("seed.poi"));
    for (int32_t kind = 0; kind < kinds; ++kind) {
        const std::unique_ptr<POI> object = exchange_object(kind);
        fill(*object);
        // The path is shared by all kinds, so the file's bytes are taken before the next turn
        // writes to it.
        object->writetofile(path);
        seeds.add(QStringLiteral("kind_%1.poi").arg(kind), QByteArray(1, char(kind)) + file_bytes(path));
    }
}
