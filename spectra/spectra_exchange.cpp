// The spectra list's exchange of all spectra at once: automatic files per sample position, the
// measured spectra in the measurement report and in the JSON report.

#include "spectra/spectra_exchange.h"

#include "foundation/number_text.h"
#include "foundation/spectral_unit.h"
#include "foundation/key_line_settings.h"
#include "objects/formats/spectrum_import_export.h"
#include "spectra/spectra_list.h"
#include "spectra/spectra_main_window.h"

#include <cmath>

namespace {
namespace spectra_exchange_unit {

QString position_text(float position)
{
    // + 0.0 turns a rounded -0 into 0.
    return QString::number(static_cast<double>(std::nearbyint(position)) + 0.0, 'f', 0);
}

// Holds texts already formatted, so the measurement report and the JSON report show the same
// digits. The values keep the measured order, one x and y pair per point.
struct report_texts {
    QString unit;
    int32_t points = 0;
    QString minimum;
    QString maximum;
    std::vector<std::pair<QString, QString>> values;
};

// The measured spectrum: x texts with the plot's x decimals + 2, y texts with its y decimals + 5,
// each of width 10.
report_texts measured_report_texts(const TSpectrum_simulation& spectrum)
{
    // The measured field is used without a null test, so a spectrum must have its experiment
    // before it gets here.
    const Tgeneric_y_field& measured = *spectrum.experiment;
    const int32_t x_decimals = spectrum.plotpara.x_axis.decimals + 2;
    const int32_t y_decimals = spectrum.plotpara.y_axis.decimals + 5;
    report_texts texts;
    texts.unit = unitstring_from_unit(measured.spectral_unit);
    texts.points = measured.no_points;
    texts.minimum = single_to_string(measured.min, 10, x_decimals);
    texts.maximum = single_to_string(measured.max, 10, x_decimals);
    // The loop needs both bounds: a negative point count gives no values, and a count above the
    // stored y values stops at the last stored one. With no_points 100 and 80 stored values, 80
    // pairs are written while points still says 100.
    const int32_t n = std::clamp(measured.no_points, 0, int32_t(measured.y_data.size()));
    for (int32_t i = 0; i < n; ++i)
        texts.values.emplace_back(single_to_string(measured.xval(i), 10, x_decimals),
                                  single_to_string(measured.yval(i), 10, y_decimals));
    return texts;
}

}  // namespace spectra_exchange_unit
}  // namespace

// Imports and exports both build their names here, which is how an import finds what an export
// wrote. Folder F, sample S, name R and position 10.4, -0.2, 2.5 with .xy give
// F/S___R___10___0___2.xy. Positions that round to the same integers share one file.
QString automatic_spectrum_file_name(const QString& folder, const QString& sample, const QString& name, float x,
                                     float y, float z, const QString& extension)
{
    using spectra_exchange_unit::position_text;
    const QString separator = QStringLiteral("___");
    return folder + u'/' + sample + separator + name + separator + position_text(x) + separator + position_text(y) +
           separator + position_text(z) + extension;
}

// Runs one operation per spectrum in list order; the automatic imports and exports differ only in
// the extension, the imports flag and the operation they pass. The file name handed to the
// operation is a temporary that lives only for that call.
void Tspectra_list::for_each_automatic_file(const QString& folder, const QString& sample, float x, float y, float z,
                                            const QString& extension, bool imports,
                                            const std::function<void(TSpectrum_simulation&, const QString&)>& operation)
{
    for (int32_t i = 0; i < count(); ++i) {
        TSpectrum_simulation* each = spectrum(i);
        // Entries that are not simulated spectra come back as null and are skipped. The import
        // option counts only when importing: an export also writes spectra that have it switched
        // off.
        if (!each || (imports && !each->import_measured_data))
            continue;
        operation(*each, automatic_spectrum_file_name(folder, sample, each->name(), x, y, z, extension));
    }
}

void Tspectra_list::automatic_export_of_measured_spectra(const QString& folder, const QString& sample, float x,
                                                         float y, float z)
{
    for_each_automatic_file(folder, sample, x, y, z, QStringLiteral(".xy"), false,
                            [](TSpectrum_simulation& each, const QString& file) { each.experiment->export_xy_2(file); });
}

void Tspectra_list::automatic_import_of_measured_spectra(const QString& folder, const QString& sample, float x,
                                                         float y, float z)
{
    for_each_automatic_file(folder, sample, x, y, z, QStringLiteral(".xy"), true,
                            [](TSpectrum_simulation& each, const QString& file) {
                                // The import is handed over as a closure so that it can be run
                                // more than once. It refers to each and file by reference, so it
                                // must not be kept after this call returns.
                                import_with_retries(*each.experiment,
                                                    [&] { return each.experiment->import_xy(file, 0); });
                            });
}

void Tspectra_list::automatic_import_of_measured_spectra_from_csv_files(const QString& folder, const QString& sample,
                                                                        float x, float y, float z)
{
    for_each_automatic_file(folder, sample, x, y, z, QStringLiteral(".csv"), true,
                            [](TSpectrum_simulation& each, const QString& file) {
                                // The .csv files go through import_xy as the .xy files do; only
                                // the extension in the file name differs.
                                import_with_retries(*each.experiment,
                                                    [&] { return each.experiment->import_xy(file, 0); });
                            });
}

