#include "acquire/spegg.h"

#include "acquire/device_kinds.h"
#include "foundation/number_text.h"
#include "foundation/text_items.h"

#include <cmath>

namespace {
namespace spegg_unit {

// The value of a script argument rounded to a whole number; none when it is not a number.
bool rounded(const QString& text, int32_t& value)
{
    float number = 0.0f;
    if (!number_from_string(text.trimmed(), number) || !std::isfinite(number) || std::fabs(number) > 2.0e9f)
        return false;
    value = int32_t(std::nearbyint(number));
    return true;
}

}  // namespace spegg_unit
}  // namespace

spegg::spegg(QWidget* parent_window) : driver_window_device(parent_window)
{
    type_spec.assign(QStringLiteral("spegg"));
    no_spectra = 1;
    ellipsometry = false;
    required_object_generation = 4.55f;
    the_spegg_spectrometer = std::make_unique<Tspegg_main>(parent);
    set_new_name(QStringLiteral("Dummy name"));
}

spegg::~spegg() = default;

Tmain& spegg::driver() const
{
    return *the_spegg_spectrometer;
}

void spegg::load_config(QIODevice& stream)
{
    window_device::load_config(stream);
    the_spegg_spectrometer->load_config(stream);
}

QString spegg::name_of_spectrum(int32_t recording) const
{
    return recording == 1 ? QStringLiteral("NIR spectrum") : QString();
}

void spegg::import_correction_spectrum(const QString& file_name, int32_t format, int32_t option, float factor)
{
    the_spegg_spectrometer->import_correction_spectrum(file_name, format, option, factor);
}

float spegg::count_maximum()
{
    return the_spegg_spectrometer->raw_maximum();
}

float spegg::count_minimum()
{
    return the_spegg_spectrometer->raw_minimum();
}

float spegg::count_average()
{
    return the_spegg_spectrometer->raw_average();
}

std::vector<float>& spegg::buffer(int32_t n)
{
    if (spectrum_buffer.size() <= size_t(n))
        spectrum_buffer.resize(size_t(n) + 1);
    return spectrum_buffer[size_t(n)];
}

void spegg::acquire_spectrum_buffer(int32_t n)
{
    if (n < 0)
        return;
    acquire_emission();
    buffer(n) = the_spegg_spectrometer->y_data;
}

void spegg::set_spectrum_buffer_to_zero(int32_t n)
{
    if (n >= 0)
        buffer(n).assign(size_t(std::max(the_spegg_spectrometer->no_points, 0)), 0.0f);
}

bool spegg::object_command(const QString& object, const QString& command)
{
    driver_window_device::object_command(object, command);
    if (object.trimmed().toLower() != name().trimmed().toLower())
        return false;
    Tspegg_main& w = *the_spegg_spectrometer;
    const QString word = command.trimmed().toLower();
    const QString value = item_from_string_comma(command, 3);
    int32_t number = 0;
    if (word.startsWith(QLatin1String("set integration time"))) {
        if (spegg_unit::rounded(value, number))
            w.set_integration_time(number);
    } else if (word.startsWith(QLatin1String("set averaging"))) {
        if (spegg_unit::rounded(value, number))
            w.set_averaging(number);
    } else if (word.startsWith(QLatin1String("edit integration time"))) {
        w.edit_integration_time();
    } else if (word.startsWith(QLatin1String("edit averaging"))) {
        w.edit_averaging();
    } else if (word.startsWith(QLatin1String("hdr dark"))) {
        w.hdr_dark_all();
    } else if (word.startsWith(QLatin1String("hdr reference"))) {
        w.hdr_reference_all();
    } else if (word.startsWith(QLatin1String("hdr sample"))) {
        w.hdr_sample_all();
    } else {
        return false;
    }
    return true;
}

int32_t spegg::milliseconds_for_data_acquisition()
{
    const Tspegg_main& w = *the_spegg_spectrometer;
    return int32_t(std::min<int64_t>(int64_t(w.averaging) * w.integration_time, INT32_MAX - 1)) + 1;
}

void spegg::set_integration_time_using_strings(const QString&, const QString& number)
{
    int32_t value = 0;
    if (spegg_unit::rounded(number, value))
        the_spegg_spectrometer->set_integration_time(value);
}

void spegg::set_averaging_using_strings(const QString&, const QString& number)
{
    int32_t value = 0;
    if (spegg_unit::rounded(number, value))
        the_spegg_spectrometer->set_averaging(value);
}

float spegg::get_integration_time_using_strings(const QString&)
{
    return float(the_spegg_spectrometer->integration_time);
}

int32_t spegg::get_averaging_using_strings(const QString&)
{
    return the_spegg_spectrometer->averaging;
}

void provide_spegg_kind()
{
    provide_device_kind(QStringLiteral("spegg"), [] { return std::make_unique<spegg>(); });
}
