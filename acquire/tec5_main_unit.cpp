/*
 * Runs one channel of a tec5 spectrometer through the SDPROC32 library calls and hands the counts
 * on in raw. A read-out first asks the library for the channel's wavelength area and number of
 * values, sizes raw's grid from them, then copies the spectrum into raw->y_data, corrected if
 * wanted, and notes its smallest and largest value. tec5_init has to come before the other library
 * calls, because it loads the library. Ttec5_slave shares the read-out but leaves initialization
 * and dialogs alone.
 */
#include "acquire/tec5_main_unit.h"

#include "foundation/byte_stream.h"
#include "foundation/rounding.h"
#include "foundation/user_dialogs.h"

#include <algorithm>

namespace {
namespace tec5_main_unit {

constexpr float start_min = 300.0f;
constexpr float start_max = 1000.0f;
constexpr int32_t start_points = 200;
constexpr float start_tick = 100.0f;

}  // namespace tec5_main_unit
}  // namespace

Ttec5_main::Ttec5_main(QWidget* owner) : Tmain(owner)
{
    using namespace tec5_main_unit;
    setWindowTitle(QStringLiteral("tec5_main"));
    // These four fields start on one placeholder axis of 300 to 1000 nm with 200 points. raw is
    // left out, since take_channel_range gives it the channel's real range. The cast gives the
    // braced list a single element type.
    for (Tgeneric_y_field* field : {static_cast<Tgeneric_y_field*>(this), dark.get(), ref.get(), corr.get()}) {
        field->set_range(start_min, start_max, start_points, spec_unit_type::nanometer);
        field->plotpara.x_axis.data_min = start_min;
        field->plotpara.x_axis.data_max = start_max;
        field->plotpara.x_axis.tick_length = start_tick;
    }
}

void Ttec5_main::tec5_init()
{
    // When loading fails, channel, time and averaging keep what they held.
    if (!load_tec5_library())
        return;
    if (tec5_initialize_by_mode())
        spectrometer_ready = true;
    my_channel = 1;
    int_time = 10;
    averaging = 1;
}

void Ttec5_main::tec5_de_init()
{
    SDPROC32_Deinitialize_OE();
}

void Ttec5_main::edit_parameters()
{
    // Cleared first, so missing dialogs, or two dialogs that both report no setup, leave the
    // spectrometer not ready.
    spectrometer_ready = false;
    if (!tec5_bound({"SDPROC32_Call_Options_SetupEx", "SDPROC32_Call_Meas_SetupEx"})) {
        show_message(tec5_not_available_message());
        return;
    }
    int32_t outcome = 0;
    if (SDPROC32_Call_Options_SetupEx(outcome) == 0 && outcome == 1)
        spectrometer_ready = true;
    // Reset so that a 1 left by the first dialog cannot count as the answer of the second.
    outcome = 0;
    if (SDPROC32_Call_Meas_SetupEx(2, outcome) == 0 && outcome == 1)
        spectrometer_ready = true;
    if (!spectrometer_ready)
        show_message(QStringLiteral("Problem initializing tec5 spectrometer!"));
}

void Ttec5_main::raw_spectrum()
{
    read_out(true);
}

bool Ttec5_main::extract_raw_spectrum()
{
    // The plot is refreshed after a failed read-out too; raw then still holds its earlier values.
    const bool read = read_out(false);
    raw->update_plot();
    return read;
}

bool Ttec5_main::read_out(bool new_recording)
{
    // SDPROC32_Take_Spectra is demanded for a new recording only, so a library without it can
    // still deliver its last one.
    if (!tec5_bound({"SDPROC32_Channel_GetWavelengthArea", "SDPROC32_Channel_GetDataAmount",
                     "SDPROC32_Channel_GetSpectra"}) ||
        (new_recording && !tec5_bound(QStringLiteral("SDPROC32_Take_Spectra")))) {
        show_message(tec5_not_available_message());
        return false;
    }
    busy = true;
    // Has to precede SDPROC32_Channel_GetSpectra: it sets dev_nop, passed below as the count, and
    // the grid that supplies the wavelengths.
    take_channel_range();
    if (new_recording)
        SDPROC32_Take_Spectra(0);
    int32_t count = dev_nop;
    SDPROC32_Channel_GetSpectra(my_channel, 1, wl_array, spectrum_array, count);
    const equidistant_grid grid = raw->grid();
    for (int32_t i = 0; i < raw->no_points; ++i) {
        // The correction works on counts / 10000 and scales back itself: 25000 counts go in as
        // 2.5. Both branches therefore store plain counts.
        const double counts = spectrum_array[size_t(i)];
        raw->y_data[size_t(i)] = apply_nonlinearity_correction
                                     ? signal_after_nonlinearity_correction(float(counts / 10000.0), grid.x(i))
                                     : float(counts);
    }
    // Dereferencing the result of std::minmax_element on an empty range is undefined, so without
    // values the previous min_signal and max_signal stay.
    if (!raw->y_data.empty()) {
        const auto [smallest, largest] = std::minmax_element(raw->y_data.begin(), raw->y_data.end());
        min_signal = round_to_int32(*smallest);
        max_signal = round_to_int32(*largest);
    }
    busy = false;
    return true;
}

