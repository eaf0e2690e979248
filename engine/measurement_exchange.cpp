// The measured, simulated and correction spectra of the engine's spectra exchanged by list number
// or caption, for scripts and outside callers, and the binding of the spectra to their devices.

#include "engine/keldo_98_main.h"

#include "foundation/message_board.h"
#include "objects/generic_list.h"
#include "objects/nv_generic_list.h"
#include "objects/y_field.h"
#include "objects/formats/spectrum_import_export.h"
#include "spectra/spectra_list.h"
#include "spectra/spectrometer_device.h"
#include "spectra/spectrum_simulation.h"

#include <QFileInfo>

#include <algorithm>
#include <optional>

namespace {
namespace measurement_exchange_unit {

// The extension of an exchange format; none for a format without writer.
std::optional<QString> format_extension(int32_t format)
{
    // The codes 1, 2 and 4 are the formats with a writer; 3 and any other number end in the
    // default branch. A new format needs its case here and its own branch in write_spectrum, whose
    // last else hands every code other than 1 and 2 to the spc writer.
    switch (format) {
    case 1:
        return QStringLiteral(".std");
    case 2:
        return QStringLiteral(".xy");
    case 4:
        return QStringLiteral(".spc");
    default:
        return std::nullopt;
    }
}

// Writes the spectrum without asking for widths; nothing for a format without writer.
void write_spectrum(Tgeneric_y_field& spectrum, const QString& file_name, int32_t format, bool add_extension)
{
    // The extension also serves as the test of the format, so it is looked up even when
    // add_extension is false and the name will stay as given.
    const std::optional<QString> extension = format_extension(format);
    if (!extension)
        return;
    // The extension is appended without a look at the name: format 2 turns "a" into "a.xy" and
    // "a.xy" into "a.xy.xy".
    const QString file = add_extension ? file_name + *extension : file_name;
    if (format == 1)
        spectrum.export_standard_2(file);
    else if (format == 2)
        spectrum.export_xy_2(file);
    else
        spectrum.export_spc(file);
}

}  // namespace measurement_exchange_unit
}  // namespace

using namespace measurement_exchange_unit;

// Binds each spectrum to the device its spectrometer_index names in the list as it stands at this
// call. Positions count, not identities, so the binding has to be renewed after devices are added,
// removed or reordered.
void TKELDO_98_main::update_spectrometer_pointers()
{
    const int32_t devices = the_spectrometers_list->count();
    for (int32_t i = 0; i < the_spectra->count(); ++i)
        if (TSpectrum_simulation* spectrum = the_spectra->spectrum(i)) {
            // The index counts from 1 while the list counts from 0: with 3 devices, index 2 takes
            // item 1, and 0 or 4 gives no device. The cast also yields null for an item that is
            // not a spectrometer_device.
            const int32_t number = spectrum->spectrometer_index;
            spectrum->my_spectrometer =
                number >= 1 && number <= devices
                    ? dynamic_cast<spectrometer_device*>(the_spectrometers_list->item(number - 1))
                    : nullptr;
        }
}

// Goes through the list from the front and compares whole captions with upper and lower case kept
// apart. Of several spectra with the same caption the first is taken, so the later ones can be
// reached by list number alone.
TSpectrum_simulation* TKELDO_98_main::spectrum_with_caption(const QString& spectrum_name) const
{
    for (int32_t i = 0; i < the_spectra->count(); ++i)
        if (TSpectrum_simulation* spectrum = the_spectra->spectrum(i); spectrum && spectrum->name() == spectrum_name)
            return spectrum;
    return nullptr;
}

// Takes list numbers from 1. A number outside the list or an empty place in it writes nothing and
// gives no message.
void TKELDO_98_main::export_measurement(int32_t index, const QString& file_name, int32_t format)
{
    if (index >= 1 && index <= the_spectra->count())
        if (TSpectrum_simulation* spectrum = the_spectra->spectrum(index - 1))
            write_spectrum(*spectrum->experiment, file_name, format, true);
}

void TKELDO_98_main::export_measurement_by_name(const QString& spectrum_name, const QString& file_name,
                                                int32_t format)
{
    if (TSpectrum_simulation* spectrum = spectrum_with_caption(spectrum_name))
        write_spectrum(*spectrum->experiment, file_name, format, true);
}

