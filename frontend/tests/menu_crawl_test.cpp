// Every menu item and tool button of the operator window, triggered on the demonstration
// installation in the real event loop: each must do something a user can see, come back and
// leave the window standing, every window, dialog and page it shows readable (the layout check)
// on a large screen (1600 x 1000) and on the smallest one the program is used on (1280 x 800);
// Exit, last, closes it. Offline, so that nothing the window does on
// its own is credited to the item running; then again online while the line simulator drops
// results that the window takes in, and inside an analysis method's SQL save, where an item may
// also be refused with a message (once).

#include "frontend/tests/demo_installation_fixture.h"

#include "coating_line/analysis_methods.h"
#include "coating_line/results_store.h"
#include "foundation/running_work.h"
#include "frontend/tests/mariadb_mirror.h"
#include "test_support/layout_check.h"
#include "test_support/menu_crawl.h"

#include <QElapsedTimer>
#include <QSqlQuery>
#include <QTest>
#include <QTimer>

#include <cstdio>
#include <string>

namespace {

// Items that, triggered on the demonstration with every question cancelled, have nothing to
// show, with the reason.
const QMap<QString, QString> operator_silent_items = {
    {QStringLiteral("Help > About ..."), QStringLiteral("the item has no action")},
    {QStringLiteral("Settings > Set TOVRA database path"), QStringLiteral("the item has no action")},
    {QStringLiteral("Update"), QStringLiteral("redraws the displays, which show nothing new")},
};

const QString exit_item = QStringLiteral("File > Exit");

// The supervisor's login opens the Settings menu; the crawl logs in again after the logout.
void log_in(Tfrontend_tovra& w)
{
    if (w.menu_named(QStringLiteral("Settings"))->menuAction()->isVisible())
        return;
    scripted_dialogs().queue_text(w.tovra_password);
    w.Modifyproduct1Click();
}

void check(const std::vector<crawl_outcome>& outcomes, const std::vector<crawl_item>& every_item,
           const Tfrontend_tovra& w)
{
    std::fprintf(stdout, "%s\n", qPrintable(menu_crawler::table(outcomes)));
    for (const crawl_outcome& outcome : outcomes) {
        EXPECT_TRUE(outcome.failures.isEmpty()) << outcome.path.toStdString() << ": "
                                                << outcome.failures.join("; ").toStdString();
        if (outcome.path != exit_item) {
            EXPECT_FALSE(outcome.effects.contains(QStringLiteral("closed the window"))) << outcome.path.toStdString();
        }
    }
    for (const crawl_outcome& outcome : outcomes)
        if (refused_while_working(outcome)) {
            EXPECT_EQ(std::count_if(outcome.effects.begin(), outcome.effects.end(), is_refusal), 1)
                << "a refusal says why once: " << outcome.path.toStdString();
        }
    for (const QString& problem : unexpected_silence(outcomes, operator_silent_items, every_item))
        ADD_FAILURE() << problem.toStdString();
    EXPECT_FALSE(w.isVisible()) << "Exit closes the window";
}

class operator_menu_crawl : public demo_installation_test {};

// The screens the crawls use, as a test name's part.
const QSize screens[] = {{1600, 1000}, {1280, 800}};

std::string screen_name(QSize screen)
{
    return std::to_string(screen.width()) + "x" + std::to_string(screen.height());
}

class operator_menu_crawl_on_screen : public demo_installation_test, public testing::WithParamInterface<QSize> {};

TEST_P(operator_menu_crawl_on_screen, every_item_on_the_demonstration_offline)
{
    Tfrontend_tovra& w = create_window();
    w.go_offline();
    w.resize(GetParam());
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    QTest::qWait(100);
    log_in(w);
    menu_crawler::probes probes;
    probes.folders = {folders.base()};
    probes.picture = false;
    // An item that takes the window online is credited with that; it goes offline again after.
    probes.after_item = [&w] {
        log_in(w);
        w.go_offline();
    };
    layout_record layout(layout_allowances_file(QStringLiteral("operator")));
    layout.look_at_every_page(w);
    probes.look_at = layout.probe();
    menu_crawler crawler(w, probes);
    const std::vector<crawl_item> every_item = crawler.items();
    check(crawler.crawl({exit_item}), every_item, w);
    layout.expect_all_allowed();
}

INSTANTIATE_TEST_SUITE_P(screens, operator_menu_crawl_on_screen, testing::ValuesIn(screens),
                         [](const testing::TestParamInfo<QSize>& info) { return "screen_" + screen_name(info.param); });

// The items shared out among the parts, which run side by side, each on one of the screens; Exit,
// last, in each.
class operator_menu_crawl_during_intake : public demo_installation_test, public testing::WithParamInterface<int> {
protected:
    static constexpr int parts = 2;
};

TEST_P(operator_menu_crawl_during_intake, every_item_works_is_refused_or_is_listed)
{
    Tfrontend_tovra& w = create_window();
    w.go_online();
    w.resize(screens[GetParam() % std::size(screens)]);
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    log_in(w);
    const size_t records_before = w.store.poi_results.results.size();
    start_simulator({"--seed", "5", "--interval", "250"});
    ASSERT_TRUE(wait_for([this] { return !waiting_results().isEmpty(); }, 120000)) << "the simulator drops results";

    layout_record layout(layout_allowances_file(QStringLiteral("operator")));
    menu_crawler::probes probes;
    probes.folders = {folders.base()};
    probes.picture = false;
    // An item that took the window offline is credited with that; it goes online again before the
    // next. The intake's own lines and files are credited to every item: the silence check is weak
    // here, the offline crawl makes it strong.
    probes.before_item = [&w] { w.go_online(); };
    // The pages are looked at once the window has taken in results.
    bool pages_looked_at = false;
    probes.after_item = [&] {
        log_in(w);
        if (!pages_looked_at && w.store.poi_results.results.size() > records_before) {
            pages_looked_at = true;
            layout.look_at_every_page(w);
        }
    };
    probes.work = [&w] {
        return w.online_panel2->text() == QStringLiteral("Online") ? QStringLiteral("the intake") : QString();
    };
    probes.confirm = true;
    probes.look_at = layout.probe();
    menu_crawler crawler(w, probes);
    const std::vector<crawl_item> every_item = crawler.items();
    const std::vector<crawl_outcome> outcomes = crawler.crawl({exit_item}, GetParam(), parts);
    const auto refused = std::count_if(outcomes.begin(), outcomes.end(), refused_while_working);
    std::fprintf(stdout, "%zu items crawled while results were taken in, %td refused; %zu results taken in\n",
                 outcomes.size(), refused, w.store.poi_results.results.size() - records_before);
    check(outcomes, every_item, w);
    EXPECT_GT(w.store.poi_results.results.size(), records_before) << "results were taken in during the crawl";
    layout.expect_all_allowed();
}

INSTANTIATE_TEST_SUITE_P(intake, operator_menu_crawl_during_intake, testing::Range(0, 2),
                         [](const testing::TestParamInfo<int>& info) {
                             return "part_" + std::to_string(info.param + 1) + "_of_2";
                         });

// The crawl inside an analysis method's SQL save, on the demonstration with its mirror on the test
// MariaDB server: the method's table is locked by another connection when the save begins, and the
// crawl runs from the first turn of the event loop inside the save's wait (the lock is let go a few
// seconds in), every item triggered while the save is announced. Each item works or is refused with
// one message, the window ticks on, and after the crawl the save ends with its row.
TEST_F(operator_menu_crawl, every_item_inside_an_analysis_method_save)
{
    sql_connection db;
    mirror_into_mariadb(db, "crawl_mirror", product);
    Tfrontend_tovra& w = create_window();
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    ASSERT_TRUE(mirror_settled(w));
    // The login takes the window offline.
    log_in(w);
    w.go_online();
    const QString table = analysis_methods::sql_table();
    QStringList columns = {"`index` int", "description text"};
    for (size_t head = 1; head <= w.the_coating_line->heads().size(); ++head)
        for (const char* name : {"zuna", "fit_parameters", "first_position", "other_position"})
            columns << QStringLiteral("VN%1_%2 longblob").arg(head).arg(QLatin1String(name));
    ASSERT_TRUE(db.exec("create table " + table + " (" + columns.join(", ") + ")")) << db.last_error().toStdString();
    w.analysis_method_index = 7;
    QAction* save = w.menu_entry("Settings/Analysis method/Save to SQL database table");

    int ticks = 0;
    QObject::connect(w.Timer1, &QTimer::timeout, &w, [&] { ++ticks; });
    QElapsedTimer clock;
    clock.start();
    QTest::qWait(5000);
    const double ticks_per_s_before = 1000.0 * ticks / double(clock.elapsed());

    menu_crawler::probes probes;
    probes.folders = {folders.base()};
    probes.picture = false;
    probes.before_item = [&w] { w.go_online(); };
    probes.after_item = [&w] { log_in(w); };
    probes.work = [&w] { return work_holding(w.the_coating_line.get()); };
    probes.confirm = true;
    menu_crawler crawler(w, probes);
    const std::vector<crawl_item> every_item = crawler.items();
    ASSERT_TRUE(db.exec("lock tables " + table + " write")) << db.last_error().toStdString();
    // Within the statements' time-out: the save's first step waits for the lock, it does not fail on it.
    QTimer::singleShot(1000 * sql_mirror::read_write_timeout_seconds / 3, &w,
                       [&] { EXPECT_TRUE(db.exec("unlock tables")) << db.last_error().toStdString(); });
    scripted_dialogs().clear();
    std::vector<crawl_outcome> outcomes;
    double ticks_per_s_during = 0;
    const bool crawled = run_inside_work([save] { save->trigger(); },
                                         [&w] { return !work_holding(w.the_coating_line.get()).isEmpty(); },
                                         [&] {
                                             ticks = 0;
                                             clock.restart();
                                             outcomes = crawler.crawl({exit_item});
                                             ticks_per_s_during = 1000.0 * ticks / double(clock.elapsed());
                                             scripted_dialogs().clear();
                                             scripted_dialogs().queue_text("saved beside the crawl");
                                         });
    ASSERT_TRUE(crawled) << "the crawl ran inside the save";
    EXPECT_TRUE(work_holding(w.the_coating_line.get()).isEmpty()) << "the save ended";
    const auto refused = std::count_if(outcomes.begin(), outcomes.end(), refused_while_working);
    std::fprintf(stdout,
                 "%zu items crawled inside the analysis method's save, %td refused; window ticks per second "
                 "before %.1f, during the crawl %.1f\n",
                 outcomes.size(), refused, ticks_per_s_before, ticks_per_s_during);
    check(outcomes, every_item, w);
    EXPECT_GT(refused, 0) << "the entries that would free the line were refused";
    EXPECT_GE(2 * ticks_per_s_during, ticks_per_s_before) << "the window ticked on during the crawl";
    std::optional<QSqlQuery> saved = db.select("select description from " + table + " where `index` = 7");
    ASSERT_TRUE(saved && saved->next()) << db.last_error().toStdString() << "\n"
                                        << messages().join('\n').toStdString();
    EXPECT_EQ(saved->value(0).toString(), "saved beside the crawl");
    EXPECT_FALSE(saved->next()) << "one row for the index";
}

}  // namespace
