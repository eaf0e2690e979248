#include "hardware/color_sensor_control.h"

#include "foundation/number_text.h"
#include "foundation/timing.h"
#include "foundation/user_dialogs.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <cmath>

namespace {
namespace color_sensor_control_unit {

constexpr int initial_gain = 3;
constexpr int initial_integration_time = 3;

}  // namespace color_sensor_control_unit
}  // namespace

Tcolor_sensor_control::Tcolor_sensor_control(QWidget* parent) : Ttraverse_control(parent)
{
    using namespace color_sensor_control_unit;
    setWindowTitle(QStringLiteral("Color sensor"));
    heading->setText(QStringLiteral("QARN color sensor control"));
    rewire(open_button, QStringLiteral("Light on"));
    rewire(close_button, QStringLiteral("Light off"));
    on_click(open_button, [this] { light_on(); });
    on_click(close_button, [this] { light_off(); });
    for (QLineEdit* unused : {open_position_edit, closed_position_edit, speed_edit, acceleration_edit, mm_per_step_edit,
                              color_sensor_edit, function_threshold_edit, total_step_range_edit,
                              step_range_minimum_edit, step_range_maximum_edit, intensity_threshold_edit})
        show_edit(unused, false);
    for (QWidget* unused : std::initializer_list<QWidget*>{
             position_label, set_home_button, go_to_dark_button, go_to_reference_button, go_home_button,
             set_dark_button, set_reference_button, homing_button, panic_button, show_position_data_button,
             safety_checks})
        unused->hide();
    uid_edit->setText(QStringLiteral("xTK"));
    color_values_button = new QPushButton(QStringLiteral(" Get color values"), this);
    add_row(color_values_button);
    on_click(color_values_button, [this] { show_color_values(); });
    r_label = new QLabel(QStringLiteral("R: ---"), this);
    g_label = new QLabel(QStringLiteral("G: ---"), this);
    b_label = new QLabel(QStringLiteral("B: ---"), this);
    c_label = new QLabel(QStringLiteral("C: ---"), this);
    for (QLabel* label : {r_label, g_label, b_label, c_label})
        add_row(label);
    add_row(new QLabel(QStringLiteral("Gain"), this));
    gain_editor = new QComboBox(this);
    gain_editor->addItems({QStringLiteral("1x"), QStringLiteral("4x"), QStringLiteral("16x"), QStringLiteral("60x")});
    gain_editor->setCurrentIndex(initial_gain);
    add_row(gain_editor);
    add_row(new QLabel(QStringLiteral("Integration time"), this));
    integration_time_editor = new QComboBox(this);
    integration_time_editor->addItems({QStringLiteral("2 ms"), QStringLiteral("24 ms"), QStringLiteral("101 ms"),
                                       QStringLiteral("154 ms"), QStringLiteral("700 ms")});
    integration_time_editor->setCurrentIndex(initial_integration_time);
    add_row(integration_time_editor);
}

Tcolor_sensor_control::~Tcolor_sensor_control()
{
    my_color_sensor.reset();
    ipcon.reset();
}

void Tcolor_sensor_control::FormCreate()
{
    Ttraverse_control::FormCreate();
    if (!ipcon)
        ipcon = std::make_unique<ip_connection>();
}

void Tcolor_sensor_control::initialize()
{
    my_color_sensor.reset();
    ipcon = std::make_unique<ip_connection>();
    my_color_sensor = std::make_unique<bricklet_color>(uid, *ipcon);
    establish_connection();
}

void Tcolor_sensor_control::establish_connection()
{
    if (!host.isEmpty() && ipcon && !ipcon->is_connected())
        ipcon->connect(host, uint16_t(port));
}

bool Tcolor_sensor_control::hardware_available() const
{
    return ipcon && ipcon->is_connected();
}

