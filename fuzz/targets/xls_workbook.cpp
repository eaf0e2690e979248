// Excel 97 workbooks (a BIFF8 stream in a compound file), opened in the workbook window.
#include "fuzz/fuzz_target.h"
#include "fuzz/workbook_files.h"

FUZZ_TARGET(xls_workbook)
{
    load_into_workbook_window(data, size, QStringLiteral("97"));
}

FUZZ_SEEDS(xls_workbook)
{
    for (int32_t sample = 0; sample < 2; ++sample)
        seeds.add(QStringLiteral("book_%1.xls").arg(sample), saved_sample_workbook(QStringLiteral("97"), sample));
}
