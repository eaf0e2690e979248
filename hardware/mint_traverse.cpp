/*
 * Turns script commands into axis moves, answers numeric requests and stores the settings of a
 * motion controller's traverse. Controller, edits and parameters live in the window held by
 * window_. The constructor also publishes that window in the global mint_control_form, which
 * evaluate_request reads, while commands and configuration go through window_. Storing first pulls
 * the controls into the parameters; loading and an accepted edit end by having the window connect
 * with the new values.
 */
#include "hardware/mint_traverse.h"

#include "foundation/byte_stream.h"
#include "foundation/modal_dialog.h"
#include "foundation/number_text.h"
#include "foundation/object_generation.h"
#include "foundation/stream_string.h"

#include <QLineEdit>

namespace {
namespace mint_traverse_unit {

// The trigger block is stored above this generation.
constexpr long double trigger_block_above = 4.09L;

}  // namespace mint_traverse_unit
}  // namespace

mint_traverse::mint_traverse(QWidget* parent_window)
    : generic_spectrometer(parent_window), window_(std::make_unique<TMint_control_form>())
{
    type_spec.assign(QStringLiteral("MINT traverse"));
    object_name = QStringLiteral("MINT traverse");
    no_spectra = 0;
    ellipsometry = false;
    required_object_generation = 4.08f;
    mint_control_form = window_.get();
}

mint_traverse::~mint_traverse()
{
    // The global is cleared only if it still points to this window, since a device created later
    // has put its own window there. window_ is destroyed after this body, so the pointer is gone
    // before the window is.
    if (mint_control_form == window_.get())
        mint_control_form = nullptr;
}

bool mint_traverse::object_command(const QString& object, const QString& command)
{
    if (object.trimmed().toLower() != name().trimmed().toLower())
        return false;
    TMint_control_form& w = *window_;
    const QString text = command.trimmed().toLower();
    int32_t number = 0;
    // Reads the text behind a prefix of the given length as a whole number. For "move to position
    // 120", mid(16) gives " 120", trimmed to "120", so the axis is sent to 120.0f mm.
    const auto number_after = [&](qsizetype length) {
        integer_from_string(text.mid(length).trimmed(), number);
        return float(number);
    };
    bool accepted = false;
    if (text.startsWith(QLatin1String("move to position"))) {
        w.move_to_mm(number_after(16));
        accepted = true;
    }
    if (text.startsWith(QLatin1String("move to mm"))) {
        w.move_to_mm(number_after(10));
        accepted = true;
    }
    if (text == u"move to dark position") {
        w.move_to_dark();
        accepted = true;
    }
    // This is an absolute move to 0 mm; the controller's homing, home(), is not called here.
    if (text == u"move to home position") {
        w.move_to_mm(0.0f);
        accepted = true;
    }
    if (text == u"move to reference position") {
        w.move_to_reference();
        accepted = true;
    }
    if (text == u"edit") {
        edit();
        accepted = true;
    }
    return accepted;
}

bool mint_traverse::evaluate_request(const QString& request, float& number)
{
    if (!mint_control_form)
        return false;
    TMint_control_form& w = *mint_control_form;
    const QString key = request.toLower();
    // The position is read from the controller at each request, so a failing call ends as "no
    // answer" instead of an exception in the caller.
    try {
        if (key.startsWith(QLatin1String("position_mm")) || key.startsWith(QLatin1String("position"))) {
            number = w.controller.Pos(TMint_control_form::axis);
            return true;
        }
    } catch (const mint_error&) {
        return false;
    }
    if (key.startsWith(QLatin1String("trigger value"))) {
        if (!w.read_trigger())
            return false;
        number = w.trigger_value;
        return true;
    }
    // Answered from the stored parameter, without asking the controller.
    if (key.startsWith(QLatin1String("trigger threshold"))) {
        number = w.trigger_threshold;
        return true;
    }
    return false;
}

void mint_traverse::store_config(QIODevice& stream)
{
    generic_spectrometer::store_config(stream);
    TMint_control_form& w = *window_;
    w.controls_to_parameters();
    save_string_to_stream(w.ethernet_link, stream);
    write_single(stream, w.speed);
    write_single(stream, w.dark_position);
    write_single(stream, w.reference_position);
    write_single(stream, w.user_position);
    // The fields have no tags, so load_config must read them in exactly this order. The test here
    // uses the generation being written, the one in load_config that of the file being read.
    if (generation_above(program_object_version, mint_traverse_unit::trigger_block_above)) {
        write_single(stream, w.trigger_threshold);
        save_string_to_stream(w.trigger_program_edit->text(), stream);
        save_string_to_stream(w.trigger_variable_edit->text(), stream);
    }
}

void mint_traverse::load_config(QIODevice& stream)
{
    generic_spectrometer::load_config(stream);
    TMint_control_form& w = *window_;
    load_string_from_stream(w.ethernet_link, stream);
    w.speed = read_single(stream);
    w.dark_position = read_single(stream);
    w.reference_position = read_single(stream);
    w.user_position = read_single(stream);
    // Streams without the trigger block keep these defaults, so values from an earlier
    // configuration do not survive the load.
    w.trigger_threshold = 0.5f;
    QString program = QStringLiteral("ParentTask");
    QString variable = QStringLiteral("glStart_trig");
    if (generation_above(file_object_version, mint_traverse_unit::trigger_block_above)) {
        w.trigger_threshold = read_single(stream);
        load_string_from_stream(program, stream);
        load_string_from_stream(variable, stream);
    }
    w.trigger_program_edit->setText(program);
    w.trigger_variable_edit->setText(variable);
    w.parameters_to_controls();
    w.initialize();
}

void mint_traverse::edit()
{
    window_->parameters_to_controls();
    if (run_modal(*window_) != QDialog::Accepted)
        return;
    window_->controls_to_parameters();
    window_->initialize();
}

QString mint_traverse::name_of_spectrum(int32_t) const
{
    return QString();
}

QWidget* mint_traverse::get_subobject()
{
    return window_.get();
}
