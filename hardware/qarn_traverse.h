#pragma once

// qarn_traverse: the stepper traverse as a device ("QARN traverse") with script commands and
// position requests. It has no recordings; its window is its subobject.

#include "hardware/qarn_device.h"
#include "hardware/traverse_control.h"
#include "views/view_devices.h"

class nv_spectrometer_list;

class qarn_traverse : public qarn_device, public view_traverse_device {
public:
    explicit qarn_traverse(QWidget* parent_window = nullptr);
    ~qarn_traverse() override;

    std::unique_ptr<Ttraverse_control> the_control;

    // With the engine main window as owner: the window gets it and its device list.
    void set_spectrometer_list(nv_spectrometer_list& list);

    // Base block, connection and motion settings, the positions, mm per step and the sample
    // positions; from 5.19 the colour sensor settings, from 5.21 the position data.
    void store_config(QIODevice& stream) override;
    void load_config(QIODevice& stream) override;
    void edit() override;
    QString name_of_spectrum(int32_t recording) const override;
    QWidget* get_subobject() override;
    // The move commands, "disable motor" and "autofocus <camera> <mode>"; an argument is a
    // formula after one separator character.
    bool object_command(const QString& object, const QString& command) override;
    // "position data maximum", "position_mm", "position".
    bool evaluate_request(const QString& request, float& number) override;
    generic_keldo_object* traverse_position_data() override;
    bool counts_as_spectrometer() const override { return false; }
};
