// Random walks through the operator window on the demonstration installation (its product's
// prediction and inspection models the demonstration, or the work configuration of
// engine/tests/work_configuration.h), its results mirrored into a real MariaDB database: at each step, chosen by a seeded generator, an item of a window open
// now triggered with the dialogs answered one way or another (cancel, defaults, yes, the supervisor
// password, a file of the walk's folder), the intake started or stopped, results dropped for the
// intake, the one-second tick let run, or a window closed. Every step must come back and leave the
// window standing; a result once filed stays in the store unless an item that deletes records was
// confirmed. At the end every result dropped is in its product's store, in the mirror where that
// was on while it was filed, the store reads back as it stands and no save left a temporary behind.

#include "frontend/tests/demo_installation_fixture.h"
#include "frontend/tests/mariadb_mirror.h"

#include "coating_line/result_intake.h"
#include "coating_line/tests/coating_design_fixture.h"
#include "coating_line/results_store.h"
#include "coating_line/tests/result_files.h"
#include "engine/coating_design_window.h"
#include "engine/movrel_designer.h"
#include "engine/tests/work_configuration.h"
#include "test_support/menu_crawl.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QDirIterator>
#include <QRegularExpression>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>

#include <algorithm>
#include <cstdio>
#include <map>
#include <random>
#include <set>
#include <string>

namespace {

// Items that end the test's own window or program, and one that asks again until it gets a whole
// number, a cancel included: the walk's typed texts would keep it asking.
const QRegularExpression left_out(QStringLiteral("(^|> )(Exit|Quit|Close program)$|^ZIMPA > Set number of instances$"));

// Items that, confirmed, may delete records of the store or replace it, or the results waiting.
const QRegularExpression deletes_records(QStringLiteral("Delete|Remove|Clear|Clean|Generate|Trim|Load|Import|Restore|Lifetime|product"),
                                         QRegularExpression::CaseInsensitiveOption);

enum class step_kind { item, page, row, intake, drop, tick, close };

struct dropped_result {
    QString product;
    int pane = 0;
    QString file;
    bool filed = false;
    bool mirrored = false;  // filed while the mirror was on
    bool deleted = false;   // by an item the user confirmed
};

struct walk_case {
    unsigned seed;
    // The product's models replaced by the work configuration.
    bool work_configuration = false;
    int steps = 150;
};

class operator_random_walk : public demo_installation_test, public testing::WithParamInterface<walk_case> {
protected:
    // The walk's length; WALK_STEPS sets another for a longer search.
    const int steps = qEnvironmentVariableIsSet("WALK_STEPS") ? qEnvironmentVariableIntValue("WALK_STEPS") : GetParam().steps;

    void SetUp() override
    {
        demo_installation_test::SetUp();
        // The coating-design windows of the prediction and the inspection, as the program has them.
        ASSERT_TRUE(start_coating_design_services());
        register_movrel_designer_factory();
        mirror_into_mariadb(db, "walk_mirror", "DemoProduct");
        QDir().mkpath(walk_files());
        if (GetParam().work_configuration)
            use_the_work_configuration();
    }

    // The demonstration product's prediction and inspection models replaced by the work
    // configuration, stored by a coating-design window in its own kind of file.
    void use_the_work_configuration()
    {
        const QString work = work_configuration_file(shipped_configuration());
        ASSERT_FALSE(work.isEmpty());
        for (const char* model : {"prediction.mvd", "inspection.mvd"}) {
            std::unique_ptr<TKELDO_98_main> designer = std::make_unique<TMovrel_designer>();
            designer->FormCreate();
            ASSERT_TRUE(designer->load_old_configuration(work));
            ASSERT_TRUE(designer->savetofile(folders.base() + QStringLiteral("database/products/DemoProduct/") +
                                             QLatin1String(model)));
        }
        scripted_dialogs().clear();
    }

    void TearDown() override
    {
        demo_installation_test::TearDown();
        register_coating_design_window_factory({});
    }

    QString walk_files() const { return folders.base() + "walk_files/"; }

    // The supervisor's login opens the Settings menu; the walk logs in again after a logout.
    static void log_in(Tfrontend_tovra& w)
    {
        if (w.menu_named(QStringLiteral("Settings"))->menuAction()->isVisible())
            return;
        scripted_dialogs().queue_text(w.tovra_password);
        w.Modifyproduct1Click();
        scripted_dialogs().answers.clear();
    }

    // A result of its own pane (counting up from 1000), settled, into the current product's folder.
    void drop_result()
    {
        dropped_result result{product, 1000 + int(dropped.size()), {}};
        result.file = result_intake::results_path() + QStringLiteral("walk%1.txt").arg(result.pane);
        QStringList lines = result_lines(float(result.pane));
        lines[7] = QString::number(result.pane);
        ASSERT_TRUE(write_result_file(result.file, lines, 5));
        dropped.push_back(result);
    }

