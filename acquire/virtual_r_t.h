#pragma once

// Tvirtual_r_t: a driver window without hardware. It simulates a spectrometer from four formulas of
// the wavelength x in nm (dark signal D, light source L, detector sensitivity S, alignment factor
// A), each with a parameter C1 drawn from a normal distribution once per acquisition, and from a
// stored sample spectrum:
//   dark = D,  background = corr L S A + D - dark,  raw = sample L S A + D,
//   result = corr (raw - dark) / background  (0 where |background| < 1e-10).
// The window measures as soon as it exists.

#include "acquire/main_unit.h"

#include <array>
#include <memory>

class Tvirtual_r_t : public Tmain {
    Q_OBJECT

public:
    explicit Tvirtual_r_t(QWidget* owner = nullptr);

    QString dark_formula = QStringLiteral("C1");
    QString light_source_formula = QStringLiteral("C1");
    QString detector_formula = QStringLiteral("C1");
    QString alignment_formula = QStringLiteral("C1");
    float dark_parameter = 50.0f;
    float light_source_parameter = 2000.0f;
    float detector_parameter = 1.0f;
    float alignment_parameter = 1.0f;
    float dark_parameter_sigma = 5.0f;
    float light_source_parameter_sigma = 5.0f;
    float detector_parameter_sigma = 0.01f;
    float alignment_parameter_sigma = 0.01f;
    // The simulated sample's true reflectance or transmittance, owned by the window.
    std::unique_ptr<Tgeneric_y_field> sample_spectrum;

    void record_data() override;
    void acquire_dark() override;
    void acquire_background() override;
    void acquire_sample() override;
    // The parameters dialog, shown again until every value passes; Cancel keeps the values.
    void edit_parameters() override;
    // Tmain's stream, the four formulas, the eight parameters, then the sample spectrum's stream.
    void store_config(QIODevice& stream) override;
    void load_config(QIODevice& stream) override;

    // The range dialog, then the device range follows the window's.
    void Range1Click();
    // Shows the sample spectrum, captioned after the window.
    void sample_specClick();

private:
    struct simulation;
    // The formulas that do not parse, one message each; false then.
    bool formulas_parse(simulation& parsed, int count);
    void compute_dark(simulation& parsed);
    void compute_background(simulation& parsed);
    void compute_sample(simulation& parsed);
    void take_device_range(Tgeneric_y_field& field) const;
    std::array<QString*, 4> formulas();
    std::array<float*, 4> means();
    std::array<float*, 4> sigmas();
};
