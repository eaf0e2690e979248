/*
 * Checks the simulator's statistics, clipping, scripted timing and the scenes that follow
 * announced measurements. The noise checks treat many equal pixels of one scan as independent
 * samples and compare them with the model's own formulas. The scene checks rely on announcements
 * that last as long as their objects live, so the nested blocks decide what is in force. They also
 * change the shared bench, which is reset before and after.
 */
#include "platform/spectrometer_simulator/spectrometer_simulator.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

struct statistics {
    double mean = 0, deviation = 0;
};

// Fills one scan with n pixels of the same wavelength, each with its own noise draw, and returns
// their sample mean and standard deviation. The division by n - 1 needs n to be at least 2.
statistics of_scans(spectrometer_simulator& simulator, double wavelength, double integration, int32_t averages,
                    double at_ms, int n = 4000)
{
    std::vector<double> w(size_t(n), wavelength);
    std::vector<double> v(w.size());
    simulator.scan(w, integration, averages, at_ms, v);
    statistics s;
    for (double x : v)
        s.mean += x / n;
    for (double x : v)
        s.deviation += (x - s.mean) * (x - s.mean) / (n - 1);
    s.deviation = std::sqrt(s.deviation);
    return s;
}

TEST(spectrometer_simulator, counts_follow_the_model_and_noise_falls_with_averages)
{
    spectrometer_simulator simulator(7);
    const detector_model& d = simulator.detector;
    simulator.scene = scene_script::sample(0.3);
    // With the default detector this is 800 + (2 + 400 * 0.3) * 10 = 2020 counts, far enough from
    // 0 and 65535 that clipping does not distort the statistics.
    const double expected = d.dark_offset + (d.dark_current + d.sensitivity(600) * 0.3) * 10.0;
    const statistics one = of_scans(simulator, 600, 10.0, 1, 0);
    const statistics sixteen = of_scans(simulator, 600, 10.0, 16, 0);
    // Three standard errors of the mean: a deviation near 35.4 over 4000 pixels allows about 1.7
    // counts.
    EXPECT_NEAR(one.mean, expected, 3 * one.deviation / std::sqrt(4000.0));
    EXPECT_NEAR(one.deviation, d.noise(expected, 1), 0.05 * d.noise(expected, 1));
    // Sixteen averages divide the deviation by sqrt(16) = 4, so multiplying by 4 must give back
    // that of a single scan.
    EXPECT_NEAR(sixteen.deviation * 4, one.deviation, 0.1 * one.deviation);

    simulator.scene = scene_script::dark();
    // The dark mean is 800 + 2 * 10 = 820, whatever the wavelength.
    EXPECT_NEAR(of_scans(simulator, 600, 10.0, 1, 0).mean, d.dark_offset + d.dark_current * 10.0, 1.0);
}

TEST(spectrometer_simulator, clips_at_the_adc_maximum_and_repeats_with_the_seed)
{
    spectrometer_simulator a(3), b(3);
    a.detector.adc_bits = b.detector.adc_bits = 14;
    std::vector<double> w{600.0, 350.0}, va(2), vb(2);
    a.scan(w, 1000.0, 1, 0, va);
    b.scan(w, 1000.0, 1, 0, vb);
    // At 600 nm the mean would be 800 + 402 * 1000 = 402800 counts, far above the 14-bit maximum
    // of 2^14 - 1 = 16383.
    EXPECT_EQ(va[0], 16383.0);
    EXPECT_EQ(va, vb);
}

TEST(spectrometer_simulator, panes_and_gaps_pass_in_turn)
{
    const scene_script line = scene_script::passing(100, 400, 0.2);
    struct at_case {
        double ms, reflectance;
    };
    // One cycle lasts 500 ms. The pairs 99/100 and 499/500 pin both edges: a segment ends just
    // before its duration is reached, and 500 starts the next gap.
    for (const at_case& c : {at_case{0, 1.0}, {99, 1.0}, {100, 0.2}, {499, 0.2}, {500, 1.0}, {650, 0.2}})
        EXPECT_EQ(line.at(c.ms).reflectance, c.reflectance) << c.ms;
    EXPECT_FALSE(scene_script::dark().at(1e9).lamp_on);
}