    // The panes of the store's records.
    static std::set<int> stored_panes(const poi_tovra_results& results)
    {
        std::set<int> panes;
        for (const auto& record : results.results)
            panes.insert(record->pane_index.toInt());
        return panes;
    }

    // Marks the results of the current product the intake filed; a filed result missing from the
    // store is lost, unless the step was a confirmed item that deletes records or waiting results.
    void follow_results(Tfrontend_tovra& w, const QString& step, bool may_delete, bool mirror_was_on)
    {
        const std::set<int> panes = stored_panes(w.store.poi_results);
        const bool mirror_on = mirror_was_on && mirror_writes_rows(w);
        QStringList filed;
        for (dropped_result& result : dropped) {
            if (result.product != product)
                continue;
            const bool stored = panes.count(result.pane) > 0;
            if (stored && !result.filed) {
                result.filed = true;
                result.deleted = false;
                result.mirrored = mirror_on;
                filed << QString::number(result.pane);
            } else if (!stored && result.filed) {
                EXPECT_TRUE(may_delete) << "result of pane " << result.pane << " lost at " << step.toStdString();
                result.filed = false;
                result.deleted = true;
            } else if (!stored && may_delete && !QFile::exists(result.file)) {
                result.deleted = true;
            }
        }
        if (!filed.isEmpty())
            std::fprintf(stderr, "walk:   panes filed %s%s\n", qPrintable(filed.join(' ')),
                         mirror_on ? ", mirrored" : ", not mirrored");
    }

    // In the customized export mode the connection carries only the historian's rows.
    static bool mirror_writes_rows(const Tfrontend_tovra& w) { return w.mirror.connected() && !w.mirror.customized; }

