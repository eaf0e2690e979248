// Result text files of the analysis programs, read and checked as the result intake does.
#include "coating_line/result_file.h"
#include "foundation/string_list_file.h"
#include "fuzz/fuzz_environment.h"
#include "fuzz/fuzz_target.h"
#include "objects/exchange/poi_tovra_results.h"

#include <QDir>
#include <QFileInfo>

FUZZ_TARGET(result_file)
{
    const QString path = fuzz_input_file(data, size, QStringLiteral("result.txt"));
    QStringList lines;
    if (!load_string_list(path, lines))
        return;
    result_file_content content;
    QString reason;
    if (parse_result_file(lines, content, reason) == result_file_verdict::valid && content.status.isEmpty())
        __builtin_trap();
}

FUZZ_SEEDS(result_file)
{
    // Files of the store's own result-file writer: with parameters, and a result without analysis.
    const QString folder = QFileInfo(fuzz_input_file(nullptr, 0, QStringLiteral("seed"))).path() +
                           QStringLiteral("/result_seeds/");
    QDir().mkpath(folder);
    poi_tovra_results results;
    results.add_parameter(QStringLiteral("Rs"));
    results.add_parameter(QStringLiteral("Thickness"));
    results.append_result();
    results.set_parameter_value_by_name(QStringLiteral("Rs"), 12.5f);
    results.set_Quality_string(QStringLiteral("OK"));
    results.set_VN(QStringLiteral("VN1"));
    results.set_Pane_index(QStringLiteral("17"));
    results.set_Position_x(100);
    results.append_result();
    results.set_Quality_string(QStringLiteral("Invalid data"));
    results.set_VN(QStringLiteral("VN2"));
    results.set_Pane_index(QStringLiteral("18"));
    results.generate_result_files(folder, QStringLiteral("_"), -100000);
    for (const QString& name : QDir(folder).entryList(QDir::Files, QDir::Name))
        seeds.add(QStringLiteral("written_") + name, file_bytes(folder + name));
    // Hand-written ones: a file ending after the pane line, an empty x, a decimal x, no separator.
    seeds.add(QStringLiteral("short.txt"), "---\r\n0.5\r\nOK\r\n01.01.2020 06:00:00\r\nVN1\r\n3\r\n");
    seeds.add(QStringLiteral("positions.txt"),
              "thickness\r\n101\r\n---\r\n0.5\r\nbad\r\n01.01.2020\r\nVN1\r\n3\r\n\r\n12.5\r\n7\r\nextra\r\n");
    seeds.add(QStringLiteral("no_separator.txt"), "Rs\r\n1\r\n---\r\n");
}
