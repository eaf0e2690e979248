#pragma once

// Whether the graph a field's window draws can be read at the window's size: the field draws again
// into a recording, on the area its drawing image has.

#include "foundation/plot/axis_ticks.h"
#include "foundation/plot/page_transform.h"
#include "foundation/plot/xy_plotparameter_object.h"
#include "objects/fields/generic_field.h"
#include "test_support/placed_texts.h"
#include "test_support/recording_drawing_target.h"

#include <QSize>
#include <QString>
#include <QStringList>

#include <cstdlib>

// A graph a user reads at a glance: its frame at least this large, and every text of it (tick
// labels, axis captions, legend entries) in a cell at least this high, well above the least
// readable one.
inline const QSize least_readable_frame(300, 150);
inline constexpr int comfortable_text_cell = 12;

// What keeps the graph from being read, one line each: a frame (of the plot parameters given)
// smaller than least_readable_frame or lower than a quarter of the window (the page keeps its
// proportions, so the window's height bounds the graph), a text drawn lower than
// comfortable_text_cell pixels, texts on each other, or fewer than two tick labels on an axis.
inline QStringList unreadable_graph(Tgeneric_field& field, const xy_plotparameter_object& graph)
{
    recording_drawing_target canvas;
    const plot_target_scope scope(canvas);
    pixel_area_scope::set(0, 0, field.drawing_image->width(), field.drawing_image->height());
    field.print_the_paper_scaling_only();
    field.do_plot(canvas);

    QStringList faults;
    const auto frame_width = static_cast<int>(graph.x_axis.len * float(pixel_maxx) / pagewidth);
    const auto frame_height = static_cast<int>(graph.y_axis.len * float(pixel_maxy) / pageheight);
    if (4 * frame_height < field.height() || frame_width < least_readable_frame.width() ||
        frame_height < least_readable_frame.height())
        faults << QStringLiteral("a frame of %1 x %2 in a window of %3 x %4")
                      .arg(frame_width)
                      .arg(frame_height)
                      .arg(field.width())
                      .arg(field.height());
    // The x labels stand below the frame, the y labels left of it.
    const float frame_left = xs(graph.x_axis.offset);
    const float frame_bottom = ys(graph.y_axis.offset);
    int across = 0;
    int upwards = 0;
    for (const recorded_primitive& text : canvas.entries(recorded_primitive::kind::text)) {
        if (text.text.trimmed().isEmpty())
            continue;
        if (std::abs(text.font.height) < comfortable_text_cell)
            faults << QStringLiteral("text %1 %2 pixels high").arg(text.text).arg(std::abs(text.font.height));
        bool number = false;
        text.text.toDouble(&number);
        if (!number)
            continue;
        if (float(text.points.front().y()) > frame_bottom)
            ++across;
        else if (float(text.points.front().x()) < frame_left)
            ++upwards;
    }
    if (across < 2 || upwards < 2)
        faults << QStringLiteral("%1 x labels and %2 y labels").arg(across).arg(upwards);
    for (const QString& overlap : overlapping_texts(canvas))
        faults << QStringLiteral("texts on each other: ") + overlap;
    return faults;
}
