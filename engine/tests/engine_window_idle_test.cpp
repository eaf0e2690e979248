// The engine main window as the engine program runs it: the demonstration configuration named on
// the command line, the window shown and left to the event loop with its real timers and the fit
// thread. A window that shows nothing new must not paint or redraw again and again.

#include "engine/tests/engine_window_fixture.h"

#include "engine/fit_routine.h"
#include "foundation/number_text.h"

#include <QEventLoop>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <cstdio>
#include <functional>

namespace {

// Counts the paint events of the widgets it watches.
class paint_counter final : public QObject {
public:
    void watch(QWidget& widget) { widget.installEventFilter(this); }
    int32_t count = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            ++count;
        return false;
    }
};

// The engine main window counting its redraws.
class counting_window final : public TKELDO_98_main {
public:
    void update_plot() override
    {
        ++plots;
        TKELDO_98_main::update_plot();
    }
    void view_update() override
    {
        ++views_drawn;
        TKELDO_98_main::view_update();
    }
    int32_t plots = 0;
    int32_t views_drawn = 0;
};

// Serves events for the time given.
void idle_for(int32_t milliseconds)
{
    QEventLoop loop;
    QTimer::singleShot(milliseconds, &loop, &QEventLoop::quit);
    loop.exec();
}

// Serves events until the condition holds; a watchdog ends the wait after the limit, so that a
// hang fails the test instead of stopping it.
bool serve_until(const std::function<bool()>& done, int32_t limit_milliseconds)
{
    QEventLoop loop;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        if (done())
            loop.quit();
    });
    poll.start(20);
    QTimer watchdog;
    watchdog.setSingleShot(true);
    QObject::connect(&watchdog, &QTimer::timeout, &loop, &QEventLoop::quit);
    watchdog.start(limit_milliseconds);
    loop.exec();
    return done();
}

// Paint events and redraw runs allowed for a few seconds of nothing new: a redraw that asks for
// the next one makes hundreds of each per second.
constexpr int32_t a_handful = 8;

class engine_window_idle : public engine_window_test {
protected:
    void SetUp() override
    {
        engine_window_test::SetUp();
        // The window the program makes: the demonstration named on its command line, shown, computed and drawn.
        window.reset();
        auto made = std::make_unique<counting_window>();
        shown = made.get();
        window = std::move(made);
        shown->FormCreate({shipped_demo_path()});
        ASSERT_EQ(shown->the_spectra->count(), 2);
        painted.watch(*shown);
        painted.watch(*shown->Image1);
        shown->show();
        shown->update_data();
        shown->update_plot();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(shown));
    }
    void TearDown() override
    {
        if (shown)
            shown->stop_fit_and_wait();
        engine_window_test::TearDown();
    }

    void reset_counts()
    {
        painted.count = 0;
        shown->plots = 0;
        shown->views_drawn = 0;
    }
    void expect_idle(const char* when)
    {
        std::printf("%s: %d paint events, %d plot and %d view redraws\n", when, painted.count, shown->plots,
                    shown->views_drawn);
        EXPECT_LE(painted.count, a_handful) << when;
        EXPECT_LE(shown->plots, a_handful) << when;
        EXPECT_LE(shown->views_drawn, a_handful) << when;
    }

    counting_window* shown = nullptr;
    paint_counter painted;
};

TEST_F(engine_window_idle, paints_only_when_something_changed_and_a_fit_started_with_start_ends_by_itself)
{
    // Showing draws and paints a few times; then the window settles and stays idle.
    idle_for(500);
    EXPECT_GT(painted.count, 0) << "the shown window never painted";
    EXPECT_FALSE(shown->Image1->pixmap().isNull()) << "the view was never drawn";
    reset_counts();
    idle_for(5000);
    expect_idle("5 s idle after showing the demonstration");

    const float deviation_at_start = shown->fit_deviation();
    ASSERT_GT(deviation_at_start, 0.0f);
    ASSERT_EQ(shown->start_button->text(), QStringLiteral("Start"));
    reset_counts();
    QTest::mouseClick(shown->start_button, Qt::LeftButton);
    ASSERT_TRUE(shown->my_fit && shown->my_fit->isRunning()) << "the click started no fit thread";
    const auto fit_done = [this] {
        return shown->fit_label->text().startsWith(QStringLiteral("Fit done!")) && !shown->global_fitting &&
               (!shown->my_fit || shown->my_fit->isFinished());
    };
    ASSERT_TRUE(serve_until(fit_done, 300000)) << "the fit did not end within 300 s; it shows \""
                                               << shown->fit_label->text().toStdString() << '"';
    EXPECT_GT(shown->plots, 0) << "the fit never showed its progress";
    EXPECT_LT(shown->fit_deviation(), deviation_at_start);
    EXPECT_EQ(shown->deviation_string->text(), single_to_string(shown->fit_deviation(), 10, 7));
    EXPECT_EQ(shown->start_button->text(), QStringLiteral("Start"));
    EXPECT_TRUE(scripted_dialogs().messages().isEmpty()) << scripted_dialogs().messages().join('\n').toStdString();

    // The last redraws of the fit come in with the events it posted: the window settles, then stays idle.
    idle_for(500);
    reset_counts();
    idle_for(3000);
    expect_idle("3 s idle after the fit");
}

}  // namespace
