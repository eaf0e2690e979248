// Every object of a configuration holding one of every kind, opened from the engine window's object
// tree in the real event loop, resized and closed (the nodes shared out among the test's parts):
// each node opens its window or dialog unless listed below with its reason, every window and dialog
// readable at the size it opens with (the layout check); then the configuration stored, loaded into
// a fresh window and stored again.

#include "frontend/tests/every_kind_configuration.h"

#include "engine/keldo_98_main.h"
#include "objects/generic_keldo_object.h"
#include "objects/model_flags.h"
#include "objects/nv_generic_keldo_object.h"
#include "test_support/layout_check.h"
#include "test_support/scripted_user_dialogs.h"

#include <QApplication>
#include <QBuffer>
#include <QPointer>
#include <QRegularExpression>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

#include <algorithm>
#include <cstdio>
#include <set>
#include <string>
#include <vector>

namespace {

// A node by its child positions from the tree's first top-level node: the tree is built anew
// whenever the model changes, so nodes are found again by their place.
using node_path = std::vector<int>;

std::vector<node_path> every_node(const QTreeWidget& tree)
{
    std::vector<node_path> paths;
    std::vector<std::pair<const QTreeWidgetItem*, node_path>> open{{tree.topLevelItem(0), {}}};
    while (!open.empty()) {
        auto [node, path] = open.back();
        open.pop_back();
        if (!node)
            continue;
        if (!path.empty())
            paths.push_back(path);
        for (int i = node->childCount() - 1; i >= 0; --i) {
            node_path child = path;
            child.push_back(i);
            open.emplace_back(node->child(i), child);
        }
    }
    return paths;
}

QTreeWidgetItem* node_at(const QTreeWidget& tree, const node_path& path)
{
    QTreeWidgetItem* node = tree.topLevelItem(0);
    for (int i : path)
        node = node && i < node->childCount() ? node->child(i) : nullptr;
    return node;
}

QString path_text(const QTreeWidget& tree, const node_path& path)
{
    QStringList texts;
    QTreeWidgetItem* node = tree.topLevelItem(0);
    for (int i : path) {
        node = node && i < node->childCount() ? node->child(i) : nullptr;
        texts << (node ? node->text(0) : QStringLiteral("?"));
    }
    return texts.join(QStringLiteral(" / "));
}

std::set<QWidget*> visible_top_level_windows()
{
    std::set<QWidget*> shown;
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (widget->isVisible())
            shown.insert(widget);
    return shown;
}

// The nodes that open nothing, by their path in the tree, with the reason.
struct quiet_node {
    QRegularExpression path;
    const char* reason;
};
const std::vector<quiet_node>& nodes_opening_nothing()
{
    static const std::vector<quiet_node> nodes = {
        {QRegularExpression(QStringLiteral("^Master parameters / [^/]*$")),
         "a master parameter is a row of its list, edited there"},
        {QRegularExpression(QStringLiteral("^Optical functions / [^/]*$")),
         "an optical function is a row of its list, edited there"},
        {QRegularExpression(QStringLiteral("^Final numbers / [^/]*$")),
         "a final number is a row of its list, edited there"},
        {QRegularExpression(QStringLiteral("^Spectrometer list / [^/]+ / [^/]*$")),
         "a device's recording is dragged onto a spectrum; it has no window of its own"},
        {QRegularExpression(QStringLiteral("^Materials / Gas$")),
         "a gas shows no view: its properties have a dialog of their own"},
        {QRegularExpression(QStringLiteral("^Materials / [^/]+ / Susceptibilities / term 2$")),
         "the second term kind, a constant refractive index, has no dialog: its one value is edited in the "
         "model's list"},
    };
    return nodes;
}

const quiet_node* listed_as_opening_nothing(const QString& path)
{
    for (const quiet_node& node : nodes_opening_nothing())
        if (node.path.match(path).hasMatch())
            return &node;
    return nullptr;
}

// The kinds a list refuses to make here, as a whole: a material kind without a class behind it, and
// the device that needs its vendor's library.
const QStringList refused_kinds = {QStringLiteral("Materials: Test"), QStringLiteral("Devices: Jeti spectrometer")};

// A part of the crawl: the nodes of the tree taken in turn by the parts, which run side by side.
struct crawl_part {
    bool coating_design;
    int index;
    int parts;
};

class object_windows_crawl_test : public testing::TestWithParam<crawl_part> {
protected:
    static void SetUpTestSuite() { start_engine_program_once(); }
    void TearDown() override { reset_model_flags(); }

