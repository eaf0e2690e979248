// Runs intake passes on a product without pause, for the kill-loop test: started, killed at a
// random instant and started again, over and over. Arguments: base folder, product, files per
// pass, then "drain" to end once the exchange folder holds no result file (saving the store as at
// the end of a run), "statistics" to collect the pane statistics of the product's line as the
// operator window does, "mirror" to mirror every record into the SQL table of the product's
// settings, "historian" to export every record of VN1 with the product's items through that
// connection instead, and "save_every_pass" to start a background save after every pass that filed
// records (once the one before has ended) instead of once a minute, "log" to append the Rs value,
// id and analysis method of every record as it is filed to "shown_records.txt" in the base folder.
// The intake starts as the operator window starts it: the mirror connected first, then
// resume_result_intake with the product's analysis method 3.

#include "coating_line/coating_line.h"
#include "coating_line/coating_line_globals.h"
#include "coating_line/customer_historian.h"
#include "coating_line/intake_resume.h"
#include "coating_line/pane_statistics.h"
#include "coating_line/product_folders.h"
#include "coating_line/result_intake.h"
#include "coating_line/results_store.h"
#include "coating_line/sql_mirror.h"
#include "coating_line/tests/result_files.h"
#include "foundation/sprachen.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include <chrono>
#include <cstdio>
#include <thread>

constexpr int32_t worker_analysis_method = 3;

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    const QStringList arguments = application.arguments();
    if (arguments.size() < 4) {
        std::fprintf(stderr, "usage: intake_kill_loop_worker base product files_per_pass [drain] [statistics] [mirror] "
                             "[historian] [save_every_pass] [log]\n");
        return 2;
    }
    tovra_path = arguments[1];
    product = arguments[2];
    const QStringList flags = arguments.mid(4);
    const bool drain = flags.contains(QLatin1String("drain"));
    const bool with_statistics = flags.contains(QLatin1String("statistics"));
    const bool with_historian = flags.contains(QLatin1String("historian"));
    const bool with_mirror = with_historian || flags.contains(QLatin1String("mirror"));
    const bool save_every_pass = flags.contains(QLatin1String("save_every_pass"));
    const bool with_log = flags.contains(QLatin1String("log"));

    results_store store;
    results_store::remove_killed_saves();
    if (save_every_pass)
        store.save_interval_ms = 0;
    if (QFileInfo::exists(results_file())) {
        store.poi_results.readfromfile(results_file());
        if (store.poi_results.state != 0)
            return 3;
    } else {
        store.poi_results.add_parameter(QStringLiteral("Rs"));
    }
    coating_line line;
    pane_statistics statistics;
    statistics_intake_steps steps(statistics, line, store);
    result_intake intake(store, with_statistics ? &line : nullptr, nullptr);
    if (with_statistics) {
        line.initialize(product);
        line.initialize_statistics();
        statistics.read_statistical_specifications();
        statistics.re_build_statistics_database(line);
        intake.steps = &steps;
    }
    if (with_log) {
        steps.shown_log = tovra_path + QStringLiteral("shown_records.txt");
        intake.steps = &steps;
    }
    sql_mirror mirror;
    customer_historian historian;
    historian.sql_export_vn = QStringLiteral("VN1");
    sprachen items;
    if (with_mirror) {
        mirror.customized = with_historian;
        mirror.read_settings();
        mirror.initiate_sql_connection();
        // The worker has no event loop: the writer's answer is taken here.
        while (mirror.busy()) {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
            mirror.take_outcomes();
        }
        if (with_historian ? !mirror.connection_open() : !mirror.connected())
            return 4;
        steps.mirror = &mirror;
        statistics.post_sql_check_row = [&mirror](const pane_statistics::sql_check_row& row) {
            mirror.mirror_check_row(row);
        };
        intake.steps = &steps;
    }
    if (with_historian) {
        items.load_from_file(product_file(customer_historian::items_file));
        steps.historian = &historian;
        steps.history_items = &items;
    }
    intake.max_number_of_imported_records = arguments[3].toInt();
    resume_result_intake(intake, store, statistics, line, worker_analysis_method);
    for (;;) {
        const int32_t filed = intake.process_new_results();
        if (drain && filed == 0 &&
            QDir(result_intake::results_path()).entryList({QStringLiteral("*.txt")}, QDir::Files).isEmpty())
            return intake.save_and_release() ? 0 : 5;
    }
}
