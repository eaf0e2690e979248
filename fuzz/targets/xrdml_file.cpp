// X-ray reflectometry scans in xrdml files, read into the measured spectrum of an XRR scan.
#include "fuzz/fuzz_environment.h"
#include "fuzz/fuzz_target.h"
#include "spectra/angle_scan.h"

#include <memory>

FUZZ_TARGET(xrdml_file)
{
    // The scan outlives the single input: each import starts from what the previous one left in
    // it.
    static const std::unique_ptr<TXRR> scan = std::make_unique<TXRR>();
    const QString path = fuzz_input_file(data, size, QStringLiteral("scan.xrdml"));
    scan->import_data_reading_xrdml_file(path);
    scan->experiment->interpol(1.0f);
}

FUZZ_SEEDS(xrdml_file)
{
    // The 2Theta block stands before the Omega block and has another range, so the axis name
    // matters. Three intensities spread evenly over Omega from 0.1 to 2.0 lie at 0.1, 1.05 and
    // 2.0.
    seeds.add(QStringLiteral("omega.xrdml"),
              "<?xml version=\"1.0\"?>\n<xrdMeasurement><scan><dataPoints>\n<positions axis=\"2Theta\" "
              "unit=\"deg\"><startPosition>9</startPosition><endPosition>9.5</endPosition></positions>\n"
              "<positions axis=\"Omega\" unit=\"deg\">\n<startPosition>0.1</startPosition>\n"
              "<endPosition>2.0</endPosition>\n</positions>\n<intensities unit=\"counts\">100 400 200</intensities>\n"
              "</dataPoints></scan></xrdMeasurement>\n");
}
