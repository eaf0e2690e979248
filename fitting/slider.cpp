/*
 * Moves one fit parameter between two limits. A new bar position fires valueChanged, and
 * bar_action then reads the limits back from the editors, stores the interpolated value, sends it
 * to the model and refreshes the label and the list. The buttons work the other way round: they
 * change the limits first and then place the bar. The editor texts are part of the state, because
 * get_value overwrites t_min and t_max from them; code that changes a limit must therefore write
 * it to the editors too.
 */
#include "fitting/slider.h"

#include "fitting/fit_parameter.h"
#include "fitting/fit_parameter_list.h"
#include "foundation/default_values.h"
#include "foundation/number_text.h"
#include "foundation/user_dialogs.h"

#include <QCheckBox>
#include <QDragEnterEvent>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>

#include <cmath>

Tslider::Tslider(fit_parameter& fp, Tfit_parameter_list* list)
    : the_fit_parameter(&fp),
      the_fit_parameter_list(list),
      t_delta(thickness_slider_range),
      value_label(new QLabel(this)),
      plus_minus_label(new QLabel(QStringLiteral("+/-"), this)),
      min_editor(new QLineEdit(this)),
      max_editor(new QLineEdit(this)),
      bar(new QScrollBar(Qt::Horizontal, this)),
      left_button(new QPushButton(QStringLiteral("<"), this)),
      right_button(new QPushButton(QStringLiteral(">"), this)),
      widen_button(new QPushButton(QStringLiteral("< >"), this)),
      narrow_button(new QPushButton(QStringLiteral("> <"), this)),
      step_editor(new QLineEdit(single_to_string(thickness_slider_range, 5, 1), this)),
      apply_to_all(new QCheckBox(QStringLiteral("Apply action to all sliders"), this)),
      follow_button(new QPushButton(QStringLiteral("F"), this)),
      percent_button(new QPushButton(QStringLiteral("%"), this)),
      absolute_button(new QPushButton(QStringLiteral("Absolute"), this))
{
    setWindowTitle(fp.name());
    // Range and page step are set before valueChanged is connected, so building the window sends
    // nothing to the model. A page step of 50 is an eighth of the 400 steps.
    bar->setRange(0, positions);
    bar->setPageStep(50);
    auto* layout = new QGridLayout(this);
    layout->addWidget(value_label, 0, 0, 1, 4);
    layout->addWidget(min_editor, 1, 0);
    layout->addWidget(bar, 1, 1, 1, 2);
    layout->addWidget(max_editor, 1, 3);
    layout->addWidget(left_button, 2, 0);
    layout->addWidget(narrow_button, 2, 1);
    layout->addWidget(widen_button, 2, 2);
    layout->addWidget(right_button, 2, 3);
    layout->addWidget(plus_minus_label, 3, 0);
    layout->addWidget(step_editor, 3, 1);
    layout->addWidget(percent_button, 3, 2);
    layout->addWidget(absolute_button, 3, 3);
    layout->addWidget(apply_to_all, 4, 0, 1, 3);
    layout->addWidget(follow_button, 4, 3);
    connect(bar, &QScrollBar::valueChanged, this, [this] { bar_action(); });
    connect(left_button, &QPushButton::clicked, this, [this] { shift_down(); });
    connect(right_button, &QPushButton::clicked, this, [this] { shift_up(); });
    connect(widen_button, &QPushButton::clicked, this, [this] { widen(); });
    connect(narrow_button, &QPushButton::clicked, this, [this] { narrow(); });
    connect(percent_button, &QPushButton::clicked, this, [this] { step_button(true); });
    connect(absolute_button, &QPushButton::clicked, this, [this] { step_button(false); });
    connect(follow_button, &QPushButton::clicked, this, [this] {
        if (the_fit_parameter_list)
            the_fit_parameter_list->follow_this_slider(*this);
    });
    // The focused control gets a key before the window does, so F7 is caught by a filter on these
    // four. The buttons and the check box have none: Qt hands a key they ignore to the parent,
    // where keyPressEvent sees it.
    for (QWidget* control : {static_cast<QWidget*>(min_editor), static_cast<QWidget*>(max_editor),
                             static_cast<QWidget*>(bar), static_cast<QWidget*>(step_editor)})
        control->installEventFilter(this);
    setAcceptDrops(true);
}

