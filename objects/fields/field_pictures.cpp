/*
 * Turns the plot of an object into a metafile, an image or an SVG document by letting do_plot draw
 * into a target of the right kind. Each picture function sets up a target and its scope, gives the
 * drawing area the picture's extents, plots, and closes the target before the result is taken. The
 * clipboard gets three such renderings in one QMimeData, so the object is plotted once for each
 * format.
 */
#include "objects/fields/field_pictures.h"

#include "foundation/clipboard_formats.h"
#include "foundation/plot/emf_writer.h"
#include "foundation/plot/metafile_drawing_target.h"
#include "foundation/plot/page_transform.h"
#include "foundation/plot/painter_drawing_target.h"
#include "foundation/plot/wmf_writer.h"
#include "foundation/rounding.h"
#include "objects/formats/safe_file_replacement.h"
#include "objects/generic_keldo_object.h"

#include <QBuffer>
#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QSvgGenerator>

#include <algorithm>

namespace {

void plot_picture_into(generic_keldo_object& object, drawing_target& target, QSize extent)
{
    const plot_target_scope scope(target);
    pixel_area_scope::set(0, 0, extent.width(), extent.height());
    object.do_plot(target);
}

}  // namespace

QByteArray simple_metafile_of(generic_keldo_object& object, QSize extent)
{
    wmf_writer wmf;
    {
        // The inner block ends the target and its scope before metafile() is read; wmf stands
        // outside because it has to outlive them.
        metafile_drawing_target target(wmf);
        const plot_target_scope scope(target);
        pixel_area_scope::set(0, 0, extent.width(), extent.height());
        wmf.set_map_mode(mm_anisotropic);
        select_pen(0);
        wmf.set_window_origin(0, 0);
        wmf.set_window_extent(extent.width(), extent.height());
        object.do_plot(target);
    }
    return wmf.metafile();
}

QSize placeable_metafile_box()
{
    const auto thousandths = [](float millimetres) {
        // Millimetres to thousandths of an inch: 210 mm gives 210 / 25.4 x 1000 = 8267.7, rounded
        // to 8268.
        return round_to_int32(static_cast<long double>(millimetres) / 25.4L * placeable_units_per_inch);
    };
    return {thousandths(pagewidth), thousandths(pageheight)};
}

QByteArray placeable_metafile_of(generic_keldo_object& object)
{
    const QSize box = placeable_metafile_box();
    // The header takes 16-bit extents, so each side is held between 1 and 32767: 40000 becomes
    // 32767, and the drawing uses the same bounded extent.
    const auto bounded = [](int value) { return static_cast<int16_t>(std::clamp(value, 1, int(INT16_MAX))); };
    const QSize extent(bounded(box.width()), bounded(box.height()));
    return placeable_metafile_header(static_cast<int16_t>(extent.width()), static_cast<int16_t>(extent.height()),
                                     placeable_units_per_inch) +
           simple_metafile_of(object, extent);
}

QByteArray enhanced_metafile_of(generic_keldo_object& object, QSize size)
{
    emf_writer emf(size);
    {
        metafile_drawing_target target(emf);
        plot_picture_into(object, target, size);
    }
    return emf.metafile();
}

QImage image_of(generic_keldo_object& object, QSize size)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::white);
    {
        painter_drawing_target target(image);
        plot_picture_into(object, target, size);
    }
    return image;
}

QByteArray svg_of(generic_keldo_object& object, QSize size)
{
    QByteArray document;
    QBuffer out(&document);
    out.open(QIODevice::WriteOnly);
    QSvgGenerator generator;
    generator.setOutputDevice(&out);
    generator.setSize(size);
    generator.setViewBox(QRect(QPoint(0, 0), size));
    generator.setTitle(object.name());
    {
        // The block ends the painter before the document is returned, since QSvgGenerator
        // completes its output only when painting ends.
        painter_drawing_target target(generator);
        plot_picture_into(object, target, size);
    }
    return document;
}

void graph_to_clipboard(generic_keldo_object& object)
{
    auto* data = new QMimeData;
    data->setImageData(image_of(object));
    data->setData(QStringLiteral("image/svg+xml"), svg_of(object));
    data->setData(emf_mime_type(), enhanced_metafile_of(object));
    // The clipboard takes ownership of data, so it is not deleted here.
    QGuiApplication::clipboard()->setMimeData(data);
}

bool write_picture_file(const QString& path, const QByteArray& contents)
{
    return replace_file_safely(path, contents);
}

QByteArray png_bytes(const QImage& image)
{
    QByteArray bytes;
    QBuffer out(&bytes);
    out.open(QIODevice::WriteOnly);
    image.save(&out, "PNG");
    return bytes;
}
