// Excel 2007 workbooks (zipped XML parts), opened in the workbook window.
#include "fuzz/fuzz_target.h"
#include "fuzz/workbook_files.h"

FUZZ_TARGET(xlsx_workbook)
{
    load_into_workbook_window(data, size, QStringLiteral("2007"));
}

FUZZ_SEEDS(xlsx_workbook)
{
    for (int32_t sample = 0; sample < 2; ++sample)
        seeds.add(QStringLiteral("book_%1.xlsx").arg(sample), saved_sample_workbook(QStringLiteral("2007"), sample));
}
