/*
 * Checks the stop clock and the about box. The clock tests set the tick count by hand through
 * manual_ticks, so each elapsed time is an exact difference of two chosen numbers and no test has
 * to wait. The about box is checked first as a list of lines and then as a shown window, where the
 * lines must fit without wrapping or scroll bars.
 */
#include "engine/about_box.h"
#include "views/clock_window.h"
#include "test_support/manual_ticks.h"

#include <QAbstractTextDocumentLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextLayout>

#include <gtest/gtest.h>

namespace {

TEST(clock_window, stop_without_start_shows_zero)
{
    manual_ticks ticks;
    // A count other than zero matters here: a clock measuring from tick 0 would show 5.000 instead
    // of 0.000.
    ticks.source().now = 5000;
    TClock clock;
    clock.stop();
    EXPECT_EQ(clock.the_time->text(), QStringLiteral(" 0.000"));
    EXPECT_FALSE(clock.running());
}

TEST(clock_window, times_run_from_the_start_and_stop_at_the_stop)
{
    manual_ticks ticks;
    ticks.source().now = 1000;
    TClock clock;
    clock.start();
    EXPECT_TRUE(clock.running());
    EXPECT_EQ(clock.the_time->text(), QStringLiteral("Running ..."));
    ticks.source().now = 3500;
    EXPECT_FLOAT_EQ(clock.time_in_secs(), 2.5f);
    EXPECT_EQ(clock.time_since_start_in_secs(), QStringLiteral("      2.50 s"));
    // 4234 - 1000 gives 3234 milliseconds, shown as 3.234 seconds.
    ticks.source().now = 4234;
    clock.stop();
    EXPECT_EQ(clock.the_time->text(), QStringLiteral(" 3.234"));
    EXPECT_EQ(clock.stopped_time_milliseconds(), 3234);
    // Stopped, the time since the start goes on counting.
    ticks.source().now = 6000;
    EXPECT_FLOAT_EQ(clock.time_in_secs(), 5.0f);
}

TEST(clock_window, the_tick_count_passing_32_bits_gives_no_negative_time)
{
    manual_ticks ticks;
    // This start lies 4096 ticks before the 32-bit limit and the next reading 4096 after it. The
    // unsigned difference is 8192 milliseconds, or 8.192 seconds.
    ticks.source().now = 0xFFFFF000u;
    TClock clock;
    clock.start();
    ticks.source().now = 0x00001000u;
    EXPECT_FLOAT_EQ(clock.time_in_secs(), 8.192f);
    clock.stop();
    EXPECT_EQ(clock.stopped_time_milliseconds(), 8192);
}

TEST(about_box, lines_name_the_generations_and_end_with_this_system)
{
    const QStringList lines = about_lines(5.24f, 3.28f);
    ASSERT_EQ(lines.size(), 7);
    EXPECT_EQ(lines[0], QStringLiteral("KELDO"));
    EXPECT_EQ(lines[1], QStringLiteral("Object generation 5.2400"));
    EXPECT_EQ(lines[2], QString(61, u'-'));
    EXPECT_EQ(lines[3], QStringLiteral("File object generation 3.2800"));
    EXPECT_EQ(lines[4], lines[2]);
    EXPECT_TRUE(lines[5].contains(QStringLiteral("TOVRA")));
}

TEST(about_box, shows_each_line_on_one_screen_line_without_scrolling)
{
    TAboutBox box(5.24f, 3.28f);
    box.show();
    // Pending layout requests are delivered first, because the widths and line counts below hold
    // only once the box has its final size.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    QApplication::processEvents();
    const QTextDocument& text = *box.Memo1->document();
    ASSERT_EQ(text.blockCount(), 7);
    for (QTextBlock line = text.begin(); line.isValid(); line = line.next()) {
        ASSERT_NE(line.layout(), nullptr);
        EXPECT_EQ(line.layout()->lineCount(), 1) << line.text().toStdString();
        EXPECT_LE(box.Memo1->fontMetrics().horizontalAdvance(line.text()), box.Memo1->viewport()->width())
            << line.text().toStdString();
    }
    EXPECT_FALSE(box.Memo1->horizontalScrollBar()->isVisible());
    EXPECT_FALSE(box.Memo1->verticalScrollBar()->isVisible());
}

}  // namespace
