// The operator window as its users run it: the demonstration installation with the line simulator
// dropping results, the window created as the program creates it and left to the event loop on one
// page; afterwards every result dropped has been taken in, the one-second tick kept its rhythm and
// no widget of the window painted again and again.

#include "frontend/tests/demo_installation_fixture.h"

#include "coating_line/coating_line.h"
#include "coating_line/results_store.h"
#include "coating_line/results_tab.h"
#include "coating_line/tests/coating_design_fixture.h"

#include <QApplication>
#include <QComboBox>
#include <QDateTime>
#include <QEventLoop>
#include <QHash>
#include <QLineEdit>
#include <QMap>
#include <QTabWidget>
#include <QTimer>
#include <QWidget>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <ostream>
#include <set>
#include <thread>
#include <tuple>

namespace {

constexpr int run_ms = 20000;
// A result file is written and then moved into "new_results": its time may lie this much before it
// can be seen there.
constexpr int drop_ms = 250;

// Ends the test program when the GUI thread does not come back in time: a hang fails the test.
class hang_watchdog {
public:
    explicit hang_watchdog(std::chrono::seconds limit)
        : thread_([this, limit] {
              std::unique_lock lock(mutex_);
              if (!disarmed_.wait_for(lock, limit, [this] { return done_; })) {
                  std::fprintf(stderr, "The operator window did not come back within %lld s\n",
                               static_cast<long long>(limit.count()));
                  std::abort();
              }
          })
    {
    }
    ~hang_watchdog()
    {
        {
            const std::lock_guard lock(mutex_);
            done_ = true;
        }
        disarmed_.notify_one();
        thread_.join();
    }
    hang_watchdog(const hang_watchdog&) = delete;
    hang_watchdog& operator=(const hang_watchdog&) = delete;

private:
    std::mutex mutex_;
    std::condition_variable disarmed_;
    bool done_ = false;
    std::thread thread_;
};

// The ticks of a timer: how many ran and how long their work took, seen from outside: the timer
// event reaches the filter before the tick, the timeout signal this connection after it.
class tick_counter final : public QObject {
public:
    explicit tick_counter(QTimer& timer)
    {
        timer.installEventFilter(this);
        connect(&timer, &QTimer::timeout, this, [this] {
            ++ticks;
            work_ms += clock_.elapsed() - started_ms_;
        });
        clock_.start();
    }
    int ticks = 0;
    int64_t work_ms = 0;
    QDateTime last_started;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Timer) {
            started_ms_ = clock_.elapsed();
            last_started = QDateTime::currentDateTime();
        }
        return false;
    }

private:
    QElapsedTimer clock_;
    int64_t started_ms_ = 0;
};

// Paint events of every widget of one window.
class paint_counter final : public QObject {
public:
    explicit paint_counter(QWidget& window) : window_(window) { qApp->installEventFilter(this); }
    ~paint_counter() override { qApp->removeEventFilter(this); }
    QHash<const QObject*, int> paints;
    QHash<const QObject*, QString> names;

    // The widget painted most often and its count.
    std::pair<QString, int> busiest() const
    {
        std::pair<QString, int> most;
        for (auto it = paints.begin(); it != paints.end(); ++it)
            if (it.value() > most.second)
                most = {names.value(it.key()), it.value()};
        return most;
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint && watched->isWidgetType() &&
            static_cast<QWidget*>(watched)->window() == &window_) {
            ++paints[watched];
            if (!names.contains(watched))
                names.insert(watched, QString::fromLatin1(watched->metaObject()->className()) + u' ' +
                                          watched->objectName());
        }
        return false;
    }

private:
    QWidget& window_;
};

struct page_case {
    const char* caption;
    // The keyboard focus in the text of the Results page's pane filter, its cursor blinking.
    bool focus_in_pane_filter = false;
};

void PrintTo(const page_case& page, std::ostream* os)
{
    *os << '"' << page.caption << '"' << (page.focus_in_pane_filter ? " with the focus in the pane filter" : "");
}

std::string case_name(const testing::TestParamInfo<page_case>& info)
{
    std::string name = info.param.caption;
    for (char& c : name)
        if (c == ' ')
            c = '_';
    return name + (info.param.focus_in_pane_filter ? "_focus_in_pane_filter" : "");
}

class operator_end_to_end_test : public demo_installation_test, public testing::WithParamInterface<page_case> {
protected:
    void SetUp() override
    {
        demo_installation_test::SetUp();
        ASSERT_TRUE(start_coating_design_services());
        register_movrel_designer_factory();
    }
    void TearDown() override
    {
        demo_installation_test::TearDown();
        register_coating_design_window_factory({});
    }

    // Shows the page whose tab has the caption.
    static void show_page(Tfrontend_tovra& w, const QString& caption)
    {
        for (int i = 0; i < w.PageControl->count(); ++i)
            if (w.PageControl->tabText(i) == caption) {
                w.PageControl->setCurrentIndex(i);
                return;
            }
        ADD_FAILURE() << "no page " << caption.toStdString();
    }
};

