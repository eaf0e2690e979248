#pragma once

// basler_camera: the GigE camera window as a device. Acquiring grabs one picture; the device
// delivers no spectrum and answers the request "autofocus contrast" with 0.

#include "acquire/generic_spectrometer.h"

#include <memory>

class Tbasler_camera_form;

class basler_camera : public generic_spectrometer {
public:
    explicit basler_camera(QWidget* parent_window = nullptr);
    ~basler_camera() override;

    std::unique_ptr<Tbasler_camera_form> the_camera;

    void edit() override;
    // 1 "Reflectance", others empty.
    QString name_of_spectrum(int32_t recording) const override;
    bool acquire() override;
    QWidget* get_subobject() override;
    // The first 18 characters of the request decide.
    bool evaluate_request(const QString& request, float& number) override;
};