    // Opens the node as a click on it does, in the event loop, then resizes and closes what it
    // opened; returns what it did.
    QString open_resize_close(TKELDO_98_main& window, const node_path& path)
    {
        QTreeWidget& tree = *window.object_treeview;
        QTreeWidgetItem* node = node_at(tree, path);
        if (!node)
            return QStringLiteral("node gone");
        const std::set<QWidget*> before = visible_top_level_windows();
        const int dialogs_before = dialogs.shown;
        const size_t messages_before = scripted_dialogs().log.size();
        bool clicked = false;
        // A window shown modally in a loop of its own (not through the dialog service) is closed as
        // its user would close it.
        int modal_windows = 0;
        QTimer closer;
        QObject::connect(&closer, &QTimer::timeout, [&] {
            if (QWidget* modal = QApplication::activeModalWidget()) {
                ++modal_windows;
                modal->close();
            }
        });
        closer.start(50);
        QTimer::singleShot(0, &window, [&] {
            if (QTreeWidgetItem* still = node_at(tree, path)) {
                tree.setCurrentItem(still);
                emit tree.itemClicked(still, 0);
            }
            clicked = true;
        });
        while (!clicked)
            QApplication::processEvents(QEventLoop::WaitForMoreEvents);
        run_event_loop_for(10);
        closer.stop();

        QStringList did;
        QPointer<QWidget> embedded = window.last_window ? window.last_window.data() : nullptr;
        nv_generic_keldo_object* plain = nullptr;
        // An embedded window is looked at on its own, named after it.
        QWidget* object_view = window.last_object ? window.last_object->object_window() : embedded.data();
        if (object_view && object_view->isVisible())
            layout.look_at(*object_view);
        if (window.last_object) {
            did << QStringLiteral("embedded");
            plain = dynamic_cast<nv_generic_keldo_object*>(window.last_object.get());
            // The window it sits in shrinks for one object and grows back for the next: each
            // embedded window is resized once, both ways in turn.
            window.resize(shrunk_ ? window.size() + shrink_step : window.size() - shrink_step);
            shrunk_ = !shrunk_;
            run_event_loop_for(10);
        } else if (embedded) {
            did << QStringLiteral("window embedded");
            window.resize(window.width() + 13, window.height() + 7);
            run_event_loop_for(10);
        }
        if (modal_windows > 0)
            did << QStringLiteral("modal window closed");
        if (dialogs.shown > dialogs_before)
            did << QStringLiteral("dialog");
        if (scripted_dialogs().log.size() > messages_before)
            did << QStringLiteral("message: ") + scripted_dialogs().log.back().text.left(80);
        for (QWidget* shown : visible_top_level_windows()) {
            if (before.count(shown))
                continue;
            QPointer<QWidget> separate = shown;
            did << QStringLiteral("window ") + shown->windowTitle();
            layout.look_at(*shown);
            shown->resize(shown->width() + 31, shown->height() + 17);
            run_event_loop_for(10);
            if (separate)
                separate->close();
        }
        window.kill_last_object();
        if (plain)
            plain->hide();
        run_event_loop_for(10);
        return did.isEmpty() ? QStringLiteral("nothing") : did.join(QStringLiteral(", "));
    }

    // The main window back at its size after the last embedded window.
    void restore_size(TKELDO_98_main& window)
    {
        if (shrunk_)
            window.resize(window.size() + shrink_step);
        shrunk_ = false;
    }

