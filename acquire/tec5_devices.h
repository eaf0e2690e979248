#pragma once

// The tec5 device kinds: "tec5 USB (single)" behind one Ttec5_main, and the kinds that record all
// channels of one tec5 system at once behind a two- or three-channel controller: "tec5 USB
// (double)", "tec5 USB (triple)" and the integrating-sphere set-ups "tec5 (integrating sphere)"
// (three channels: T and R) and "tec5 (integrating sphere, R)" (two channels: R). The
// integrating-sphere results are ratios of spectrum buffer entries filled by the acquisition steps.

#include "acquire/generic_spectrometer.h"
#include "acquire/tec5_controller_unit.h"
#include "acquire/tec5_main_unit.h"

#include <memory>
#include <optional>

class tec5_USB_single : public generic_spectrometer {
public:
    explicit tec5_USB_single(QWidget* parent_window = nullptr);
    ~tec5_USB_single() override;

    std::unique_ptr<Ttec5_main> the_tec5_spectrometer;

    void store_config(QIODevice& stream) override;
    void load_config(QIODevice& stream) override;
    void edit() override;
    bool accept_value(int32_t column, const QString& text) override;
    QString name_of_spectrum(int32_t recording) const override;
    bool acquire() override;
    void acquire_emission() override;
    void acquire_spectrum_buffer(int32_t n) override;
    void set_spectrum_buffer_to_zero(int32_t n) override;
    // B2 B3 / (B1 B4); zeros with fewer than 5 entries.
    void compute_integrating_sphere_transmittance() override;
    // c (B6 - B9)(B7 - B9) / ((B5 - B9)(B8 - B9)), c the correction spectrum; zeros with fewer than
    // 10 entries.
    void compute_integrating_sphere_reflectance() override;
    // (Bk - B9) / (Bm - B9); zeros with fewer than 10 entries.
    void compute_1_9_2_9() override;
    void compute_3_9_4_9() override;
    void compute_5_9_6_9() override;
    void compute_7_9_8_9() override;
    void save_spectrum() override;
    void dark_spectrum() override;
    void reference_spectrum() override;
    void export_spectrum(float& first_x, float& last_x, int32_t& number_of_points, spec_unit_type& unit,
                         std::vector<float>& data, int32_t recording) override;
    float get_value(float wavenumber) override;
    float count_maximum() override;
    float count_minimum() override;
    float count_average() override;
    QWidget* get_subobject() override;
    void import_correction_spectrum(const QString& file_name, int32_t format, int32_t option, float factor) override;
    bool object_command(const QString& object, const QString& command) override;
    int32_t milliseconds_for_data_acquisition() override;

private:
    void compute_k_9_m_9(size_t k, size_t m);
};

// What the kinds with a multi-channel controller share.
class tec5_multichannel : public generic_spectrometer {
public:
    std::unique_ptr<Ttec5_spectrometer_controller> the_controller;

    // One recording on every channel at once, timed on the message board; false (after a message)
    // when the library is missing or the driver answers its error.
    virtual bool take_all_spectra();

    void store_config(QIODevice& stream) override;
    void load_config(QIODevice& stream) override;
    void edit() override;
    void view_edit() override;
    bool accept_value(int32_t column, const QString& text) override;
    QString name_of_spectrum(int32_t recording) const override;
    void save_spectrum() override;
    void dark_spectrum() override;
    void reference_spectrum() override;
    void export_spectrum(float& first_x, float& last_x, int32_t& number_of_points, spec_unit_type& unit,
                         std::vector<float>& data, int32_t recording) override;
    float get_value(float wavenumber) override;
    // The device's node, with one child per channel that carries the channel's window.
    void create_treeview_item(QTreeWidgetItem* parent_node) override;
    QWidget* get_subobject() override;
    void import_correction_spectrum(const QString& file_name, int32_t format, int32_t option, float factor) override;
    bool object_command(const QString& object, const QString& command) override;
    bool evaluate_request(const QString& request, float& number) override;
    // The largest over the channels.
    int32_t milliseconds_for_data_acquisition() override;

    Ttec5_slave& channel(int32_t k) const { return the_controller->slave(k); }

protected:
    tec5_multichannel(QWidget* parent_window, std::unique_ptr<Ttec5_spectrometer_controller> controller,
                      const QString& kind, float required_generation);

    // One action of an acquisition step: channel k evaluated as the measurement kind (buffer 0),
    // or channel k's spectrum copied into spectrum buffer entry `buffer`.
    struct step_action {
        int32_t channel;
        int32_t kind;
        int32_t buffer = 0;
        // What the channel has in front of it where the kind does not tell (a signal recorded as
        // emission).
        std::optional<measured_scene> scene = std::nullopt;
    };
    // One common recording, each evaluated channel announced with its scene, then the actions in
    // order.
    void run_step(std::initializer_list<step_action> actions);
    // Writes numerator / denominator over channel 1's points into channel k's spectrum, or refuses
    // the whole computation with one message when a buffer used is short or a denominator is 0.
    void buffer_ratio(int32_t k, std::initializer_list<size_t> buffers,
                      const std::function<float(const std::vector<std::vector<float>>&, size_t)>& numerator,
                      const std::function<float(const std::vector<std::vector<float>>&, size_t)>& denominator);
    // Whether the requests about library settings answer (the double kinds).
    bool answers_settings_requests = false;
};

class tec5_USB_double : public tec5_multichannel {
public:
    explicit tec5_USB_double(QWidget* parent_window = nullptr);

    bool acquire() override;
    generic_keldo_object* default_field() override;

protected:
    tec5_USB_double(QWidget* parent_window, const QString& kind, float required_generation);
};

class tec5_USB_triple : public tec5_multichannel {
public:
    explicit tec5_USB_triple(QWidget* parent_window = nullptr);

    bool acquire() override;
    void acquire_1() override;
    void acquire_2() override;
    void acquire_3() override;
    void acquire_4() override;
    void debug_info() override;
    bool object_command(const QString& object, const QString& command) override;

protected:
    tec5_USB_triple(QWidget* parent_window, const QString& kind, float required_generation);
};

class tec5_integrating_sphere : public tec5_USB_triple {
public:
    explicit tec5_integrating_sphere(QWidget* parent_window = nullptr);

    void acquire_1() override;
    void acquire_2() override;
    void acquire_3() override;
    void acquire_4() override;
    // T = (B2 / B1) (B3 / B4) into channel 1, R = (B6 / B5) (B7 / B4) into channel 3.
    void compute_integrating_sphere_transmittance() override;
    void compute_integrating_sphere_reflectance() override;
};

class tec5_integrating_sphere_R_only : public tec5_USB_double {
public:
    explicit tec5_integrating_sphere_R_only(QWidget* parent_window = nullptr);

    void acquire_1() override;
    void acquire_3() override;
    void acquire_4() override;
    void acquire_9() override;
    // R = (B6 / B5) (B7 / B4) into channel 2; with straylight (B6 - B9) B7 / B4 / (B5 - B9).
    void compute_integrating_sphere_reflectance() override;
    void compute_integrating_sphere_reflectance_subtract_straylight() override;
};

// Gives the five tec5 rows of the device kinds their makers (at start-up).
void provide_tec5_kinds();
