#pragma once

// What the program is measuring at the moment, and so what stands in front of the probe of a
// simulated spectrometer whose scene follows the measurement (scene_script::as_measured): the
// closed shutter while it takes a dark spectrum, the reference standard while it takes a reference
// (background), the sample otherwise. An acquisition announces its recording with measuring_scene
// for as long as it waits for the scan; one recording of several channels at once, each channel
// measuring something of its own, announces them with measuring_channel_scenes.

#include <QString>

#include <functional>
#include <map>

enum class measured_scene { sample, dark, reference };

// The share of the lamp's light that reaches the detector through a piece in front of the probe,
// over the wavelength in nm.
using light_share = std::function<double(double wavelength_nm)>;

// The pieces a simulated spectrometer measures, one set for the whole process.
struct simulated_bench {
    // A reference standard that returns all the light, as the program's correction spectrum (1)
    // assumes until another is loaded.
    light_share reference = [](double) { return 1.0; };
    // A coated pane: the fringes of a film of 450 nm optical thickness around 20 %.
    light_share sample = default_sample;

    static double default_sample(double wavelength_nm);
};

simulated_bench& the_simulated_bench();
// The scene the innermost measuring_scene announces; the sample while none does.
measured_scene current_measured_scene();
// The scene of an instrument's channel, named as the instrument names it (a channel number, a
// serial number): the innermost announcement that is either for every channel or names this one.
measured_scene current_measured_scene(const QString& channel);

// Announces the scene for its lifetime and gives the one before back at its end.
class measuring_scene {
public:
    explicit measuring_scene(measured_scene scene);
    ~measuring_scene();
    measuring_scene(const measuring_scene&) = delete;
    measuring_scene& operator=(const measuring_scene&) = delete;
};

// Announces, for its lifetime, the scene of each channel named; the others keep the scene announced
// before.
class measuring_channel_scenes {
public:
    explicit measuring_channel_scenes(std::map<QString, measured_scene> scenes);
    ~measuring_channel_scenes();
    measuring_channel_scenes(const measuring_channel_scenes&) = delete;
    measuring_channel_scenes& operator=(const measuring_channel_scenes&) = delete;
};
