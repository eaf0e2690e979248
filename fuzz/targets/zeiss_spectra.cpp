// Cumulative Zeiss files read whole, every spectrum onto the grid of the x values, as the batch fit
// takes them.
#include "fuzz/fuzz_environment.h"
#include "fuzz/fuzz_target.h"
#include "foundation/byte_stream.h"
#include "objects/formats/zeiss_format.h"

#include <QBuffer>

#include <stdexcept>

FUZZ_TARGET(zeiss_spectra)
{
    const QString path = fuzz_input_file(data, size, QStringLiteral("cumulative.dat"));
    zeiss_spectra read;
    QString reason;
    try {
        read_zeiss_spectra(path, read, reason);
    } catch (const std::exception&) {
    }
}

FUZZ_SEEDS(zeiss_spectra)
{
    QBuffer values;
    values.open(QIODevice::WriteOnly);
    for (float x : {410.0f, 400.0f, 420.0f})
        write_single(values, x);
    values.write(QByteArray(10, '\0'));
    for (int cycle = 1; cycle <= 3; ++cycle)
        for (float y : {0.2f, 0.1f, 0.3f})
            write_single(values, y * float(cycle));
    seeds.add(QStringLiteral("three_cycles"),
              QByteArray("TYP=4\r\nNCYCL=3\r\nNPOINT=3\r\nXUNITS=nm\r\nXYDATA\r\n") + values.data());
}
