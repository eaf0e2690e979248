#pragma once

// The graph of an object as a picture for other programs: 16-bit and placeable Windows metafiles,
// enhanced metafiles, PNG and SVG, and the clipboard. Each is drawn by the object's do_plot into a
// drawing area at offset 0 with the picture's extents; current_dc, measure_textextent_dc and the
// drawing area are given back afterwards.

#include <QByteArray>
#include <QImage>
#include <QSize>
#include <QString>

class generic_keldo_object;

// The extents of the simple metafile and of the picture the clipboard and the enhanced metafile
// export get.
inline constexpr QSize simple_metafile_extent(3000, 2000);
inline constexpr QSize enhanced_picture_size(2000, 1200);
// The size of the PNG exports.
inline constexpr QSize png_export_size(650, 420);
// A placeable metafile counts 1000 units to the inch.
inline constexpr int placeable_units_per_inch = 1000;

// A 16-bit metafile of the graph: mapping mode anisotropic, window origin (0, 0) and window
// extent the given extent, pen 0 selected before do_plot draws.
QByteArray simple_metafile_of(generic_keldo_object& object, QSize extent = simple_metafile_extent);
// The program's page in thousandths of an inch: round(pagewidth / 25.4 x 1000) by
// round(pageheight / 25.4 x 1000).
QSize placeable_metafile_box();
// The placeable header of that box followed by the simple metafile of the box's extent.
QByteArray placeable_metafile_of(generic_keldo_object& object);
// An enhanced metafile of the graph.
QByteArray enhanced_metafile_of(generic_keldo_object& object, QSize size = enhanced_picture_size);
// The graph painted into a white image, and as an SVG document, of the size.
QImage image_of(generic_keldo_object& object, QSize size = enhanced_picture_size);
QByteArray svg_of(generic_keldo_object& object, QSize size = enhanced_picture_size);

// Puts the graph on the clipboard as PNG image, SVG ("image/svg+xml") and enhanced metafile
// ("image/emf"), of enhanced_picture_size.
void graph_to_clipboard(generic_keldo_object& object);

// Writes a picture file for others (through a temporary file in its folder); false with the
// message of a failed export when it could not be written.
bool write_picture_file(const QString& path, const QByteArray& contents);
// The image as PNG file contents.
QByteArray png_bytes(const QImage& image);