void TKELDO_98_main::import_measurement_by_name(const QString& spectrum_name, const QString& file_name,
                                                int32_t format)
{
    TSpectrum_simulation* spectrum = spectrum_with_caption(spectrum_name);
    if (!spectrum)
        return;
    // The import takes file and format from the dialog data of the measured field, so both are set
    // before import_action runs. They keep these values afterwards.
    Tgeneric_y_field& measured = *spectrum->experiment;
    measured.import_dialog.filter_index = format;
    measured.import_dialog.file_name = file_name;
    // A failed read leaves the measured data as they were, which must not be corrected twice.
    if (import_action(measured, measured.import_dialog))
        spectrum->after_import_action();
}

void TKELDO_98_main::import_opus_partial(const QString& spectrum_name, const QString& file_name, int32_t wanted_min,
                                         int32_t wanted_max)
{
    TSpectrum_simulation* spectrum = spectrum_with_caption(spectrum_name);
    // A file that cannot be read leaves the measured data as they were, not to be corrected again.
    if (spectrum && spectrum->experiment->import_opus_partial(file_name, float(wanted_min), float(wanted_max)))
        spectrum->after_import_action();
}

// Returns true once the correction spectrum holds the new values, false when the caption is
// unknown or the values do not suffice. Just the second case leaves a message.
bool TKELDO_98_main::set_correction_by_name(const QString& spectrum_name, int32_t no_points, float minimum,
                                            float maximum, const std::vector<float>& values)
{
    TSpectrum_simulation* spectrum = spectrum_with_caption(spectrum_name);
    if (!spectrum)
        return false;
    // Tested before the correction field is touched, so a refused call leaves it as it was. The
    // test for less than 1 must come first, since a negative count would turn into a huge size_t.
    // For 6 points, 5 values are refused, while of 7 the last is left unused.
    if (no_points < 1 || values.size() < size_t(no_points)) {
        message_board_message(spectrum_name + QStringLiteral(": correction spectrum not set, ") +
                              QString::number(values.size()) + QStringLiteral(" values for ") +
                              QString::number(no_points) + QStringLiteral(" points."));
        return false;
    }
    nv_y_field& correction = *spectrum->reference_field;
    correction.min = minimum;
    correction.max = maximum;
    // The number of points is set before the copy because copy_n does not check the room in
    // y_data.
    correction.change_no_points(no_points);
    std::copy_n(values.begin(), no_points, correction.y_data.begin());
    return true;
}

// The spectrum object itself is the simulated field, whereas export_measurement writes its
// experiment member.
void TKELDO_98_main::export_simulated_spectrum(int32_t index, const QString& file_name, int32_t format)
{
    if (index >= 1 && index <= the_spectra->count())
        if (TSpectrum_simulation* spectrum = the_spectra->spectrum(index - 1))
            write_spectrum(*spectrum, file_name, format, true);
}

void TKELDO_98_main::export_simulated_spectrum_by_name(const QString& spectrum_name, const QString& file_name,
                                                       int32_t format)
{
    if (TSpectrum_simulation* spectrum = spectrum_with_caption(spectrum_name))
        write_spectrum(*spectrum, file_name, format, true);
}

// Differs from export_simulated_spectrum_by_name in taking the file name as it is: format 2 with
// "a.dat" writes xy data into "a.dat".
void TKELDO_98_main::export_simulated_spectrum_by_name_2(const QString& spectrum_name, const QString& file_name,
                                                         int32_t format)
{
    if (TSpectrum_simulation* spectrum = spectrum_with_caption(spectrum_name))
        write_spectrum(*spectrum, file_name, format, false);
}

// Both arguments are ignored; the caller gets a message and false, and no file is written.
bool TKELDO_98_main::export_reflectance(const QString&, int32_t)
{
    message_board_message(QStringLiteral("This window computes no reflectance of its own to export."));
    return false;
}

bool TKELDO_98_main::export_transmittance(const QString&, int32_t)
{
    message_board_message(QStringLiteral("This window computes no transmittance of its own to export."));
    return false;
}
