#pragma once

// Tqarn_grbl_window: what the windows of the QARN table and linear actuator add to the GRBL
// dialogue: the GRBL speed and acceleration settings, the confirmation of search moves
// ("Safety checks") and the wait for standstill.

#include "hardware/grbl_window.h"

#include <functional>

class QCheckBox;
class QGridLayout;
class QIODevice;
class QLineEdit;

class Tqarn_grbl_window : public Tgrbl_window {
    Q_OBJECT
public:
    explicit Tqarn_grbl_window(QWidget* parent = nullptr);
    ~Tqarn_grbl_window() override;

    int32_t max_positioning_speed = 0;
    int32_t max_positioning_acceleration = 0;
    QLineEdit* speed_edit;
    QLineEdit* acceleration_edit;
    QCheckBox* safety_checks;
    QLineEdit* command_edit;
    QString opc_tag_error_code, opc_tag_position, opc_tag_ready;

    // With a whole number in the edit: "$110=", after 500 ms "$111=" (acceleration: "$120=",
    // "$121=" without the pause); otherwise nothing.
    void set_speed();
    void set_acceleration();
    // With "Safety checks" ticked the operator confirms the move.
    bool allow_next_move(float position);
    // Status reports every period until the speed is zero; after the time-out with "Safety checks"
    // ticked error_code is 2.
    void wait_for_position_reached(int32_t timeout_ms, int32_t period_ms);
    // Asks for the width of the small steps until the answer is a number (or Cancel).
    void set_step_width_dialog();

    // The end of the stream block: an empty string (read and ignored) and the three OPC tags.
    void store_opc_tags(QIODevice& stream) const;
    void load_opc_tags(QIODevice& stream);

protected:
    // "Direct communication:" with "Send" and its text field, "GRBL response:" over the reply log,
    // "Update system info" and the "Ok" and "Cancel" buttons, from the row on (four columns).
    void add_direct_communication(QGridLayout& layout, int row);
    // Reads a status report with its work position ("WPos:"): the status label as in the GRBL
    // dialogue; "No position info" or "No speed info" in the position label, and false, when a field
    // is missing. True with the report's coordinates and speed, which the caller stores.
    bool take_work_report(const QString& text, grbl_report& report);
    // The reference search of one axis with this window's status reads, move confirmation and
    // standstill wait.
    bool run_reference_search(std::function<float()> position, std::function<float()> function_value,
                              std::function<void(float)> move_and_wait, float threshold, float range);
};

// The waits of the origin searches (ms).
inline constexpr int32_t color_check_wait_ms = 700;
inline constexpr int32_t standstill_timeout_ms = 50000;
inline constexpr int32_t standstill_period_ms = 100;
