#include "hardware/relay_controls.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {
namespace relay_controls_unit {

QString dual_relay_word(bool on)
{
    return on ? QStringLiteral("open") : QStringLiteral("closed");
}

}  // namespace relay_controls_unit
}  // namespace

Tdual_relay_control::Tdual_relay_control(QWidget* parent) : Tshutter_control(parent)
{
    using namespace relay_controls_unit;
    setWindowTitle(QStringLiteral("Dual relay"));
    heading->setText(QStringLiteral("QARN dual relay"));
    show_connection_edits_only(QStringLiteral("wZw"));
    rewire(open_button, QStringLiteral("Close relay 1"));
    rewire(close_button, QStringLiteral("Open relay 1"));
    on_click(open_button, [this] { close_1(); });
    on_click(close_button, [this] { open_1(); });
    state_label = new QLabel(QStringLiteral("Open"), this);
    add_row(state_label);
    open_2_button = new QPushButton(QStringLiteral("Open relay 2"), this);
    close_2_button = new QPushButton(QStringLiteral("Close relay 2"), this);
    add_row(open_2_button);
    add_row(close_2_button);
    on_click(open_2_button, [this] { open_2(); });
    on_click(close_2_button, [this] { close_2(); });
}

void Tdual_relay_control::initialize()
{
    controls_to_parameters();
    ensure_device(ipcon, the_relay);
}

void Tdual_relay_control::acquire()
{
    using relay_controls_unit::dual_relay_word;
    initialize();
    bool relay1 = false;
    bool relay2 = false;
    the_relay->get_state(relay1, relay2);
    state_label->setText(QStringLiteral("Relay 1 ") + dual_relay_word(relay1) + QStringLiteral(" - relay 2 ")
                         + dual_relay_word(relay2));
}

void Tdual_relay_control::open_shutter()
{
    initialize();
    the_relay->set_state(true, true);
    acquire();
}

void Tdual_relay_control::close_shutter()
{
    initialize();
    the_relay->set_state(false, false);
    acquire();
}

void Tdual_relay_control::set_relay(int relay, bool on)
{
    initialize();
    bool relay1 = false;
    bool relay2 = false;
    the_relay->get_state(relay1, relay2);
    (relay == 1 ? relay1 : relay2) = on;
    the_relay->set_state(relay1, relay2);
    acquire();
}

void Tdual_relay_control::open_1()
{
    set_relay(1, true);
}

void Tdual_relay_control::close_1()
{
    set_relay(1, false);
}

void Tdual_relay_control::open_2()
{
    set_relay(2, true);
}

void Tdual_relay_control::close_2()
{
    set_relay(2, false);
}

Tsolid_state_relay_control::Tsolid_state_relay_control(QWidget* parent) : Tshutter_control(parent)
{
    using namespace relay_controls_unit;
    setWindowTitle(QStringLiteral("Solid state relay"));
    heading->setText(QStringLiteral("QARN solid state relay"));
    show_connection_edits_only(QStringLiteral("wZw"));
    rewire(open_button, QStringLiteral("Close relay"));
    rewire(close_button, QStringLiteral("Open relay"));
    on_click(open_button, [this] { open_shutter(); });
    on_click(close_button, [this] { close_shutter(); });
    state_label = new QLabel(QStringLiteral("Open"), this);
    add_row(state_label);
}

void Tsolid_state_relay_control::initialize()
{
    controls_to_parameters();
    ensure_device(ipcon, the_relay);
}

void Tsolid_state_relay_control::acquire()
{
    initialize();
    const bool state = the_relay->get_state();
    is_open = !state;
    state_label->setText(state ? QStringLiteral("Closed") : QStringLiteral("Open"));
}

void Tsolid_state_relay_control::open_shutter()
{
    initialize();
    the_relay->set_state(true);
    acquire();
}

void Tsolid_state_relay_control::close_shutter()
{
    initialize();
    the_relay->set_state(false);
    acquire();
}