void Tcolor_sensor_control::parameters_to_controls()
{
    host_edit->setText(host);
    uid_edit->setText(uid);
    channel_edit->setText(QString::number(channel));
    port_edit->setText(QString::number(port));
    gain_editor->setCurrentIndex(gain_selection);
    integration_time_editor->setCurrentIndex(integration_time_selection);
}

void Tcolor_sensor_control::controls_to_parameters()
{
    host = host_edit->text();
    uid = uid_edit->text();
    int32_t value = channel;
    if (integer_from_string(channel_edit->text(), value))
        channel = uint8_t(value);
    value = int32_t(port);
    if (integer_from_string(port_edit->text(), value))
        port = uint32_t(value);
    gain_selection = uint8_t(std::max(gain_editor->currentIndex(), 0));
    integration_time_selection = uint8_t(std::max(integration_time_editor->currentIndex(), 0));
    if (my_color_sensor && hardware_available())
        my_color_sensor->set_config(gain_selection, integration_time_selection);
}

void Tcolor_sensor_control::ok_clicked()
{
    accept();
    initialize();
}

void Tcolor_sensor_control::open_shutter()
{
    light_on();
}

void Tcolor_sensor_control::close_shutter()
{
    light_off();
}

void Tcolor_sensor_control::light_on()
{
    if (my_color_sensor)
        my_color_sensor->light_on();
}

void Tcolor_sensor_control::light_off()
{
    if (my_color_sensor)
        my_color_sensor->light_off();
}

void Tcolor_sensor_control::get_color_values(uint16_t& red, uint16_t& green, uint16_t& blue, uint16_t& clear)
{
    red = green = blue = clear = 0;
    establish_connection();
    if (!my_color_sensor || !hardware_available())
        return;
    const color_reading reading = my_color_sensor->get_color();
    red = reading.r;
    green = reading.g;
    blue = reading.b;
    clear = reading.c;
}

uint16_t Tcolor_sensor_control::get_r()
{
    return reading().r;
}

uint16_t Tcolor_sensor_control::get_g()
{
    return reading().g;
}

uint16_t Tcolor_sensor_control::get_b()
{
    return reading().b;
}

uint16_t Tcolor_sensor_control::get_c()
{
    return reading().c;
}

color_reading Tcolor_sensor_control::reading()
{
    color_reading values;
    get_color_values(values.r, values.g, values.b, values.c);
    return values;
}

float Tcolor_sensor_control::illuminance()
{
    if (!my_color_sensor || !hardware_available())
        return -1.0f;
    return float(my_color_sensor->get_illuminance());
}

void Tcolor_sensor_control::show_color_values()
{
    establish_connection();
    if (!hardware_available())
        return;
    const color_reading values = reading();
    r_label->setText(QStringLiteral("R: %1").arg(values.r));
    g_label->setText(QStringLiteral("G: %1").arg(values.g));
    b_label->setText(QStringLiteral("B: %1").arg(values.b));
    c_label->setText(QStringLiteral("C: %1").arg(values.c));
}

bool color_sensor_functional_check(Tcolor_sensor_control* sensor, float intensity_threshold, int32_t wait_ms,
                                   const QString& missing, const QString& axis)
{
    if (!sensor) {
        show_message(missing);
        return false;
    }
    sensor->light_off();
    Delay(wait_ms);
    float clear = sensor->get_c();
    if (clear >= intensity_threshold) {
        show_message(QStringLiteral("Color sensor %1intensity too high with light off!\n\rValue: %2\n\r\n\rCheck color sensor!")
                         .arg(axis)
                         .arg(std::lround(clear)));
        return false;
    }
    sensor->light_on();
    Delay(wait_ms);
    clear = sensor->get_c();
    if (clear > intensity_threshold)
        return true;
    show_message(QStringLiteral("Color sensor %1intensity too low with light on!\n\rValue: %2\n\r\n\rCheck color sensor!")
                     .arg(axis)
                     .arg(std::lround(clear)));
    return false;
}
