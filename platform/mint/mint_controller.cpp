/*
 * Simulates a one-axis motion controller without a thread or timer: the axis moves only when
 * somebody asks or commands something. Such calls run advance(), which applies the time since the
 * previous call under the settings valid until then, and only afterwards change the settings.
 * TMintController is the outer face; it finds a controller by address in a shared map, checks link
 * and axis, and forwards the call. A move needs the drive enabled, a speed, a target and then the
 * go; homing is an ordinary move to 0 that also reports through network integers.
 */
#include "platform/mint/mint_controller.h"

#include "foundation/timing.h"
#include "platform/spectrometer_simulator/instrument_libraries.h"

#include <algorithm>
#include <cmath>

namespace {
namespace mint_controller_unit {

std::shared_ptr<mint_simulated_controller> fresh_controller()
{
    auto controller = std::make_shared<mint_simulated_controller>();
    // Reading a variable that does not exist throws, so this one is present from the start.
    controller->set_variable(QStringLiteral("ParentTask"), QStringLiteral("gbStart_trig"), 0.0);
    return controller;
}

// The simulated controller at the default address when the layer "mint" is set to the simulator;
// otherwise no controller answers.
std::map<QString, std::shared_ptr<mint_simulated_controller>> starting_network()
{
    if (instrument_source_of(QStringLiteral("mint")).kind != instrument_source_kind::simulator)
        return {};
    return {{mint_default_address, fresh_controller()}};
}

}  // namespace mint_controller_unit
}  // namespace

// Brings position, move and homing up to the current tick. A running jog takes precedence over a
// move to the target.
void mint_simulated_controller::advance()
{
    const int64_t now = my_gettickcount();
    // The first call has no earlier tick and counts as zero seconds, so it only starts the clock.
    const double seconds = last_ticks_ < 0 ? 0.0 : double(now - last_ticks_) / 1000.0;
    // Stored even while the drive is off, so that idle time is not made up as motion after
    // enabling.
    last_ticks_ = now;
    if (!drive_enabled_ || seconds <= 0.0)
        return;
    double next = position_;
    if (jog_speed_ != 0.0f)
        next += double(jog_speed_) * seconds;
    else if (moving_) {
        const double way = double(target_) - next;
        const double step = double(std::fabs(speed_)) * seconds;
        // At speed 100 half a second allows a step of 50: 30 from the target the axis lands on it
        // and the move ends, 200 away it goes 50 closer. The sign of the speed does not matter,
        // since the direction comes from the target.
        if (std::fabs(way) <= step) {
            next = target_;
            moving_ = false;
        } else
            next += std::copysign(step, way);
    }
    // Reaching a limit ends a move but not a jog, which keeps pressing against the clamp until
    // another command. A target of 3000 therefore stops at 2100.
    if (next <= reverse_limit_position || next >= forward_limit_position) {
        next = std::clamp(next, double(reverse_limit_position), double(forward_limit_position));
        moving_ = false;
    }
    position_ = float(next);
    // Homing is over as soon as its move is, whatever ended it. Status 3 needs a position of
    // exactly 0, which arrival guarantees because the target is assigned and not summed up; any
    // other end reports 1. Resetting the request to 0 shows that it has been dealt with.
    if (homing_ && !moving_) {
        homing_ = false;
        net_integers_[homing_request] = 0;
        net_integers_[home_status] = position_ == 0.0f ? 3 : 1;
    }
}

float mint_simulated_controller::position()
{
    advance();
    return position_;
}

bool mint_simulated_controller::limit_reverse()
{
    // The clamp in advance() stores the limit value itself, so the comparison holds exactly at the
    // switch.
    return position() <= reverse_limit_position;
}

bool mint_simulated_controller::limit_forward()
{
    return position() >= forward_limit_position;
}

// Counts the motion up to now before switching. Disabling drops move and jog, so enabling again
// does not resume them.
void mint_simulated_controller::set_drive_enabled(bool enabled)
{
    advance();
    drive_enabled_ = enabled;
    if (!enabled) {
        moving_ = false;
        jog_speed_ = 0.0f;
    }
}

void mint_simulated_controller::set_speed(float speed)
{
    // Refused before anything changes, since a NaN speed would end up in the position at the next
    // step.
    if (!std::isfinite(speed))
        throw mint_error("The speed " + std::to_string(speed) + " is no number.");
    advance();
    speed_ = speed;
}

void mint_simulated_controller::go()
{
    advance();
    if (!drive_enabled_)
        return;
    // A jog left running would keep precedence in advance() and the move would never begin.
    jog_speed_ = 0.0f;
    moving_ = true;
}

