// Permanent and temporary target values: the two target panels of the tool bar, the proposal of a
// temporary target set taken from the newest results, the way back, and the supervisor's editing
// of the targets in the workbook.

#include "coating_line/coating_line_globals.h"
#include "coating_line/operator_vocabulary.h"
#include "engine/password_files.h"
#include "foundation/text_items.h"
#include "foundation/user_dialogs.h"
#include "frontend/tovra_main.h"
#include "views/report_w.h"

#include <QLabel>
#include <QPlainTextEdit>

namespace {
namespace target_values_unit {

const QString deposition_devices_sheet = QStringLiteral("Deposition devices");

void paint_panel(QLabel* panel, const QString& text, color_ref color)
{
    panel->setText(translate_this(text));
    QPalette colours = panel->palette();
    colours.setColor(QPalette::Window, to_qcolor(color));
    panel->setPalette(colours);
}

bool attention(const QString& question)
{
    return dialogs().message_box(translate_this(question), QStringLiteral("Attention!"), dialog_buttons::yes_no,
                                 dialog_icon::warning) == dialog_answer::yes;
}

}  // namespace target_values_unit
}  // namespace

void Tfrontend_tovra::initialize_temporary_target_selection()
{
    temporary_target_selection_button_caption = {
        QStringLiteral("Permanent targets"), QStringLiteral("Temporary targets set 1"),
        QStringLiteral("Temporary targets set 2"), QStringLiteral("Temporary targets set 3")};
    temporary_target_selection_question = {
        QStringLiteral("Go back to permanent target values?"),
        QStringLiteral("Use current thickness values as temporary target values?"),
        QStringLiteral("Use current color values as temporary target values?"),
        QStringLiteral("Use current color and thickness values as temporary target values?")};
    temporary_target_selection = 0;
}

void Tfrontend_tovra::show_temporary_target_selection()
{
    using namespace target_values_unit;
    if (temporary_target_selection == 0) {
        paint_panel(Permanent_target_panel, temporary_target_selection_button_caption[0], online_color);
        paint_panel(temporary_target_panel, QStringLiteral("Temporary target values"), offline_color);
    } else if (temporary_target_selection >= 1 && temporary_target_selection <= 3) {
        paint_panel(Permanent_target_panel, temporary_target_selection_button_caption[0], offline_color);
        paint_panel(temporary_target_panel, temporary_target_selection_button_caption[temporary_target_selection],
                    online_color);
    }
}

void Tfrontend_tovra::set_temporary_targets()
{
    using namespace target_values_unit;
    const int32_t proposal = the_coating_line->temporary_target_selection_proposal();
    if (proposal < 1 || proposal > 3) {
        show_message(translate_this(QStringLiteral("No unique temporary target selection possible with current "
                                                   "settings. Ask your TOVRA administrator for help!")));
        return;
    }
    if (!attention(temporary_target_selection_question[proposal]))
        return;
    temporary_target_selection = proposal;
    for (const auto& [line, object] : the_coating_line->the_objects) {
        auto* device = dynamic_cast<deposition_device*>(object.get());
        if (!device)
            continue;
        for (const auto& parameter : device->the_parameters) {
            parameter->temporary_target_value = parameter->permanent_target_value;
            QString definition = parameter->temporary_target_set1_vn;
            if (definition.isEmpty())
                definition = parameter->temporary_target_set2_vn;
            if (definition.isEmpty())
                definition = parameter->temporary_target_set3_vn;
            if (definition.isEmpty())
                continue;
            float value = 0.0f;
            QString pane_id;
            if (latest_value(parameter->name, object_from_function_string(definition),
                             argument_from_function_string(definition), value, pane_id))
                parameter->temporary_target_value = value;
        }
    }
    use_temporary_target_values = true;
    show_temporary_target_selection();
    the_coating_line->save_deposition_devices();
}

void Tfrontend_tovra::set_permanent_targets()
{
    if (temporary_target_selection <= 0)
        return;
    if (!target_values_unit::attention(temporary_target_selection_question[0]))
        return;
    temporary_target_selection = 0;
    use_temporary_target_values = false;
    show_temporary_target_selection();
}

void Tfrontend_tovra::Settargetvalues1Click()
{
    using namespace target_values_unit;
    if (!check_password(tovra_password))
        return;
    Treport_window* book = install_report_window(this);
    the_coating_line->write_to_workbook(deposition_devices_sheet, 0, 0);
    book->hints->setPlainText(QStringLiteral("Edit target values and press Ok ..."));
    book->show_as_modal_dialog();
    the_coating_line->read_from_workbook(deposition_devices_sheet, 0, 0);
}
