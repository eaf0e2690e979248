// Runs intake passes on a product without pause, for the kill-loop test: started, killed at a
// random instant and started again, over and over. Arguments: base folder, product, files per
// pass, and "drain" to end once the exchange folder holds no result file.

#include "coating_line/coating_line_globals.h"
#include "coating_line/product_folders.h"
#include "coating_line/result_intake.h"
#include "coating_line/results_store.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include <cstdio>

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    const QStringList arguments = application.arguments();
    if (arguments.size() < 4) {
        std::fprintf(stderr, "usage: intake_kill_loop_worker base product files_per_pass [drain]\n");
        return 2;
    }
    tovra_path = arguments[1];
    product = arguments[2];
    const bool drain = arguments.size() > 4 && arguments[4] == QLatin1String("drain");

    results_store store;
    if (QFileInfo::exists(results_file())) {
        store.poi_results.readfromfile(results_file());
        if (store.poi_results.state != 0)
            return 3;
    } else {
        store.poi_results.add_parameter(QStringLiteral("Rs"));
    }
    result_intake intake(store, nullptr, nullptr);
    intake.max_number_of_imported_records = arguments[3].toInt();
    intake.complete_journal();
    for (;;) {
        const int32_t filed = intake.process_new_results();
        if (drain && filed == 0 &&
            QDir(result_intake::results_path()).entryList({QStringLiteral("*.txt")}, QDir::Files).isEmpty())
            return 0;
    }
}
