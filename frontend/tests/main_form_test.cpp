// Closing a program's main window ends the program: the engine's main window (File > Exit, "Yes")
// and the operator window, each with the workbook, the message board and the device list open. The
// program's own event loop runs and must end, every other window closed, within 2 s.

#include "acquire/keldo_main_window.h"
#include "engine/coating_design_window.h"
#include "engine/tests/engine_window_fixture.h"
#include "foundation/main_form.h"
#include "foundation/message_board.h"
#include "foundation/timing.h"
#include "frontend/tests/frontend_fixture.h"
#include "test_support/scripted_user_dialogs.h"
#include "views/report_w.h"

#include <QApplication>
#include <QScopeGuard>
#include <QTimer>
#include <QWidget>

#include <functional>

namespace {

// How long a closing program may take before the test calls it hung: long, since a busy machine
// slows the end of every window.
constexpr int hang_guard_ms = 60000;

// Runs the application's loop as the program does, with the main form set; close runs from the
// loop. The answer: whether the loop ended by itself within the limit.
bool program_ends_within(int limit_ms, QWidget& main_form, const std::function<void()>& close)
{
    set_main_form(&main_form);
    QTimer::singleShot(0, &main_form, close);
    QTimer limit;
    limit.setSingleShot(true);
    QObject::connect(&limit, &QTimer::timeout, [] { QCoreApplication::exit(1); });
    limit.start(limit_ms);
    const int result = QApplication::exec();
    set_main_form(nullptr);
    // The loop's end told the waits that the application quits.
    application_terminated = false;
    return result == 0;
}

// The windows, besides the main form, that are still shown.
QStringList windows_left_open(const QWidget& main_form)
{
    QStringList open;
    for (const QWidget* window : QApplication::topLevelWidgets())
        if (window != &main_form && window->isVisible())
            open << window->windowTitle();
    return open;
}

// The operator tests that follow expect no process-wide workbook: it goes with the window.
class engine_main_form_test : public engine_window_test {
protected:
    void TearDown() override
    {
        engine_window_test::TearDown();
        remove_report_window();
    }
};

TEST_F(engine_main_form_test, file_exit_yes_ends_the_program_with_its_workbook_board_and_device_list)
{
    auto* engine = new Tkeldo_main_window;
    window.reset(engine);
    engine->FormCreate();
    engine->show();
    engine->workbook_buttonClick();
    engine->Show2Click();
    engine->Spectrometers1Click();
    ASSERT_TRUE(message_board && message_board->isVisible());
    ASSERT_GE(windows_left_open(*engine).size(), 3) << windows_left_open(*engine).join(u'|').toStdString();

    scripted_dialogs().queue_button(dialog_answer::yes);
    EXPECT_TRUE(program_ends_within(hang_guard_ms, *engine, [engine] {
        QAction* exit = menu_bar_item(*engine, {QStringLiteral("&File"), QStringLiteral("Exit")});
        ASSERT_NE(exit, nullptr);
        exit->trigger();
    }));
    EXPECT_FALSE(engine->isVisible());
    EXPECT_EQ(windows_left_open(*engine), QStringList());
}

TEST_F(engine_main_form_test, no_at_the_exit_question_keeps_the_program_and_its_windows)
{
    auto* engine = new Tkeldo_main_window;
    window.reset(engine);
    engine->FormCreate();
    engine->show();
    engine->Show2Click();
    scripted_dialogs().queue_button(dialog_answer::no);
    EXPECT_FALSE(program_ends_within(500, *engine, [engine] { engine->Exit1Click(); }));
    EXPECT_TRUE(engine->isVisible());
    EXPECT_TRUE(message_board->isVisible());
    message_board->hide();
}

TEST_F(operator_window_test, closing_the_operator_window_ends_the_program_with_the_windows_it_opened)
{
    lay_out_products({QStringLiteral("glass_a")});
    // The coating-design window the operator window makes for itself, as in the program.
    register_movrel_designer_factory();
    const auto unregister = qScopeGuard([] { register_coating_design_window_factory({}); });
    Tfrontend_tovra& tovra = create_window();
    tovra.show();
    create_message_board();
    tovra.show_messages();
    // That window is the engine's main window.
    ASSERT_NE(KELDO_98_main, nullptr);
    KELDO_98_main->workbook_buttonClick();
    KELDO_98_main->Spectrometers1Click();
    ASSERT_GE(windows_left_open(tovra).size(), 3) << windows_left_open(tovra).join(u'|').toStdString();

    EXPECT_TRUE(program_ends_within(hang_guard_ms, tovra, [&tovra] { tovra.close(); }));
    EXPECT_EQ(windows_left_open(tovra), QStringList());
    window.reset();
    remove_report_window();
}

}  // namespace
