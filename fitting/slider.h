#pragma once

// The slider of one fit parameter: a small window that moves the parameter linearly between two
// editable limits with a scroll bar of 401 positions (0 to 400, middle 200). Every position the
// bar takes is sent into the model, which the owning fit-parameter list then recomputes, so the
// user watches spectra and results follow. Limits are held in the fit parameter's internal unit and
// shown multiplied by its factor.

#include "materials/material_drop_targets.h"

#include <QString>
#include <QWidget>

#include <cstdint>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QScrollBar;
class Tfit_parameter_list;
class fit_parameter;

// Anything dragged over the window is accepted and may be dropped there; the list the drag started
// from decides what the drop does.
class Tslider : public QWidget, public slider_window_drop_target {
    Q_OBJECT

public:
    // Captioned with the fit parameter's name; list may be null (nothing is recomputed then).
    Tslider(fit_parameter& fp, Tfit_parameter_list* list);

    static constexpr int32_t positions = 400;
    static constexpr int32_t middle = 200;

    fit_parameter* the_fit_parameter;
    Tfit_parameter_list* the_fit_parameter_list;
    float t_min = 0.0f;
    float t_max = 1.0f;
    float t_delta;
    int32_t decimals = 2;
    bool percent_mode = false;
    float percent_mode_reference_value = 0.0f;

    QLabel* value_label;
    QLabel* plus_minus_label;
    QLineEdit* min_editor;
    QLineEdit* max_editor;
    QScrollBar* bar;
    QPushButton* left_button;
    QPushButton* right_button;
    QPushButton* widen_button;
    QPushButton* narrow_button;
    QLineEdit* step_editor;
    QCheckBox* apply_to_all;
    QPushButton* follow_button;
    QPushButton* percent_button;
    QPushButton* absolute_button;

    // Reads the limits from the editors (a text that is no number keeps its limit), divided by the
    // factor; the value at the bar's position.
    float get_value();
    // Moves the bar; when its position changes the bar action runs.
    void set_position(int32_t position);
    int32_t position() const;
    // The position of the value between the limits, rounded.
    int32_t position_of(float value) const;
    // The value into the fit parameter and the model, the label refreshed, the list updated.
    void bar_action();
    // The value label: the change against the reference in percent in percent mode (the plain
    // value when the reference is 0), otherwise factor x value with the parameter's digits.
    void show_value();
    // The limits into the editors, times the factor.
    void show_limits();

    // "%" (percent) and "Absolute" with the step text given: limits around the value, the bar to
    // the middle, the step controls and editors hidden in percent mode. False, with a message and
    // nothing changed, when the step is no number.
    bool step_limits(const QString& step, bool percent);
    // "<" and ">": the limits shifted by the bar's distance from the middle, the bar back there.
    void shift_down();
    void shift_up();
    // "< >" and "> <".
    void widen();
    void narrow();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    bool in_bar_action_ = false;
    // The button actions: the step of the step editor, for this slider or, ticked, for all.
    void step_button(bool percent);
    void shift(int32_t direction);
    void set_limits_around_value(float lower, float upper);
    // The bar to the position; the bar action runs also when it stands there already.
    void move_bar_and_act(int32_t new_position);
};
