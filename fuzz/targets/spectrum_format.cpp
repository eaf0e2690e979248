// Spectrum files of every import format, read through the dispatch by format number: the first
// byte of the input is the format (numbers that reach no reader are tried as well), the second the
// option (the value column of x-y tables). Formats that later readers add are fuzzed here at once.
#include "fuzz/fuzz_environment.h"
#include "fuzz/fuzz_target.h"
#include "objects/formats/spectrum_import_export.h"

#include <vector>

namespace {

void fill(nv_generic_y_field& spectrum)
{
    spectrum.set_range(400, 800, 5, spec_unit_type::nanometer);
    spectrum.y_data = {0.1f, 0.25f, 0.5f, 0.75f, 0.9f};
    spectrum.comment = QStringLiteral("sample");
}

}  // namespace

FUZZ_TARGET(spectrum_format)
{
    if (size < 2)
        return;
    const int32_t format = data[0];
    const int32_t option = data[1];
    const QString path = fuzz_input_file(data + 2, size - 2, QStringLiteral("spectrum.dat"));
    nv_generic_y_field spectrum(QStringLiteral("spectrum"));
    fill(spectrum);
    import_with_retries(spectrum, [&] { return import_data_from_file(spectrum, path, format, option); });
}

FUZZ_SEEDS(spectrum_format)
{
    nv_generic_y_field spectrum(QStringLiteral("spectrum"));
    fill(spectrum);
    // Import format and the export format that writes it.
    const std::vector<std::pair<int32_t, int32_t>> formats = {{1, 1}, {2, 2}, {4, 3}, {5, 4}, {17, 6}, {26, 6}, {27, 7}};
    for (const auto& [import_format, export_format] : formats) {
        const QString path =
            fuzz_input_file(nullptr, 0, import_format == 27 ? QStringLiteral("seed.xlsx") : QStringLiteral("seed.dat"));
        export_data_to_file(spectrum, path, export_format);
        seeds.add(QStringLiteral("format_%1").arg(import_format),
                  QByteArray(1, char(import_format)) + QByteArray(1, 1) + file_bytes(path));
    }
    // Text formats that no writer makes: one small file each, with the header keys the readers look for.
    seeds.add(QStringLiteral("format_3"), QByteArray("\x03\x01", 2) +
                                              "##TITLE=seed\r\n##JCAMP-DX=4.24\r\n##XUNITS=NANOMETERS\r\n"
                                              "##FIRSTX=400\r\n##LASTX=404\r\n##NPOINTS=3\r\n##YFACTOR=0.5\r\n"
                                              "##XYDATA=(X++(Y..Y))\r\n400 +24+68\r\n404 12\r\n##END=\r\n");
}
