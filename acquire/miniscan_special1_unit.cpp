/*
 * Guides the user through three MiniScan measurements of a coated pane and computes its
 * transmittance from them and a stored mirror spectrum. acquire_data fills rf, r_mirror and rg in
 * turn and then derives t, stopping at the first failure. The four arrays hold the results, while
 * the inherited y_data is only a work area: plotting and exporting copy one array after another
 * into it, so its content afterwards is whichever spectrum came last.
 */
#include "acquire/miniscan_special1_unit.h"

#include "foundation/byte_stream.h"
#include "foundation/user_dialogs.h"
#include "objects/formats/spectrum_import_export.h"

#include <QAction>
#include <QMenuBar>

#include <algorithm>
#include <cmath>

namespace {
namespace miniscan_special1_unit {

const QString paragraph = QStringLiteral("\n\r\n\r");
const QString line_break = QStringLiteral("\n\r");

}  // namespace miniscan_special1_unit
}  // namespace

Tminiscan_special1::Tminiscan_special1(QWidget* owner) : Tminiscan_data(owner)
{
    setWindowTitle(QStringLiteral("MiniScan (customer 1)"));
    rs = std::make_unique<Tgeneric_y_field>(this);
    rs->setWindowTitle(QStringLiteral("MiniScan reference mirror"));
    set_up_miniscan_plot(*rs, QStringLiteral("MiniScan mirror spectrum"), QStringLiteral("Reflectance"));
    Mirrorreflectance1 = MainMenu1->addAction(QStringLiteral("Mirror reflectance"));
    connect(Mirrorreflectance1, &QAction::triggered, this, [this] { Mirrorreflectance1Click(); });
}

Tminiscan_special1::~Tminiscan_special1() = default;

void Tminiscan_special1::prompt(const QString& text)
{
    using namespace miniscan_special1_unit;
    show_message(windowTitle() + paragraph + text + line_break + QStringLiteral("Weiter mit OK."));
}

void Tminiscan_special1::warn(const QString& text)
{
    show_message(windowTitle() + miniscan_special1_unit::paragraph + text);
}

bool Tminiscan_special1::measure_into(values& target)
{
    // The callback fills a copy, because measure hands over values even when the reply turns out
    // incomplete; target changes only after a full success.
    values measured = target;
    if (!measure([&measured](int32_t i, float percent) { measured[size_t(i)] = percent / 100.0f; }))
        return false;
    target = measured;
    return true;
}

bool Tminiscan_special1::acquire_data()
{
    using namespace miniscan_special1_unit;
    // The mirror is checked at all 31 points before the user is asked for anything, since its
    // reflectance is a divisor later. interpol is given wavenumbers: 500 nm becomes 1e7 / 500 =
    // 20000 per cm. Writing the test as !(x > 0) also rejects NaN.
    for (int32_t i = 0; i < points; ++i)
        if (!(rs->interpol(1e7f / wavelength(i)) > 0.0f)) {
            warn(QStringLiteral("Warnung! Spektrum des hinterlegten Spiegels ist nicht korrekt.") + line_break +
                 QStringLiteral("Es erfolgte keine Messung!"));
            return false;
        }
    prompt(QStringLiteral("MiniScan vorbereiten für Reflexionsmessung von der Filmseite ohne hinterlegten Spiegel!"));
    // Each step stores its array as soon as it succeeds. A stop at the second step therefore
    // leaves a new rf beside the earlier r_mirror, rg and t.
    if (!measure_into(rf)) {
        warn(QStringLiteral("Warnung! Messung von der Filmseite nicht erfolgreich."));
        return false;
    }
    prompt(QStringLiteral("MiniScan vorbereiten für Reflexionsmessung von der Filmseite mit hinterlegtem Spiegel!"));
    if (!measure_into(r_mirror)) {
        warn(QStringLiteral("Warnung! Messung von der Filmseite mit hinterlegtem Spiegel nicht erfolgreich."));
        return false;
    }
    prompt(QStringLiteral("MiniScan vorbereiten für Reflexionsmessung von der Glasseite ohne hinterlegten Spiegel!"));
    if (!measure_into(rg)) {
        warn(QStringLiteral("Warnung! Messung von der Glasseite nicht erfolgreich."));
        return false;
    }
    compute_transmittance();
    redraw();
    return true;
}

void Tminiscan_special1::compute_transmittance()
{
    bool negative = false;
    for (int32_t i = 0; i < points; ++i) {
        const size_t k = size_t(i);
        const float mirror = rs->interpol(1e7f / wavelength(i));
        // The mirror may have been edited while the instrument was waited for.
        const float radicand = mirror > 0.0f ? (r_mirror[k] - rf[k]) * (1.0f - mirror * rg[k]) / mirror : -1.0f;
        // A radicand below 0 has no transmittance: the point gets none and the user hears of it.
        negative = negative || !(radicand >= 0.0f);
        // A radicand of exactly 0 gives t = 0 without a warning; a negative one or NaN gives 0
        // with it.
        t[k] = radicand > 0.0f ? std::sqrt(radicand) : 0.0f;
    }
    if (negative)
        warn(QStringLiteral("Warnung! Die Transmission ist nicht bei allen Wellenlängen berechenbar und wurde dort "
                            "auf 0 gesetzt."));
}

void Tminiscan_special1::Mirrorreflectance1Click()
{
    rs->show();
    rs->raise();
}

void Tminiscan_special1::do_plot(drawing_target& canvas)
{
    const int16_t frame = plotpara.frame_mode;
    const auto draw = [this, &canvas](const values& spectrum, int16_t pen) {
        std::copy(spectrum.begin(), spectrum.end(), y_data.begin());
        plotpara.pen_data = pen;
        Tminiscan_data::do_plot(canvas);
    };
    // Must precede the drawing, as draw copies 31 values into y_data without checking its size.
    keep_miniscan_range();
    draw(rf, 2);
    plotpara.frame_mode = 0;
    draw(t, 3);
    draw(rg, 4);
    // The frame mode is a setting of the window; left at 0, the next plot would take 0 as the mode
    // for rf as well.
    plotpara.frame_mode = frame;
}

void Tminiscan_special1::save_spectra()
{
    const std::pair<const values*, const char*> steps[] = {{&rf, ": Save Rf"}, {&t, ": Save T"}, {&rg, ": Save Rg"}};
    keep_miniscan_range();
    for (const auto& [spectrum, suffix] : steps) {
        std::copy(spectrum->begin(), spectrum->end(), y_data.begin());
        export_with_title(*this, export_dialog, windowTitle() + QLatin1String(suffix));
    }
}

void Tminiscan_special1::store_config(QIODevice& stream)
{
    Tminiscan_data::store_config(stream);
    rs->store_config(stream);
    // The order rf, r_mirror, rg, t, after the mirror window's own configuration, is the stream
    // format: 4 * 31 = 124 singles that load_config reads back in the same sequence. t is stored,
    // not recomputed on loading.
    for (const values* spectrum : {&rf, &r_mirror, &rg, &t})
        write_singles(stream, spectrum->data(), spectrum->size());
}

void Tminiscan_special1::load_config(QIODevice& stream)
{
    Tminiscan_data::load_config(stream);
    rs->load_config(stream);
    for (values* spectrum : {&rf, &r_mirror, &rg, &t})
        for (float& value : *spectrum)
            value = read_single(stream);
}