float Tslider::get_value()
{
    const float factor = the_fit_parameter->factor;
    float value = 0;
    if (number_from_string(min_editor->text(), value))
        t_min = value / factor;
    if (number_from_string(max_editor->text(), value))
        t_max = value / factor;
    if (bar->maximum() == bar->minimum())
        return t_min;
    return t_min + (t_max - t_min) * float(bar->value()) / float(positions);
}

int32_t Tslider::position() const
{
    return bar->value();
}

// Inverse of the interpolation in get_value: with limits 2 and 6, the value 3 gives 1 * 400 / 4 =
// 100. Equal limits would divide by zero, so they give the middle. The result is not clamped: 7
// gives 500, which the scroll bar cuts to 400 when it is set.
int32_t Tslider::position_of(float value) const
{
    if (t_max == t_min)
        return middle;
    return int32_t(std::lround((value - t_min) * float(positions) / (t_max - t_min)));
}

void Tslider::set_position(int32_t new_position)
{
    bar->setValue(new_position);
}

void Tslider::bar_action()
{
    // Updating the list repositions every slider; this one's position is already where it belongs.
    if (in_bar_action_)
        return;
    in_bar_action_ = true;
    // get_value comes first because it also takes in edited limits; the model must hold the new
    // value before the list recomputes from it.
    the_fit_parameter->best_value = get_value();
    the_fit_parameter->send_best_value();
    show_value();
    if (the_fit_parameter_list) {
        the_fit_parameter_list->update();
        the_fit_parameter_list->repaint_grid();
    }
    in_bar_action_ = false;
}

// The reference is kept in the displayed unit, like the value it is compared with: reference 200
// and shown value 210 give 5 %.
void Tslider::show_value()
{
    const fit_parameter& fp = *the_fit_parameter;
    const float shown = fp.factor * fp.best_value;
    if (percent_mode && percent_mode_reference_value != 0)
        value_label->setText(
            single_to_string((shown - percent_mode_reference_value) / percent_mode_reference_value * 100, 0, 2) +
            QStringLiteral(" %"));
    else
        value_label->setText(single_to_string(shown, 10, fp.decimals));
}

// Uses the slider's own decimals, not those of the fit parameter. Digits dropped here are lost to
// the limits as well once get_value reads the texts back.
void Tslider::show_limits()
{
    const fit_parameter& fp = *the_fit_parameter;
    min_editor->setText(single_to_string(fp.factor * t_min, 10, decimals));
    max_editor->setText(single_to_string(fp.factor * t_max, 10, decimals));
}

// The editors must follow at once; otherwise the next get_value would bring back the old limits
// from their texts.
void Tslider::set_limits_around_value(float lower, float upper)
{
    t_min = lower;
    t_max = upper;
    show_limits();
}

