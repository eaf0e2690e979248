// The settings files "info.txt" of a product's measuring heads and deposition devices, with the
// heads' position lists, read as the coating line reads them at a product switch.
#include "coating_line/coating_line_globals.h"
#include "coating_line/deposition_device.h"
#include "coating_line/varnel.h"
#include "foundation/folders.h"
#include "foundation/string_list_file.h"
#include "fuzz/fuzz_environment.h"
#include "fuzz/fuzz_target.h"

#include <QFileInfo>

namespace {
namespace coating_line_info_unit {

const QString head_name = QStringLiteral("VN1");
const QString device_name = QStringLiteral("DD1");

// The base folder of the target, with product "fuzz".
QString base_folder()
{
    // Asked for with no bytes, the marker file serves only to find the folder fuzz inputs are
    // written to. The closing slash matters, as product_path appends to the result directly.
    return QFileInfo(fuzz_input_file(nullptr, 0, QStringLiteral("base_marker"))).path() +
           QStringLiteral("/info_base/");
}

QString product_path(const QString& relative)
{
    return base_folder() + QStringLiteral("database/products/fuzz/") + relative;
}

}  // namespace coating_line_info_unit
}  // namespace

FUZZ_TARGET(coating_line_info)
{
    using namespace coating_line_info_unit;
    // The kinds 0, 1 and 2 are head settings, head positions and device settings; the seeds below
    // put the same numbers in front.
    const fuzz_choice input = pick_kind(data, size, 3);
    // Both globals are set before initialize runs, so that it looks in the folder the input is
    // written to.
    tovra_path = base_folder();
    product = QStringLiteral("fuzz");
    if (input.kind == 0) {
        write_fuzz_file(product_path(head_name + QStringLiteral("/info.txt")), input.data, input.size);
        varnel head;
        head.name = head_name;
        head.initialize(product);
    } else if (input.kind == 1) {
        write_fuzz_file(product_path(head_name + QStringLiteral("/measuring_head_positions.txt")), input.data,
                        input.size);
        varnel head;
        head.name = head_name;
        head.initialize(product);
        // With several positions, the head must hold one y value for each: a count of 3 with 2
        // values stops the run. Testing for more than 1 first also keeps a negative count out of
        // the cast to size_t.
        if (head.no_positions > 1 && head.position_y.size() != size_t(head.no_positions))
            __builtin_trap();
    } else {
        write_fuzz_file(product_path(device_name + QStringLiteral("/info.txt")), input.data, input.size);
        deposition_device device;
        device.name = device_name;
        device.initialize(product);
    }
}

FUZZ_SEEDS(coating_line_info)
{
    using namespace coating_line_info_unit;
    tovra_path = base_folder();
    product = QStringLiteral("fuzz");
    varnel head;
    head.name = head_name;
    head.the_spectra.push_back(std::make_unique<a_tovra_spectrum>());
    head.the_spectra.back()->name = QStringLiteral("R");
    head.save_settings(QString());
    seeds.add(QStringLiteral("head_info.txt"), QByteArray(1, 0) + file_bytes(product_path(head_name + "/info.txt")));
    // Three positions are announced but the y line of the second is left out, so the reader meets
    // a gap.
    seeds.add(QStringLiteral("head_positions.txt"),
              QByteArray(1, 1) + QByteArray("Number of positions\r\n3\r\nPos_x 1\r\n100\r\nPos_y 1\r\n500\r\n"
                                            "Pos_y 3\r\n2700\r\n"));
    // The count still fits a signed 32-bit integer, but no position follows it; even at four bytes
    // each, that many entries would take 8 GB.
    seeds.add(QStringLiteral("many_positions.txt"), QByteArray(1, 1) + QByteArray("Number of positions\r\n2000000000\r\n"));
    deposition_device device;
    device.name = device_name;
    device.the_parameters.push_back(std::make_unique<a_parameter>());
    device.the_parameters.back()->name = QStringLiteral("Rs");
    device.save_settings(QString());
    seeds.add(QStringLiteral("device_info.txt"),
              QByteArray(1, 2) + file_bytes(product_path(device_name + "/info.txt")));
    // Seeds of several targets are written in one process, so the folder and product set above
    // must not carry over to the next.
    reset_coating_line_globals();
}
