// Every menu item and tool button of the operator window, triggered on the demonstration
// installation in the real event loop: each must do something a user can see, come back and
// leave the window standing; Exit, last, closes it.

#include "frontend/tests/frontend_fixture.h"

#include "test_support/menu_crawl.h"

#include <QTest>

#include <cstdio>

namespace {

// Items that, triggered on the demonstration with every question cancelled, have nothing to
// show, with the reason.
const QMap<QString, QString> operator_silent_items = {
    {QStringLiteral("Help > About ..."), QStringLiteral("the item has no action")},
    {QStringLiteral("Settings > Set TOVRA database path"), QStringLiteral("the item has no action")},
    {QStringLiteral("Update"), QStringLiteral("redraws the displays, which show nothing new")},
};

class operator_menu_crawl : public operator_window_test {
protected:
    void SetUp() override
    {
        operator_window_test::SetUp();
        copy_demo_installation();
    }
};

TEST_F(operator_menu_crawl, every_item_on_the_demonstration)
{
    Tfrontend_tovra& w = create_window();
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    QTest::qWait(100);
    // The supervisor's login opens the Settings menu; the crawl logs in again after the logout.
    const auto log_in = [&w] {
        if (w.menu_named(QStringLiteral("Settings"))->menuAction()->isVisible())
            return;
        scripted_dialogs().queue_text(w.tovra_password);
        w.Modifyproduct1Click();
    };
    log_in();
    menu_crawler crawler(w, {{}, {folders.base()}, false, log_in});
    const QString exit = QStringLiteral("File > Exit");
    const std::vector<crawl_outcome> outcomes = crawler.crawl({exit});
    std::fprintf(stdout, "%s\n", qPrintable(menu_crawler::table(outcomes)));
    for (const crawl_outcome& outcome : outcomes) {
        EXPECT_TRUE(outcome.failures.isEmpty()) << outcome.path.toStdString() << ": "
                                                << outcome.failures.join("; ").toStdString();
        if (outcome.path != exit) {
            EXPECT_FALSE(outcome.effects.contains(QStringLiteral("closed the window"))) << outcome.path.toStdString();
        }
    }
    for (const QString& problem : unexpected_silence(outcomes, operator_silent_items))
        ADD_FAILURE() << problem.toStdString();
    EXPECT_FALSE(w.isVisible()) << "Exit closes the window";
}

}  // namespace
