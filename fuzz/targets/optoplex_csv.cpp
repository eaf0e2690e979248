// Optoplex csv result files: the first byte picks the reading (the spectrum lines of every pane, those
// of pane 17, a single file split by its "stamp" and "mean" blocks, or the ex-situ positions), the
// rest is the file's text as the engine loads it.
#include "engine/outside_measurement_files.h"
#include "foundation/string_list_file.h"
#include "fuzz/fuzz_environment.h"
#include "fuzz/fuzz_target.h"

#include <QDir>
#include <QFileInfo>

FUZZ_TARGET(optoplex_csv)
{
    const fuzz_choice input = pick_kind(data, size, 4);
    const QString path = fuzz_input_file(input.data, input.size, QStringLiteral("result.csv"));
    QStringList lines;
    if (!load_string_list(path, lines))
        return;
    // What one input writes is gone before the next.
    QDir written(QFileInfo(path).path() + QStringLiteral("/optoplex"));
    written.removeRecursively();
    switch (input.kind) {
    case 0: outside_files::extract_optoplex_csv_lines(lines, written.path(), std::nullopt); break;
    case 1: outside_files::extract_optoplex_csv_lines(lines, written.path(), 17); break;
    case 2: {
        QString pane;
        QString folder;
        outside_files::extract_single_optoplex_csv_lines(lines, written.path(), pane, folder);
        break;
    }
    default: outside_files::optoplex_exsitu_positions(lines); break;
    }
}

// The format is read only: the seeds are files laid out as the instrument's software writes them.
FUZZ_SEEDS(optoplex_csv)
{
    const QByteArray plate("title\r\nResult Channel;T\r\na;Plate Id;c;d;x;y;400;410;420\r\n"
                           "1;17;c;d;12.4;30.5;88.5;87.25;86\r\n1;18;c;d;1;2;50;51;52\r\n1;17;c;d;3\r\n");
    seeds.add(QStringLiteral("plate_all.csv"), QByteArray(1, char(0)) + plate);
    seeds.add(QStringLiteral("plate_17.csv"), QByteArray(1, char(1)) + plate);
    QByteArray single("head\r\nStamp;x\r\np;42;first;1\r\np;42;first;2\r\np;p;p;mean\r\n\r\n\r\n\r\n"
                      "1,000;1,010\r\n\r\n0.5;0.25\r\n0.6;0.35\r\n");
    for (int i = 0; i < 31; ++i)
        single += "\r\n";
    single += "p;42;QELM block;m1\r\np;p;p;MEAN\r\n";
    seeds.add(QStringLiteral("single.csv"), QByteArray(1, char(2)) + single);
    seeds.add(QStringLiteral("positions.csv"), QByteArray(1, char(3)) + single);
}
