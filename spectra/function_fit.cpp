/*
 * Evaluates a function text to one number and rates its distance from a target, which is a number
 * or an interval. The three texts come from the edit boxes or a stream; recalc evaluates the
 * function, asks deviation_of for the deviation and stores both in the fields and as display
 * texts. Calculation needs no window, since the labels are filled from the stored texts once they
 * exist.
 */
#include "spectra/function_fit.h"

#include "foundation/message_board.h"
#include "foundation/number_text.h"
#include "foundation/stream_string.h"

#include <QFrame>
#include <QLabel>
#include <QLineEdit>

#include <cmath>
#include <initializer_list>
#include <limits>

namespace {
namespace function_fit_unit {

QString fixed_text(float value)
{
    return float_to_text_fixed(value, 8, 5);
}

}  // namespace function_fit_unit
}  // namespace

Tfunction_fit::Tfunction_fit(QWidget* owner) : TSpectrum_simulation(owner)
{
    type_spec = type_name(QStringLiteral("Function fit"));
    required_object_generation = 5.05f;
    import_measured_data = false;
    // The controls are made in a window step, not in the constructor. The qualified call runs
    // exactly this class's show_settings, even if a derived class overrides it.
    add_window_step([this] {
        build_function_controls();
        Tfunction_fit::show_settings();
    });
}

void Tfunction_fit::build_function_controls()
{
    const spectrum_head_panel& h = head_panel;
    // No stack, angle, polarization or combining formula enters the function's value.
    for (QLabel* caption : std::initializer_list<QLabel*>{h.layer_stack_caption, h.type_caption,
                                                          h.angle_of_incidence_caption, h.polarization_caption,
                                                          h.manipulation_caption, h.atr_caption})
        caption->parentWidget()->hide();
    const auto text_box = [this](const QString& caption, QString& text) {
        auto* box = new QLineEdit(text, head_panel.panel);
        // The handler keeps a reference to the text, so text_box may only be given strings that
        // live as long as the box, such as members. textEdited fires on typing but not on setText,
        // so show_settings does not trigger it.
        connect(box, &QLineEdit::textEdited, this, [&text](const QString& edited) { text = edited; });
        window_menus.translated.emplace_back(add_head_column(*head_panel.panel, caption, {box}), caption);
        return box;
    };
    function_editor = text_box(QStringLiteral("Function"), function_text);
    target_editor = text_box(QStringLiteral("Target"), target_text);
    exponent_editor = text_box(QStringLiteral("Exponent"), exponent_text);
    const auto value_column = [this](const QString& caption) {
        auto* label = new QLabel(head_panel.panel);
        label->setStyleSheet(QStringLiteral("color: blue"));
        label->setMinimumWidth(label->fontMetrics().horizontalAdvance(QStringLiteral("-0000000.00000")));
        window_menus.translated.emplace_back(add_head_column(*head_panel.panel, caption, {label}), caption);
        return label;
    };
    value_label = value_column(QStringLiteral("Value"));
    deviation_label = value_column(QStringLiteral("Deviation"));
    // A recalc may have run before the window was built; its results appear here.
    value_label->setText(value_text_);
    deviation_label->setText(deviation_text_);
}

void Tfunction_fit::show_settings()
{
    TSpectrum_simulation::show_settings();
    if (!window_built())
        return;
    function_editor->setText(function_text);
    target_editor->setText(target_text);
    exponent_editor->setText(exponent_text);
}

// Returns false with a message, leaving deviation unchanged, when the target or a needed exponent
// cannot be read.
bool Tfunction_fit::deviation_of(float value, float& deviation) const
{
    // Both bounds start as NaN, so a bound that the parser leaves unset is caught by the test
    // below.
    float low = std::numeric_limits<float>::quiet_NaN();
    float high = low;
    bool interval = false;
    target_definition_from_string(target_text, low, high, interval);
    const float exponent = single_from_string_nan(exponent_text);
    if (std::isnan(low) || std::isnan(high)) {
        message_board_message(name() + QStringLiteral(": the target ") + target_text +
                              QStringLiteral(" is neither a number nor an interval; deviation 0."));
        return false;
    }
    // Both bounds count as inside. Leaving here keeps a zero distance away from the logarithm, and
    // the exponent is not needed, so an unreadable one is reported only for values outside.
    if (value >= low && value <= high) {
        deviation = 0.0f;
        return true;
    }
    if (std::isnan(exponent)) {
        message_board_message(name() + QStringLiteral(": the exponent ") + exponent_text +
                              QStringLiteral(" is no number; deviation 0."));
        return false;
    }
    const double distance = value > high ? double(value) - high : double(low) - value;
    // This is the distance raised to the exponent: for the interval 2 to 3, value 5 and exponent
    // 2, the distance is 2 and the deviation 4.
    deviation = float(std::exp(double(exponent) * std::log(distance)));
    return true;
}

void Tfunction_fit::recalc()
{
    delete_function(func);
    // An empty function text counts as 0 and is not passed to the evaluator.
    const float value =
        function_text.isEmpty() ? 0.0f : float(funktionsberechnung_aus_string(function_text));
    function_value = value;
    float deviation = 0.0f;
    if (!deviation_of(value, deviation))
        deviation = 0.0f;
    fit_deviation = deviation;
    value_text_ = function_fit_unit::fixed_text(value);
    deviation_text_ = function_fit_unit::fixed_text(deviation);
    if (window_built()) {
        value_label->setText(value_text_);
        deviation_label->setText(deviation_text_);
    }
}

void Tfunction_fit::create_treeview_item(QTreeWidgetItem* parent)
{
    // Calls Ty_field directly, so a version in TSpectrum_simulation would be bypassed.
    Ty_field::create_treeview_item(parent);
}

// The order is the stream format: base data, function, target, exponent. load_config must read in
// the same order, so a change here needs the same change there.
void Tfunction_fit::store_config(QIODevice& stream)
{
    TSpectrum_simulation::store_config(stream);
    save_string_to_stream(function_text, stream);
    save_string_to_stream(target_text, stream);
    save_string_to_stream(exponent_text, stream);
}

void Tfunction_fit::load_config(QIODevice& stream)
{
    TSpectrum_simulation::load_config(stream);
    QString function;
    QString target;
    QString exponent;
    load_string_from_stream(function, stream);
    load_string_from_stream(target, stream);
    load_string_from_stream(exponent, stream);
    function_text = function;
    target_text = target;
    exponent_text = exponent;
    // Set again after the base load, whatever that left in the flag.
    import_measured_data = false;
    // Refreshes the boxes only; value and deviation are left for recalc.
    show_settings();
}
