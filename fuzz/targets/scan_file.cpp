// Scan files (".scn") of every format, the position fields of bulk-analysis file names and the
// ex-situ position search.
#include "foundation/bulk_analysis.h"
#include "foundation/scan_data.h"
#include "fuzz/fuzz_environment.h"
#include "fuzz/fuzz_target.h"

// Splits its inputs by kind between the scan loader and a group of text parsers. The second group
// uses the same bytes twice, as the content of a file searched for a position and as a file name
// taken apart into its fields. Return values are ignored, so a run fails only if a parser itself
// breaks.
FUZZ_TARGET(scan_file)
{
    const fuzz_choice input = pick_kind(data, size, 2);
    if (input.kind == 0) {
        const QString path = fuzz_input_file(input.data, input.size, QStringLiteral("scan.scn"));
        scan_data scan;
        scan.loadfromfile(path);
        return;
    }
    const QString path = fuzz_input_file(input.data, input.size, QStringLiteral("exsitu.txt"));
    int32_t row = 0;
    int32_t column = 0;
    von_ardenne_exsitu_find_first_position(path, row, column);
    const QString name = QString::fromUtf8(reinterpret_cast<const char*>(input.data), qsizetype(input.size));
    sample_position_x_from_filename(name);
    sample_position_y_from_filename(name);
    sample_position_z_from_filename(name);
    TOVRA_pane_id(name);
}

FUZZ_SEEDS(scan_file)
{
    const QString path = fuzz_input_file(nullptr, 0, QStringLiteral("seed.scn"));
    // A fresh scan is made for each format, and the format is set before saving so that the writer
    // can follow it.
    for (const float format : {1.0f, 1.1f, 1.2f}) {
        scan_data scan;
        scan.file_format = format;
        scan.set_size(2, 2, 3);
        // Quarters such as 0.25 and 0.5 are exact in binary, so the values carry no rounding.
        for (size_t i = 0; i < scan.spectral_data.size(); ++i)
            scan.spectral_data[i] = float(i) / 4;
        scan.savetofile(path);
        seeds.add(QStringLiteral("scan_%1.scn").arg(double(format)), QByteArray(1, 0) + file_bytes(path));
    }
    seeds.add(QStringLiteral("exsitu.txt"),
              QByteArray(1, 1) + QByteArray("Sample\r\nMeasurement position,a,12,3\r\n400,0.5\r\n"));
    // The name has 120, -35 and 7 between triple underscores, which includes a negative number.
    seeds.add(QStringLiteral("name.txt"), QByteArray(1, 1) + QByteArray("glass___T___120___-35___7.csv"));
}
