// One 2048-pixel scan message of the AvaSpec device window in gap-search mode with the graphical
// output off (scope data, signal average, kept scan), against a naive reference written here that
// takes fresh vectors per scan and evaluates the wavelength polynomial per pixel. The allocations
// counter counts heap allocations per scan.
#include "acquire/avantes_avaspec_multichannel_unit.h"
#include "bench/allocation_counter.h"
#include "bench/bench_application.h"
#include "platform/avaspec/avaspec_library.h"

#include <QCheckBox>
#include <QLineEdit>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

constexpr int32_t pixels = 2048;

// A slow sine between 15000 and 25000, starting at 20000 and peaking near pixel 523. All values
// are positive, so the average of a scan exceeds a candidate of 0.
std::vector<double> scan_values()
{
    std::vector<double> values(pixels);
    for (int32_t p = 0; p < pixels; ++p)
        values[size_t(p)] = 20000.0 + 5000.0 * std::sin(0.003 * p);
    return values;
}

// The fit coefficients put pixel 0 at 300 nm and pixel 2047 at about 1102.5 nm (300 + 798.3 +
// 4.2). The stop pixel is an index, hence one less than the number of pixels.
DeviceConfigType device_config()
{
    DeviceConfigType config;
    config.m_Detector_NrPixels = pixels;
    config.m_Detector_aFit = {300.0f, 0.39f, 1e-6f, 0.0f, 0.0f};
    config.m_StandAlone_Meas.m_StopPixel = pixels - 1;
    config.m_StandAlone_Meas.m_IntegrationTime = 10.0f;
    config.m_StandAlone_Meas.m_NrAverages = 1;
    return config;
}

// The coefficients are stored as float and widened before they are multiplied, so that products
// and sum are rounded in double.
double wavelength(const DeviceConfigType& config, int32_t pixel)
{
    const auto& c = config.m_Detector_aFit;
    const double p = pixel;
    return double(c[0]) + double(c[1]) * p + double(c[2]) * p * p + double(c[3]) * p * p * p
           + double(c[4]) * p * p * p * p;
}

// One open spectrometer that hands out the same scan for every request.
class fixed_scan_library final : public avaspec_library {
public:
    std::vector<double> values = scan_values();
    DeviceConfigType config = device_config();

    void Register(QObject*) override {}
    int32_t Done() override { return 0; }
    int32_t Init(int32_t) override { return 1; }
    int32_t GetNrOfDevices() override { return 1; }
    // Reports the one device; the caller's list must have room for at least one entry.
    int32_t GetList(int32_t, uint32_t& required_size, std::span<AvsIdentityType> list) override
    {
        required_size = uint32_t(avs_identity_size);
        list[0].SerialNumber = {'B', 'E', 'N', 'C', 'H'};
        list[0].Status = USB_IN_USE_BY_APPLICATION;
        return 1;
    }
    int32_t GetIpConfig(int32_t, avs_ip_config&) override { return avs_error_invalid_device_id; }
    int32_t Activate(const AvsIdentityType&) override { return 0; }
    int32_t Deactivate(int32_t) override { return 0; }
    int32_t UseHighResAdc(int32_t, bool) override { return 0; }
    int32_t SetSyncMode(int32_t, uint8_t) override { return 0; }
    int32_t SetPrescanMode(int32_t, bool) override { return 0; }
    int32_t GetParameter(int32_t, uint32_t, uint32_t& required_size, DeviceConfigType& out) override
    {
        required_size = uint32_t(avs_device_config_size);
        out = config;
        return 0;
    }
    int32_t SetParameter(int32_t, const DeviceConfigType&) override { return 0; }
    int32_t PrepareMeasure(int32_t, const MeasConfigType&) override { return 0; }
    // No message is sent to the receiver, so scans reach the window only through the benchmark's
    // own calls of AVSDataIsHere.
    int32_t Measure(int32_t, QObject*, int16_t) override { return 0; }
    // Copies the whole scan, so out must hold at least 2048 values. The time label advances by
    // 1000 from the value passed in, which the caller therefore has to initialise.
    int32_t GetScopeData(int32_t, uint32_t& time_label, std::span<double> out) override
    {
        std::copy(values.begin(), values.end(), out.begin());
        time_label += 1000;
        return 0;
    }
    int32_t GetLambda(int32_t, std::span<double> out) override
    {
        for (size_t p = 0; p < out.size(); ++p)
            out[p] = wavelength(config, int32_t(p));
        return 0;
    }
    int32_t StopMeasure(int32_t) override { return 0; }
    int32_t SetAnalogOut(int32_t, uint8_t, float) override { return 0; }
    int32_t GetAnalogIn(int32_t, uint8_t, float&) override { return 0; }
    int32_t SetDigOut(int32_t, uint8_t, uint8_t) override { return 0; }
    int32_t SetPwmOut(int32_t, uint8_t, uint32_t, uint8_t) override { return 0; }
    int32_t GetDigIn(int32_t, uint8_t, uint8_t&) override { return 0; }
};