TEST_P(operator_end_to_end_test, every_result_is_taken_in_while_the_window_ticks_and_paints_only_what_changed)
{
    const page_case page = GetParam();
    Tfrontend_tovra& w = create_window();
    ASSERT_TRUE(w.is_online());
    ASSERT_EQ(w.PageControl->tabText(w.PageControl->currentIndex()), "Operator 1") << "the start page";
    const size_t records_before = w.store.poi_results.results.size();
    show_page(w, QString::fromLatin1(page.caption));
    w.show();
    if (page.focus_in_pane_filter) {
        w.activateWindow();
        QApplication::setActiveWindow(&w);
        w.results->pane_selection->lineEdit()->setFocus();
    }

    tick_counter ticks(*w.Timer1);
    paint_counter painted(w);
    start_simulator({"--seed", "5", "--interval", "250"});
    QElapsedTimer run;
    run.start();
    {
        const hang_watchdog watchdog(std::chrono::seconds(run_ms / 1000 + 240));
        QEventLoop loop;
        QTimer::singleShot(run_ms, &loop, &QEventLoop::quit);
        loop.exec();
    }
    const QDateTime end = QDateTime::currentDateTime();
    const int64_t ran_ms = run.elapsed();
    for (const auto& simulator_run : started_) {
        simulator_run->kill();
        simulator_run->waitForFinished(10000);
    }
    EXPECT_EQ(messages(), QStringList()) << "no message box";
    if (page.focus_in_pane_filter) {
        EXPECT_TRUE(w.results->pane_selection->lineEdit()->hasFocus());
    }
    std::printf("%s: %d ticks in %lld ms, %lld ms of them ticking; busiest widget %s painted %d times\n",
                case_name({page, 0}).c_str(), ticks.ticks, static_cast<long long>(ran_ms),
                static_cast<long long>(ticks.work_ms), painted.busiest().first.toLatin1().constData(),
                painted.busiest().second);

    // The tick runs once a second of the time it does not work itself, whatever the display does.
    const double idle_seconds = double(ran_ms - ticks.work_ms) / 1000.0;
    EXPECT_GE(ticks.ticks, int(0.8 * idle_seconds) - 1);
    EXPECT_GE(ticks.ticks, 5);
    // Each tick draws the page once; a blinking cursor paints its box twice a second.
    EXPECT_LE(painted.busiest().second, 3 * ticks.ticks + 20) << painted.busiest().first.toStdString();
    if (page.focus_in_pane_filter) {
        EXPECT_GE(painted.paints.value(w.results->pane_selection->lineEdit()), int(idle_seconds))
            << "the cursor blinks";
    }

    // Left in "new_results": only what the simulator dropped less than a second (the intake's wait
    // for a file to settle) before the last tick began.
    QMap<QString, QMap<QString, int>> per_pane;
    int newest_pane = 0;
    for (const QString& name : waiting_results()) {
        const QDateTime written = QFileInfo(new_results() + name).lastModified();
        EXPECT_GT(written, ticks.last_started.addMSecs(-drop_ms - 1000))
            << name.toStdString() << " waits since " << written.msecsTo(end) << " ms before the end";
        const QStringList parts = QString(name).remove(QStringLiteral(".txt")).split(u'_');
        ++per_pane[parts.value(1)][parts.value(0)];
        newest_pane = std::max(newest_pane, parts.value(1).toInt());
    }
    // One record per result taken in, with ids rising by one.
    const auto& records = w.store.poi_results.results;
    ASSERT_GE(records.size(), records_before + 10);
    std::set<std::tuple<QString, QString, int32_t>> taken;
    for (size_t i = records_before; i < records.size(); ++i) {
        const poi_tovra_result& record = *records[i];
        if (i > records_before) {
            EXPECT_EQ(record.result_id, records[i - 1]->result_id + 1);
        }
        EXPECT_TRUE(taken.insert({record.vn, record.pane_index, record.position_y}).second) << "twice: " << record.vn.toStdString() << ' '
                                                  << record.pane_index.toStdString() << ' ' << record.position_y;
    }
    // Every pane the simulator finished has all its results, each head one per position it measures;
    // the pane it was measuring when it stopped, a part of them.
    for (const auto& [vn, pane, position] : taken) {
        ++per_pane[pane][vn];
        newest_pane = std::max(newest_pane, pane.toInt());
    }
    ASSERT_GE(newest_pane, 2);
    for (int pane = 1; pane < newest_pane; ++pane)
        for (const varnel* head : w.the_coating_line->heads())
            EXPECT_EQ(per_pane[QString::number(pane)][head->name], head->no_positions)
                << head->name.toStdString() << " pane " << pane;

    // Closed, the window has saved what it holds in "results.brs".
    w.close();
    results_store stored;
    stored.connect_database(*w.the_coating_line);
    EXPECT_EQ(stored.poi_results.results.size(), records.size());
}

INSTANTIATE_TEST_SUITE_P(display_pages, operator_end_to_end_test,
                         testing::Values(page_case{"Operator 1"}, page_case{"History"}, page_case{"Profiles"},
                                         page_case{"Spectra"}),
                         case_name);
INSTANTIATE_TEST_SUITE_P(other_pages, operator_end_to_end_test,
                         testing::Values(page_case{"Statistics graphs"}, page_case{"Predict"},
                                         page_case{"Results", true}),
                         case_name);

}  // namespace
