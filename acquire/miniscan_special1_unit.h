#pragma once

// Tminiscan_special1: the MiniScan window of the three guided measurements of a coated pane: the
// film side without and with the reference mirror behind the pane, then the glass side. The
// transmittance follows from the three and the mirror's reflectance spectrum (rs):
// t = sqrt((r_mirror - rf) (1 - Rs rg) / Rs).

#include "acquire/miniscan_keldo.h"

#include <array>
#include <memory>

class Tminiscan_special1 : public Tminiscan_data {
    Q_OBJECT

public:
    using values = std::array<float, points>;

    explicit Tminiscan_special1(QWidget* owner = nullptr);
    ~Tminiscan_special1() override;

    QAction* Mirrorreflectance1;
    values rf{};
    values r_mirror{};
    values rg{};
    values t{};
    std::unique_ptr<Tgeneric_y_field> rs;

    // The wavelength of point i in nm.
    static float wavelength(int32_t i) { return first_wavelength + 10.0f * float(i); }

    bool acquire_data() override;
    void Mirrorreflectance1Click();
    // rf with pen 2 and the frame, then t with pen 3 and rg with pen 4 without it.
    void do_plot(drawing_target& canvas) override;
    // rf, t and rg, each exported through the window's export dialog.
    void save_spectra();

    void store_config(QIODevice& stream) override;
    void load_config(QIODevice& stream) override;

private:
    // The prompt box: caption, the text and "Weiter mit OK.".
    void prompt(const QString& text);
    // The warning box: caption and the text.
    void warn(const QString& text);
    // One measurement into the array; false when it failed.
    bool measure_into(values& target);
    void compute_transmittance();
};