    sql_connection db;
    std::vector<dropped_result> dropped;
};

TEST_P(operator_random_walk, leaves_the_window_standing_and_loses_no_result)
{
    std::mt19937 random(GetParam().seed);
    const auto chance = [&random](int n) { return int(std::uniform_int_distribution<int>(0, n - 1)(random)); };

    Tfrontend_tovra& w = create_window();
    ASSERT_TRUE(w.Connected_to_SQL->isChecked()) << board_lines().join('\n').toStdString();
    w.store.save_interval_ms = 2000;
    w.go_offline();
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    log_in(w);

    QStringList path;
    const auto report = [&path] { return path.mid(std::max<qsizetype>(0, path.size() - 12)).join('\n').toStdString(); };
    for (int step = 0; step < steps && !HasFatalFailure(); ++step) {
        const int roll = chance(100);
        const step_kind kind = roll < 62   ? step_kind::item
                               : roll < 68 ? step_kind::page
                               : roll < 72 ? step_kind::row
                               : roll < 80 ? step_kind::intake
                               : roll < 90 ? step_kind::drop
                               : roll < 95 ? step_kind::tick
                                           : step_kind::close;
        QString line = QStringLiteral("%1 [%2] ").arg(step).arg(product);
        bool may_delete = false;
        const bool mirror_was_on = mirror_writes_rows(w);
        switch (kind) {
        case step_kind::item: {
            const QList<QWidget*> windows = visible_windows();
            QWidget* window = windows[chance(int(windows.size()))];
            menu_crawler::probes probes;
            probes.picture = false;
            probes.keep_new_windows = true;
            menu_crawler crawler(*window, probes);
            std::vector<crawl_item> items = crawler.items();
            std::erase_if(items, [](const crawl_item& item) { return item.path.contains(left_out); });
            if (items.empty()) {
                line += QStringLiteral("no items in ") + window->windowTitle();
                path << line;
                std::fprintf(stderr, "walk: %s\n", qPrintable(line));
                break;
            }
            const crawl_item& item = items[size_t(chance(int(items.size())))];
            const int answer = chance(5);
            // A text typed where a number is asked is asked again until it is acceptable: a cancel
            // follows the queued texts. The password may come after a question or two.
            const crawl_answers answers = answer == 4 ? crawl_answers::cancel : crawl_answers(std::min(answer, 2));
            if (answer == 3) {
                for (int questions = chance(3); questions > 0; --questions)
                    scripted_dialogs().queue_button(dialog_answer::yes);
                scripted_dialogs().queue_text(w.tovra_password);
                // A new name, for the items that ask for one after the password (a product's clone).
                scripted_dialogs().queue_text(QStringLiteral("Walk%1").arg(step));
                scripted_dialogs().queue_cancel();
            } else if (answer == 4) {
                const QStringList existing = QDir(walk_files()).entryList(QDir::Files);
                scripted_dialogs().queue_file(existing.isEmpty() || chance(2) ? walk_files() + QStringLiteral("file%1.txt").arg(step)
                                                                             : walk_files() + existing[chance(int(existing.size()))]);
                scripted_dialogs().queue_cancel();
            }
            static const char* const answer_names[] = {"cancel", "defaults", "yes", "password", "file"};
            line += QStringLiteral("%1: %2 (%3)").arg(window == &w ? QStringLiteral("operator") : window->windowTitle().left(40),
                                                      item.path, QString::fromLatin1(answer_names[answer]));
            path << line;
            std::fprintf(stderr, "walk: %s\n", qPrintable(line));
            const bool operator_window = window == &w;
            crawl_outcome outcome = crawler.trigger(item, answers);
            scripted_dialogs().answers.clear();
            // An engine window goes with the object an item of its own replaced.
            if (!operator_window && outcome.failures.removeAll(QStringLiteral("the window was deleted")) > 0)
                outcome.effects << QStringLiteral("closed its window");
            path.back() += QStringLiteral(" -> ") + (outcome.effects.isEmpty() ? QStringLiteral("nothing") : outcome.effects.join(" | ").left(300));
            EXPECT_TRUE(outcome.failures.isEmpty()) << outcome.failures.join("; ").toStdString() << "\n" << report();
            may_delete = answer >= 2 && item.path.contains(deletes_records);
            break;
        }
        case step_kind::page: {
            QList<QTabWidget*> tabs;
            for (QWidget* window : visible_windows())
                for (QTabWidget* pages : window->findChildren<QTabWidget*>())
                    if (pages->isVisible() && pages->count() > 1)
                        tabs << pages;
            if (tabs.isEmpty()) {
                line += QStringLiteral("no pages to show");
                break;
            }
            QTabWidget* pages = tabs[chance(int(tabs.size()))];
            const int page = chance(pages->count());
            line += QStringLiteral("page %1 of %2").arg(pages->tabText(page), pages->window()->windowTitle());
            QTest::mouseClick(pages->tabBar(), Qt::LeftButton, {}, pages->tabBar()->tabRect(page).center());
            QTest::qWait(50);
            break;
        }
        case step_kind::row: {
            QList<QAbstractItemView*> views;
            for (QWidget* window : visible_windows())
                for (QAbstractItemView* view : window->findChildren<QAbstractItemView*>())
                    if (view->isVisible() && view->model() && view->model()->rowCount() > 0)
                        views << view;
            if (views.isEmpty()) {
                line += QStringLiteral("no rows to click");
                break;
            }
            QAbstractItemView* view = views[chance(int(views.size()))];
            const QModelIndex index = view->model()->index(chance(view->model()->rowCount()), 0);
            view->scrollTo(index);
            line += QStringLiteral("row %1 of a %2 in %3")
                        .arg(index.row())
                        .arg(QString::fromLatin1(view->metaObject()->className()), view->window()->windowTitle());
            QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(index).center());
            QTest::qWait(50);
            break;
        }
        case step_kind::intake:
            if (w.online_panel2->text() == QStringLiteral("Online")) {
                w.go_offline();
                line += QStringLiteral("offline");
            } else {
                w.go_online();
                line += QStringLiteral("online");
            }
            break;
        case step_kind::drop: {
            const int results = 1 + chance(3);
            for (int i = 0; i < results; ++i)
                drop_result();
            line += QStringLiteral("%1 results dropped, panes %2 to %3")
                        .arg(results)
                        .arg(dropped.back().pane - results + 1)
                        .arg(dropped.back().pane);
            break;
        }
        case step_kind::tick:
            QTest::qWait(1100);
            line += QStringLiteral("a tick");
            break;
        case step_kind::close: {
            QList<QWidget*> windows = visible_windows();
            windows.removeAll(&w);
            if (windows.isEmpty()) {
                line += QStringLiteral("no window to close");
                break;
            }
            QWidget* window = windows[chance(int(windows.size()))];
            line += QStringLiteral("closed ") + window->windowTitle();
            window->close();
            QTest::qWait(50);
            break;
        }
        }
        if (kind != step_kind::item) {
            path << line;
            std::fprintf(stderr, "walk: %s\n", qPrintable(line));
        }
        ASSERT_TRUE(w.isVisible()) << "the window is gone\n" << report();
        follow_results(w, line, may_delete, mirror_was_on);
        log_in(w);
    }
    std::fprintf(stdout, "walk of seed %u, %zu results dropped, %td filed:\n%s\n", GetParam().seed, dropped.size(),
                 std::count_if(dropped.begin(), dropped.end(), [](const dropped_result& result) { return result.filed; }),
                 qPrintable(path.join('\n')));
    // Ahead of what the end writes to the error stream.
    std::fflush(stdout);

