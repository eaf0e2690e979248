#pragma once

#include "foundation/plot/drawing_target.h"

#include <QFont>
#include <QSizeF>
#include <QString>

class QPaintDevice;

// Stored configurations name the fonts of the platform they were made on ("Times New Roman",
// "Arial", "Symbol"). They are drawn with the Debian fonts made to the same metrics
// (fonts-liberation2, fonts-dejavu-core), unhinted, so that texts measure the same on every machine.

// The family drawn for a face name, compared without regard to case. Unknown names fall back by the
// family bits of pitch_and_family (0x10 serif, 0x30 fixed pitch, otherwise sans serif), as the
// platform substitutes a missing face.
QString debian_font_family(const QString& face_name, uint8_t pitch_and_family);

// "Symbol" places Greek letters and mathematical signs on the codes of Latin characters.
bool is_symbol_face(const QString& face_name);
// The characters such a text shows: codes 0x20 to 0xFF (and their private-use twins 0xF020 to
// 0xF0FF) become the Unicode characters the symbol font draws there.
QString symbol_to_unicode(const QString& text);
// The text as the font shows it: through symbol_to_unicode for the symbol face, unchanged otherwise.
QString displayed_text(const logical_font& font, const QString& text);

// The Qt font of a logical font, sized in pixels; the escapement is left to the drawing.
QFont qt_font(const logical_font& font);

// Advance width and cell height (ascent plus descent) of the text as the font shows it, in
// pixels of the device (of a pixel-exact image without one).
QSizeF text_size(const logical_font& font, const QString& text, const QPaintDevice* device = nullptr);
