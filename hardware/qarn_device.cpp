#include "hardware/qarn_device.h"

#include "foundation/modal_dialog.h"

qarn_device::qarn_device(const QString& kind, int32_t recordings, float generation, QWidget* parent_window)
    : generic_spectrometer(parent_window)
{
    type_spec.assign(kind);
    object_name = kind;
    no_spectra = recordings;
    ellipsometry = false;
    required_object_generation = generation;
}

qarn_device::~qarn_device() = default;

QString qarn_device::name_of_spectrum(int32_t recording) const
{
    return recording == 1 ? QStringLiteral("Reflectance") : QString();
}

bool qarn_device::addressed(const QString& object) const
{
    return object.trimmed().toLower() == name().trimmed().toLower();
}

bool qarn_device::edit_window(Tshutter_control& window)
{
    return run_modal(window) == QDialog::Accepted;
}
