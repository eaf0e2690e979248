#pragma once

// Element classes for the tests of the view page: a filled box (registered as "Rectangle"), a grid
// with cells (as "Grid"), a page link and a presentation control that store their own type names,
// and an element that needs a generation above the program's. A page_surface widget draws a page
// and hands its mouse actions to the topmost element as the engine's view image does: a press
// clicks, a left drag moves (with Shift the edge under the press), a right drag scales.

#include "foundation/object_generation.h"
#include "foundation/plot/painter_drawing_target.h"
#include "views/generic_view.h"
#include "views/view_element_factory.h"
#include "views/view_list.h"

#include <QBuffer>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>

namespace view_tests {

// A box filled with its colour in pixels of the surface; it counts its clicks.
struct filled_box : generic_view {
    filled_box() { type_spec.assign(QStringLiteral("Rectangle")); }
    color_ref fill = 0x0000FF;
    int clicks = 0;
    void draw(drawing_target& canvas) override
    {
        if (!visible)
            return;
        canvas.select_pen({ps_null, 0, 0, 0});
        canvas.select_brush({false, fill});
        canvas.rectangle(qRound(left * pixel_factor_x), qRound(top * pixel_factor_y),
                         qRound((left + width) * pixel_factor_x), qRound((top + height) * pixel_factor_y));
    }
    void click(int32_t, int32_t, bool) override { ++clicks; }
};

struct cell_grid : generic_view, view_grid_cells {
    cell_grid() { type_spec.assign(QStringLiteral("Grid")); }
    int32_t sectors_x = 4;
    int32_t sectors_y = 4;
    int32_t cells_x() const override { return sectors_x; }
    int32_t cells_y() const override { return sectors_y; }
};

struct page_link : generic_view {
    page_link() { type_spec.assign(QStringLiteral("Project page link")); }
};

struct presentation_control : generic_view {
    presentation_control() { type_spec.assign(QStringLiteral("Presentation control")); }
};

// Stands for a kind that stores more than generation 5.24 can hold.
struct demanding_view : generic_view {
    demanding_view()
    {
        type_spec.assign(QStringLiteral("Clock view"));
        required_object_generation = 6.0f;
    }
};

// Registers the test classes for one test and takes them away afterwards.
class registered_elements : public testing::Test {
protected:
    void SetUp() override
    {
        register_view_element_class(QStringLiteral("rectangle"), [] { return std::make_unique<filled_box>(); });
        register_view_element_class(QStringLiteral("view_grid"), [] { return std::make_unique<cell_grid>(); });
        register_view_element_class(QStringLiteral("project_page_link"), [] { return std::make_unique<page_link>(); });
        register_view_element_class(QStringLiteral("project_control"),
                                    [] { return std::make_unique<presentation_control>(); });
        register_view_element_class(QStringLiteral("clock_view"), [] { return std::make_unique<demanding_view>(); });
    }
    void TearDown() override
    {
        for (const char* name : {"rectangle", "view_grid", "project_page_link", "project_control", "clock_view"})
            unregister_view_element_class(QString::fromLatin1(name));
        reset_pixel_factors();
    }
};

// Draws a page at its size and drives its elements with the mouse.
class page_surface : public QWidget {
public:
    page_surface(TView_list& page, QSize size) : page_(page)
    {
        resize(size);
        set_pixel_factors(size.width(), size.height());
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        set_pixel_factors(width(), height());
        QPainter painter(this);
        painter_drawing_target canvas(painter);
        page_.compute_data_before_draw();
        page_.draw(canvas);
    }
    void mousePressEvent(QMouseEvent* event) override
    {
        const QPoint at = event->position().toPoint();
        touched_ = page_.element(page_.element_under(at.x(), at.y()));
        last_ = at;
        edge_ = event->modifiers().testFlag(Qt::ShiftModifier);
        scaling_ = event->button() == Qt::RightButton;
        if (touched_)
            touched_->click(at.x(), at.y(), false);
    }
    void mouseMoveEvent(QMouseEvent* event) override { drag(event->position().toPoint()); }
    void mouseReleaseEvent(QMouseEvent* event) override
    {
        drag(event->position().toPoint());
        touched_ = nullptr;
    }

private:
    void drag(QPoint to)
    {
        if (!touched_)
            return;
        if (scaling_)
            touched_->size_action(last_.x(), last_.y(), to.y());
        else
            touched_->shift_action(last_.x(), last_.y(), to.x(), to.y(), edge_);
        last_ = to;
    }

    TView_list& page_;
    generic_view* touched_ = nullptr;
    QPoint last_;
    bool edge_ = false;
    bool scaling_ = false;
};

// The element alone drawn on a white picture of that size, the pixel factors set for it.
inline QImage element_picture(generic_view& element, int width, int height)
{
    set_pixel_factors(width, height);
    QImage picture(width, height, QImage::Format_RGB32);
    picture.fill(Qt::white);
    {
        painter_drawing_target canvas(picture);
        element.draw(canvas);
    }
    return picture;
}

// The pixel's colour as a colour value.
inline color_ref pixel_colour(const QImage& picture, int x, int y)
{
    const QRgb p = picture.pixel(x, y);
    return rgb_color(uint8_t(qRed(p)), uint8_t(qGreen(p)), uint8_t(qBlue(p)));
}

// What the element or page writes as its stream.
inline QByteArray stored_bytes(generic_keldo_object& object)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    object.store_config(buffer);
    return buffer.data();
}

// Reads the bytes as a stream of that generation; every byte must be taken.
inline void load_bytes(generic_keldo_object& object, const QByteArray& bytes, float generation)
{
    QByteArray copy = bytes;
    QBuffer buffer(&copy);
    buffer.open(QIODevice::ReadOnly);
    file_object_version = generation;
    object.load_config(buffer);
    EXPECT_EQ(buffer.bytesAvailable(), 0);
}

inline void set_frame(generic_view& view, int32_t left, int32_t top, int32_t width, int32_t height)
{
    view.left = left;
    view.top = top;
    view.width = width;
    view.height = height;
}

}  // namespace view_tests