void Ttec5_main::take_channel_range()
{
    SDPROC32_Channel_GetWavelengthArea(my_channel, wl_min, wl_max);
    int32_t amount = 0;
    SDPROC32_Channel_GetDataAmount(my_channel, amount);
    // Keeps the count within wl_array and spectrum_array: a negative amount becomes 0, and one
    // above tec5_max_data_amount is cut to it.
    dev_nop = std::clamp(amount, 0, tec5_max_data_amount);
    dev_min = float(wl_min);
    dev_max = float(wl_max);
    dev_spec = spec_unit_type::nanometer;
    raw->set_range(dev_min, dev_max, dev_nop, dev_spec);
}

void Ttec5_main::start_continuous_recording()
{
    if (spectrometer_ready && tec5_bound({"SDPROC32_Channel_GetWavelengthArea", "SDPROC32_Channel_GetDataAmount"}))
        take_channel_range();
    Tmain::start_continuous_recording();
}

float Ttec5_main::signal_after_nonlinearity_correction(float counts_1e4, float wavelength_nm) const
{
    const double c = counts_1e4;
    // The correction grows with the square of the wavelength. At 500 nm s is 0.1, so with c = 2, a
    // first coefficient of 0.5 and the others 0 the result is 10000 * (2 + 0.01 * 1) = 20100. With
    // all coefficients 0 the counts come back unchanged.
    const double s = double(wavelength_nm) / 5000.0;
    return float(10000.0 * (c + s * s *
                                    (nonlinearity_coefficient_1 * c + nonlinearity_coefficient_2 * c * c +
                                     nonlinearity_coefficient_3 * c * c * c)));
}

void Ttec5_main::set_integration_time(int32_t milliseconds)
{
    SDPROC32_Set_Inttime(my_channel, double(milliseconds));
}

void Ttec5_main::set_averaging(int32_t scans)
{
    SDPROC32_Set_AverageNumber(my_channel, scans);
}

void Ttec5_main::store_config(QIODevice& stream)
{
    // The values carry no tags, so load_config must read them in this same order, base class
    // first.
    Tmain::store_config(stream);
    write_int32(stream, my_channel);
    write_int32(stream, int_time);
    write_int32(stream, averaging);
}

void Ttec5_main::load_config(QIODevice& stream)
{
    Tmain::load_config(stream);
    // Changes the fields alone; the library hears of the loaded values only in
    // Ttec5_slave::load_config.
    my_channel = read_int32(stream);
    int_time = read_int32(stream);
    averaging = read_int32(stream);
}

Ttec5_slave::Ttec5_slave(QWidget* owner) : Ttec5_main(owner)
{
    setWindowTitle(QStringLiteral("tec5_slave"));
}

void Ttec5_slave::tec5_init()
{
    my_channel = 1;
    int_time = 8;
    averaging = 1;
}

void Ttec5_slave::tec5_de_init() {}

// Empty so that the base version does not run, which would clear spectrometer_ready and open the
// library's dialogs.
void Ttec5_slave::edit_parameters() {}

void Ttec5_slave::load_config(QIODevice& stream)
{
    Ttec5_main::load_config(stream);
    if (!tec5_bound({"SDPROC32_Set_Inttime", "SDPROC32_Set_AverageNumber"}))
        return;
    // Needs the loaded my_channel, so it follows the base call.
    SDPROC32_Set_Inttime(my_channel, double(int_time));
    SDPROC32_Set_AverageNumber(my_channel, averaging);
}
