#include "platform/tec5/tec5_simulator.h"

#include "foundation/timing.h"

#include <algorithm>

simulated_tec5_channel simulated_tec5_channel::make(double first_nm, double last_nm, int32_t data_amount)
{
    simulated_tec5_channel channel;
    channel.first_nm = first_nm;
    channel.last_nm = last_nm;
    channel.data_amount = data_amount;
    return channel;
}

double simulated_tec5_channel::wavelength(int32_t index) const
{
    return data_amount > 1 ? first_nm + (last_nm - first_nm) * index / (data_amount - 1) : first_nm;
}

std::unique_ptr<tec5_simulator> tec5_simulator::standard_system()
{
    auto system = std::make_unique<tec5_simulator>();
    for (uint64_t k = 1; k <= 3; ++k) {
        system->channels.push_back(simulated_tec5_channel::make(300.0, 1100.0, 2048));
        system->channels.back().simulator.seed(k);
    }
    return system;
}

void tec5_simulator::log(const QString& call, const QStringList& arguments)
{
    call_log.append(call + QLatin1Char('(') + arguments.join(QStringLiteral(", ")) + QLatin1Char(')'));
}

simulated_tec5_channel* tec5_simulator::channel_of(int32_t channel)
{
    return initialized && channel >= 1 && size_t(channel) <= channels.size() ? &channels[size_t(channel - 1)] : nullptr;
}

bool tec5_simulator::exports(const QString& entry_point) const
{
    return !missing_entry_points.contains(entry_point);
}

int32_t tec5_simulator::Initialize_OE(int32_t mode, int32_t flag)
{
    log(QStringLiteral("SDPROC32_Initialize_OE"), {QString::number(mode), QString::number(flag)});
    initialized = initialize_result == 0;
    scene_start_ms = my_gettickcount();
    return initialize_result;
}

int32_t tec5_simulator::InitializeEx_OE(const QString& ini_file, int32_t flag)
{
    log(QStringLiteral("SDPROC32_InitializeEx_OE"), {ini_file, QString::number(flag)});
    initialized = initialize_result == 0;
    scene_start_ms = my_gettickcount();
    return initialize_result;
}

int32_t tec5_simulator::Deinitialize_OE()
{
    log(QStringLiteral("SDPROC32_Deinitialize_OE"), {});
    initialized = false;
    return 0;
}

int32_t tec5_simulator::Call_Options_SetupEx(int32_t& outcome)
{
    log(QStringLiteral("SDPROC32_Call_Options_SetupEx"), {});
    outcome = options_setup_outcome;
    if (options_setup_result == 0 && outcome == 1)
        initialized = true;
    return options_setup_result;
}

int32_t tec5_simulator::Call_Meas_SetupEx(int32_t which, int32_t& outcome)
{
    log(QStringLiteral("SDPROC32_Call_Meas_SetupEx"), {QString::number(which)});
    outcome = meas_setup_outcome;
    if (meas_setup_result == 0 && outcome == 1)
        initialized = true;
    return meas_setup_result;
}

int32_t tec5_simulator::Take_Spectra(int32_t mode)
{
    log(QStringLiteral("SDPROC32_Take_Spectra"), {QString::number(mode)});
    if (!initialized)
        return tec5_take_spectra_error;
    int32_t result = 0;
    if (!take_spectra_results.empty()) {
        result = take_spectra_results.front();
        take_spectra_results.erase(take_spectra_results.begin());
    }
    if (result == tec5_take_spectra_error)
        return result;
    const double elapsed = double(my_gettickcount() - scene_start_ms);
    std::vector<double> wavelengths;
    for (size_t k = 0; k < channels.size(); ++k) {
        simulated_tec5_channel& channel = channels[k];
        wavelengths.resize(size_t(std::max(channel.data_amount, 0)));
        for (size_t i = 0; i < wavelengths.size(); ++i)
            wavelengths[i] = channel.wavelength(int32_t(i));
        channel.recorded.resize(wavelengths.size());
        // A channel answers to its number, from 1.
        channel.simulator.scan(wavelengths, channel.integration_ms, channel.averages, elapsed, channel.recorded,
                               QString::number(k + 1));
    }
    return result;
}

int32_t tec5_simulator::Channel_GetWavelengthArea(int32_t channel, double& first_nm, double& last_nm)
{
    log(QStringLiteral("SDPROC32_Channel_GetWavelengthArea"), {QString::number(channel)});
    const simulated_tec5_channel* c = channel_of(channel);
    if (!c)
        return invalid_channel;
    first_nm = c->first_nm;
    last_nm = c->last_nm;
    return 0;
}

int32_t tec5_simulator::Channel_GetDataAmount(int32_t channel, int32_t& amount)
{
    log(QStringLiteral("SDPROC32_Channel_GetDataAmount"), {QString::number(channel)});
    const simulated_tec5_channel* c = channel_of(channel);
    if (!c)
        return invalid_channel;
    amount = c->data_amount;
    return 0;
}

int32_t tec5_simulator::Channel_GetSpectra(int32_t channel, int32_t kind, std::span<double> wavelengths,
                                           std::span<double> values, int32_t& count)
{
    log(QStringLiteral("SDPROC32_Channel_GetSpectra"), {QString::number(channel), QString::number(kind),
                                                         QString::number(count)});
    const simulated_tec5_channel* c = channel_of(channel);
    if (!c)
        return invalid_channel;
    const size_t n = std::min({size_t(std::max(count, 0)), c->recorded.size(), wavelengths.size(), values.size()});
    for (size_t i = 0; i < n; ++i) {
        wavelengths[i] = c->wavelength(int32_t(i));
        values[i] = c->recorded[i];
    }
    count = int32_t(n);
    return 0;
}

int32_t tec5_simulator::Set_Inttime(int32_t channel, double milliseconds)
{
    log(QStringLiteral("SDPROC32_Set_Inttime"), {QString::number(channel), QString::number(milliseconds)});
    simulated_tec5_channel* c = channel_of(channel);
    if (!c)
        return invalid_channel;
    if (!(milliseconds >= minimum_integration_ms && milliseconds <= maximum_integration_ms))
        return integration_time_refused;
    c->integration_ms = milliseconds;
    return 0;
}

int32_t tec5_simulator::Set_AverageNumber(int32_t channel, int32_t scans)
{
    log(QStringLiteral("SDPROC32_Set_AverageNumber"), {QString::number(channel), QString::number(scans)});
    simulated_tec5_channel* c = channel_of(channel);
    if (!c)
        return invalid_channel;
    c->averages = std::max(scans, 1);
    return 0;
}

int32_t tec5_simulator::Get_Inttime(int32_t channel, double& milliseconds)
{
    log(QStringLiteral("SDPROC32_Get_Inttime"), {QString::number(channel)});
    const simulated_tec5_channel* c = channel_of(channel);
    if (!c)
        return invalid_channel;
    milliseconds = c->integration_ms;
    return 0;
}

int32_t tec5_simulator::Get_AverageNumber(int32_t channel, int32_t& scans)
{
    log(QStringLiteral("SDPROC32_Get_AverageNumber"), {QString::number(channel)});
    const simulated_tec5_channel* c = channel_of(channel);
    if (!c)
        return invalid_channel;
    scans = c->averages;
    return 0;
}
