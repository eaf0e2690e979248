// The windows of the demonstration as a user opens them from the engine window, each a row of the
// table: the spectrum windows the Spectra menu arranges or shows keep a readable graph (as drawn
// again and as the recording of their painting shows it to the layout check), arranged their
// frames (the windows with their borders) lie apart and on the screen, the layer stack windows,
// arranged or opened from their list, show every entry and, as far as the screen has room, every
// column (their side trees giving up width to the grid), opened at the grid's first column, and the
// external main view keeps its axis labels apart; more spectrum windows than the screen holds apart
// stay readable and on it, a strip of each graph in sight. The entries run on offscreen screens of
// 1600 x 1000 and 1280 x 800 whose windows have frames.
#include "engine/tests/engine_window_fixture.h"
#include "foundation/plot/painted_picture.h"
#include "layers/layer_controller.h"
#include "layers/layer_stack_list.h"
#include "objects/tests/readable_graph.h"
#include "spectra/spectra_list.h"
#include "spectra/spectrum_simulation.h"
#include "test_support/layout_check.h"
#include "test_support/placed_texts.h"
#include "test_support/recording_drawing_target.h"
#include "views/generic_view.h"
#include "views/views_list.h"

#include <QApplication>
#include <QHeaderView>
#include <QScreen>
#include <QTableView>

#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <vector>

namespace {

class demonstration_windows_test : public engine_window_test {
protected:
    void SetUp() override
    {
        engine_window_test::SetUp();
        // The last painting of each picture, recorded as the crawls' layout check records it.
        picture_painting = [this](const QWidget& shown_in, QSize) -> drawing_target* {
            std::unique_ptr<recording_drawing_target>& painting = paintings[&shown_in];
            painting = std::make_unique<recording_drawing_target>();
            return painting.get();
        };
        ASSERT_TRUE(window->load_old_configuration(shipped_demo_path()));
        window->show();
        QApplication::processEvents();
    }

    void TearDown() override
    {
        picture_painting = nullptr;
        engine_window_test::TearDown();
    }

    std::map<const QWidget*, std::unique_ptr<recording_drawing_target>> paintings;

    std::vector<TSpectrum_simulation*> shown_spectra() const
    {
        std::vector<TSpectrum_simulation*> shown;
        for (int32_t i = 0; i < window->the_spectra->count(); ++i)
            if (auto* s = dynamic_cast<TSpectrum_simulation*>(window->the_spectra->item(i)); s && s->isVisible())
                shown.push_back(s);
        return shown;
    }

    // A graph that cannot be read in a spectrum window shown, drawn again or as the window last
    // painted it.
    QStringList spectrum_window_faults() const
    {
        QStringList faults;
        const std::vector<TSpectrum_simulation*> shown = shown_spectra();
        if (shown.empty())
            faults << QStringLiteral("no spectrum window shown");
        for (TSpectrum_simulation* s : shown) {
            QStringList found = unreadable_graph(*s, s->plotpara);
            const auto painted = paintings.find(s->drawing_image);
            if (painted == paintings.end() || painted->second->entries(recorded_primitive::kind::text).empty())
                found << QStringLiteral("no painting of its graph recorded");
            else
                found << painted_faults(*painted->second, s->drawing_image->picture.size());
            for (const QString& fault : found)
                faults << s->name() + QStringLiteral(": ") + fault;
        }
        return faults;
    }

    // The shown spectrum and layer stack windows.
    std::vector<QWidget*> shown_object_windows() const
    {
        std::vector<QWidget*> shown;
        for (TSpectrum_simulation* s : shown_spectra())
            shown.push_back(s);
        for (int32_t i = 0; i < window->stacks->count(); ++i)
            if (window->stacks->stack(i)->isVisible())
                shown.push_back(window->stacks->stack(i));
        return shown;
    }

    // Shown spectrum and layer stack windows whose frames leave the screen.
    QStringList off_screen_faults() const
    {
        const QRect screen = window->screen()->geometry();
        QStringList faults;
        for (QWidget* shown : shown_object_windows())
            if (!screen.contains(shown->frameGeometry()))
                faults << shown->windowTitle() + QStringLiteral(" leaves the screen");
        return faults;
    }

    // Shown spectrum and layer stack windows whose frames lie on each other or leave the screen.
    QStringList frame_faults() const
    {
        const std::vector<QWidget*> shown = shown_object_windows();
        QStringList faults = off_screen_faults();
        for (size_t i = 0; i < shown.size(); ++i)
            for (size_t j = i + 1; j < shown.size(); ++j)
                if (const QRect both = shown[i]->frameGeometry() & shown[j]->frameGeometry(); !both.isEmpty())
                    faults << QStringLiteral("%1 lies on %2 (%3 x %4 px)")
                                  .arg(shown[i]->windowTitle(), shown[j]->windowTitle())
                                  .arg(both.width())
                                  .arg(both.height());
        return faults;
    }

    // Shown spectrum windows that the windows arranged after them (the later spectra and the layer
    // stacks, shown over them) hide: each keeps in sight a strip of its graph of the graph's whole
    // height and at least least_graph_strip px wide, and the start of its menu bar, where a click
    // raises it whole.
    QStringList covered_graph_faults() const
    {
        constexpr int least_graph_strip = 100;
        constexpr int menu_start = 60;
        QStringList faults;
        const std::vector<QWidget*> shown = shown_object_windows();
        for (size_t i = 0; i < shown.size(); ++i) {
            auto* s = dynamic_cast<TSpectrum_simulation*>(shown[i]);
            if (!s)
                continue;
            const auto covered = [&](const QRect& part) {
                return std::any_of(shown.begin() + std::ptrdiff_t(i) + 1, shown.end(),
                                   [&](const QWidget* over) { return over->frameGeometry().intersects(part); });
            };
            const QRect graph(s->drawing_image->mapToGlobal(QPoint(0, 0)), s->drawing_image->size());
            int in_sight = 0;
            for (int x = graph.left(); x <= graph.right(); ++x)
                in_sight += covered(QRect(x, graph.top(), 1, graph.height())) ? 0 : 1;
            if (in_sight < least_graph_strip)
                faults << QStringLiteral("%1 shows %2 of the %3 columns of its graph whole")
                              .arg(s->windowTitle())
                              .arg(in_sight)
                              .arg(graph.width());
            if (covered(QRect(s->MainMenu1->mapToGlobal(QPoint(0, 0)), QSize(menu_start, s->MainMenu1->height()))))
                faults << s->windowTitle() + QStringLiteral(" has the start of its menu bar covered");
        }
        return faults;
    }

