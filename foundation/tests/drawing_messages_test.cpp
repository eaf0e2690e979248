// No window opens from inside a draw: what would have been a box goes to the message board, once
// while the draws of its source keep raising it.

#include "foundation/drawing_scope.h"
#include "foundation/message_board.h"
#include "foundation/modal_dialog.h"
#include "foundation/plot/bare_plot.h"
#include "foundation/tests/plot_page_fixture.h"
#include "foundation/user_dialogs.h"
#include "test_support/scripted_user_dialogs.h"

#include <QDialog>
#include <QObject>
#include <QWidget>

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace drawing_messages_cases {

using namespace plot_page;

const QString x_check = QStringLiteral("Check x-axis! Limits must be positive for logarithmic scaling!");
const QString y_check = QStringLiteral("Check y-axis! Limits must be positive for logarithmic scaling!");

class DrawingMessages : public plot_page_fixture {
protected:
    void SetUp() override
    {
        plot_page_fixture::SetUp();
        create_message_board();
        message_board->clear();
    }
    void TearDown() override
    {
        destroy_message_board();
        plot_page_fixture::TearDown();
    }

    // One draw of the source: the plot twice, as a window draws its curve and an extra curve with
    // the same axes.
    static void draw(const QObject& source, xy_plotparameter_object plot_para)
    {
        const drawing_scope scope(&source);
        for (int curve = 0; curve < 2; ++curve)
            bare_plot({}, std::vector<float>{0.5f, 1, 2}, true, 1, 100, 3, plot_para);
    }
};

// Each plot state that used to raise a box from inside the draw.
struct plot_state {
    const char* name;
    std::function<xy_plotparameter_object()> made;
    QStringList lines;
};

const std::vector<plot_state> states_that_raised_boxes = {
    {"x logarithmic from -1",
     [] {
         xy_plotparameter_object p = graph(-1, 100, 0.1f, 1, 3, 1);
         p.x_axis.decimals = -1;
         return p;
     },
     {x_check}},
    {"y logarithmic up to 0",
     [] {
         xy_plotparameter_object p = graph(1, 100, -5, 0, 3, 1);
         p.y_axis.decimals = -2;
         return p;
     },
     {y_check}},
    {"both logarithmic from 0",
     [] {
         xy_plotparameter_object p = graph(0, 100, 0, 1, 3, 11);
         p.x_axis.decimals = -1;
         p.y_axis.decimals = -1;
         return p;
     },
     {x_check, y_check}},
    {"data only, x logarithmic from -1",
     [] {
         xy_plotparameter_object p = graph(-1, 100, 0.1f, 1, 0, 1);
         p.x_axis.decimals = -1;
         return p;
     },
     {x_check}},
};

TEST_F(DrawingMessages, APlotThatCannotBeDrawnIsReportedOnTheBoardOncePerStateAndNeverInABox)
{
    for (const plot_state& state : states_that_raised_boxes) {
        SCOPED_TRACE(state.name);
        message_board->clear();
        target.clear();
        QObject window;
        draw(window, state.made());
        EXPECT_TRUE(scripted_dialogs().log.empty());
        EXPECT_EQ(message_board->lines(), state.lines);
        if (state.made().frame_mode > 0)
            EXPECT_FALSE(visible_lines().empty());  // it draws what it can: the frame at least
        expect_only_drawable_coordinates();

        // Repaints of the same state add nothing.
        draw(window, state.made());
        draw(window, state.made());
        EXPECT_EQ(message_board->lines(), state.lines);

        // Another window in that state has its own line.
        QObject other;
        draw(other, state.made());
        EXPECT_EQ(message_board->lines().size(), 2 * state.lines.size());

        // Mended and broken again: reported again.
        message_board->clear();
        draw(window, graph(1, 100, 0.1f, 1, 3, 1));
        EXPECT_TRUE(message_board->lines().isEmpty());
        draw(window, state.made());
        EXPECT_EQ(message_board->lines(), state.lines);
        EXPECT_TRUE(scripted_dialogs().log.empty());
    }
}

// Any message, question or dialog raised inside a widget's paint event, by code that knows nothing
// of drawing.
class asking_widget final : public QWidget {
public:
    bool answered_yes = true;
    int dialog_result = -1;

protected:
    void paintEvent(QPaintEvent*) override
    {
        show_message(QStringLiteral("Painted with a problem"));
        answered_yes = ask_yes_no(QStringLiteral("Go on?"));
        QDialog options;
        options.setWindowTitle(QStringLiteral("Options"));
        dialog_result = run_modal(options);
        QString name = QStringLiteral("kept");
        dialogs().input_box(QStringLiteral("Name"), QStringLiteral("Name:"), name);
    }
};

TEST_F(DrawingMessages, NoDialogOfAnyKindOpensFromInsideAPaintEvent)
{
    asking_widget widget;
    widget.resize(100, 80);
    widget.grab();
    EXPECT_TRUE(scripted_dialogs().log.empty());
    EXPECT_FALSE(widget.answered_yes);
    EXPECT_EQ(widget.dialog_result, int(QDialog::Rejected));
    const QStringList reported = {"Painted with a problem", "Go on? (not asked while drawing)",
                                  "\"Options\" was not opened while drawing", "\"Name\" was not opened while drawing"};
    EXPECT_EQ(message_board->lines(), reported);
    widget.grab();
    EXPECT_EQ(message_board->lines(), reported);
    EXPECT_TRUE(scripted_dialogs().log.empty());

    // Outside the paint the same message is a box again.
    EXPECT_FALSE(drawing_in_progress());
    show_message(QStringLiteral("Painted with a problem"));
    EXPECT_EQ(scripted_dialogs().messages(), QStringList{"Painted with a problem"});
}

}  // namespace drawing_messages_cases
