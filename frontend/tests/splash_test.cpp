/*
 * Checks the splash window's fixed size, colours, texts and label positions straight after
 * construction, without showing it.
 */
#include "frontend/splash.h"

#include "foundation/folders.h"

#include <QLabel>

#include <gtest/gtest.h>

namespace {

TEST(splash, shows_the_program_name_right_aligned_ten_pixels_inside_the_picture)
{
    Tsplash window;
    EXPECT_EQ(window.size(), QSize(617, 357));
    EXPECT_EQ(window.palette().color(QPalette::Window), QColor(192, 192, 192));
    EXPECT_EQ(window.splash_text->text(), "Start ...");
    EXPECT_EQ(window.splash_text->pos(), QPoint(8, 8));
    EXPECT_EQ(window.program_name->text(), application_name() + "  ");
    EXPECT_EQ(window.program_name->font().pixelSize(), 37);
    const QRect image = window.Image1->geometry();
    // QRect's right() is one pixel short of left plus width, so 1 is added before comparing the
    // edges.
    EXPECT_EQ(window.program_name->geometry().right() + 1, image.left() + image.width() - 10);
    EXPECT_EQ(window.activity_label->pos(), QPoint(208, 176));
}

}  // namespace
