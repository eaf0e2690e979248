/*
 * Presents the camera window as a spectrometer device. The device creates and owns one window, and
 * showing, acquiring and the sub-object all go to it.
 */
#include "hardware/basler_camera.h"

#include "hardware/basler_camera_form.h"

basler_camera::basler_camera(QWidget* parent_window) : generic_spectrometer(parent_window)
{
    type_spec.assign(QStringLiteral("Basler camera"));
    object_name = QStringLiteral("Basler camera");
    required_object_generation = 5.04f;
    no_spectra = 1;
    ellipsometry = false;
    the_camera = std::make_unique<Tbasler_camera_form>();
}

basler_camera::~basler_camera()
{
    the_camera->close();
}

void basler_camera::edit() { the_camera->show(); }

QString basler_camera::name_of_spectrum(int32_t recording) const
{
    return recording == 1 ? QStringLiteral("Reflectance") : QString();
}

bool basler_camera::acquire()
{
    // Stays false when the grab throws, because guarded shows the camera error and returns
    // normally; the caller then sees a failed acquisition.
    bool grabbed = false;
    the_camera->guarded([this, &grabbed] { grabbed = the_camera->grab_image(); });
    return grabbed;
}

QWidget* basler_camera::get_subobject() { return the_camera.get(); }

bool basler_camera::evaluate_request(const QString& request, float& number)
{
    if (request.left(18).toLower() != u"autofocus contrast")
        return false;
    number = 0.0f;
    return true;
}
