#include "acquire/virtual_devices.h"

#include "acquire/double_spectrometer.h"
#include "acquire/virtual_r_t.h"
#include "foundation/plot/field_statistics.h"

#include <algorithm>

namespace {
namespace virtual_devices_unit {

float average(const std::vector<float>& values)
{
    return average_of_field(values, int32_t(values.size()));
}

const std::vector<device_request_word>& virtual_request_words()
{
    const auto window = [](generic_spectrometer& device) -> Tvirtual_r_t& {
        return *static_cast<virtual_array_spectrometer&>(device).the_virtual_spectrometer;
    };
    static const std::vector<device_request_word> words{
        {u"count average dark", [window](generic_spectrometer& d) { return average(window(d).dark->y_data); }},
        {u"count average background", [window](generic_spectrometer& d) { return average(window(d).ref->y_data); }},
        {u"count average", [window](generic_spectrometer& d) { return average(window(d).raw->y_data); }},
        {u"count maximum",
         [window](generic_spectrometer& d) {
             const std::vector<float>& raw = window(d).raw->y_data;
             return max_of_field(raw, int32_t(raw.size()));
         }},
        {u"count minimum",
         [window](generic_spectrometer& d) {
             const std::vector<float>& raw = window(d).raw->y_data;
             return min_of_field(raw, int32_t(raw.size()));
         }},
        {u"spectrum accumulation counter", [](generic_spectrometer& d) { return float(d.spectrum_accumulation_count()); }},
        {u"seconds since last calibration",
         [](generic_spectrometer& d) { return float(d.seconds_since_last_calibration()); }},
        {u"seconds to next calibration", [](generic_spectrometer& d) { return float(d.seconds_to_next_calibration()); }},
    };
    return words;
}

}  // namespace virtual_devices_unit
}  // namespace

// ---- virtual_array_spectrometer ----

virtual_array_spectrometer::virtual_array_spectrometer(QWidget* parent_window)
    : virtual_array_spectrometer(parent_window, QStringLiteral("Virtual array spectrometer"))
{
}

virtual_array_spectrometer::virtual_array_spectrometer(QWidget* parent_window, const QString& kind)
    : driver_window_device(parent_window), the_virtual_spectrometer(std::make_unique<Tvirtual_r_t>(parent_window))
{
    type_spec.assign(kind);
    no_spectra = 1;
    ellipsometry = false;
    the_virtual_spectrometer->spectrometer_ready = true;
    set_new_name(kind);
}

virtual_array_spectrometer::~virtual_array_spectrometer() = default;

Tmain& virtual_array_spectrometer::driver() const
{
    return *the_virtual_spectrometer;
}

bool virtual_array_spectrometer::evaluate_request(const QString& request, float& number)
{
    return answer_request(*this, virtual_devices_unit::virtual_request_words(), request, number);
}

int32_t virtual_array_spectrometer::spectrum_accumulation_count()
{
    return the_virtual_spectrometer->spectrum_accumulation_counter;
}

void virtual_array_spectrometer::reset_spectrum_accumulation()
{
    the_virtual_spectrometer->accumulated_spectral_data.clear();
    the_virtual_spectrometer->spectrum_accumulation_counter = 0;
}

void virtual_array_spectrometer::accumulate(const Tgeneric_y_field& field)
{
    Tvirtual_r_t& shown = *the_virtual_spectrometer;
    if (shown.accumulated_spectral_data.size() != field.y_data.size())
        shown.accumulated_spectral_data.assign(field.y_data.size(), 0.0f);
    shown.add_to_accumulated_spectral_data(field);
}

void virtual_array_spectrometer::accumulate_dark_spectrum()
{
    accumulate(*the_virtual_spectrometer->dark);
}

void virtual_array_spectrometer::finalize_dark_spectrum_accumulation()
{
    the_virtual_spectrometer->copy_accumulated_spectral_data_to_object(the_virtual_spectrometer->dark->y_data);
}

void virtual_array_spectrometer::accumulate_background_spectrum()
{
    accumulate(*the_virtual_spectrometer->ref);
}

void virtual_array_spectrometer::finalize_background_spectrum_accumulation()
{
    the_virtual_spectrometer->copy_accumulated_spectral_data_to_object(the_virtual_spectrometer->ref->y_data);
}

void virtual_array_spectrometer::accumulate_sample_spectrum()
{
    accumulate(*the_virtual_spectrometer);
}

void virtual_array_spectrometer::finalize_sample_spectrum_accumulation()
{
    the_virtual_spectrometer->copy_accumulated_spectral_data_to_object(the_virtual_spectrometer->y_data);
}

// ---- get_simulated_spectrum ----

get_simulated_spectrum::get_simulated_spectrum(QWidget* parent_window)
    : virtual_array_spectrometer(parent_window, QStringLiteral("Get simulated spectrum"))
{
    required_object_generation = 4.87f;
}

void get_simulated_spectrum::acquire_given_spectrum(float minimum, float maximum, int32_t points, spec_unit_type unit,
                                                    const std::vector<float>& values)
{
    Tgeneric_y_field& sample = *the_virtual_spectrometer->sample_spectrum;
    sample.set_range(minimum, maximum, points, unit);
    const size_t copied = std::min(values.size(), sample.y_data.size());
    std::copy_n(values.begin(), copied, sample.y_data.begin());
    acquire();
}

// ---- two_spectrometer_array ----

two_spectrometer_array::two_spectrometer_array(QWidget* parent_window)
    : driver_window_device(parent_window), tandem(std::make_unique<Tdouble_spectrometer>(parent_window))
{
    type_spec.assign(QStringLiteral("Double spectrometer"));
    no_spectra = 1;
    ellipsometry = false;
    tandem->spectrometer_ready = true;
    set_new_name(QStringLiteral("Double spectrometer"));
}

two_spectrometer_array::~two_spectrometer_array() = default;

Tmain& two_spectrometer_array::driver() const
{
    return *tandem;
}

void two_spectrometer_array::dark_spectrum()
{
    on_both(&generic_spectrometer::dark_spectrum);
}

void two_spectrometer_array::reference_spectrum()
{
    on_both(&generic_spectrometer::reference_spectrum);
}

void two_spectrometer_array::on_both(void (generic_spectrometer::*operation)())
{
    for (generic_spectrometer* device : {tandem->live(tandem->s_low), tandem->live(tandem->s_high)})
        if (device)
            (device->*operation)();
}