    // Every result dropped is taken in by its product; the results filed while the mirror was on
    // are rows of its table.
    for (QWidget* window : visible_windows())
        if (window != &w)
            window->close();
    std::set<QString> products;
    for (const dropped_result& result : dropped)
        if (!result.deleted)
            products.insert(result.product);
    for (const QString& name : products) {
        if (name != product) {
            w.go_offline();
            w.change_product(name);
            ASSERT_EQ(product, name) << board_lines().join('\n').toStdString();
        }
        const bool mirror_was_on = mirror_writes_rows(w);
        w.go_online();
        const auto all_stored = [&] {
            const std::set<int> panes = stored_panes(w.store.poi_results);
            return std::all_of(dropped.begin(), dropped.end(), [&](const dropped_result& result) {
                return result.product != name || result.deleted || panes.count(result.pane);
            });
        };
        EXPECT_TRUE(QTest::qWaitFor(all_stored, 60000)) << name.toStdString() << ": waiting "
                                                        << waiting_results().join(' ').toStdString();
        follow_results(w, QStringLiteral("the end"), false, mirror_was_on);
        w.go_offline();
        const std::set<int> panes = stored_panes(w.store.poi_results);
        for (const dropped_result& result : dropped)
            if (result.product == name && !result.deleted) {
                EXPECT_TRUE(panes.count(result.pane)) << name.toStdString() << ": pane " << result.pane << " not stored"
                                                      << (QFile::exists(result.file) ? ", its file waits" : "");
            }
        if (name != QStringLiteral("DemoProduct") || !mirror_writes_rows(w))
            continue;
        // Every row given to the mirror has its outcome: rows_waiting leaves out those at its writer.
        EXPECT_TRUE(QTest::qWaitFor([&w] { return !w.mirror.busy() && w.mirror.rows_waiting() == 0; }, 60000))
            << w.mirror.rows_waiting() << " rows wait";
        const QStringList rows = mirrored_panes_of(db, name);
        for (const dropped_result& result : dropped)
            if (result.mirrored && result.filed && result.product == name) {
                EXPECT_TRUE(rows.contains(QString::number(result.pane)))
                    << "pane " << result.pane << " not mirrored\n" << board_lines().filter("SQL").join('\n').toStdString();
            }
    }

    // Closed as the program ends, each product's store reads back with its results, and no save
    // or claim left a file behind.
    end_window();
    for (const QString& name : products) {
        poi_tovra_results read_back;
        read_back.readfromfile(product_file(QStringLiteral("results.brs"), name));
        EXPECT_EQ(read_back.state, 0) << name.toStdString();
        const std::set<int> panes = stored_panes(read_back);
        for (const dropped_result& result : dropped)
            if (result.product == name && result.filed) {
                EXPECT_TRUE(panes.count(result.pane)) << name.toStdString() << ": pane " << result.pane << " not saved";
            }
    }
    QDirIterator files(folders.base(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        const QString file = files.next();
        EXPECT_FALSE(file.endsWith(QStringLiteral(".tmp"))) << file.toStdString();
    }
}

// The seeds walked, on the demonstration and on the work configuration, the long walks on the work
// configuration of seed 31 (it once lost the window at step 265) and seed 78 (it once left a filed
// pane out of the SQL mirror after switching the customized export on), and the long walk on the
// demonstration of seed 73 (its last step dropped results that were filed as the walk ended, their
// rows still at the mirror's writer when the table was read); WALK_SEEDS ("first-last") walks others
// in a search.
std::vector<walk_case> walk_seeds()
{
    std::vector<unsigned> seeds{1u, 2u, 3u};
    const QStringList range = qEnvironmentVariable("WALK_SEEDS").split(u'-');
    const bool search = range.size() == 2;
    if (search) {
        seeds.clear();
        for (unsigned seed = range[0].toUInt(); seed <= range[1].toUInt(); ++seed)
            seeds.push_back(seed);
    }
    std::vector<walk_case> walks;
    for (const bool work_configuration : {false, true})
        for (const unsigned seed : seeds)
            walks.push_back({seed, work_configuration});
    if (!search) {
        for (const unsigned seed : {31u, 78u})
            walks.push_back({seed, true, 300});
        walks.push_back({73u, false, 300});
    }
    return walks;
}

INSTANTIATE_TEST_SUITE_P(seeds, operator_random_walk, testing::ValuesIn(walk_seeds()),
                         [](const testing::TestParamInfo<walk_case>& info) {
                             return std::string(info.param.work_configuration ? "work_configuration_" : "") +
                                    (info.param.steps > 150 ? "long_" : "") + "seed_" + std::to_string(info.param.seed);
                         });

}  // namespace
