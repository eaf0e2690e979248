#include "hardware/qarn_sensors.h"

qarn_temperature_sensor::qarn_temperature_sensor(QWidget* parent_window)
    : qarn_settings_device(QStringLiteral("QARN temperature sensor"), 4.39f, false, parent_window)
{
}

bool qarn_temperature_sensor::acquire()
{
    return run([this] { the_control->acquire(); });
}

bool qarn_temperature_sensor::object_command(const QString& object, const QString& command)
{
    if (!addressed(object) || command.trimmed().toLower() != u"acquire")
        return false;
    return run([this] { the_control->acquire(); });
}

bool qarn_temperature_sensor::evaluate_request(const QString& request, float& number)
{
    if (request.left(11).toLower() != u"temperature" || !run([this] { the_control->acquire(); }))
        return false;
    number = the_control->the_temperature;
    return true;
}

qarn_RGB_button::qarn_RGB_button(QWidget* parent_window)
    : qarn_device(QStringLiteral("QARN RGB button"), 1, 4.74f, parent_window),
      the_control(window_of_this_device<Tqarn_rgb_button_form>(parent_window))
{
    the_control->my_boss = this;
    the_control->setWindowTitle(name());
}

qarn_RGB_button::~qarn_RGB_button() = default;

void qarn_RGB_button::store_config(QIODevice& stream)
{
    the_control->controls_to_parameters();
    generic_spectrometer::store_config(stream);
}

void qarn_RGB_button::load_config(QIODevice& stream)
{
    generic_spectrometer::load_config(stream);
    the_control->take_remembered_connection(name());
    run_loading(*the_control, name(), [this] { the_control->initialize(); });
    set_new_name(name());
}

void qarn_RGB_button::edit()
{
    edit_window(*the_control);
}

bool qarn_RGB_button::object_command(const QString& object, const QString& command)
{
    if (!addressed(object))
        return false;
    const QString word = command.trimmed().toLower();
    Tqarn_rgb_button_form& c = *the_control;
    if (word == u"red")
        return run_guarded(c, [&c] { c.red(); });
    if (word == u"green")
        return run_guarded(c, [&c] { c.green(); });
    if (word == u"blue")
        return run_guarded(c, [&c] { c.blue(); });
    return false;
}

void qarn_RGB_button::set_new_name(const QString& new_name)
{
    generic_spectrometer::set_new_name(new_name);
    the_control->setWindowTitle(new_name);
}