TEST(spectrometer_simulator, a_scene_as_measured_follows_the_announced_measurement)
{
    // The bench is shared between tests, so start from its defaults before replacing the
    // reference.
    the_simulated_bench() = simulated_bench{};
    the_simulated_bench().reference = [](double) { return 0.9; };
    const scene_script follows = scene_script::as_measured();
    EXPECT_EQ(spectrometer_simulator().scene.follows_measurement, true) << "the default scene";
    struct scene_case {
        measured_scene announced;
        bool lamp_on;
        double reflectance_at_500;
    };
    const double sample_at_500 = simulated_bench::default_sample(500.0);
    for (const scene_case& c : {scene_case{measured_scene::dark, false, 0.0}, {measured_scene::reference, true, 0.9},
                                {measured_scene::sample, true, sample_at_500}}) {
        // The announcement holds for this pass of the loop only; the next pass makes its own.
        const measuring_scene in_front(c.announced);
        // The late time shows that a following script ignores how long it has run.
        const scene_segment seen = follows.at(1e6);
        EXPECT_EQ(seen.lamp_on, c.lamp_on) << int(c.announced);
        // With the lamp off the reflectance does not enter the counts, so only lit scenes compare
        // it.
        if (c.lamp_on)
            EXPECT_DOUBLE_EQ(seen.reflectance_at(500.0), c.reflectance_at_500) << int(c.announced);
    }
    {
        const measuring_scene outer(measured_scene::dark);
        {
            const measuring_scene inner(measured_scene::reference);
            EXPECT_EQ(current_measured_scene(), measured_scene::reference);
        }
        EXPECT_EQ(current_measured_scene(), measured_scene::dark) << "the outer announcement is back";
        EXPECT_EQ(scene_script::sample(0.3).at(0).reflectance, 0.3) << "a scripted scene keeps its own";
    }
    // With no announcement in force the scene is the sample.
    EXPECT_EQ(current_measured_scene(), measured_scene::sample);
    {
        // One recording of three channels, two of them announced, inside a dark of the whole instrument.
        const measuring_scene whole(measured_scene::dark);
        // Channel 2 is left out on purpose, so it must fall back to the dark announced around this
        // block.
        const measuring_channel_scenes channels(
            {{QStringLiteral("1"), measured_scene::reference}, {QStringLiteral("3"), measured_scene::sample}});
        EXPECT_TRUE(follows.at(0, QStringLiteral("1")).lamp_on);
        EXPECT_DOUBLE_EQ(follows.at(0, QStringLiteral("1")).reflectance_at(500.0), 0.9);
        EXPECT_FALSE(follows.at(0, QStringLiteral("2")).lamp_on) << "an unnamed channel keeps the outer scene";
        EXPECT_DOUBLE_EQ(follows.at(0, QStringLiteral("3")).reflectance_at(500.0), sample_at_500);
        {
            // The newest announcement wins even over one that names the channel, and channel 3
            // gets its own scene back when this one ends.
            const measuring_scene inner(measured_scene::reference);
            EXPECT_EQ(current_measured_scene(QStringLiteral("3")), measured_scene::reference)
                << "an inner scene for every channel comes first";
        }
        EXPECT_EQ(current_measured_scene(QStringLiteral("3")), measured_scene::sample);
    }
    EXPECT_EQ(current_measured_scene(QStringLiteral("1")), measured_scene::sample) << "every announcement is over";
    // The coated pane's fringes stay within reflectances a pane has.
    for (double wavelength = 250.0; wavelength <= 2600.0; wavelength += 5.0) {
        EXPECT_GE(simulated_bench::default_sample(wavelength), 0.07);
        EXPECT_LE(simulated_bench::default_sample(wavelength), 0.33);
    }
    // Puts the default reference back so that the 0.9 set above does not reach later tests.
    the_simulated_bench() = simulated_bench{};
}

}  // namespace