void Tspectra_list::automatic_import_of_measured_spectra_from_excel_files(const QString& folder,
                                                                          const QString& sample, float x, float y,
                                                                          float z)
{
    for_each_automatic_file(folder, sample, x, y, z, QStringLiteral(".xlsx"), true,
                            [](TSpectrum_simulation& each, const QString& file) {
                                import_with_retries(*each.experiment,
                                                    [&] { return each.experiment->import_xlsx(file); });
                            });
}

void Tspectra_list::automatic_export_of_measured_spectra_to_csv_files(const QString& folder, const QString& sample,
                                                                      float x, float y, float z)
{
    for_each_automatic_file(folder, sample, x, y, z, QStringLiteral(".csv"), false,
                            [](TSpectrum_simulation& each, const QString& file) { each.experiment->export_csv_2(file); });
}

void Tspectra_list::automatic_export_of_simulated_spectra_to_csv_files(const QString& folder, const QString& sample,
                                                                       float x, float y, float z)
{
    // Here the spectrum itself is exported, not its experiment. The file name is the same as for
    // the measured csv export, so for one folder, sample and position both go to the same path.
    for_each_automatic_file(folder, sample, x, y, z, QStringLiteral(".csv"), false,
                            [](TSpectrum_simulation& each, const QString& file) { each.export_csv_2(file); });
}

void Tspectra_list::automatic_export_of_measured_spectra_to_excel_files(const QString& folder,
                                                                        const QString& sample, float x, float y,
                                                                        float z)
{
    for_each_automatic_file(folder, sample, x, y, z, QStringLiteral(".xlsx"), false,
                            [](TSpectrum_simulation& each, const QString& file) { each.experiment->export_xlsx(file); });
}

void Tspectra_list::export_measured_spectrum_to_text_file(int32_t index, const QString& file_name)
{
    // The index counts from 1: index 1 is list entry 0. Zero, a negative index, one above count()
    // or an entry that is no simulated spectrum writes no file.
    if (TSpectrum_simulation* chosen = index >= 1 && index <= count() ? spectrum(index - 1) : nullptr)
        chosen->experiment->export_xy_2(file_name);
}

QString Tspectra_list::report_name(const TSpectrum_simulation& spectrum) const
{
    // A main window's default name goes before the spectrum's own name, which serves when no main
    // window is found. Both reports take their names from here, so a spectrum is labelled alike in
    // them.
    spectra_main_window* window = main_window_of(spectrum);
    return window ? window->default_name_of_spectrum_object(spectrum) : spectrum.name();
}

void Tspectra_list::add_current_spectra_to_measurement_report(QStringList& lines)
{
    const QString start = QStringLiteral("[spectra]");
    const QString end = QStringLiteral("[end spectra]");
    if (find_line_starting_with(start, lines, 0) < 0)
        lines << start << QString();
    if (find_line_starting_with(end, lines, 0) < 0)
        lines << end << QString();
    // The position is looked up after the markers are in place, since adding them changes the
    // lines. Starting from an empty report the lines are start, blank, end, blank, and the search
    // gives 2.
    int32_t at = find_line_starting_with(end, lines, 0);
    for (int32_t i = 0; i < count(); ++i) {
        const TSpectrum_simulation* each = spectrum(i);
        if (!each)
            continue;
        const auto texts = spectra_exchange_unit::measured_report_texts(*each);
        const QString name = report_name(*each);
        insert_text_before_line(at, lines, QStringLiteral("[spectrum], ") + name);
        insert_text_before_line(at, lines, QStringLiteral("[spectral unit], ") + texts.unit);
        insert_text_before_line(at, lines, QStringLiteral("[number of spectral points], ") + QString::number(texts.points));
        insert_text_before_line(at, lines, QStringLiteral("[spectral minimum], ") + texts.minimum);
        insert_text_before_line(at, lines, QStringLiteral("[spectral maximum], ") + texts.maximum);
        insert_text_before_line(at, lines, QStringLiteral("[spectral values]"));
        for (const auto& [x, y] : texts.values)
            insert_text_before_line(at, lines, x + u',' + y);
        insert_text_before_line(at, lines, QStringLiteral("[end spectrum], ") + name);
        insert_text_before_line(at, lines, QString());
    }
}

void Tspectra_list::add_current_spectra_to_json(ordered_json_object& report)
{
    for (int32_t i = 0; i < count(); ++i) {
        const TSpectrum_simulation* each = spectrum(i);
        if (!each)
            continue;
        const auto texts = spectra_exchange_unit::measured_report_texts(*each);
        ordered_json_object object;
        ordered_json_object values;
        object.add(QStringLiteral("spectral unit"), texts.unit);
        object.add(QStringLiteral("number of spectral points"), QString::number(texts.points));
        // The padding to width 10 serves the columns of the measurement report; here it is trimmed
        // off, and the numbers stay texts.
        object.add(QStringLiteral("spectral minimum"), texts.minimum.trimmed());
        object.add(QStringLiteral("spectral maximum"), texts.maximum.trimmed());
        for (const auto& [x, y] : texts.values)
            values.add(x.trimmed(), y.trimmed());
        object.add(QStringLiteral("spectral values"), std::move(values));
        report.add(report_name(*each), std::move(object));
    }
}