// The sign of the speed gives the direction, and a jog at 0 stops the axis. Without the drive the
// call does nothing.
void mint_simulated_controller::jog(float speed)
{
    advance();
    if (!drive_enabled_)
        return;
    moving_ = false;
    jog_speed_ = speed;
}

// Advances first because a homing that has just ended changes integers 35 and 36. An index never
// written reads as 0 and is not added to the map.
int32_t mint_simulated_controller::net_integer(int32_t index)
{
    advance();
    const auto found = net_integers_.find(index);
    return found == net_integers_.end() ? 0 : found->second;
}

// Stores any value, but only 1 on the homing request with the drive enabled starts a homing, at
// the speed last set. With the drive off the request is merely stored, and enabling later does not
// start it.
void mint_simulated_controller::set_net_integer(int32_t index, int32_t value)
{
    advance();
    net_integers_[index] = value;
    if (index != homing_request || value != 1 || !drive_enabled_)
        return;
    homing_ = true;
    jog_speed_ = 0.0f;
    target_ = 0.0f;
    moving_ = true;
    net_integers_[home_status] = 2;
}

bool mint_simulated_controller::homing()
{
    advance();
    return homing_;
}

double mint_simulated_controller::variable(const QString& program, const QString& name) const
{
    const auto found = variables_.find({program, name});
    if (found == variables_.end())
        throw mint_error("The program " + program.toStdString() + " holds no variable " + name.toStdString() + ".");
    return found->second;
}

void mint_simulated_controller::set_variable(const QString& program, const QString& name, double value)
{
    variables_[{program, name}] = value;
}

// Hands out the map itself, so callers can add or remove controllers; it is filled on first use.
std::map<QString, std::shared_ptr<mint_simulated_controller>>& mint_network()
{
    static std::map<QString, std::shared_ptr<mint_simulated_controller>> network =
        mint_controller_unit::starting_network();
    return network;
}

// Replaces the map's contents only. A control linked earlier shares ownership of its old
// controller and keeps using it until it is linked again.
void reset_mint_network()
{
    mint_network() = mint_controller_unit::starting_network();
}

// Ignores blanks around the address. An unknown address also drops an earlier link, so the control
// is closed afterwards.
void TMintController::SetEthernetControllerLink(const QString& address)
{
    const auto found = mint_network().find(address.trimmed());
    controller_ = found == mint_network().end() ? nullptr : found->second;
}

// Gives a changeable controller even to const readers, because reading a position moves the
// simulated axis on.
mint_simulated_controller& TMintController::open_controller() const
{
    if (!controller_)
        throw mint_error("The controller is not open.");
    return *controller_;
}

// Tests the link before the axis, so a closed control reports that first, whatever the axis.
mint_simulated_controller& TMintController::axis_controller(int32_t axis) const
{
    mint_simulated_controller& controller = open_controller();
    if (axis != 0)
        throw mint_error("The controller has no axis " + std::to_string(axis) + ".");
    return controller;
}

bool TMintController::DriveEnable(int32_t axis) const
{
    return axis_controller(axis).drive_enabled();
}

void TMintController::SetDriveEnable(int32_t axis, bool enabled)
{
    axis_controller(axis).set_drive_enabled(enabled);
}

// The first argument has no effect here.
void TMintController::DoErrorClear(int32_t, int32_t axis)
{
    axis_controller(axis).clear_errors();
}

void TMintController::SetSpeed(int32_t axis, float speed)
{
    axis_controller(axis).set_speed(speed);
}

// Only sets the target; an axis at rest waits for DoGo1, while a move already running heads for
// the new value. A target that is no finite number is refused even before the link is checked.
void TMintController::SetMoveA(int32_t axis, float target)
{
    if (!std::isfinite(target))
        throw mint_error("The target " + std::to_string(target) + " is no number.");
    axis_controller(axis).set_target(target);
}

void TMintController::DoGo1(int32_t axis)
{
    axis_controller(axis).go();
}

void TMintController::SetJog(int32_t axis, float speed)
{
    axis_controller(axis).jog(speed);
}

float TMintController::Pos(int32_t axis) const
{
    return axis_controller(axis).position();
}

bool TMintController::LimitReverse(int32_t axis) const
{
    return axis_controller(axis).limit_reverse();
}

bool TMintController::LimitForward(int32_t axis) const
{
    return axis_controller(axis).limit_forward();
}

int32_t TMintController::NetInteger(int32_t index) const
{
    return open_controller().net_integer(index);
}

void TMintController::SetNetInteger(int32_t index, int32_t value)
{
    open_controller().set_net_integer(index, value);
}

bool TMintController::Home(int32_t axis) const
{
    return axis_controller(axis).homing();
}

double TMintController::VariableData(const QString& program, const QString& variable) const
{
    return open_controller().variable(program, variable);
}
