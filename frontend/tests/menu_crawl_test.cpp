// Every menu item and tool button of the operator window, triggered on the demonstration
// installation in the real event loop: each must do something a user can see, come back and
// leave the window standing, every window, dialog and page it shows readable (the layout check);
// Exit, last, closes it. Offline, so that nothing the window does on
// its own is credited to the item running; then again online while the line simulator drops
// results that the window takes in, where an item may also be refused with a message.

#include "frontend/tests/demo_installation_fixture.h"

#include "coating_line/results_store.h"
#include "test_support/layout_check.h"
#include "test_support/menu_crawl.h"

#include <QTest>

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
    for (const QString& problem : unexpected_silence(outcomes, operator_silent_items, every_item))
        ADD_FAILURE() << problem.toStdString();
    EXPECT_FALSE(w.isVisible()) << "Exit closes the window";
}

class operator_menu_crawl : public demo_installation_test {};

TEST_F(operator_menu_crawl, every_item_on_the_demonstration_offline)
{
    Tfrontend_tovra& w = create_window();
    w.go_offline();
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

// The items shared out among the parts, which run side by side; Exit, last, in each.
class operator_menu_crawl_during_intake : public demo_installation_test, public testing::WithParamInterface<int> {
protected:
    static constexpr int parts = 2;
};

TEST_P(operator_menu_crawl_during_intake, every_item_works_is_refused_or_is_listed)
{
    Tfrontend_tovra& w = create_window();
    w.go_online();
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

}  // namespace
