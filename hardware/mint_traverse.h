#pragma once

// mint_traverse ("MINT traverse"): the traverse on a network motion controller as a device. It
// owns the process's one MINT window; scripts move the axis, requests read its position and the
// trigger variable of a controller program.

#include "acquire/generic_spectrometer.h"
#include "hardware/mint_control_form.h"

#include <memory>

class mint_traverse : public generic_spectrometer {
public:
    explicit mint_traverse(QWidget* parent_window = nullptr);
    ~mint_traverse() override;

    TMint_control_form* control() const { return window_.get(); }

    // "move to position n", "move to mm n", "move to dark position", "move to home position",
    // "move to reference position", "edit".
    bool object_command(const QString& object, const QString& command) override;
    // "position_mm", "position", "trigger value", "trigger threshold".
    bool evaluate_request(const QString& request, float& number) override;
    void store_config(QIODevice& stream) override;
    // Connects afterwards.
    void load_config(QIODevice& stream) override;
    void edit() override;
    QString name_of_spectrum(int32_t recording) const override;
    QWidget* get_subobject() override;
    bool counts_as_spectrometer() const override { return false; }

private:
    std::unique_ptr<TMint_control_form> window_;
};
