// The windows of every spectrum kind laid out as a user sees them: at the size they open with, at
// 1280 x 800 and narrow, no caption is cut, no control lies on another, the menu bar shows its
// menus, the head panel's controls stay inside the panel (on more lines when the window is narrow)
// and the graph keeps the room between the head and the foot panel, readable at the sizes the
// engine gives the window.
#include "spectra/spectrum_kinds.h"
#include "spectra/spectrum_simulation.h"

#include "foundation/plot/drawing_target.h"
#include "objects/tests/readable_graph.h"
#include "spectra/tests/spectrum_fixture.h"
#include "test_support/layout_check.h"

#include <gtest/gtest.h>

#include <QFrame>
#include <QLabel>
#include <QLineEdit>

#include <vector>

namespace {

class SpectrumWindowLayout : public spectrum_test {
protected:
    // The head panel's controls a user can see lie inside the panel, the panels inside the window,
    // and the graph between them with room to draw.
    static void expect_panels_around_the_graph(TSpectrum_simulation& s, const QString& where)
    {
        const QRect head = s.head_panel.panel->geometry();
        const QRect foot = s.foot_panel.panel->geometry();
        const QRect graph = s.drawing_panel->geometry();
        EXPECT_TRUE(s.contentsRect().contains(head)) << where.toStdString();
        EXPECT_TRUE(s.contentsRect().contains(foot)) << where.toStdString();
        EXPECT_LE(head.bottom(), graph.top()) << where.toStdString();
        EXPECT_LE(graph.bottom(), foot.top()) << where.toStdString();
        EXPECT_GT(graph.height(), 0) << where.toStdString();
        for (QWidget* control : s.head_panel.panel->findChildren<QWidget*>())
            if (control->isVisible() && !control->size().isEmpty()) {
                const QRect in_panel(control->mapTo(s.head_panel.panel, QPoint()), control->size());
                EXPECT_TRUE(s.head_panel.panel->rect().contains(in_panel))
                    << where.toStdString() << ": " << control->metaObject()->className();
            }
    }
};

TEST_F(SpectrumWindowLayout, EveryKindIsReadableAtItsOpeningSizeAt1280By800AndNarrow)
{
    for (const QString& type : spectrum_type_selection()) {
        if (type.isEmpty())
            continue;
        spectra.new_item(type);
        TSpectrum_simulation& s = *spectra.spectrum(spectra.count() - 1);
        s.show();
        for (const QSize size : {s.size(), QSize(1280, 800), QSize(640, 480)}) {
            const QString where = type + QStringLiteral(" at %1x%2").arg(size.width()).arg(size.height());
            EXPECT_EQ(layout_faults_at(s, size).join(u'\n').toStdString(), "") << where.toStdString();
            expect_panels_around_the_graph(s, where);
        }
        s.hide();
    }
}

// The sizes the engine gives the window: arranged two side by side on a 1280 px and on a 1600 px
// screen, at the heights the screen leaves them, and shown at the size a configuration stores. The
// window keeps the height its graph needs, and the graph a frame and texts a user reads at a glance.
TEST_F(SpectrumWindowLayout, TheGraphIsReadableAtTheSizesTheEngineGivesTheWindow)
{
    TSpectrum_simulation& s = new_spectrum(300.0f, 2500.0f, 200);
    s.recalc();
    s.auto_scale_graphics(true, true);
    s.show();
    for (const QSize size : {QSize(636, 249), QSize(796, 292), QSize(647, 367), QSize(636, 501)}) {
        const QString where = QStringLiteral("%1x%2").arg(size.width()).arg(size.height());
        EXPECT_EQ(layout_faults_at(s, size).join(u'\n').toStdString(), "") << where.toStdString();
        EXPECT_EQ(s.width(), size.width()) << where.toStdString();
        EXPECT_EQ(unreadable_graph(s, s.plotpara).join(u'\n').toStdString(), "") << where.toStdString();
        // Arranged side by side, the graph is the larger part of the window.
        EXPECT_GT(2 * s.drawing_panel->height(), s.height()) << where.toStdString();
    }
}

// What the window shows later fits too: a long deviation, a formula typed into the foot panel and
// a translated caption move the controls after them instead of cutting them.
TEST_F(SpectrumWindowLayout, LongerTextsMoveTheControlsAfterThem)
{
    auto& s = new_kind<TSpectrum_simulation>("R,T,ATR");
    s.show();
    s.foot_panel.deviation_value->setText(QStringLiteral("0.000185212345"));
    s.foot_panel.weight_editor->setText(QStringLiteral("1/(1+EXP((X-500)/20))"));
    s.head_panel.manipulation_caption->setText(QStringLiteral("Manipulation of the simulated spectrum"));
    std::vector<int> head_heights;
    for (const QSize size : {QSize(1280, 800), QSize(560, 400)}) {
        const QString where = QStringLiteral("%1x%2").arg(size.width()).arg(size.height());
        EXPECT_EQ(layout_faults_at(s, size).join(u'\n').toStdString(), "") << where.toStdString();
        expect_panels_around_the_graph(s, where);
        head_heights.push_back(s.head_panel.panel->height());
    }
    // Narrow, the head panel holds its columns on more than one line.
    EXPECT_GT(head_heights[1], head_heights[0]);
}

// The stack's name is shown on the stack's list colour, in a text colour that stays readable on it.
TEST_F(SpectrumWindowLayout, TheStackNameIsReadableOnItsListColour)
{
    auto& s = new_kind<TSpectrum_simulation>("R,T,ATR");
    s.use_layer_stack(stack());
    struct colour_case {
        color_ref list_colour;
        QColor text;
    };
    for (const colour_case& c : {colour_case{rgb_color(10, 0, 0), Qt::white}, colour_case{rgb_color(0, 0, 128), Qt::white},
                                 colour_case{rgb_color(255, 255, 0), Qt::black}, colour_case{rgb_color(240, 240, 240), Qt::black}}) {
        stack().color_in_list = c.list_colour;
        s.show_stack_name();
        const QPalette& shown = s.head_panel.stack_name->palette();
        EXPECT_EQ(shown.color(QPalette::Window), to_qcolor(c.list_colour));
        EXPECT_EQ(shown.color(QPalette::WindowText), c.text) << to_qcolor(c.list_colour).name().toStdString();
        EXPECT_EQ(s.head_panel.stack_name->text(), stack().name());
    }
}

}  // namespace