    // A layer stack window shown whose grid hides entries or columns, or opened scrolled sideways.
    QStringList stack_window_faults() const
    {
        QStringList faults;
        for (int32_t i = 0; i < window->stacks->count(); ++i) {
            Tlayer_controller& stack = *window->stacks->stack(i);
            if (!stack.isVisible())
                continue;
            const int shown = stack.grid->viewport()->height();
            const int needed = stack.grid->verticalHeader()->length();
            if (shown < needed)
                faults << QStringLiteral("%1 shows %2 of the %3 pixels of its entries").arg(stack.name()).arg(shown).arg(needed);
            // Sideways, as far as the screen has room.
            const int shown_across = stack.grid->viewport()->width();
            const int needed_across = stack.grid->horizontalHeader()->length();
            if (shown_across < needed_across && stack.frameGeometry().width() < stack.screen()->availableGeometry().width())
                faults << QStringLiteral("%1 shows %2 of the %3 pixels of its columns")
                              .arg(stack.name())
                              .arg(shown_across)
                              .arg(needed_across);
            // Opened scrolled sideways, or narrower than its columns beside side trees wider than
            // their captions.
            for (const layout_finding& finding : check_layout(stack))
                if (finding.kind == QStringLiteral("scrolled grid") || finding.kind == QStringLiteral("squeezed grid"))
                    faults << QStringLiteral("%1: %2 (%3)").arg(stack.name(), finding.kind, finding.detail);
        }
        return faults;
    }

    // Texts on each other in the current view page drawn as the external main view draws it.
    QStringList external_view_faults() const
    {
        set_pixel_factors(640, 480);
        window->views->compute_data_before_draw();
        recording_drawing_target canvas;
        window->views->draw(canvas);
        return overlapping_texts(canvas);
    }

    void hide_object_windows()
    {
        for (int32_t i = 0; i < window->the_spectra->count(); ++i)
            if (QWidget* shown = window->the_spectra->item(i)->object_window())
                shown->hide();
        for (int32_t i = 0; i < window->stacks->count(); ++i)
            window->stacks->stack(i)->hide();
    }
};

TEST_F(demonstration_windows_test, each_window_shows_what_it_names)
{
    const struct {
        const char* finding;
        QStringList menu;
        std::function<QStringList()> faults;
    } rows[] = {
        {"arranged spectrum windows and layer stacks",
         {QStringLiteral("Actions"), QStringLiteral("Spectra"), QStringLiteral("Arrange spectra windows and layer stacks")},
         [this] { return spectrum_window_faults() + frame_faults() + stack_window_faults(); }},
        {"shown spectrum windows",
         {QStringLiteral("Actions"), QStringLiteral("Spectra"), QStringLiteral("Show spectra windows")},
         [this] { return spectrum_window_faults(); }},
        {"the layer stack window opened from its list", {},
         [this] {
             window->stacks->grid_row = 1;
             window->stacks->edit_item();
             QApplication::processEvents();
             return stack_window_faults();
         }},
        {"the external main view at 640 x 480", {}, [this] { return external_view_faults(); }},
    };
    for (const auto& row : rows) {
        if (!row.menu.isEmpty()) {
            QAction* item = menu_bar_item(*window, row.menu);
            ASSERT_NE(item, nullptr) << row.finding;
            item->trigger();
            QApplication::processEvents();
        }
        EXPECT_EQ(row.faults().join(u'\n').toStdString(), "") << row.finding;
        hide_object_windows();
    }
}

// Arranged, more spectrum windows than a row holds at their least width take more rows as far as
// the screen holds them apart; beyond, they step over each other above the layer stacks. Each window keeps its
// readable graph, passes the layout check, stays on the screen and keeps a strip of its graph and
// the start of its menu bar in sight.
TEST_F(demonstration_windows_test, more_arranged_spectrum_windows_stay_readable_on_the_screen)
{
    QAction* arrange = menu_bar_item(
        *window, {QStringLiteral("Actions"), QStringLiteral("Spectra"), QStringLiteral("Arrange spectra windows and layer stacks")});
    ASSERT_NE(arrange, nullptr);
    for (const int32_t windows : {3, 4, 6}) {
        while (window->the_spectra->count() < windows) {
            window->the_spectra->grid_row = 1;
            window->the_spectra->duplicate_item();
        }
        ASSERT_EQ(window->the_spectra->count(), windows);
        arrange->trigger();
        QApplication::processEvents();
        QStringList faults = spectrum_window_faults() + off_screen_faults() + covered_graph_faults();
        for (TSpectrum_simulation* s : shown_spectra())
            for (const QString& fault : layout_faults(*s))
                faults << s->name() + QStringLiteral(": ") + fault;
        EXPECT_EQ(shown_spectra().size(), size_t(windows));
        EXPECT_EQ(faults.join(u'\n').toStdString(), "") << windows << " spectrum windows";
        hide_object_windows();
    }
}

}  // namespace
