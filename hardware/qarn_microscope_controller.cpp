#include "hardware/qarn_microscope_controller.h"

#include "acquire/engine_main_window.h"
#include "foundation/stream_string.h"
#include "foundation/user_dialogs.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

Tqarn_microscope_controller_form::Tqarn_microscope_controller_form(QWidget* parent) : QDialog(parent)
{
    auto* layout = new QGridLayout(this);
    auto* update = new QPushButton(QStringLiteral("Update"), this);
    update->setEnabled(false);
    layout->addWidget(update, 0, 0);

    auto* actuators = new QGroupBox(QStringLiteral("Actuators"), this);
    auto* actuator_layout = new QGridLayout(actuators);
    const std::pair<const char*, void (Tqarn_microscope_controller_form::*)()> axes[] = {
        {"x:", &Tqarn_microscope_controller_form::homing_x},
        {"y:", &Tqarn_microscope_controller_form::homing_y},
        {"z:", &Tqarn_microscope_controller_form::homing_z}};
    int row = 0;
    for (const auto& [label, homing] : axes) {
        actuator_layout->addWidget(new QLabel(QString::fromLatin1(label), actuators), row, 0);
        actuator_layout->addWidget(new QLineEdit(actuators), row, 1);
        auto* button = new QPushButton(QStringLiteral("Homing"), actuators);
        connect(button, &QPushButton::clicked, this, homing);
        actuator_layout->addWidget(button, row++, 2);
    }
    layout->addWidget(actuators, 1, 0);

    auto* cameras = new QGroupBox(QStringLiteral("Cameras"), this);
    auto* camera_layout = new QGridLayout(cameras);
    camera_layout->addWidget(new QLabel(QStringLiteral("Overview"), cameras), 0, 0);
    camera_layout->addWidget(new QLabel(cameras), 1, 0);
    camera_layout->addWidget(new QLabel(QStringLiteral("Microscope"), cameras), 0, 1);
    camera_layout->addWidget(new QLabel(cameras), 1, 1);
    layout->addWidget(cameras, 1, 1);
    layout->addWidget(new QGroupBox(QStringLiteral("Spectrometer"), this), 2, 0, 1, 2);
}

Tqarn_microscope_controller_form::~Tqarn_microscope_controller_form() = default;

void Tqarn_microscope_controller_form::homing_x()
{
    show_message(QStringLiteral("not yet implemented"));
}

void Tqarn_microscope_controller_form::homing_y()
{
    show_message(QStringLiteral("not yet implemented"));
}

void Tqarn_microscope_controller_form::homing_z()
{
    show_message(QStringLiteral("not yet implemented"));
}

qarn_microscope_controller::qarn_microscope_controller(QWidget* parent_window)
    : generic_spectrometer(parent_window), controller_form(std::make_unique<Tqarn_microscope_controller_form>(parent_window))
{
    type_spec.assign(QStringLiteral("QARN microscope controller"));
    object_name = QStringLiteral("Dummy name");
    no_spectra = 1;
    ellipsometry = false;
    controller_form->setWindowTitle(object_name);
    required_object_generation = 5.22f;
}

qarn_microscope_controller::~qarn_microscope_controller() = default;

void qarn_microscope_controller::set_spectrometer_list(nv_spectrometer_list&)
{
    if (!the_boss)
        return;
    controller_form->keldo = the_boss;
    controller_form->my_spectrometer_list = &the_boss->the_spectrometers();
}

void qarn_microscope_controller::store_config(QIODevice& stream)
{
    generic_spectrometer::store_config(stream);
    for (const QString* name : {&linear_actuator_x, &linear_actuator_y, &linear_actuator_z, &overview_camera,
                                &microscope_camera, &microscope_spectrometer})
        save_string_to_stream(*name, stream);
}

void qarn_microscope_controller::load_config(QIODevice& stream)
{
    generic_spectrometer::load_config(stream);
    for (QString* name : {&linear_actuator_x, &linear_actuator_y, &linear_actuator_z, &overview_camera,
                          &microscope_camera, &microscope_spectrometer})
        load_string_from_stream(*name, stream);
}

void qarn_microscope_controller::edit()
{
    controller_form->show();
}

QString qarn_microscope_controller::name_of_spectrum(int32_t) const
{
    return QString();
}

QWidget* qarn_microscope_controller::get_subobject()
{
    return controller_form.get();
}
