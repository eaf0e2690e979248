#include "views/lines_kinds.h"

#include "foundation/bulk_analysis.h"
#include "foundation/default_values.h"
#include "foundation/error_messages.h"
#include "foundation/stream_string.h"
#include "foundation/user_dialogs.h"
#include "views/engine_automation.h"
#include "views/view_devices.h"
#include "views/view_owner.h"

#include <algorithm>


// ---- touch_field ----

touch_field::touch_field()
{
    type_spec.assign(QStringLiteral("Touch field"));
    required_object_generation = 5.06f;
}

void touch_field::store_config(QIODevice& stream)
{
    lines_view::store_config(stream);
    save_string_to_stream(before_timer_start_script, stream);
    save_string_to_stream(after_timer_stop_script, stream);
}

void touch_field::load_config(QIODevice& stream)
{
    lines_view::load_config(stream);
    load_string_from_stream(before_timer_start_script, stream);
    load_string_from_stream(after_timer_stop_script, stream);
}

void touch_field::click(int32_t, int32_t, bool)
{
    if (!engine_window_of(the_boss))
        return;
    auto* automation = dynamic_cast<view_automation*>(the_boss);
    if (!automation) {
        show_message(QStringLiteral("The automation timer is not available in this version."));
        return;
    }
    const QString execute = QStringLiteral("execute");
    if (automation->automation_timer_running()) {
        automation->stop_automation_timer();
        automation->execute_object_command(after_timer_stop_script, execute);
    } else {
        automation->execute_object_command(before_timer_start_script, execute);
        automation->switch_off_slider_action();
        automation->start_automation_timer();
    }
}

void touch_field::edit()
{
    lines_view::edit();
    dialogs().input_box(name(), QStringLiteral("Enter name of script to be executed before timer starts: "),
                        before_timer_start_script);
    dialogs().input_box(name(), QStringLiteral("Enter name of script to be executed after timer stops: "),
                        after_timer_stop_script);
}

// ---- spectrometer_status ----

spectrometer_status::spectrometer_status()
{
    type_spec.assign(QStringLiteral("Spectrometer status"));
    object_name = QStringLiteral("Spectrometer status");
    required_object_generation = 4.93f;
}

void spectrometer_status::draw(drawing_target& canvas)
{
    if (view_owner* engine = engine_window_of(the_boss))
        if (auto* devices = dynamic_cast<view_device_list*>(engine->source_list(view_source_list::devices)))
            the_text = lines_of_text(devices->status_text());
    lines_view::draw(canvas);
}

// ---- error_messages_view ----

error_messages_view::error_messages_view()
{
    type_spec.assign(QStringLiteral("Error messages view"));
    object_name = QStringLiteral("Errors");
}

void error_messages_view::draw(drawing_target& canvas)
{
    the_text = error_messages_text.mid(0, std::clamp<qsizetype>(error_messages_number_of, 0, error_messages_text.size()));
    lines_view::draw(canvas);
}

void error_messages_view::edit()
{
    edit_lines(false);
    translate();
}

// ---- external_fit_view ----

external_fit_view::external_fit_view()
{
    type_spec.assign(QStringLiteral("External fit view"));
    object_name = QStringLiteral("External fit info");
    required_object_generation = 4.98f;
}

void external_fit_view::update_data_before_drawing()
{
    the_text.clear();
    if (!engine_window_of(the_boss))
        return;
    auto* instances = dynamic_cast<external_engine_instances*>(the_boss);
    the_text << (instances ? QStringLiteral("Number of external OLE servers: ") +
                                 QString::number(instances->external_instance_count())
                           : QStringLiteral("External engine instances are not available in this version."))
             << QString() << QStringLiteral("Bulk analysis path: ") + bulk_analysis_path
             << QStringLiteral("Folder watched for new spectra: ") + bulk_analysis_watched_folder()
             << QStringLiteral("Method: ") + bulk_analysis_method
             << QStringLiteral("Bulk analysis sample folder: ") + bulk_analysis_sample_folder()
             << QStringLiteral("Current sample: ") + bulk_analysis_sample
             << QStringLiteral("Bulk analysis sample method folder: ") + bulk_analysis_sample_method_folder()
             << QStringLiteral("Number of fits to do: ") + QString::number(bulk_analysis_number_of_fits_to_do())
             << QString();
    if (!instances)
        return;
    for (int32_t i = 1; i <= instances->external_instance_count(); ++i) {
        const QString server = QStringLiteral("Server ") + QString::number(i);
        if (instances->external_instance_member(i, QStringLiteral("fitting")).toInt() == 1)
            the_text << server + QStringLiteral(" is fitting sample ") +
                            instances->external_instance_member(i, QStringLiteral("sample_description")).toString();
        else if (instances->external_instance_member(i, QStringLiteral("automation_timer_state")).toInt() == 1)
            the_text << server + QStringLiteral(": timer is running");
        else
            the_text << server + QStringLiteral(": timer is not running, server is not fitting");
    }
}

void external_fit_view::edit()
{
    edit_lines(false);
    translate();
}
