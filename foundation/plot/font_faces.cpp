/*
 * Turns a logical font into a QFont and a text into the characters that font shows, so that
 * measuring and drawing can work from the same pair. The face name picks the family, the height
 * becomes a pixel size, and weight, style and stretch are set on top. Texts in the symbol face
 * pass through two code tables, because the family drawn for it has the signs at their Unicode
 * positions. The measured height ratios are the one thing remembered between calls.
 */
#include "foundation/plot/font_faces.h"

#include "foundation/rounding.h"

#include <QFontMetricsF>
#include <QHash>

#include <algorithm>
#include <array>
#include <cmath>

namespace {

struct face_substitute {
    const char* face;
    const char* family;
};

constexpr std::array<face_substitute, 5> substitutes = {{
    {"Times New Roman", "Liberation Serif"},
    {"Arial", "Liberation Sans"},
    {"Arial Narrow", "Liberation Sans Narrow"},
    {"Courier New", "Liberation Mono"},
    {"Symbol", "DejaVu Serif"},
}};

const QString symbol_face = QStringLiteral("Symbol");

// What the symbol font shows on the codes 0x20 to 0x7E and 0xA0 to 0xFE.
constexpr std::array<char16_t, 95> symbol_low = {
    0x0020, 0x0021, 0x2200, 0x0023, 0x2203, 0x0025, 0x0026, 0x220B, 0x0028, 0x0029, 0x2217, 0x002B,
    0x002C, 0x2212, 0x002E, 0x002F, 0x0030, 0x0031, 0x0032, 0x0033, 0x0034, 0x0035, 0x0036, 0x0037,
    0x0038, 0x0039, 0x003A, 0x003B, 0x003C, 0x003D, 0x003E, 0x003F, 0x2245, 0x0391, 0x0392, 0x03A7,
    0x0394, 0x0395, 0x03A6, 0x0393, 0x0397, 0x0399, 0x03D1, 0x039A, 0x039B, 0x039C, 0x039D, 0x039F,
    0x03A0, 0x0398, 0x03A1, 0x03A3, 0x03A4, 0x03A5, 0x03C2, 0x03A9, 0x039E, 0x03A8, 0x0396, 0x005B,
    0x2234, 0x005D, 0x22A5, 0x005F, 0x203E, 0x03B1, 0x03B2, 0x03C7, 0x03B4, 0x03B5, 0x03C6, 0x03B3,
    0x03B7, 0x03B9, 0x03D5, 0x03BA, 0x03BB, 0x03BC, 0x03BD, 0x03BF, 0x03C0, 0x03B8, 0x03C1, 0x03C3,
    0x03C4, 0x03C5, 0x03D6, 0x03C9, 0x03BE, 0x03C8, 0x03B6, 0x007B, 0x007C, 0x007D, 0x223C};

constexpr std::array<char16_t, 95> symbol_high = {
    0x20AC, 0x03D2, 0x2032, 0x2264, 0x2044, 0x221E, 0x0192, 0x2663, 0x2666, 0x2665, 0x2660, 0x2194,
    0x2190, 0x2191, 0x2192, 0x2193, 0x00B0, 0x00B1, 0x2033, 0x2265, 0x00D7, 0x221D, 0x2202, 0x2022,
    0x00F7, 0x2260, 0x2261, 0x2248, 0x2026, 0x23D0, 0x23AF, 0x21B5, 0x2135, 0x2111, 0x211C, 0x2118,
    0x2297, 0x2295, 0x2205, 0x2229, 0x222A, 0x2283, 0x2287, 0x2284, 0x2282, 0x2286, 0x2208, 0x2209,
    0x2220, 0x2207, 0x00AE, 0x00A9, 0x2122, 0x220F, 0x221A, 0x22C5, 0x00AC, 0x2227, 0x2228, 0x21D4,
    0x21D0, 0x21D1, 0x21D2, 0x21D3, 0x25CA, 0x27E8, 0x00AE, 0x00A9, 0x2122, 0x2211, 0x239B, 0x239C,
    0x239D, 0x23A1, 0x23A2, 0x23A3, 0x23A7, 0x23A8, 0x23A9, 0x23AA, 0x00F0, 0x27E9, 0x222B, 0x2320,
    0x23AE, 0x2321, 0x239E, 0x239F, 0x23A0, 0x23A4, 0x23A5, 0x23A6, 0x23AB, 0x23AC, 0x23AD};

char16_t symbol_character(char16_t c)
{
    // The private-use twin is folded onto its plain code first: 0xF061 becomes 0x61, which reads
    // entry 65 of the lower table, 0x03B1, the Greek alpha.
    const char16_t code = (c >= 0xF020 && c <= 0xF0FF) ? char16_t(c - 0xF000) : c;
    if (code >= 0x20 && code <= 0x7E)
        return symbol_low[code - 0x20];
    if (code >= 0xA0 && code <= 0xFE)
        return symbol_high[code - 0xA0];
    // Codes between and beyond the tables, such as 0x7F to 0x9F, come back as they were given;
    // 0xF07F stays 0xF07F, not 0x7F.
    return c;
}

// The cell height in pixels taken for a logical font of height 0.
constexpr int default_cell_height = 16;
// The ratio is measured at a large size so that rounding in the metrics hardly affects it.
constexpr int reference_pixels = 1000;
constexpr int largest_pixel_size = 16384;

QFont plain_font(const QString& family, int pixels)
{
    QFont font(family);
    font.setPixelSize(pixels);
    font.setHintingPreference(QFont::PreferNoHinting);
    return font;
}

// Cell height per pixel of character height, measured once per family.
double cell_per_em(const QString& family)
{
    static QHash<QString, double> known;
    auto found = known.constFind(family);
    if (found != known.constEnd())
        return *found;
    const QFontMetricsF metrics(plain_font(family, reference_pixels));
    const double ratio = (metrics.ascent() + metrics.descent()) / reference_pixels;
    // qt_font divides by this ratio, so a font without usable metrics counts as 1.
    known.insert(family, ratio > 0 ? ratio : 1.0);
    return known.value(family);
}

}  // namespace

