#pragma once

// TMintController: a motion controller reached over the network by its address, as the traverse
// window drives it: axis moves, jogs, limits, drive enable, network integers shared with the
// controller's programs and the variables of those programs. The controllers answering here are
// simulated in process (mint_simulated_controller), one per address of mint_network(); a link to
// an address without one leaves the control closed. Every call on a closed control, a speed or
// target that is no number and every read of an unknown variable throw mint_error.

#include <QString>

#include <cstdint>
#include <map>
#include <memory>
#include <stdexcept>
#include <utility>

class mint_error : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The controller address of a new window.
inline const QString mint_default_address = QStringLiteral("192.168.0.20");

// One simulated controller with one axis (axis 0), moving in real controller time (the tick
// source): at its speed towards a target or at a jog speed, stopped by its limit switches, only
// while the drive is enabled. Its program answers network integer 35 = 1 (homing request) by
// homing the axis to 0, reporting on network integer 36: 1 homing required, 2 homing in
// progress, 3 homing complete.
class mint_simulated_controller {
public:
    static constexpr float reverse_limit_position = -10.0f;
    static constexpr float forward_limit_position = 2100.0f;
    static constexpr int32_t homing_request = 35;
    static constexpr int32_t home_status = 36;

    float position();
    bool limit_reverse();
    bool limit_forward();
    bool drive_enabled() const { return drive_enabled_; }
    void set_drive_enabled(bool enabled);
    void clear_errors() { errors_cleared_ = true; }
    bool errors_cleared() const { return errors_cleared_; }
    void set_speed(float speed);
    float speed() const { return speed_; }
    void set_target(float target) { target_ = target; }
    void go();
    void jog(float speed);
    int32_t net_integer(int32_t index);
    void set_net_integer(int32_t index, int32_t value);
    bool homing();
    // The variable of a program; mint_error when the program holds no such variable.
    double variable(const QString& program, const QString& name) const;
    void set_variable(const QString& program, const QString& name, double value);

private:
    // Moves the axis to the present moment.
    void advance();

    float position_ = 0.0f;
    float target_ = 0.0f;
    float speed_ = 0.0f;
    float jog_speed_ = 0.0f;
    bool moving_ = false;
    bool homing_ = false;
    bool drive_enabled_ = false;
    bool errors_cleared_ = false;
    int64_t last_ticks_ = -1;
    std::map<int32_t, int32_t> net_integers_{{home_status, 1}};
    std::map<std::pair<QString, QString>, double> variables_;
};

// The simulated controllers by address; holds one at mint_default_address at start when the
// layer "mint" is set to "simulator" (instrument_libraries.h), none otherwise.
std::map<QString, std::shared_ptr<mint_simulated_controller>>& mint_network();
// Back to the start: one fresh controller at the default address, or none.
void reset_mint_network();

class TMintController {
public:
    // Links the control to the controller at the address; DeviceOpen tells whether it answered.
    void SetEthernetControllerLink(const QString& address);
    bool DeviceOpen() const { return controller_ != nullptr; }

    bool DriveEnable(int32_t axis) const;
    void SetDriveEnable(int32_t axis, bool enabled);
    void DoErrorClear(int32_t kind, int32_t axis);
    void SetSpeed(int32_t axis, float speed);
    void SetMoveA(int32_t axis, float target);
    // Starts the move of one axis.
    void DoGo1(int32_t axis);
    void SetJog(int32_t axis, float speed);
    float Pos(int32_t axis) const;
    bool LimitReverse(int32_t axis) const;
    bool LimitForward(int32_t axis) const;
    int32_t NetInteger(int32_t index) const;
    void SetNetInteger(int32_t index, int32_t value);
    // Whether the axis is homing.
    bool Home(int32_t axis) const;
    double VariableData(const QString& program, const QString& variable) const;

private:
    mint_simulated_controller& axis_controller(int32_t axis) const;
    mint_simulated_controller& open_controller() const;

    std::shared_ptr<mint_simulated_controller> controller_;
};