    rejecting_modal_dialogs dialogs;
    layout_record layout{layout_allowances_file(QStringLiteral("engine"))};

private:
    static constexpr QSize shrink_step{97, 61};
    bool shrunk_ = false;
};

TEST_P(object_windows_crawl_test, every_window_opens_resizes_and_closes_and_the_stream_round_trips)
{
    const bool coating_design = GetParam().coating_design;
    hang_watchdog watchdog(std::chrono::seconds(300));
    watchdog.step(QStringLiteral("creating the window"));
    std::unique_ptr<TKELDO_98_main> window = make_engine_window(coating_design);
    window->resize(1280, 800);
    window->show();
    run_event_loop_for(50);

    const every_kind_summary summary = add_every_kind(*window, watchdog);
    std::printf("%d objects made; refused kinds:\n", summary.made);
    for (const QString& refused : summary.refused)
        std::printf("  %s\n", qPrintable(refused));
    EXPECT_GT(summary.made, 100);
    EXPECT_EQ(summary.refused, refused_kinds);
    scripted_dialogs().clear();
    dialogs.look_at = [this](QWidget& dialog) { layout.look_at(dialog); };

    window->show_object_tree();
    ASSERT_FALSE(window->object_treeview->isHidden());
    const std::vector<node_path> nodes = every_node(*window->object_treeview);
    ASSERT_GT(nodes.size(), size_t(100));
    // Each listed path names nodes of the tree.
    for (const quiet_node& quiet : nodes_opening_nothing())
        EXPECT_TRUE(std::any_of(nodes.begin(), nodes.end(),
                                [&](const node_path& path) {
                                    return quiet.path.match(path_text(*window->object_treeview, path)).hasMatch();
                                }))
            << "no node for " << qPrintable(quiet.path.pattern());
    int opened = 0;
    int crawled = 0;
    for (size_t i = size_t(GetParam().index); i < nodes.size(); i += size_t(GetParam().parts)) {
        const node_path& path = nodes[i];
        ++crawled;
        const QString name = path_text(*window->object_treeview, path);
        watchdog.step(QStringLiteral("opening ") + name);
        const QString did = open_resize_close(*window, path);
        std::printf("%-70s %s\n", qPrintable(name.left(70)), qPrintable(did));
        if (did != QStringLiteral("nothing")) {
            ++opened;
        } else if (const quiet_node* quiet = listed_as_opening_nothing(name)) {
            std::printf("%-70s   (%s)\n", "", quiet->reason);
        } else {
            ADD_FAILURE() << qPrintable(name) << " opens no window or dialog";
        }
        ASSERT_TRUE(window->isVisible()) << qPrintable(name);
    }
    restore_size(*window);
    dialogs.look_at = nullptr;
    std::printf("%zu nodes, %d crawled, %d opened something\n", nodes.size(), crawled, opened);
    std::fflush(stdout);
    layout.expect_all_allowed();
    window->show_object_tree();
    run_event_loop_for(20);

    watchdog.step(QStringLiteral("the file round trip"));
    scripted_dialogs().clear();
    const configuration_round_trip trip = save_load_and_save_again(*window, coating_design);
    EXPECT_TRUE(trip.saved);
    EXPECT_TRUE(trip.loaded) << qPrintable(scripted_dialogs().messages().join(u'|'));
    EXPECT_GT(trip.first.size(), 100000);
    const QString difference = first_difference(trip.first, trip.second);
    EXPECT_TRUE(difference.isEmpty()) << "the streams differ " << qPrintable(difference);
    window.reset();
    // The views the objects hid go with deleteLater, which an event loop of the level that posted it
    // does not serve.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

constexpr int parts_per_window = 3;

std::vector<crawl_part> every_crawl_part()
{
    std::vector<crawl_part> parts;
    for (const bool coating_design : {false, true})
        for (int i = 0; i < parts_per_window; ++i)
            parts.push_back({coating_design, i, parts_per_window});
    return parts;
}

INSTANTIATE_TEST_SUITE_P(engine_windows, object_windows_crawl_test, testing::ValuesIn(every_crawl_part()),
                         [](const testing::TestParamInfo<crawl_part>& info) {
                             const crawl_part& part = info.param;
                             return std::string(part.coating_design ? "coating_design_window" : "engine_window") +
                                    "_" + std::to_string(part.index + 1) + "_of_" + std::to_string(part.parts);
                         });

}  // namespace