// Tries the substitution table first, then the names of families that are drawn as they are, and
// last the family bits.
QString debian_font_family(const QString& face_name, uint8_t pitch_and_family)
{
    for (const face_substitute& s : substitutes)
        if (face_name.compare(QLatin1String(s.face), Qt::CaseInsensitive) == 0)
            return QString::fromLatin1(s.family);
    for (const QString& debian : {QStringLiteral("Liberation Serif"), QStringLiteral("Liberation Sans"),
                                  QStringLiteral("Liberation Mono"), QStringLiteral("DejaVu Sans"),
                                  QStringLiteral("DejaVu Serif"), QStringLiteral("DejaVu Sans Mono")})
        if (face_name.compare(debian, Qt::CaseInsensitive) == 0)
            return debian;
    // The low four bits hold the pitch and are masked off: 0x12 gives 0x10 and so the serif
    // family.
    switch (pitch_and_family & 0xF0) {
    case 0x10:
        return QStringLiteral("Liberation Serif");
    case 0x30:
        return QStringLiteral("Liberation Mono");
    default:
        return QStringLiteral("Liberation Sans");
    }
}

bool is_symbol_face(const QString& face_name)
{
    return face_name.compare(symbol_face, Qt::CaseInsensitive) == 0;
}

QString symbol_to_unicode(const QString& text)
{
    QString shown = text;
    // Each UTF-16 unit is replaced by exactly one other, so the length stays the same;
    // metafile_drawing_target::draw_text relies on this for one advance per unit of the original
    // text.
    for (QChar& c : shown)
        c = QChar(symbol_character(c.unicode()));
    return shown;
}

QString displayed_text(const logical_font& font, const QString& text)
{
    return is_symbol_face(font.face_name) ? symbol_to_unicode(text) : text;
}

QFont qt_font(const logical_font& font)
{
    const QString family = debian_font_family(font.face_name, font.pitch_and_family);
    // Widened before abs, because the most negative integer has no positive counterpart in its own
    // type.
    long double pixels = std::abs(static_cast<long double>(font.height));
    // A negative height is the character height and serves as the pixel size directly; a positive
    // one is the cell height and must be divided by the ratio. With a ratio of 1.1, -22 gives 22
    // pixels and 22 gives 20.
    if (font.height >= 0)
        pixels = (font.height > 0 ? pixels : default_cell_height) / cell_per_em(family);
    // The clamp comes before the rounding so that the value fits an int32_t, and its lower end
    // matters because Qt refuses pixel sizes of 0.
    QFont result = plain_font(family, round_to_int32(std::clamp<long double>(pixels, 1, largest_pixel_size)));
    // A weight of 0 leaves the choice open and becomes normal, 400; 1000 is the heaviest Qt
    // accepts.
    result.setWeight(QFont::Weight(font.weight <= 0 ? 400 : std::min(font.weight, 1000)));
    result.setItalic(font.italic != 0);
    result.setUnderline(font.underline != 0);
    result.setStrikeOut(font.strike_out != 0);
    if (font.quality == non_antialiased_quality)
        result.setStyleStrategy(QFont::NoAntialias);
    // The width asks for an average character width, while Qt takes a percentage of the natural
    // one: 12 wanted over 8 natural gives 150. It is measured after weight and style are set,
    // since these change the natural width.
    if (font.width > 0) {
        const double natural = QFontMetricsF(result).averageCharWidth();
        if (natural > 0)
            result.setStretch(std::clamp(round_to_int32(100.0 * font.width / natural), 1, 4000));
    }
    return result;
}

QSizeF text_size(const logical_font& font, const QString& text, const QPaintDevice* device)
{
    const QFont qfont = qt_font(font);
    const QFontMetricsF metrics = device ? QFontMetricsF(qfont, device) : QFontMetricsF(qfont);
    // The text is mapped before measuring, as a Greek letter is not as wide as the Latin one it
    // stands on.
    return {metrics.horizontalAdvance(displayed_text(font, text)), metrics.ascent() + metrics.descent()};
}
