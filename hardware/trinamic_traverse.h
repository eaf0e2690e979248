#pragma once

// trinamic_traverse ("Trinamic traverse"): a traverse on a TMCL stepper module as a device. Scripts
// move it, search its origin and report its position, status, error code, warning and activity
// to an OPC client device; requests read its position in glass millimetres.

#include "acquire/generic_spectrometer.h"
#include "hardware/trinamic_control_form.h"

#include <memory>

class trinamic_traverse : public generic_spectrometer {
public:
    explicit trinamic_traverse(QWidget* parent_window = nullptr);
    ~trinamic_traverse() override;

    Ttrinamic_control_form* control() const { return window_.get(); }

    // The window gets the engine's device list, where it finds its colour sensor.
    void set_spectrometer_list(nv_spectrometer_list& list);
    bool object_command(const QString& object, const QString& command) override;
    // "position_mm", "error_code", "position function", "position", "commport".
    bool evaluate_request(const QString& request, float& number) override;
    void store_config(QIODevice& stream) override;
    // Opens the port afterwards.
    void load_config(QIODevice& stream) override;
    void edit() override;
    QWidget* get_subobject() override;
    bool counts_as_spectrometer() const override { return false; }
    QString name_of_spectrum(int32_t recording) const override;

private:
    // The number after the command word: the rest after one separator, trimmed, as the engine
    // evaluates it.
    float number_after(const QString& command, qsizetype word_length) const;
    // The "opc send ..." commands; false when the first comma item is none of them.
    bool opc_send(const QString& command);

    std::unique_ptr<Ttrinamic_control_form> window_;
};