// Ownership goes to the installed library slot; the returned pointer is only a view of it and must
// not be deleted.
fixed_scan_library* install_fixed_scans()
{
    auto library = std::make_unique<fixed_scan_library>();
    fixed_scan_library* installed = library.get();
    install_avaspec_library(std::move(library));
    return installed;
}

void window_scan_message(benchmark::State& state)
{
    bench_application();
    // Installed before the window exists, so that its communication, activation and start steps
    // below find this library and not a real device.
    install_fixed_scans();
    Tavantes_avaspec_multichannel_form window;
    window.btnCommunicationClick();
    window.btnActivateClick();
    window.chkDisableGraphics->setChecked(true);
    window.edtNrOfScans->setText(QStringLiteral("-1"));
    // The timing table every 100 scans, as on a line where every scan counts.
    window.edtUpdateEvery->setText(QStringLiteral("100"));
    window.btnStartMeasurementClick();
    window.operation_mode = avaspec_mode::gap_search;
    // The window's own average of the same scan becomes the maximum, so it matches every scan
    // delivered below.
    window.max_intensity = window.signal_average(scan_values().data());
    // One scan before the count starts keeps the allocations of the first message, such as buffers
    // growing to their size, out of the result.
    window.AVSDataIsHere(0, 0);
    const long before = heap_allocations();
    for (auto _ : state) {
        // Every scan is a brighter gap candidate, so each one is kept.
        window.max_intensity_gap_search = 0.0f;
        window.AVSDataIsHere(0, 0);
        benchmark::DoNotOptimize(window.my_spectral_data[0].data());
    }
    // kAvgIterations divides the difference by the number of iterations: 3000 allocations in 1000
    // scans show as 3.
    state.counters["allocations"] =
        benchmark::Counter(static_cast<double>(heap_allocations() - before), benchmark::Counter::kAvgIterations);
    install_avaspec_library(nullptr);
}
BENCHMARK(window_scan_message);

// The straightforward handling: fresh vectors for the scan and for the kept scan, the wavelengths
// from the fit polynomial per pixel.
void naive_scan_message_reference(benchmark::State& state)
{
    fixed_scan_library library;
    std::vector<double> kept_wavelengths;
    std::vector<double> kept_values;
    float candidate = 0.0f;
    // No scan is run beforehand here, since every iteration allocates anew anyway.
    const long before = heap_allocations();
    for (auto _ : state) {
        std::vector<double> scope(pixels);
        uint32_t stamp = 0;
        library.GetScopeData(0, stamp, scope);
        // The average covers the middle half of the detector: h = 1023, so k runs from 511 to
        // 1534, which is 1024 pixels or h + 1, the divisor below.
        const int32_t h = (pixels - 1) / 2;
        float sum = 0.0f;
        for (int32_t k = h / 2; k <= h / 2 + h; ++k)
            sum += float(scope[size_t(k)]);
        const float average = sum / float(h + 1);
        // Reset for each scan as in the window's benchmark; with an average above 0 the branch is
        // then taken every time, and both benchmarks keep every scan.
        candidate = 0.0f;
        if (average > candidate) {
            std::vector<double> wavelengths(pixels);
            for (int32_t p = 0; p < pixels; ++p)
                wavelengths[size_t(p)] = wavelength(library.config, p);
            // The temporary allocates a new buffer that is then moved in, whereas plain assignment
            // would reuse the kept one. With scope and wavelengths this makes four vector
            // allocations per scan.
            kept_wavelengths = std::vector<double>(wavelengths);
            kept_values = std::vector<double>(scope);
            candidate = average;
        }
        // Without these the compiler could drop the kept vectors, which nothing else reads.
        benchmark::DoNotOptimize(kept_values.data());
        benchmark::DoNotOptimize(kept_wavelengths.data());
    }
    state.counters["allocations"] =
        benchmark::Counter(static_cast<double>(heap_allocations() - before), benchmark::Counter::kAvgIterations);
}
BENCHMARK(naive_scan_message_reference);

}  // namespace