bool Tslider::step_limits(const QString& step, bool percent)
{
    float amount = 0;
    if (!number_from_string(step, amount)) {
        show_message(step + QStringLiteral(" could not be converted to a number - try again!"));
        return false;
    }
    fit_parameter& fp = *the_fit_parameter;
    const float best = fp.best_value;
    // With a best value of 50, a step of 10 gives 45 to 55 in percent and 40 to 60 in absolute
    // mode. The lower limit is cut at 0, so 120 percent gives 0 to 110.
    if (percent) {
        percent_mode_reference_value = fp.factor * best;
        set_limits_around_value(std::max(0.0f, (1 - amount / 100) * best), (1 + amount / 100) * best);
    } else {
        set_limits_around_value(std::max(0.0f, best - amount), best + amount);
    }
    // Set before the bar moves, because the bar action it may start already formats the label by
    // this mode.
    percent_mode = percent;
    // Hidden editors still carry the limits, since get_value goes on reading their texts.
    for (QWidget* control : {static_cast<QWidget*>(left_button), static_cast<QWidget*>(right_button),
                             static_cast<QWidget*>(widen_button), static_cast<QWidget*>(narrow_button),
                             static_cast<QWidget*>(min_editor), static_cast<QWidget*>(max_editor)})
        control->setVisible(!percent);
    set_position(t_max < t_min ? int32_t(std::lround((best - t_min) / (t_max - t_min) * positions)) : middle);
    // Needed when the bar already stood at its target: no bar action runs then, and the label
    // would keep the format of the former mode.
    show_value();
    return true;
}

void Tslider::step_button(bool percent)
{
    const QString step = step_editor->text();
    if (apply_to_all->isChecked() && the_fit_parameter_list)
        the_fit_parameter_list->update_all_sliders(step, percent);
    else
        step_limits(step, percent);
}

// Keeps the current value while moving the window: with limits 0 to 4 and the bar at 300 the value
// is 3; m is 100, the limits move by 1 to 1 to 5, and the middle is again 3. A bar in the middle
// or on the side away from the direction changes nothing.
void Tslider::shift(int32_t direction)
{
    const int32_t m = (bar->value() - middle) * direction;
    if (m <= 0)
        return;
    const float moved = (t_max - t_min) * float(m) / float(positions) * float(direction);
    set_limits_around_value(t_min + moved, t_max + moved);
    set_position(middle);
    get_value();
}

void Tslider::shift_down()
{
    shift(-1);
}

void Tslider::shift_up()
{
    shift(1);
}

// Takes the full old width to each side, which doubles the range unless it is cut at 0. Limits 2
// to 6 with best value 3 become 0 to 7, and the bar goes to 171 (171.4 rounded). The bar action
// then stores the value of that whole position, 2.9925, so the parameter can change slightly.
void Tslider::widen()
{
    const float best = the_fit_parameter->best_value;
    const float w = t_max - t_min;
    set_limits_around_value(std::max(0.0f, best - w), best + w);
    move_bar_and_act(position_of(best));
}

// Halves the range around the best value: 0 to 8 with best value 4 becomes 2 to 6. Unlike widen it
// does not cut at 0, so best value 1 with width 8 gives -1 to 3.
void Tslider::narrow()
{
    const float best = the_fit_parameter->best_value;
    const float q = (t_max - t_min) / 4;
    set_limits_around_value(best - q, best + q);
    move_bar_and_act(position_of(best));
}

// The limits have just changed, so even an unmoved bar stands for a newly computed value, yet
// setValue emits nothing for an equal position; the action is then called directly.
void Tslider::move_bar_and_act(int32_t new_position)
{
    if (bar->value() == new_position)
        bar_action();
    else
        set_position(new_position);
}

void Tslider::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_F7 && the_fit_parameter_list) {
        the_fit_parameter_list->show_view();
        return;
    }
    QWidget::keyPressEvent(event);
}

bool Tslider::eventFilter(QObject* watched, QEvent* event)
{
    // The type is tested first because the cast holds only for key events. Returning true ends the
    // handling, so the control does not see the key as well.
    if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_F7 &&
        the_fit_parameter_list) {
        the_fit_parameter_list->show_view();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

// Qt delivers no drop to a widget that refuses the drag on entry. The drop itself is only accepted
// here and changes nothing in the slider.
void Tslider::dragEnterEvent(QDragEnterEvent* event)
{
    event->acceptProposedAction();
}

void Tslider::dragMoveEvent(QDragMoveEvent* event)
{
    event->acceptProposedAction();
}

void Tslider::dropEvent(QDropEvent* event)
{
    event->acceptProposedAction();
}
