// Every menu item and tool button of the engine main window and of the coating-design window,
// triggered on the demonstration in the real event loop: each must do something a user can see,
// come back and leave the window standing.

#include "engine/tests/movrel_designer_fixture.h"

#include "test_support/menu_crawl.h"

#include <QTest>

#include <cstdio>

namespace {

QByteArray configuration_stream(TKELDO_98_main& window)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    window.store_config(buffer);
    return bytes;
}

// Ends what an item left running in the background, so that the next item finds the window idle,
// and keeps the exit question on, so that only Exit answered with yes closes the window.
void end_background_work(TKELDO_98_main& window)
{
    if (do_not_ask_if_exit)
        window.exit_question_checkClick();
    if (window.automation_timer_is_on())
        window.stop_automation_timer();
    window.parameter_animation_timer.stop();
    if (window.fitting_flag) {
        window.global_stop();
        QTRY_VERIFY_WITH_TIMEOUT(!window.fitting_flag, 60000);
        // The redraws the fit's end posted belong to the item that started it.
        QTest::qWait(500);
    }
}

// Items that, triggered on the demonstration with every question cancelled, have nothing to
// show, with the reason.
const QMap<QString, QString> silent_in_both_windows = {
    {QStringLiteral("File > New > Empty configuration"),
     QStringLiteral("the program folder holds no empty configuration to load")},
    {QStringLiteral("File > Options"), QStringLiteral("the base form's item, without action in this window")},
    {QStringLiteral("Fit > Stop"), QStringLiteral("no fit is running: the crawl ended the one \"Start\" began")},
    {QStringLiteral("Fit > Set all fit parameters to downhill simplex"),
     QStringLiteral("the demonstration's fit parameters use the downhill simplex already")},
    {QStringLiteral("Options > Main window > Laptop presentation style"),
     QStringLiteral("the item before gave the window the presentation style and laptop dimensions already")},
    {QStringLiteral("File > Delete translation table for spectrum names"),
     QStringLiteral("the demonstration has no translation table")},
    {QStringLiteral("Objects > Object data to workbook"), QStringLiteral("writes into the workbook, which is not shown")},
    {QStringLiteral("Actions > Repeat parameter fluctuation"),
     QStringLiteral("writes into the workbook, which is not shown, and restores the parameters")},
    {QStringLiteral("Objects > Clear error messages"), QStringLiteral("no error message was collected")},
    {QStringLiteral("Objects > Clear fit statistics"), QStringLiteral("the fit label is empty")},
    {QStringLiteral("Automation > Start automation"),
     QStringLiteral("starts the automation timer, which the crawl stops before its first step")},
    {QStringLiteral("Automation > Acquire"),
     QStringLiteral("without devices the model is recomputed and drawn as it stands")},
    {QStringLiteral("Actions > Spectra > Hide spectra windows"), QStringLiteral("no spectrum window is shown")},
    {QStringLiteral("Actions > Recover script execution"), QStringLiteral("no script is running")},
    {QStringLiteral("Options > Fit > Use current model for computation of confidence limits"),
     QStringLiteral("sets the spectra's model errors, which nothing shows")},
    {QStringLiteral("Options > Fit > Start batch fit"), QStringLiteral("the batch sheet is empty: the batch ends at once")},
    {QStringLiteral("Options > Fit > Stop batch fit"), QStringLiteral("no batch is running")},
    {QStringLiteral("Options > Views > Snap to grid points"),
     QStringLiteral("the demonstration's view elements lie on the grid")},
    {QStringLiteral("Options > Debug information > On"), QStringLiteral("switches process-wide debug lines on")},
    {QStringLiteral("Options > Debug information > Off"), QStringLiteral("switches process-wide debug lines off")},
    {QStringLiteral("ZIMPA > Copy batch control content to all instances"),
     QStringLiteral("there is no outside instance")},
    {QStringLiteral("Message board > Hide"), QStringLiteral("the board is not shown")},
    {QStringLiteral("[button] View"), QStringLiteral("the demonstration has one view page")},
};
QMap<QString, QString> silent_in_engine_window()
{
    QMap<QString, QString> items = silent_in_both_windows;
    return items;
}

class menu_crawl_test : public engine_window_test {
protected:
    void TearDown() override
    {
        scripted_dialogs().clear();
        engine_window_test::TearDown();
    }

    // Crawls the shown window; Exit last: with the question cancelled the window stays, answered
    // with yes it closes.
    void crawl(TKELDO_98_main& shown, const QMap<QString, QString>& silent_allowed)
    {
        shown.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&shown));
        shown.update_data();
        shown.update_plot();
        QTest::qWait(100);
        menu_crawler crawler(shown, {[&shown] { return configuration_stream(shown); },
                                     {folder.path(), application_directory()},
                                     true,
                                     [&shown] { end_background_work(shown); }});
        const QString exit = QStringLiteral("File > Exit");
        const std::vector<crawl_outcome> outcomes = crawler.crawl({exit});
        std::fprintf(stdout, "%s\n", qPrintable(menu_crawler::table(outcomes)));
        for (const crawl_outcome& outcome : outcomes)
            EXPECT_TRUE(outcome.failures.isEmpty()) << outcome.path.toStdString() << ": "
                                                    << outcome.failures.join("; ").toStdString();
        for (const QString& problem : unexpected_silence(outcomes, silent_allowed))
            ADD_FAILURE() << problem.toStdString();
        for (const crawl_outcome& outcome : outcomes) {
            if (outcome.path != exit) {
                EXPECT_FALSE(outcome.effects.contains(QStringLiteral("closed the window"))) << outcome.path.toStdString();
            }
        }
        // Exit ran last with its question cancelled; answered with yes it closes the window.
        if (shown.isVisible()) {
            const std::vector<crawl_item> items = crawler.items();
            const auto exit_item =
                std::find_if(items.begin(), items.end(), [&](const crawl_item& item) { return item.path == exit; });
            ASSERT_NE(exit_item, items.end());
            scripted_dialogs().queue_button(dialog_answer::yes);
            crawler.trigger(*exit_item, crawl_answers::cancel);
        }
        EXPECT_FALSE(shown.isVisible()) << "Exit closes the window";
    }
};

TEST_F(menu_crawl_test, engine_window_on_the_demonstration)
{
    ASSERT_TRUE(QFile::copy(shipped_demo_path(), path(QStringLiteral("start.kq2"))));
    window = std::make_unique<program_folder_window>(folder.path());
    window->FormCreate();
    ASSERT_EQ(window->the_spectra->count(), 2) << "the demonstration is loaded";
    crawl(*window, silent_in_engine_window());
}

TEST_F(menu_crawl_test, coating_design_window_on_the_demonstration)
{
    clear_undo_directory();
    window.reset();
    if (!the_color_factors)
        create_the_color_factors();
    // A copy: "Save" writes the file loaded.
    ASSERT_TRUE(QFile::copy(shipped_demo_path(), path(QStringLiteral("demo.kq2"))));
    auto designer = std::make_unique<designer_in_folder>(folder.path());
    designer->FormCreate({});
    ASSERT_TRUE(designer->load_old_configuration(path(QStringLiteral("demo.kq2"))));
    window = std::move(designer);
    QMap<QString, QString> silent = silent_in_both_windows;
    silent.insert(QStringLiteral("File > New > Start configuration"),
                  QStringLiteral("the program folder holds no start configuration to load"));
    crawl(*window, silent);
    window.reset();
    default_start_configuration.clear();
    clear_undo_directory();
}

}  // namespace
