#pragma once

// qarn_microscope_controller ("QARN microscope controller"): keeps the names of the devices of a
// microscope set-up (three linear actuators, two cameras, a spectrometer) and shows a window with
// places for them. It drives none of them: its homing buttons say so. Commands and requests are
// the base vocabulary.

#include "acquire/generic_spectrometer.h"

#include <QDialog>

#include <memory>

class engine_main_window;
class nv_spectrometer_list;

class Tqarn_microscope_controller_form : public QDialog {
    Q_OBJECT
public:
    explicit Tqarn_microscope_controller_form(QWidget* parent = nullptr);
    ~Tqarn_microscope_controller_form() override;

    engine_main_window* keldo = nullptr;
    nv_spectrometer_list* my_spectrometer_list = nullptr;

    void homing_x();
    void homing_y();
    void homing_z();
};

class qarn_microscope_controller : public generic_spectrometer {
public:
    explicit qarn_microscope_controller(QWidget* parent_window = nullptr);
    ~qarn_microscope_controller() override;

    QString linear_actuator_x, linear_actuator_y, linear_actuator_z;
    QString overview_camera, microscope_camera;
    QString microscope_spectrometer;
    std::unique_ptr<Tqarn_microscope_controller_form> controller_form;

    void set_spectrometer_list(nv_spectrometer_list& list);
    // The base block, then the six names.
    void store_config(QIODevice& stream) override;
    void load_config(QIODevice& stream) override;
    // Shows the window, not modal.
    void edit() override;
    QString name_of_spectrum(int32_t recording) const override;
    QWidget* get_subobject() override;
};
